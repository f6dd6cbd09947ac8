#pragma once
/// \file
/// The alignment wizard of one document: the pages of the window, the sensor-window rules,
/// the point pairs of the two images, the camera geometry of the parallax proposal, and the
/// preview that its worker-side half (AlignmentPreview) computes on the document's worker.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>

#include "alignment/AlignmentPreview.h"
#include "document/DocumentTypes.h"
#include "zvk/imaging/FusionRenderer.h"

class DocumentModel;
class DocumentModelWorker;

/// What a source knows of one camera's sensor for the wizard's window pages.
struct SAlignmentSensor {
    QSize maxSize{4, 4};
    QSize minSize{4, 4};
    QPoint increment{1, 1};
    QRect current;
    bool canWindow = false;
};

/// GUI thread. Created with its document, which is also its parent; its constructor installs
/// the preview hook on the document's worker (posted, so it is in place before any later
/// request).
/// Every request to the worker carries a snapshot of the settings that the preview reads,
/// so nothing is shared between the threads.
class AlignmentModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLive READ isLive CONSTANT)
    Q_PROPERTY(ESTEP step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY canNextChanged)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY canNextChanged)
    Q_PROPERTY(bool canPrev READ canPrev NOTIFY canPrevChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QRect irWindow READ irWindow WRITE setIRWindow NOTIFY irWindowChanged)
    Q_PROPERTY(QRect visWindow READ visWindow WRITE setVisWindow NOTIFY visWindowChanged)
    Q_PROPERTY(QRect irWindowCurrent READ irWindowCurrent NOTIFY irWindowCurrentChanged)
    Q_PROPERTY(QRect visWindowCurrent READ visWindowCurrent NOTIFY visWindowCurrentChanged)
    Q_PROPERTY(QSize irWindowMaxSize READ irWindowMaxSize NOTIFY irWindowMaxSizeChanged)
    Q_PROPERTY(QSize visWindowMaxSize READ visWindowMaxSize NOTIFY visWindowMaxSizeChanged)
    Q_PROPERTY(QSize irWindowMinSize READ irWindowMinSize NOTIFY irWindowMinSizeChanged)
    Q_PROPERTY(QSize visWindowMinSize READ visWindowMinSize NOTIFY visWindowMinSizeChanged)
    Q_PROPERTY(QPoint irWindowIncrement READ irWindowIncrement NOTIFY irWindowIncrementChanged)
    Q_PROPERTY(QPoint visWindowIncrement READ visWindowIncrement NOTIFY visWindowIncrementChanged)
    Q_PROPERTY(bool irWindowDirty READ irWindowDirty NOTIFY irWindowChanged)
    Q_PROPERTY(bool visWindowDirty READ visWindowDirty NOTIFY visWindowChanged)
    Q_PROPERTY(bool irWindowValid READ irWindowValid NOTIFY irWindowChanged)
    Q_PROPERTY(bool visWindowValid READ visWindowValid NOTIFY visWindowChanged)
    Q_PROPERTY(bool irWindowIsFull READ irWindowIsFull NOTIFY irWindowChanged)
    Q_PROPERTY(bool visWindowIsFull READ visWindowIsFull NOTIFY visWindowChanged)
    Q_PROPERTY(bool irWindowUseFull READ irWindowUseFull WRITE setIRWindowUseFull NOTIFY irWindowUseFullChanged)
    Q_PROPERTY(
        bool visWindowUseFull READ visWindowUseFull WRITE setVisWindowUseFull NOTIFY visWindowUseFullChanged)
    Q_PROPERTY(bool irCanWindow READ irCanWindow NOTIFY irCanWindowChanged)
    Q_PROPERTY(bool visCanWindow READ visCanWindow NOTIFY visCanWindowChanged)
    Q_PROPERTY(int numPoints READ numPoints WRITE setNumPoints NOTIFY numPointsChanged)
    Q_PROPERTY(QList<QPointF> irPoints READ irPoints WRITE setIRPoints NOTIFY irPointsChanged)
    Q_PROPERTY(QList<QPointF> visiblePoints READ visiblePoints WRITE setVisiblePoints NOTIFY visiblePointsChanged)
    Q_PROPERTY(QImage alignedImage READ alignedImage NOTIFY alignedImageChanged)
    Q_PROPERTY(double targetDistance READ targetDistance WRITE setTargetDistance NOTIFY targetDistanceChanged)
    Q_PROPERTY(double irPixelPitch READ irPixelPitch WRITE setIRPixelPitch NOTIFY irPixelPitchChanged)
    Q_PROPERTY(double irFocalLength READ irFocalLength WRITE setIRFocalLength NOTIFY irFocalLengthChanged)
    Q_PROPERTY(double visPixelPitch READ visPixelPitch WRITE setVisPixelPitch NOTIFY visPixelPitchChanged)
    Q_PROPERTY(double visFocalLength READ visFocalLength WRITE setVisFocalLength NOTIFY visFocalLengthChanged)
    Q_PROPERTY(double mountOffsetX READ mountOffsetX WRITE setMountOffsetX NOTIFY mountOffsetXChanged)
    Q_PROPERTY(double mountOffsetY READ mountOffsetY WRITE setMountOffsetY NOTIFY mountOffsetYChanged)
    Q_PROPERTY(double mountOffsetZ READ mountOffsetZ WRITE setMountOffsetZ NOTIFY mountOffsetZChanged)
    Q_PROPERTY(bool incompleteOverlap READ incompleteOverlap NOTIFY incompleteOverlapChanged)
    Q_PROPERTY(QString parallaxMessage READ parallaxMessage NOTIFY parallaxMessageChanged)
    Q_PROPERTY(bool autoResizeVisWindow READ autoResizeVisWindow WRITE setAutoResizeVisWindow NOTIFY
            autoResizeVisWindowChanged)
    Q_PROPERTY(QRect autoVisWindow READ autoVisWindow NOTIFY autoVisWindowChanged)
    Q_PROPERTY(bool manualResizeIRWindow READ manualResizeIRWindow WRITE setManualResizeIRWindow NOTIFY
            manualResizeIRWindowChanged)
    Q_PROPERTY(QRect manualIRWindow READ manualIRWindow WRITE setManualIRWindow NOTIFY manualIRWindowChanged)
    Q_PROPERTY(bool manualIRWindowDirty READ manualIRWindowDirty NOTIFY manualIRWindowDirtyChanged)
    Q_PROPERTY(bool manualIRWindowValid READ manualIRWindowValid NOTIFY manualIRWindowChanged)
    Q_PROPERTY(EFUSION_MODE fusionMode READ fusionMode WRITE setFusionMode NOTIFY fusionModeChanged)
    Q_PROPERTY(double fusionAlpha READ fusionAlpha WRITE setFusionAlpha NOTIFY fusionAlphaChanged)
    Q_PROPERTY(double fusionBlend READ fusionBlend WRITE setFusionBlend NOTIFY fusionBlendChanged)

