#pragma once
/// \file
/// `ImageEnhancementModel`: the GUI-thread mirror of how a document's frames become display
/// colours: scale mode and options, level and span, the scale table and the
/// visible/infrared fusion settings.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "document/DocumentTypes.h"

class DocumentModel;
class DocumentModelWorker;

/// Mirrors state the document's pipeline owns on the worker thread. The worker's reports
/// arrive queued on the `…Worker` slots, which store what differs and emit its change
/// signal but never post back. The user setters store, emit and then post one request to
/// the worker, and only when the value changes (doubles compare with ==, so a NaN always
/// changes). Values are not bounded here; the worker's later reports bring the model back
/// in line with what the pipeline accepted. The three enumerations have the pipeline's
/// numbers, so values cross by number. GUI thread only.
class ImageEnhancementModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ESCALE_MODE scaleMode READ scaleMode WRITE setScaleMode NOTIFY scaleModeChanged)
    Q_PROPERTY(int scaleModeIndex READ scaleModeIndex WRITE setScaleModeIndex NOTIFY scaleModeChanged)
    Q_PROPERTY(quint32 plateauP READ plateauP WRITE setPlateauP NOTIFY plateauPChanged)
    Q_PROPERTY(quint8 ldxSharpness READ ldxSharpness WRITE setLdxSharpness NOTIFY ldxSharpnessChanged)
    Q_PROPERTY(int linearIgnore READ linearIgnore WRITE setLinearIgnore NOTIFY linearIgnoreChanged)
    Q_PROPERTY(bool useLog READ useLog WRITE setUseLog NOTIFY useLogChanged)
    Q_PROPERTY(bool lockScale READ lockScale WRITE setLockScale NOTIFY lockScaleChanged)
    Q_PROPERTY(ELEVEL_AND_SPAN levelAndSpan READ levelAndSpan WRITE setLevelAndSpan NOTIFY levelAndSpanChanged)
    Q_PROPERTY(int levelAndSpanIndex READ levelAndSpanIndex WRITE setLevelAndSpanIndex NOTIFY levelAndSpanChanged)
    Q_PROPERTY(QStringList levelAndSpanStrings READ levelAndSpanStrings CONSTANT)
    Q_PROPERTY(double levelAndSpanMin READ levelAndSpanMin WRITE setLevelAndSpanMin NOTIFY levelAndSpanMinChanged)
    Q_PROPERTY(double levelAndSpanMax READ levelAndSpanMax WRITE setLevelAndSpanMax NOTIFY levelAndSpanMaxChanged)
    Q_PROPERTY(QList<double> scaleValues READ scaleValues NOTIFY scaleChanged)
    Q_PROPERTY(QList<quint8> scaleStatus READ scaleStatus NOTIFY scaleChanged)
    Q_PROPERTY(QList<ESCALE_MODE> availableScaleModes READ availableScaleModes NOTIFY availableScaleModesChanged)
    Q_PROPERTY(QStringList availableScaleModeStrings READ availableScaleModeStrings NOTIFY
            availableScaleModesChanged)
    Q_PROPERTY(bool kfxFusionAvailable READ kfxFusionAvailable NOTIFY kfxFusionAvailableChanged)
    Q_PROPERTY(EKFX_FUSION_MODE kfxFusionMode READ kfxFusionMode WRITE setkfxFusionMode NOTIFY kfxFusionModeChanged)
    Q_PROPERTY(int kfxFusionModeIndex READ kfxFusionModeIndex WRITE setkfxFusionModeIndex NOTIFY kfxFusionModeChanged)
    Q_PROPERTY(double kfxFusionBlend READ kfxFusionBlend WRITE setkfxFusionBlend NOTIFY kfxFusionBlendChanged)
    Q_PROPERTY(double kfxFusionHcfAlpha READ kfxFusionHcfAlpha WRITE setkfxFusionHcfAlpha NOTIFY
            kfxFusionHcfAlphaChanged)
    Q_PROPERTY(QRect kfxFusionPIPWindow READ kfxFusionPIPWindow WRITE setkfxFusionPIPWindow NOTIFY
            kfxFusionPIPWindowChanged)
    Q_PROPERTY(QList<EKFX_FUSION_MODE> availableKFXFusionModes READ availableKFXFusionModes NOTIFY
            availableKFXFusionModesChanged)
    Q_PROPERTY(QStringList availableKFXFusionModeStrings READ availableKFXFusionModeStrings NOTIFY
            availableKFXFusionModesChanged)
    Q_PROPERTY(double kfxFusionLevelAndSpanMin READ kfxFusionLevelAndSpanMin WRITE setkfxFusionLevelAndSpanMin NOTIFY
            kfxFusionLevelAndSpanMinChanged)
    Q_PROPERTY(double kfxFusionLevelAndSpanMax READ kfxFusionLevelAndSpanMax WRITE setkfxFusionLevelAndSpanMax NOTIFY
            kfxFusionLevelAndSpanMaxChanged)
    Q_PROPERTY(double kfxFusionLevelAndSpanMinScaled READ kfxFusionLevelAndSpanMinScaled WRITE
            setKfxFusionLevelAndSpanMinScaled NOTIFY
            kfxFusionLevelAndSpanMinScaledChanged)
    Q_PROPERTY(double kfxFusionLevelAndSpanMaxScaled READ kfxFusionLevelAndSpanMaxScaled WRITE
            setKfxFusionLevelAndSpanMaxScaled NOTIFY
            kfxFusionLevelAndSpanMaxScaledChanged)
    Q_PROPERTY(bool typeinsVisibleForFusionMinMax READ typeinsVisibleForFusionMinMax WRITE
            setTypeinsVisibleForFusionMinMax NOTIFY typeinsVisibleForFusionMinMaxChanged)
    Q_PROPERTY(int segmentationMinScaledNearIndex READ segmentationMinScaledNearIndex WRITE
            setSegmentationMinScaledNearIndex NOTIFY segmentationMinScaledNearIndexChanged)
    Q_PROPERTY(int segmentationMaxScaledNearIndex READ segmentationMaxScaledNearIndex WRITE
            setSegmentationMaxScaledNearIndex NOTIFY segmentationMaxScaledNearIndexChanged)

