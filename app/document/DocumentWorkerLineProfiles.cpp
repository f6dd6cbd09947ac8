// The line-profile computation on the worker: one record recomputed from the pipeline's
// final frame (or the ROI's own converted values) with the reduce library's profiles, and
// announced whatever the outcome.

#include "DocumentModelWorker.h"

#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/LineProfile.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Roi.h"

#include <vector>

namespace {

using zvk::reduce::SProfileScale;
using zvk::reduce::SRoi;

// Centimetres per pixel come from the fields of view in use and the object distance, when
// the recording has both.
SProfileScale ProfileScale(zvk::reduce::CReduceObjectArray& objects, const SRoi& roi)
{
    const auto fov = objects.GetFOV(false);
    const auto parameters = objects.GetObjectParameters(false);
    SProfileScale scale;
    if (!fov || !fov->valid || !parameters || !parameters->valid)
        return scale;
    scale.calibrated = true;
    scale.ifovH = fov->ihFov / 1000000.0;
    scale.ifovV = fov->ivFov / 1000000.0;
    scale.distance = roi.useDistance ? 100.0 * roi.distance : double(100.0f * parameters->distance);
    return scale;
}

std::vector<float> ToVector(const QList<float>& list) { return {list.cbegin(), list.cend()}; }

QList<float> ToList(const std::vector<float>& v) { return {v.cbegin(), v.cend()}; }

void ThinProfile(const SRoi& roi, const zvk::ir::CPipeline& pipeline, const SProfileScale& scale,
    std::vector<float>& values, std::vector<float>& positions)
{
    std::vector<zvk::SPoint> points;
    std::vector<uint32_t> counts;
    roi.GetLineProfilePoints(points, counts);
    if (roi.useOwnValues) {
        zvk::reduce::GetLineProfileData(roi.values, roi.indices, pipeline.width(), points, counts, values,
            positions, scale);
        return;
    }
    zvk::reduce::GetLineProfileData(pipeline.final(), points, counts, values, positions, scale);
}

void ThickProfile(const SRoi& roi, const zvk::ir::CPipeline& pipeline, const SProfileScale& scale,
    EThickProfileType type, EThickProfileStat stat, std::vector<float>& values, std::vector<float>& positions)
{
    if (roi.useOwnValues) {
        zvk::reduce::GetThickProfileData(roi.values, roi.indices, pipeline.width(), pipeline.height(), values,
            positions, type, stat);
    } else {
        const std::span<const uint8_t> mask = roi.bitmask
            ? std::span<const uint8_t>(roi.bitmask.get(), size_t(roi.bitmaskStride) * roi.bitmaskHeight)
            : std::span<const uint8_t>();
        zvk::reduce::GetThickProfileData(pipeline.final(), mask, roi.bitmaskStride, values, positions, type, stat);
    }
    if (scale.calibrated) {
        const double pitch = type != kThickProfileHorizontal ? scale.ifovV : scale.ifovH;
        zvk::reduce::SpreadThickProfilePositions(positions, scale.distance, pitch);
    }
}

}  // namespace

void DocumentModelWorker::UpdateLineProfileData(const LineProfileDataPtr& data)
{
    if (!data)
        return;
    QMutexLocker lock(&data->mutex);
    const std::shared_ptr<SRoi> roi = data->roi;
    if (roi) {
        const SProfileScale scale = ProfileScale(m_pipeline.reduceObjects(), *roi);
        data->lengthValid = scale.calibrated;
        // The profiles leave a list as it was where they compute nothing, so they start
        // from the record's lists.
        std::vector<float> values = ToVector(data->values), positions = ToVector(data->length);
        if (roi->type == zvk::reduce::ERoiType::Line || roi->type == zvk::reduce::ERoiType::MultiLine)
            ThinProfile(*roi, m_pipeline, scale, values, positions);
        else
            ThickProfile(*roi, m_pipeline, scale, data->thickProfileType, data->thickProfileStat, values, positions);
        data->values = ToList(values);
        data->length = ToList(positions);
    }
    emit lineProfileUpdated(data);
}