public:
    enum ESTEP {
        STEP_IR_WINDOW = 0,
        STEP_VIS_WINDOW = 1,
        STEP_ALIGN_METHOD = 2,
        STEP_ALIGN = 3,
        STEP_FINAL_WINDOW = 4,
        STEP_PREVIEW = 5,
    };
    Q_ENUM(ESTEP)
    enum EFUSION_MODE {
        FUSION_BLENDING = kAlignmentFusionBlending,
        FUSION_KFX = kAlignmentFusionKfx,
        FUSION_VISIBLE = kAlignmentFusionVisible,
    };
    Q_ENUM(EFUSION_MODE)

    /// `document` is the document it serves and its parent (QML's creation passes none: the
    /// model then has no document and posts nothing).
    explicit AlignmentModel(DocumentModel* document = nullptr);
    ~AlignmentModel() override;

    /// The parent document's worker; null without a document.
    DocumentModelWorker* worker() const;

    bool isLive() const;
    ESTEP step() const { return m_step; }
    bool canNext() const;
    bool canFinish() const { return m_step == STEP_PREVIEW; }
    bool canPrev() const { return m_step != STEP_IR_WINDOW; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    QRect irWindow() const { return m_irWindow; }
    void setIRWindow(const QRect& window);
    QRect visWindow() const { return m_visWindow; }
    void setVisWindow(const QRect& window);
    QRect irWindowCurrent() const { return m_irWindowCurrent; }
    QRect visWindowCurrent() const { return m_visWindowCurrent; }
    QSize irWindowMaxSize() const { return m_irWindowMaxSize; }
    QSize visWindowMaxSize() const { return m_visWindowMaxSize; }
    QSize irWindowMinSize() const { return m_irWindowMinSize; }
    QSize visWindowMinSize() const { return m_visWindowMinSize; }
    QPoint irWindowIncrement() const { return m_irWindowIncrement; }
    QPoint visWindowIncrement() const { return m_visWindowIncrement; }
    bool irWindowDirty() const { return m_irWindow != m_irWindowCurrent; }
    bool visWindowDirty() const { return m_visWindow != m_visWindowCurrent; }
    bool irWindowValid() const;
    bool visWindowValid() const;
    bool irWindowIsFull() const;
    bool visWindowIsFull() const;
    bool irWindowUseFull() const { return m_irWindowUseFull; }
    void setIRWindowUseFull(bool useFull);
    bool visWindowUseFull() const { return m_visWindowUseFull; }
    void setVisWindowUseFull(bool useFull);
    bool irCanWindow() const { return m_irCanWindow; }
    bool visCanWindow() const { return m_visCanWindow; }

    int numPoints() const { return m_numPoints; }
    void setNumPoints(int numPoints);
    QList<QPointF> irPoints() const { return m_irPoints; }
    void setIRPoints(const QList<QPointF>& points);
    QList<QPointF> visiblePoints() const { return m_visiblePoints; }
    void setVisiblePoints(const QList<QPointF>& points);
    QImage alignedImage() const { return m_alignedImage; }

    double targetDistance() const { return m_targetDistance; }
    void setTargetDistance(double value);
    double irPixelPitch() const { return m_irPixelPitch; }
    void setIRPixelPitch(double value);
    double irFocalLength() const { return m_irFocalLength; }
    void setIRFocalLength(double value);
    double visPixelPitch() const { return m_visPixelPitch; }
    void setVisPixelPitch(double value);
    double visFocalLength() const { return m_visFocalLength; }
    void setVisFocalLength(double value);
    double mountOffsetX() const { return m_mountOffsetX; }
    void setMountOffsetX(double value);
    double mountOffsetY() const { return m_mountOffsetY; }
    void setMountOffsetY(double value);
    double mountOffsetZ() const { return m_mountOffsetZ; }
    void setMountOffsetZ(double value);

    bool incompleteOverlap() const { return m_incompleteOverlap; }
    /// Why the last parallax proposal was refused, for the window; empty after one that was
    /// made.
    QString parallaxMessage() const { return m_parallaxMessage; }
    void setIncompleteOverlap(bool value) { m_incompleteOverlap = value; }
    bool autoResizeVisWindow() const { return m_autoResizeVisWindow; }
    void setAutoResizeVisWindow(bool value);
    QRect autoVisWindow() const { return m_autoVisWindow; }
    void setAutoVisWindow(const QRect& window) { m_autoVisWindow = window; }
    bool manualResizeIRWindow() const { return m_manualResizeIRWindow; }
    void setManualResizeIRWindow(bool value);
    QRect manualIRWindow() const { return m_manualIRWindow; }
    void setManualIRWindow(const QRect& window);
    bool manualIRWindowDirty() const { return m_manualIRWindowDirty; }
    void setManualIRWindowDirty(bool dirty);
    bool manualIRWindowValid() const;

    EFUSION_MODE fusionMode() const { return m_fusionMode; }
    void setFusionMode(EFUSION_MODE mode);
    double fusionAlpha() const { return m_fusionAlpha; }
    void setFusionAlpha(double value);
    double fusionBlend() const { return m_fusionBlend; }
    void setFusionBlend(double value);

    Q_INVOKABLE void next();
    Q_INVOKABLE void prev();
    Q_INVOKABLE void start();
    /// `apply()`, then back to the first page.
    Q_INVOKABLE void finish();
    Q_INVOKABLE void cancel();
    /// Hands the worker's record to the document, but only a record of 3 or 4 points whose
    /// transform is finite and invertible; any other keeps the document's alignment and
    /// tells the user (the document's `sendMessageToUser`).
    Q_INVOKABLE void apply();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void applyIRWindow();
    Q_INVOKABLE void applyVisWindow();
    Q_INVOKABLE void fullIRWindow();
    Q_INVOKABLE void fullVisWindow();
    Q_INVOKABLE void revertIRWindow();
    Q_INVOKABLE void revertVisWindow();
    Q_INVOKABLE void revertManualIRWindowToCurrent();
    Q_INVOKABLE void revertManualIRWindowToRecommended();
    /// Proposes point pairs from the camera geometry at `distance` metres. Refused (false,
    /// a log line, `parallaxMessage` saying why, the points unchanged) for a source that
    /// gives no sensor sizes and windows (every recording), a distance at or below the near
    /// plane, a pitch or focal length that is not a positive number, or a result that is
    /// not finite; also false for a point count other than 3 or 4. A proposal clears the
    /// message.
    Q_INVOKABLE bool calculateAlignmentForDistance(double distance);
    Q_INVOKABLE bool calculateAlignment() { return calculateAlignmentForDistance(m_targetDistance); }

    /// Worker thread, through the hook: one preview step with the latest images.
    void updateFromWorker(QImage infrared, QImage visible);

    /// For a source that knows its sensors (no recording does): their sizes, steps and
    /// current windows, with every notify signal.
    void setSensors(const SAlignmentSensor& infrared, const SAlignmentSensor& visible);

    /// Whether `window` keeps the window rules against the sensor limits.
    static bool WindowValid(const QRect& window, QSize maxSize, QSize minSize, QPoint increment);

public slots:
    /// Loads a record of 3 or 4 points into the wizard and the worker-side state.
    void initAlignmentWorker(zvk::ir::AlignmentData alignment);

signals:
    void stepChanged();
    void canNextChanged();
    void canPrevChanged();
    void busyChanged();
    void irWindowChanged();
    void visWindowChanged();
    void irWindowCurrentChanged();
    void visWindowCurrentChanged();
    void irWindowMaxSizeChanged();
    void visWindowMaxSizeChanged();
    void irWindowMinSizeChanged();
    void visWindowMinSizeChanged();
    void irWindowIncrementChanged();
    void visWindowIncrementChanged();
    void irWindowUseFullChanged();
    void visWindowUseFullChanged();
    void irCanWindowChanged();
    void visCanWindowChanged();
    void numPointsChanged();
    void irPointsChanged();
    void visiblePointsChanged();
    void alignedImageChanged();
    void targetDistanceChanged();
    void irPixelPitchChanged();
    void irFocalLengthChanged();
    void visPixelPitchChanged();
    void visFocalLengthChanged();
    void mountOffsetXChanged();
    void mountOffsetYChanged();
    void mountOffsetZChanged();
    void incompleteOverlapChanged();
    void parallaxMessageChanged();
    void autoResizeVisWindowChanged();
    void autoVisWindowChanged();
    void manualResizeIRWindowChanged();
    void manualIRWindowChanged();
    void manualIRWindowDirtyChanged();
    void fusionModeChanged();
    void fusionAlphaChanged();
    void fusionBlendChanged();

    // Emitted on the worker thread; each is received by the slot of its name plus "Self".
    void alignedImageFromWorker(QImage image);
    void initIRPoints(QList<QPointF> points);
    void initVisiblePoints(QList<QPointF> points);
    void initNumPoints(int numPoints);
    void initVisibleAutoWindow(QRect window);
    void initIncompleteOverlap(bool incomplete);
    void initManualIRWindow(QRect window);
    void applyRefused();

private slots:
    void alignedImageFromWorkerSelf(QImage image);
    void initIRPointsSelf(QList<QPointF> points);
    void initVisiblePointsSelf(QList<QPointF> points);
    void initNumPointsSelf(int numPoints);
    void initVisibleAutoWindowSelf(QRect window);
    void initIncompleteOverlapSelf(bool incomplete);
    void initManualIRWindowSelf(QRect window);
    void applyRefusedSelf();

private:
    /// Logs a refused parallax proposal and shows `message`; false.
    bool RefuseParallax(const QString& message);
    SAlignmentSettings Snapshot() const;
    // Posts `request` to run on the worker with the preview state and the current settings,
    // then a preview step when `thenPreview`.
    template <typename F>
    void Post(F&& request, bool thenPreview);
    void setStep(ESTEP step);
    bool SetDouble(double& field, double value);

    QPointer<DocumentModel> m_document;
    ESTEP m_step = STEP_IR_WINDOW;
    bool m_busy = false;
    QRect m_irWindow, m_visWindow, m_irWindowCurrent, m_visWindowCurrent;
    QSize m_irWindowMaxSize{4, 4}, m_visWindowMaxSize{4, 4}, m_irWindowMinSize{4, 4}, m_visWindowMinSize{4, 4};
    QPoint m_irWindowIncrement{1, 1}, m_visWindowIncrement{1, 1};
    bool m_irWindowUseFull = true;
    bool m_visWindowUseFull = true;
    bool m_irCanWindow = false;
    bool m_visCanWindow = false;
    int m_numPoints = 3;
    QList<QPointF> m_irPoints, m_visiblePoints;
    QImage m_alignedImage;
    double m_targetDistance = 1.0;
    double m_irPixelPitch = 5.0;
    double m_irFocalLength = 50.0;
    double m_visPixelPitch = 5.0;
    double m_visFocalLength = 50.0;
    double m_mountOffsetX = 0.0, m_mountOffsetY = 0.0, m_mountOffsetZ = 0.0;
    bool m_incompleteOverlap = false;
    QString m_parallaxMessage;
    bool m_autoResizeVisWindow = true;
    QRect m_autoVisWindow;
    bool m_manualResizeIRWindow = false;
    QRect m_manualIRWindow;
    QRect m_recommendedIRWindow;
    bool m_manualIRWindowDirty = false;
    EFUSION_MODE m_fusionMode = FUSION_VISIBLE;
    double m_fusionAlpha = 2.0;
    double m_fusionBlend = 0.5;

    // Worker thread only, after construction: shared so that a request still queued when
    // the model goes finds it alive.
    std::shared_ptr<CAlignmentPreview> m_preview;
};