public:
    enum ESCALE_MODE : int32_t {
        SCALE_PE = 0, SCALE_LINEAR = 1, SCALE_CUSTOM = 2, SCALE_RED = 3, SCALE_GREEN = 4, SCALE_BLUE = 5,
        SCALE_RGB = 6, SCALE_LDX = 7, SCALE_APE = 8, SCALE_NONE = 9,
    };
    Q_ENUM(ESCALE_MODE)
    enum ELEVEL_AND_SPAN : int32_t {
        LS_FROM_IMAGE = 0, LS_FROM_ACTIVE_ROI = 1, LS_MANUAL = 2, LS_FROM_SEGMENTATION = 3,
    };
    Q_ENUM(ELEVEL_AND_SPAN)
    enum EKFX_FUSION_MODE : int32_t {
        KFX_FUSION_NONE = 0, KFX_FUSION_THERMAL_BLENDING = 1, KFX_FUSION_THERMAL_FUSION = 2,
        KFX_FUSION_PICTURE_IN_PICTURE = 3, KFX_FUSION_THERMAL_KFX = 4, KFX_FUSION_DIGITAL_IMAGE = 5,
    };
    Q_ENUM(EKFX_FUSION_MODE)

    /// `doc` is the parent; its worker's signals are connected here. A null document gives
    /// a model that only receives what is handed to its slots and whose setters post nothing.
    explicit ImageEnhancementModel(DocumentModel* doc = nullptr);

    ESCALE_MODE scaleMode() const { return m_scaleMode; }
    /// Position of the scale mode in the available modes; -1 when it is not there.
    int scaleModeIndex() const { return static_cast<int>(m_availableScaleModes.indexOf(m_scaleMode)); }
    quint32 plateauP() const { return m_plateauP; }
    quint8 ldxSharpness() const { return m_ldxSharpness; }
    int linearIgnore() const { return m_linearIgnore; }
    bool useLog() const { return m_useLog; }
    bool lockScale() const { return m_lockScale; }
    ELEVEL_AND_SPAN levelAndSpan() const { return m_levelAndSpan; }
    int levelAndSpanIndex() const { return m_levelAndSpan; }
    QStringList levelAndSpanStrings() const { return m_levelAndSpanStrings; }
    double levelAndSpanMin() const { return m_levelAndSpanMin; }
    double levelAndSpanMax() const { return m_levelAndSpanMax; }
    /// The scale table: the value at each palette-step boundary, bottom first.
    QList<double> scaleValues() const { return m_scaleValues; }
    /// The status byte of each palette step.
    QList<quint8> scaleStatus() const { return m_scaleStatus; }
    /// Never holds `SCALE_CUSTOM`.
    QList<ESCALE_MODE> availableScaleModes() const { return m_availableScaleModes; }
    /// The text of each available mode; a mode outside the enumeration has none.
    QStringList availableScaleModeStrings() const { return m_availableScaleModeStrings; }
    bool kfxFusionAvailable() const { return m_kfxFusionAvailable; }
    EKFX_FUSION_MODE kfxFusionMode() const { return m_kfxFusionMode; }
    int kfxFusionModeIndex() const { return static_cast<int>(m_availableKfxFusionModes.indexOf(m_kfxFusionMode)); }
    /// The last fusion mode the worker reported.
    EKFX_FUSION_MODE workerKfxFusionMode() const { return m_workerKfxFusionMode; }
    double kfxFusionBlend() const { return m_kfxFusionBlend; }
    double kfxFusionHcfAlpha() const { return m_kfxFusionHcfAlpha; }
    QRect kfxFusionPIPWindow() const { return m_kfxFusionPipWindow; }
    QList<EKFX_FUSION_MODE> availableKFXFusionModes() const { return m_availableKfxFusionModes; }
    QStringList availableKFXFusionModeStrings() const { return m_availableKfxFusionModeStrings; }
    double kfxFusionLevelAndSpanMin() const { return m_kfxFusionMin; }
    double kfxFusionLevelAndSpanMax() const { return m_kfxFusionMax; }
    /// The fusion bounds as fractions of the image range (0 and 1 for an empty range).
    double kfxFusionLevelAndSpanMinScaled() const { return m_kfxFusionMinScaled; }
    double kfxFusionLevelAndSpanMaxScaled() const { return m_kfxFusionMaxScaled; }
    /// The document's segmentation bounds as scale-table indexes; 0 without a document.
    int segmentationMinScaledNearIndex() const;
    int segmentationMaxScaledNearIndex() const;
    /// The segmentation bound becomes the scale value at `index`, clamped into the table;
    /// nothing without a scale. The near-index signals come with the worker's reports.
    void setSegmentationMinScaledNearIndex(int index);
    void setSegmentationMaxScaledNearIndex(int index);
    /// The current image's value range as last reported.
    double imageRangeMin() const { return m_imageMin; }
    double imageRangeMax() const { return m_imageMax; }

    bool typeinsVisibleForFusionMinMax() const { return m_typeinsVisibleForFusionMinMax; }

    /// The scale step that holds `value`: 0 at or below the first value (and for an empty
    /// table, a NaN or a table that is not ascending), the last index at or above the last
    /// value, else the upper end of the step.
    Q_INVOKABLE int findNearestScaleValueIndex(double value) const;
    /// Level and span from the image; the scale mode the recording renders best with
    /// (colour image, else none, else PE) and the default scale options, unlocked; the
    /// fusion mode the worker last reported. Each step goes through its setter, so only
    /// what changes is emitted and posted. The ranges, blend, alpha and window are kept.
    Q_INVOKABLE void reset();

    // The scale options travel together; each of these posts all five as stored.
    void setScaleMode(ESCALE_MODE mode);
    /// Selects entry `index` of the available modes; nothing for an index outside the list.
    void setScaleModeIndex(int index);
    void setPlateauP(quint32 plateauP);
    void setLdxSharpness(quint8 sharpness);
    void setLinearIgnore(int linearIgnore);
    void setUseLog(bool useLog);
    /// The lock travels alone.
    void setLockScale(bool lock);
    /// Posts the mode with the stored range.
    void setLevelAndSpan(ELEVEL_AND_SPAN mode);
    /// The same number as `setLevelAndSpan`, unchecked.
    void setLevelAndSpanIndex(int index);
    /// Stores and posts in every mode, but announces the bound only while the range is
    /// manual: in the other modes the worker's next report replaces it. Callers that want a
    /// manual range set the mode first.
    void setLevelAndSpanMin(double minimum);
    void setLevelAndSpanMax(double maximum);
    /// Interface state only; nothing is posted.
    void setTypeinsVisibleForFusionMinMax(bool visible);

    // Mode, blend and alpha travel together; each of these posts all three as stored.
    void setkfxFusionMode(EKFX_FUSION_MODE mode);
    /// Selects entry `index` of the offered fusion modes; nothing outside the list.
    void setkfxFusionModeIndex(int index);
    void setkfxFusionBlend(double blend);
    void setkfxFusionHcfAlpha(double hcfAlpha);
    /// Normalises the window first; an equal window posts nothing.
    void setkfxFusionPIPWindow(QRect window);
    /// The fusion bounds and their fractions of the image range follow each other. The
    /// range is posted only while the maximum lies above the minimum, so an inverted range
    /// being typed is kept here but never reaches the worker.
    void setkfxFusionLevelAndSpanMin(double minimum);
    void setkfxFusionLevelAndSpanMax(double maximum);
    void setKfxFusionLevelAndSpanMinScaled(double minimum);
    void setKfxFusionLevelAndSpanMaxScaled(double maximum);

