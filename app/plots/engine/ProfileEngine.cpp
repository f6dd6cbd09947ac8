// Line profiles through the reduce library's profiles, histograms through its kernel; the
// records are filled here and announced by the worker that called.

#include "plots/engine/ProfileEngine.h"

#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/Histogram.h"
#include "zvk/reduce/LineProfile.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Roi.h"

#include <span>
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
    // Both records must exist and be marked valid. If either is not, the scale goes back as
    // constructed, with no field of view or distance filled in.
    if (!fov || !fov->valid || !parameters || !parameters->valid)
        return scale;
    scale.calibrated = true;
    scale.ifovH = fov->ihFov / 1000000.0;
    scale.ifovV = fov->ivFov / 1000000.0;
    // A ROI that carries its own distance overrides the one from the object parameters. The factor
    // 100 brings either to centimetres, so 2.5 becomes 250.
    scale.distance = roi.useDistance ? 100.0 * roi.distance : double(100.0f * parameters->distance);
    return scale;
}

// Both branches sample the same points of the ROI and differ only in where the pixel values come
// from. The scale goes into the library call, so the positions need no further step here.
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

// Reduces an area to one profile. The library call takes no scale here, so calibrated positions
// are worked out afterwards from the list it returned.
void ThickProfile(const SRoi& roi, const zvk::ir::CPipeline& pipeline, const SProfileScale& scale,
    EThickProfileType type, EThickProfileStat stat, std::vector<float>& values, std::vector<float>& positions)
{
    if (roi.useOwnValues) {
        zvk::reduce::GetThickProfileData(roi.values, roi.indices, pipeline.width(), pipeline.height(), values,
            positions, type, stat);
    } else {
        // The span covers whole mask rows, stride times height: 640 by 480 gives 307200 bytes.
        // Widening to size_t first keeps the product from wrapping in 32 bits. A ROI without a
        // mask passes an empty span.
        const std::span<const uint8_t> mask = roi.bitmask
            ? std::span<const uint8_t>(roi.bitmask.get(), size_t(roi.bitmaskStride) * roi.bitmaskHeight)
            : std::span<const uint8_t>();
        zvk::reduce::GetThickProfileData(pipeline.final(), mask, roi.bitmaskStride, values, positions, type, stat);
    }
    if (scale.calibrated) {
        // Pixel pitch follows the profile's direction, as the two fields of view may differ.
        const double pitch = type != kThickProfileHorizontal ? scale.ifovV : scale.ifovH;
        zvk::reduce::SpreadThickProfilePositions(positions, scale.distance, pitch);
    }
}

}  // namespace

namespace plotengine {

void ComputeLineProfile(LineProfileData& data, zvk::ir::CPipeline& pipeline)
{
    // This copy of the pointer keeps the ROI alive until the function returns.
    const std::shared_ptr<SRoi> roi = data.roi;
    if (!roi)
        return;
    const SProfileScale scale = ProfileScale(pipeline.reduceObjects(), *roi);
    data.lengthValid = scale.calibrated;
    // The profiles leave a list as it was where they compute nothing, so they start from
    // the record's lists.
    std::vector<float> values(data.values.cbegin(), data.values.cend());
    std::vector<float> positions(data.length.cbegin(), data.length.cend());
    // Only lines and multi-lines are sampled along points; every other ROI type goes through the
    // area profile, with the record's direction and statistic.
    if (roi->type == zvk::reduce::ERoiType::Line || roi->type == zvk::reduce::ERoiType::MultiLine)
        ThinProfile(*roi, pipeline, scale, values, positions);
    else
        ThickProfile(*roi, pipeline, scale, data.thickProfileType, data.thickProfileStat, values, positions);
    data.values = QList<float>(values.cbegin(), values.cend());
    data.length = QList<float>(positions.cbegin(), positions.cend());
}

void ComputeHistogram(HistogramData& data, const zvk::ir::CPipeline& pipeline)
{
    const std::shared_ptr<SRoi> roi = data.roi;
    const uint16_t classes = data.numClasses;
    // Existing entries keep their contents where the kernel writes nothing.
    data.values.resize(classes);
    // Sizing comes before the early return, so both lists match the class count even without a
    // ROI. Entries added by growth start at zero.
    data.counts.resize(classes);
    if (!roi || classes == 0)
        return;
    if (roi->useOwnValues) {
        // The ROI's own values are passed as an image one row high, 500 values as 500 by 1, and no
        // mask applies.
        zvk::reduce::UpdateHistogram({roi->values.data(), zvk::Flt32}, uint32_t(roi->values.size()), 1, nullptr, 0,
            data.counts.data(), data.values.data(), false, 0.0, 0.0, classes);
        return;
    }
    const zvk::TypedImageView frame = pipeline.final();
    const uint32_t width = pipeline.width(), height = pipeline.height();
    const uint8_t* mask = roi->bitmask.get();
    const bool frameFits = frame.width >= width && frame.height >= height;
    // A ROI without a mask passes this test, leaving only the frame's size to decide.
    const bool maskFits = !mask || (roi->bitmaskWidth >= width && roi->bitmaskHeight >= height);
    if (frameFits && maskFits) {
        zvk::reduce::UpdateHistogram({frame.data, frame.type}, width, height, mask, roi->bitmaskStride,
            data.counts.data(), data.values.data(), false, 0.0, 0.0, classes);
    }
}

// The ROI and profile settings stay, so the next computation can refill the record. Because that
// computation starts from these lists, clearing them also stops old results from being carried
// over.
void ClearResults(LineProfileData& data)
{
    data.values.clear();
    data.length.clear();
}

// The class count stays, and the next ComputeHistogram sizes both lists from it again.
void ClearResults(HistogramData& data)
{
    data.values.clear();
    data.counts.clear();
}

}  // namespace plotengine
