// The camera-header filters' pixel paths, each a whole ParseFrame on one thread (the
// filters run on the stream's thread), beside a one-thread memcpy of the same bytes and
// the nearest OpenCV call, hot and cold, at 640 x 512 and 1280 x 1024:
//   BM_K415IR      a "K415 IR (GigE, Flipped)" frame with big-endian pixels: byte swap and
//                  180-degree turn (mode 3), or either alone, or a plain copy; beside it
//                  cv::flip(-1) of the same 16-bit image (no swap)
//   BM_R770IR      an R770 IR frame: normalisation, records and the pixel copy
//   BM_BriselMasked a Brisel frame with an IIMS record: the copy with the preset bits masked;
//                  beside it cv::bitwise_and of the 16-bit image with 0x3FFF
//   BM_K415JpegLs  a "W2Q IR (MJLS)" frame, beside a bare CharLS decode of its code stream
// The frame's header work (a 2428-byte working copy, the records) is inside the kernel's time.
#include <benchmark/benchmark.h>
#include <charls/charls.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchScenes.h"
#include "BenchThreads.h"
#include "K415Frames.h"
#include "zvk/reduce/BriselFilter.h"
#include "zvk/reduce/K415Filter.h"
#include "zvk/reduce/R770Filter.h"
#include "zvk/reduce/ReduceObject.h"