public slots:
    void initLevelAndSpanModeWorker(zvk::ir::ELevelAndSpan mode);
    void initLevelAndSpanWorker(double minimum, double maximum);
    /// Ignored while the range is manual, so a typed range is never overwritten.
    void levelAndSpanUpdatedWorker(double minimum, double maximum);
    void scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status);
    void availableScaleModesChangedWorker(QList<zvk::ir::EScaleMode> modes);
    void initScaleOptionsWorker(zvk::ir::EScaleMode scaleMode, uint32_t plateauP, uint8_t ldxSharpness,
        int32_t linearIgnore, bool useLog, bool lockScale);
    void kfxFusionAvailableChangedWorker(bool available);
    void kfxFusionModeChangedWorker(zvk::ir::EKfxFusionMode mode);
    void kfxFusionBlendChangedWorker(double blend);
    void kfxFusionHcfAlphaChangedWorker(double hcfAlpha);
    void kfxFusionPIPWindowChangedWorker(QRect pip);
    void availableKFXFusionModesChangedWorker(QList<zvk::ir::EKfxFusionMode> modes);
    void kfxFusionLevelAndSpanUpdatedWorker(double minimum, double maximum);
    void imageRangeUpdatedWorker(double minimum, double maximum);

signals:
    void scaleModeChanged();
    void plateauPChanged();
    void ldxSharpnessChanged();
    void linearIgnoreChanged();
    void useLogChanged();
    void lockScaleChanged();
    void levelAndSpanChanged();
    void levelAndSpanMinChanged();
    void levelAndSpanMaxChanged();
    void scaleChanged();
    void availableScaleModesChanged();
    void kfxFusionAvailableChanged();
    void kfxFusionModeChanged();
    void kfxFusionBlendChanged();
    void kfxFusionHcfAlphaChanged();
    void kfxFusionPIPWindowChanged();
    void availableKFXFusionModesChanged();
    void kfxFusionLevelAndSpanMinChanged();
    void kfxFusionLevelAndSpanMaxChanged();
    void kfxFusionLevelAndSpanMinScaledChanged();
    void kfxFusionLevelAndSpanMaxScaledChanged();
    void segmentationMinScaledNearIndexChanged();
    void segmentationMaxScaledNearIndexChanged();
    void typeinsVisibleForFusionMinMaxChanged();

