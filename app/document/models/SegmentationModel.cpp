/*
 * Holds the GUI-side copy of the segmentation switch and bounds, keeping each bound both as a
 * value and as a fraction of the image range. The setters store a change, signal it and post it to
 * the worker; the worker slots store and signal but never post, so a report is not echoed back. A
 * new value or image range leads to the fractions through one shared step, while a new fraction
 * goes the other way and yields the value.
 */
#include "SegmentationModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"

namespace {

// A NaN never equals the stored value.
bool boundDiffers(double a, double b)
{
    // Written as a negated equality so that a NaN on either side counts as a change; a setter
    // handed NaN therefore stores, signals and posts on every call.
    return !(a == b);
}

}  // namespace

SegmentationModel::SegmentationModel(DocumentModel* document) : QObject(document), m_document(document)
{
    if (DocumentModelWorker* w = m_document ? m_document->worker() : nullptr) {
        connect(w, &DocumentModelWorker::initSegmentation, this, &SegmentationModel::initSegmentationWorker);
        connect(w, &DocumentModelWorker::imageRangeUpdated, this, &SegmentationModel::imageRangeUpdatedWorker);
    }
}

void SegmentationModel::Post()
{
    if (DocumentModelWorker* w = m_document ? m_document->worker() : nullptr)
        w->SetSegmentation(m_enabled, m_minValue, m_maxValue);
}

void SegmentationModel::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Post();
    emit enabledChanged();
}

void SegmentationModel::setMinValue(double value)
{
    if (!boundDiffers(value, m_minValue))
        return;
    m_minValue = value;
    Post();
    emit minValueChanged();
    UpdateScaled();
}

void SegmentationModel::setMaxValue(double value)
{
    if (!boundDiffers(value, m_maxValue))
        return;
    m_maxValue = value;
    Post();
    emit maxValueChanged();
    UpdateScaled();
}

void SegmentationModel::setMinValueScaled(double scaled)
{
    if (!boundDiffers(scaled, m_minValueScaled))
        return;
    m_minValueScaled = scaled;
    emit minValueScaledChanged();
    // With an image range of 20 to 120, a fraction of 0.25 gives 20 + 100 * 0.25 = 45. The
    // fractions are not recomputed from the result, so the stored one stays exactly as set, free
    // of rounding from the way back.
    const double value = m_imageMin + (m_imageMax - m_imageMin) * scaled;
    if (boundDiffers(value, m_minValue)) {
        m_minValue = value;
        emit minValueChanged();
        Post();
    }
}

void SegmentationModel::setMaxValueScaled(double scaled)
{
    if (!boundDiffers(scaled, m_maxValueScaled))
        return;
    m_maxValueScaled = scaled;
    emit maxValueScaledChanged();
    const double value = m_imageMin + (m_imageMax - m_imageMin) * scaled;
    if (boundDiffers(value, m_maxValue)) {
        m_maxValue = value;
        emit maxValueChanged();
        Post();
    }
}

void SegmentationModel::initSegmentationWorker(bool enabled, double minValue, double maxValue)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    if (boundDiffers(minValue, m_minValue)) {
        m_minValue = minValue;
        emit minValueChanged();
    }
    if (boundDiffers(maxValue, m_maxValue)) {
        m_maxValue = maxValue;
        emit maxValueChanged();
    }
    // Runs once both bounds are stored, so the fractions come from the new pair and not from a mix
    // of old and new.
    UpdateScaled();
}

void SegmentationModel::imageRangeUpdatedWorker(double minValue, double maxValue)
{
    if (minValue == m_imageMin && maxValue == m_imageMax)
        return;
    m_imageMin = minValue;
    m_imageMax = maxValue;
    UpdateScaled();
}

void SegmentationModel::UpdateScaled()
{
    double minScaled = 0.0;
    double maxScaled = 1.0;
    // Keeps an empty range from dividing by zero. A bound outside the range gives a fraction
    // outside 0 to 1: for 20 to 120, a maximum of 140 gives 1.2.
    if (m_imageMin != m_imageMax) {
        const double span = m_imageMax - m_imageMin;
        minScaled = (m_minValue - m_imageMin) / span;
        maxScaled = (m_maxValue - m_imageMin) / span;
    }
    if (boundDiffers(minScaled, m_minValueScaled)) {
        m_minValueScaled = minScaled;
        emit minValueScaledChanged();
    }
    if (boundDiffers(maxScaled, m_maxValueScaled)) {
        m_maxValueScaled = maxScaled;
        emit maxValueScaledChanged();
    }
}

#include "moc_SegmentationModel.cpp"