namespace {

using namespace zvk;
using namespace zvk::bench;
using namespace zvk::reduce;

std::vector<uint8_t> Bytes(const std::vector<uint16_t>& s) {
  std::vector<uint8_t> out(s.size() * 2);
  std::memcpy(out.data(), s.data(), out.size());
  return out;
}

enum EArray { kFrame, kView, kCopyFrom, kCopyTo, kCvSrc, kCvDst };

SBeside OneThreadMemcpy(const CBufferSlots& slots, size_t bytes) {
  return {"memcpy", [&slots, bytes](size_t s) { std::memcpy(slots.at(s, kCopyTo), slots.at(s, kCopyFrom), bytes); }};
}

using TMakeBeside = std::function<SBeside(const CBufferSlots&)>;

// ParseFrame of `frame` into a uint16 view, beside memcpy and the OpenCV call `makeCv` makes
// on the same slots (its source array holds the frame's pixels).
void RunIR(benchmark::State& state, IFilter& filter, SGuid type, const std::vector<uint8_t>& frame, int width,
           int height, bool cold, const TMakeBeside& makeCv, bool restore) {
  const size_t pixels = size_t(width) * height, bytes = pixels * 2;
  CBufferSlots slots(cold, {frame.size(), bytes, bytes, bytes, bytes, bytes});
  slots.Fill(kFrame, frame);
  slots.Fill(kCvSrc, frame.data(), bytes);
  slots.Fill(kCopyFrom, frame.data(), bytes);
  CReduceObjectArray records;
  uint8_t preset = 0;
  bool ok = true;
  RunBeside(
      state, slots,
      [&](size_t s) {
        // The R770 filter normalises its header in place: its byte-order marker is put
        // back first, so that every call swaps the header as a new big-endian frame would.
        if (restore) std::memcpy(slots.at<uint8_t>(s, kFrame) + bytes, frame.data() + bytes, 2);
        const TypedImageView view{UInt16, slots.at(s, kView), uint64_t(width), uint64_t(height), 1,
                                  uint64_t(width) * 2, 0};
        ok &= filter.ParseFrame({slots.at<uint8_t>(s, kFrame), frame.size()}, type, uint16_t(width),
                                uint16_t(height), 0, view, records, preset);
      },
      {OneThreadMemcpy(slots, bytes), makeCv(slots)}, frame.size() + bytes);
  if (!ok) state.SkipWithError("ParseFrame returned false");
}

TMakeBeside CvFlip(int width, int height) {
  return [width, height](const CBufferSlots& slots) {
    return SBeside{"cvFlip", [&slots, width, height](size_t s) {
                     const cv::Mat src(height, width, CV_16U, slots.at(s, kCvSrc));
                     cv::Mat dst(height, width, CV_16U, slots.at(s, kCvDst));
                     cv::flip(src, dst, -1);
                   }};
  };
}

TMakeBeside CvAnd(int width, int height) {
  return [width, height](const CBufferSlots& slots) {
    return SBeside{"cvAnd", [&slots, width, height](size_t s) {
                     const cv::Mat src(height, width, CV_16U, slots.at(s, kCvSrc));
                     cv::Mat dst(height, width, CV_16U, slots.at(s, kCvDst));
                     cv::bitwise_and(src, cv::Scalar(0x3FFF), dst);
                   }};
  };
}

void BM_K415IR(benchmark::State& state) {
  const int width = int(state.range(0)), height = width * 4 / 5;
  const int mode = int(state.range(1));
  const bool cold = state.range(2) != 0;
  const CBenchThreads threads(1);
  const bool swap = mode & 1, flip = mode & 2;
  auto frame = Bytes(SmoothScene16(size_t(width), size_t(height), 27));
  const auto block = test::K415VffBlock(swap ? 1 : 0, true);  // the working copy is swapped too
  frame.insert(frame.end(), block.begin(), block.end());
  CK415Filter filter;
  RunIR(state, filter, flip ? guidK415GIGEFlip : guidK415F7M0, frame, width, height, cold, CvFlip(width, height),
        false);
  state.SetLabel(std::string(swap ? "swap " : "") + (flip ? "turn " : "") + (cold ? "cold" : "hot"));
}

void BM_R770IR(benchmark::State& state) {
  const int width = int(state.range(0)), height = width * 4 / 5;
  const bool cold = state.range(1) != 0;
  const CBenchThreads threads(1);
  auto frame = Bytes(SmoothScene16(size_t(width), size_t(height), 27));
  std::vector<uint8_t> header(1148, 0);
  header[1] = 2;  // big-endian: every frame is normalised
  frame.insert(frame.end(), header.begin(), header.end());
  CR770Filter filter;
  RunIR(state, filter, guidR770F7M2, frame, width, height, cold, CvFlip(width, height), true);
  state.SetLabel(cold ? "cold" : "hot");
}

void BM_BriselMasked(benchmark::State& state) {
  const int width = int(state.range(0)), height = width * 4 / 5;
  const bool cold = state.range(1) != 0;
  const CBenchThreads threads(1);
  auto scene = SmoothScene16(size_t(width), size_t(height), 27);
  scene[0] |= 0xC000;
  auto frame = Bytes(scene);
  std::vector<uint8_t> trailer(113, 0);
  std::memcpy(trailer.data(), "IIMS", 4);
  trailer[4] = 109;
  frame.insert(frame.end(), trailer.begin(), trailer.end());
  CBriselFilter filter;
  RunIR(state, filter, guidBrisel, frame, width, height, cold, CvAnd(width, height), false);
  state.SetLabel(cold ? "cold" : "hot");
}

// The JPEG-LS code stream of `scene` (lossless, 16 bits, one component); empty on failure.
std::vector<uint8_t> EncodeJpegLs(const std::vector<uint16_t>& scene, int width, int height) {
  charls_jpegls_encoder* enc = charls_jpegls_encoder_create();
  const charls_frame_info info{uint32_t(width), uint32_t(height), 16, 1};
  size_t estimate = 0, written = 0;
  std::vector<uint8_t> out;
  bool ok = charls_jpegls_encoder_set_frame_info(enc, &info) == charls_jpegls_errc{} &&
            charls_jpegls_encoder_get_estimated_destination_size(enc, &estimate) == charls_jpegls_errc{};
  if (ok) {
    out.resize(estimate);
    ok = charls_jpegls_encoder_set_destination_buffer(enc, out.data(), out.size()) == charls_jpegls_errc{} &&
         charls_jpegls_encoder_encode_from_buffer(enc, scene.data(), scene.size() * 2, 0) ==
             charls_jpegls_errc{} &&
         charls_jpegls_encoder_get_bytes_written(enc, &written) == charls_jpegls_errc{};
  }
  charls_jpegls_encoder_destroy(enc);
  out.resize(ok ? written : 0);
  return out;
}

// A bare CharLS decode of `stream` into `to`, as the filter's decoder makes it.
bool DecodeJpegLs(const std::vector<uint8_t>& stream, void* to, size_t bytes) {
  charls_jpegls_decoder* dec = charls_jpegls_decoder_create();
  const bool ok = charls_jpegls_decoder_set_source_buffer(dec, stream.data(), stream.size()) ==
                      charls_jpegls_errc{} &&
                  charls_jpegls_decoder_read_header(dec) == charls_jpegls_errc{} &&
                  charls_jpegls_decoder_decode_to_buffer(dec, to, bytes, 0) == charls_jpegls_errc{};
  charls_jpegls_decoder_destroy(dec);
  return ok;
}

void BM_K415JpegLs(benchmark::State& state) {
  const int width = int(state.range(0)), height = width * 4 / 5;
  const CBenchThreads threads(1);
  const auto scene = SmoothScene16(size_t(width), size_t(height), 27);
  const auto stream = EncodeJpegLs(scene, width, height);
  const auto L = uint32_t(stream.size());
  const auto block = test::K415VffBlock(0, true);
  // L (big-endian), the code stream, the VFF block.
  std::vector<uint8_t> frame(4 + stream.size() + block.size());
  const uint8_t length[4] = {uint8_t(L >> 24), uint8_t(L >> 16), uint8_t(L >> 8), uint8_t(L)};
  std::memcpy(frame.data(), length, 4);
  std::memcpy(frame.data() + 4, stream.data(), stream.size());
  std::memcpy(frame.data() + 4 + stream.size(), block.data(), block.size());
  const size_t bytes = size_t(width) * height * 2;
  CBufferSlots slots(false, {bytes, bytes});
  CK415Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  bool ok = !stream.empty();
  RunBeside(
      state, slots,
      [&](size_t s) {
        const TypedImageView view{UInt16, slots.at(s, 0), uint64_t(width), uint64_t(height), 1, uint64_t(width) * 2, 0};
        ok &= filter.ParseFrame(frame, guidMJLSIR, uint16_t(width), uint16_t(height), 0, view, records, preset);
      },
      {{"charls", [&](size_t s) { ok &= DecodeJpegLs(stream, slots.at(s, 1), bytes); }}});
  if (!ok) state.SkipWithError("a decode failed");
  state.SetLabel(std::to_string(stream.size()) + " code-stream bytes");
}

void Sizes(benchmark::internal::Benchmark* b, bool modes) {
  for (int width : {640, 1280})
    for (int mode : modes ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{-1})
      for (int cold : {0, 1}) {
        if (mode < 0)
          b->Args({width, cold});
        else
          b->Args({width, mode, cold});
      }
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_K415IR)->ArgNames({"width", "mode", "cold"})->Apply([](auto* b) { Sizes(b, true); });
BENCHMARK(BM_R770IR)->ArgNames({"width", "cold"})->Apply([](auto* b) { Sizes(b, false); });
BENCHMARK(BM_BriselMasked)->ArgNames({"width", "cold"})->Apply([](auto* b) { Sizes(b, false); });
BENCHMARK(BM_K415JpegLs)->ArgNames({"width"})->Arg(640)->Arg(1280)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