private:
    void UpdateFusionScaled();
    DocumentModelWorker* worker() const;
    void PostScaleOptions() const;
    void PostLevelAndSpan() const;
    void PostFusionOptions() const;
    void PostFusionLevelAndSpan() const;
    double FusionFraction(double bound, double emptyRange) const;

    DocumentModel* m_document = nullptr;
    ESCALE_MODE m_scaleMode = SCALE_PE;
    quint32 m_plateauP = 2;
    quint8 m_ldxSharpness = 5;
    int m_linearIgnore = 0;
    ELEVEL_AND_SPAN m_levelAndSpan = LS_FROM_IMAGE;
    bool m_lockScale = false;
    bool m_useLog = false;
    double m_levelAndSpanMin = 0.0;
    double m_levelAndSpanMax = 0.0;
    QList<double> m_scaleValues;
    QList<quint8> m_scaleStatus;
    QList<ESCALE_MODE> m_availableScaleModes;
    QStringList m_availableScaleModeStrings;
    QStringList m_levelAndSpanStrings;
    bool m_kfxFusionAvailable = false;
    EKFX_FUSION_MODE m_kfxFusionMode = KFX_FUSION_NONE;
    EKFX_FUSION_MODE m_workerKfxFusionMode = KFX_FUSION_NONE;
    double m_kfxFusionBlend = 0.5;
    double m_kfxFusionHcfAlpha = 2.0;
    QRect m_kfxFusionPipWindow;
    QList<EKFX_FUSION_MODE> m_availableKfxFusionModes;
    QStringList m_availableKfxFusionModeStrings;
    double m_kfxFusionMin = 0.0;
    double m_kfxFusionMax = 0.0;
    double m_kfxFusionMinScaled = 0.0;
    double m_kfxFusionMaxScaled = 1.0;
    double m_imageMin = 0.0;
    double m_imageMax = 1.0;
    bool m_typeinsVisibleForFusionMinMax = false;
};
