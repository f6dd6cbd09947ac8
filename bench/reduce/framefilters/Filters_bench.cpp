// The raw-frame kernels of the frame-header filters, each timed beside a memcpy of the
// same bytes (what it reads plus what it writes, halved) on the same threads and the
// nearest OpenCV call, hot and cold:
// - the 16-bit crop, shift and mask of AdjustFrameData at 640 x 512 and 1280 x 1024, beside
//   OpenCV's copy of the same region of interest (the crop alone: less work than ours);
// - YUY2 to RGB24 at 1920 x 1080 beside cv::cvtColor(COLOR_YUV2RGB_YUY2) (the same work,
//   OpenCV's rounding of the same BT.601 coefficients);
// - Bayer GR8 to RGB24 at 1920 x 1200 through the Bayer filter beside
//   cv::cvtColor(COLOR_BayerGR2RGB) (bilinear too);
// - a 640 x 512 16-bit JPEG-LS frame through DecodeJpegLs beside a bare CharLS decode of the
//   same stream into the same buffer (one thread each: CharLS decodes on the caller's).
#include <benchmark/benchmark.h>
#include <charls/charls.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/JpegLs.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/AdjustFrameData.h"
#include "zvk/reduce/BayerFilter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/YUVToRGB.h"

namespace {

using namespace zvk::bench;

std::vector<uint8_t> Scene(size_t bytes) {
  std::vector<uint8_t> v(bytes);
  for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
  return v;
}

enum EArray { kSrc, kDst, kCopyFrom, kCopyTo, kCvDst };

// A 16-bit frame of width x height inside margins of 8 columns either side and 4 rows above.
void BM_AdjustGray16(benchmark::State& state) {
  const int w = static_cast<int>(state.range(2)), h = w == 640 ? 512 : 1024;
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const zvk::SRect margins{8, 4, 8, 0};
  const int stride = w + 16;
  const size_t srcBytes = size_t(stride) * (h + 4) * 2, dstBytes = size_t(w) * h * 2;
  const size_t read = dstBytes, copy = SameBytes(read, dstBytes);
  CBufferSlots slots(cold, {srcBytes, dstBytes, copy, copy, dstBytes});
  slots.Fill(kSrc, Scene(srcBytes));
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::AdjustFrameData({slots.at<uint8_t>(s, kDst), dstBytes}, {slots.at<uint8_t>(s, kSrc), srcBytes},
                                     w, h, pixelGrayscale, margins, -2, 0x3FFF, false, false, false);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, size_t(w) * h),
       {"cvCopyROI", [&](size_t s) {
          const cv::Mat src(h + 4, stride, CV_16U, slots.at(s, kSrc));
          cv::Mat dst(h, w, CV_16U, slots.at(s, kCvDst));
          src(cv::Rect(8, 4, w, h)).copyTo(dst);
        }}},
      read + dstBytes);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

// cv::cvtColor from the source slot into RGB24 in OpenCV's own destination slot.
SBeside CvtColorBeside(const CBufferSlots& slots, int w, int h, int srcType, int code) {
  return {"cvtColor", [&slots, w, h, srcType, code](size_t s) {
            const cv::Mat src(h, w, srcType, slots.at(s, kSrc));
            cv::Mat dst(h, w, CV_8UC3, slots.at(s, kCvDst));
            cv::cvtColor(src, dst, code);
          }};
}

void BM_YUY2ToRGB(benchmark::State& state) {
  const int w = 1920, h = 1080;
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = size_t(w) * h * 2, written = size_t(w) * h * 3, copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, written, copy, copy, written});
  slots.Fill(kSrc, Scene(read));
  RunBeside(
      state, slots, [&](size_t s) { zvk::YUVToRGB(slots.at(s, kDst), slots.at(s, kSrc), w * h, false); },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, size_t(w) * h),
       CvtColorBeside(slots, w, h, CV_8UC2, cv::COLOR_YUV2RGB_YUY2)},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

void BM_BayerGR8ToRGB(benchmark::State& state) {
  const int w = 1920, h = 1200;
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = size_t(w) * h, written = read * 3, copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, written, copy, copy, written});
  slots.Fill(kSrc, Scene(read));
  const auto filter = zvk::reduce::filterFactory()->CreateForPixelType(zvk::reduce::pixelBayerGR8);
  zvk::reduce::CReduceObjectArray records;
  uint8_t preset = 0;
  RunBeside(
      state, slots,
      [&](size_t s) {
        const zvk::TypedImageView view{zvk::RGB24, slots.at(s, kDst), uint64_t(w), uint64_t(h), 1,
                                       uint64_t(w) * 3, written};
        filter->ParseFrame({slots.at<uint8_t>(s, kSrc), read}, zvk::reduce::pixelBayerGR8, w, h, 0, view, records,
                           preset);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, read),
       CvtColorBeside(slots, w, h, CV_8UC1, cv::COLOR_BayerGR2RGB)},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

std::vector<uint8_t> JpegLsStream(int w, int h) {
  std::vector<uint16_t> samples(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) samples[size_t(y) * w + x] = uint16_t(7000 + x * 3 + y * 2 + ((x * y) & 15));
  charls_jpegls_encoder* encoder = charls_jpegls_encoder_create();
  charls_frame_info info{uint32_t(w), uint32_t(h), 16, 1};
  std::vector<uint8_t> out(samples.size() * 3);
  size_t written = 0;
  (void)charls_jpegls_encoder_set_frame_info(encoder, &info);
  (void)charls_jpegls_encoder_set_destination_buffer(encoder, out.data(), out.size());
  (void)charls_jpegls_encoder_encode_from_buffer(encoder, samples.data(), samples.size() * 2, 0);
  (void)charls_jpegls_encoder_get_bytes_written(encoder, &written);
  charls_jpegls_encoder_destroy(encoder);
  out.resize(written);
  return out;
}

void BM_JpegLsDecode16(benchmark::State& state) {
  const int w = 640, h = 512;
  const std::vector<uint8_t> stream = JpegLsStream(w, h);
  const size_t bytes = size_t(w) * h * 2;
  CBufferSlots slots(false, {bytes, bytes});
  const zvk::SJpegLsHeader expected{uint32_t(w), uint32_t(h), 16, 1};
  RunBeside(
      state, slots, [&](size_t s) { zvk::DecodeJpegLs(stream, expected, slots.at(s, 0), bytes); },
      {{"charls", [&](size_t s) {
          charls_jpegls_decoder* decoder = charls_jpegls_decoder_create();
          (void)charls_jpegls_decoder_set_source_buffer(decoder, stream.data(), stream.size());
          (void)charls_jpegls_decoder_read_header(decoder);
          (void)charls_jpegls_decoder_decode_to_buffer(decoder, slots.at(s, 1), bytes, 0);
          charls_jpegls_decoder_destroy(decoder);
        }}});
  state.SetLabel("hot 1t (CharLS decodes on the caller's thread)");
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cold", "threads", "width"});
  for (int width : {640, 1280})
    for (int cold : {0, 1})
      for (int threads : {0, 1}) b->Args({cold, threads, width});
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_AdjustGray16)->Apply(Sizes);
BENCHMARK(BM_YUY2ToRGB)->Apply(HotColdThreads);
BENCHMARK(BM_BayerGR8ToRGB)->Apply(HotColdThreads);
BENCHMARK(BM_JpegLsDecode16)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
