#pragma once
/// \file
/// `SegmentationModel`: the GUI-thread mirror of a document's segmentation switch and range.

#include <QObject>

class DocumentModel;

/// Segmentation leaves out of the statistics every pixel whose value lies outside
/// [minValue, maxValue]. The worker owns the setting; its reports arrive queued on the
/// `…Worker` slots, which store what differs and emit its change signal. The scaled
/// bounds are the bounds as fractions of the current image range, unclamped (0 and 1 for an
/// empty range). A user change is posted with all three current values; the worker keeps
/// only the latest one pending. GUI thread only.
class SegmentationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(double minValueScaled READ minValueScaled WRITE setMinValueScaled NOTIFY minValueScaledChanged)
    Q_PROPERTY(double maxValueScaled READ maxValueScaled WRITE setMaxValueScaled NOTIFY maxValueScaledChanged)

public:
    /// `document` is the parent and the owner whose worker takes the user's changes; its
    /// worker's signals are connected here. Without a document the model has no worker and
    /// only receives what is handed to its slots.
    explicit SegmentationModel(DocumentModel* document = nullptr);

    bool enabled() const { return m_enabled; }
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    double minValueScaled() const { return m_minValueScaled; }
    double maxValueScaled() const { return m_maxValueScaled; }
    void setEnabled(bool enabled);
    void setMinValue(double value);
    void setMaxValue(double value);
    /// Moves the bound to that fraction of the image range; posts only when the bound moved.
    void setMinValueScaled(double scaled);
    void setMaxValueScaled(double scaled);
    /// The image range as last reported by the worker.
    double imageMin() const { return m_imageMin; }
    double imageMax() const { return m_imageMax; }

public slots:
    void initSegmentationWorker(bool enabled, double minValue, double maxValue);
    void imageRangeUpdatedWorker(double minValue, double maxValue);

signals:
    void enabledChanged();
    void minValueChanged();
    void maxValueChanged();
    void minValueScaledChanged();
    void maxValueScaledChanged();

private:
    void UpdateScaled();
    void Post();

    DocumentModel* m_document;
    bool m_enabled = false;
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    double m_minValueScaled = 0.0;
    double m_maxValueScaled = 1.0;
    double m_imageMin = 0.0;
    double m_imageMax = 0.0;
};
