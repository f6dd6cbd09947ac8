// One alignment preview step as the worker runs it for every frame while the alignment
// window is open: a 640 x 512 infrared image and a 1280 x 1024 visible picture, the three-
// point affine transform, the warp onto the doubled frame and the KFX fusion (grey, box
// blur, detail, per-pixel YCbCr), beside OpenCV's warpAffine plus cvtColor of the same
// sizes and a memcpy of the preview's output bytes, in the same run. The preview writes a
// new output image each step, as the window needs one, and keeps its scratch images.
//
// The two are not the same work: OpenCV's pair warps and greys, the preview also fuses
// (resize, box blur, detail and the per-pixel conversion), so x_opencv shows what the
// fusion adds to a warp. Only hot runs: the inputs are the worker's images, reused.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "alignment/AlignmentPreview.h"

namespace {

using zvk::bench::CBufferSlots;
using zvk::bench::RunBeside;

QImage Picture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < 3 * w; ++x)
            row[x] = static_cast<uchar>((x * 7 + y * 13 + seed + (x * y) % 31) & 0xFF);
    }
    return image;
}

void BM_AlignmentPreviewKfx(benchmark::State& state)
{
    CBenchThreads threads(state.range(0));
    const QImage infrared = Picture(640, 512, 1), visible = Picture(1280, 1024, 2);
    CAlignmentPreview preview;
    preview.settings.fusionMode = kAlignmentFusionKfx;
    // Slightly off the defaults, so that the warp resamples.
    preview.irPoints = {{321, 130}, {158, 385}, {482, 383}};
    preview.visiblePoints = {{640, 256}, {320, 768}, {960, 768}};
    const size_t outBytes = size_t{1280} * 1024 * 3;
    CBufferSlots buffers(false, {outBytes, outBytes});
    cv::Mat src(1024, 1280, CV_8UC3, const_cast<uchar*>(visible.constBits()), size_t(visible.bytesPerLine()));
    cv::Mat warped(1024, 1280, CV_8UC3), grey(1024, 1280, CV_8UC1);
    const cv::Mat m = (cv::Mat_<double>(2, 3) << 1.0, 0.001, 1.5, -0.002, 1.0, 2.0);
    RunBeside(
        state, buffers, [&](size_t) { benchmark::DoNotOptimize(preview.Update(infrared, visible).image); },
        {zvk::bench::MemcpyBeside(buffers, 0, 1, outBytes, size_t{1280} * 1024),
            {"opencv", [&](size_t) {
                 cv::warpAffine(src, warped, m, warped.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
                 cv::cvtColor(warped, grey, cv::COLOR_RGB2GRAY);
             }}});
}
BENCHMARK(BM_AlignmentPreviewKfx)
    ->ArgNames({"threads"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
