// The SEQ readers and the AFF container against plain system calls moving the same bytes.
//
// - Reading every frame of a 1280 x 1024 SEQ-IDG, SEQ-AFF-ZQM and SEQ-AIDI recording of
//   1000 frames from a warm page cache, beside a plain pread() of each frame's pixels into
//   a buffer of the same size; both alternate within each iteration and "x_read" is the
//   reader's frame rate over the plain read's (the plain read's time over the reader's).
//   The reader also reads each frame's header (and for SEQ-IDG its header row) and fills
//   the frame's records, which the plain read does not.
// - Frame 999 of a just-opened four-file SEQ-IDG set (presets 0 to 3 in turn, 250 frames
//   each) beside frame 0 of the same set just opened: the first must merge 1000 frame
//   counters before its frame; "x_frame0" is its time over frame 0's and "x_counters" its
//   time over a pread() of the 1000 counters alone.
// - The merge order of a 1,000,000-frame set of four files (4 x 2 pixels) built up to its
//   last frame right after opening, in seconds.
// - Growing the first block of an AFF container by 4 KiB in front of a 1 GiB block (the
//   container moves the 1 GiB) and shrinking it back, beside a read()/write() copy of the
//   same 1 GiB in the same 5 MiB blocks into another file; "x_copy" is the copy's time over
//   the resize's.
//
// Every recording is written by the formats' own writers (the read-only two by the
// sample tool's) into a temporary folder when its benchmark starts, read once so that the
// page cache holds it, and removed when it ends. One thread throughout; the readers start
// no thread, and there is no OpenCV call that reads these formats.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SEQSamples.h"
#include "zvk/File.h"
#include "zvk/files/AFFFile.h"
#include "zvk/files/SEQAFFZQMImagerFile.h"
#include "zvk/files/SEQAIDIImagerFile.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kWidth = 1280, kHeight = 1024, kFrames = 1000;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A temporary folder removed with everything in it when the benchmark ends.
struct STempDir {
  std::string path = zvk::fileSystem()->CreateTempDirectory();
  ~STempDir() { zvk::fileSystem()->RemoveDir(path, true); }
};

void Warm(const std::string& path) {
  std::vector<char> sink(8 << 20);
  const int fd = open(path.c_str(), O_RDONLY);
  while (fd >= 0 && read(fd, sink.data(), sink.size()) > 0) {
  }
  if (fd >= 0) close(fd);
}

void Render(uint16_t* pixels, uint32_t frame, uint32_t width, uint32_t height) {
  for (size_t i = 0, n = size_t{width} * height; i < n; ++i) pixels[i] = static_cast<uint16_t>(i * 7 + frame);
}

// Records of a SEQ-IDG recording of `presets` presets.
void DescribeIDG(zvk::file::CReduceObjectArray& records, uint32_t width, uint32_t height, int presets) {
  auto source = records.GetSourceInfo(true);
  source->dataType = zvk::UInt16;
  source->pixelType = ::pixelUInt16;
  source->baseUnit = zvk::COUNTS;
  source->imageWidth = static_cast<uint16_t>(width);
  source->imageHeight = static_cast<uint16_t>(height);
  source->presetSequencing = presets > 1;
  for (int p = 0; p < 4; ++p) source->presets[p].available = p < presets;
  for (int p = 0; p < presets; ++p) {
    auto cal = std::make_shared<zvk::reduce::CCyanelFactoryCalReduceObject>();
    cal->preset = static_cast<uint8_t>(p);
    cal->valid = true;
    records.Add(cal);
    records.GetFrameInfo(static_cast<uint8_t>(p), true);
  }
}

// A SEQ-IDG recording (or set) of `frames` frames, presets taken in turn.
bool WriteIDG(const std::string& path, uint32_t frames, uint32_t width, uint32_t height, int presets) {
  zvk::file::CReduceObjectArray records;
  DescribeIDG(records, width, height, presets);
  zvk::file::CSEQImagerFile writer;
  if (!writer.Create(zvk::fileSystem(), path, records, 0)) return false;
  std::vector<uint16_t> pixels(size_t{width} * height);
  const zvk::TypedImageView view{zvk::UInt16, pixels.data(), width, height, 1, uint64_t{width} * 2, 0};
  bool ok = true;
  for (uint32_t f = 0; ok && f < frames; ++f) {
    if (width * height > 64) Render(pixels.data(), f, width, height);
    ok = writer.PutFrame(view, static_cast<uint8_t>(f % presets), records);
  }
  return writer.Finish() && ok;
}

// ---- Whole recordings --------------------------------------------------------------------

struct SKind {
  const char* name;
  // Writes the recording; the offset of frame f's pixels in the file.
  std::function<bool(const std::string&)> write;
  std::function<off_t(uint32_t)> pixels;
};

const SKind kKinds[] = {
    {"SEQ-IDG", [](const std::string& p) { return WriteIDG(p, kFrames, kWidth, kHeight, 1); },
     [](uint32_t f) { return off_t(384) + off_t(f) * off_t(1236 + kFrameBytes + kWidth * 2) + 1236 + kWidth * 2; }},
    {"SEQ-AFF-ZQM",
     [](const std::string& p) {
       return WriteSEQZQMSample(p, kFrames, kWidth, kHeight, [](uint16_t* px, uint32_t f) {
                Render(px, f, kWidth, kHeight);
              }) == 0;
     },
     [](uint32_t f) { return off_t(96) + off_t(f) * off_t(568 + kFrameBytes) + 568; }},
    {"SEQ-AIDI",
     [](const std::string& p) {
       return WriteSEQAIDISample(p, kFrames, kWidth, kHeight, [](uint16_t* px, uint32_t f) {
                Render(px, f, kWidth, kHeight);
              }) == 0;
     },
     [](uint32_t f) { return off_t(f) * off_t(5120 + kFrameBytes) + 5120; }},
};

std::unique_ptr<zvk::file::IImagerFile> Reader(int kind) {
  if (kind == 0) return std::make_unique<zvk::file::CSEQImagerFile>();
  if (kind == 1) return std::make_unique<zvk::file::CSEQAFFZQMImagerFile>();
  return std::make_unique<zvk::file::CSEQAIDIImagerFile>();
}

// range(0): the kind (0 SEQ-IDG, 1 SEQ-AFF-ZQM, 2 SEQ-AIDI).
void BM_SEQReadVsPlainRead(benchmark::State& state) {
  const auto kind = static_cast<int>(state.range(0));
  STempDir dir;
  const std::string path = dir.path + "/bench.seq";
  if (dir.path.empty() || !kKinds[kind].write(path)) {
    state.SkipWithError("no recording");
    return;
  }
  Warm(path);
  std::unique_ptr<zvk::file::IImagerFile> file = Reader(kind);
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0 || !file->Open(zvk::fileSystem(), path, 0) || file->stream(0)->numFrames() != kFrames) {
    state.SkipWithError("cannot open");
    if (fd >= 0) close(fd);
    return;
  }
  state.SetLabel(kKinds[kind].name);
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight), plain(size_t{kWidth} * kHeight);
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  zvk::file::CReduceObjectArray records;
  double readerSeconds = 0, plainSeconds = 0;
  bool ok = true;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (uint32_t f = 0; f < kFrames; ++f)
      ok = pread(fd, plain.data(), kFrameBytes, kKinds[kind].pixels(f)) == static_cast<ssize_t>(kFrameBytes) && ok;
    benchmark::DoNotOptimize(plain.data());
    plainSeconds += Seconds(t0);
    t0 = Clock::now();
    for (uint32_t f = 0; f < kFrames; ++f) {
      uint8_t preset = 0;
      ok = file->stream(0)->GetFrame(view, f, preset, records) && ok;
    }
    benchmark::DoNotOptimize(frame.data());
    const double s = Seconds(t0);
    readerSeconds += s;
    state.SetIterationTime(s);
  }
  close(fd);
  if (!ok || std::memcmp(frame.data(), plain.data(), kFrameBytes) != 0) state.SkipWithError("frames differ");
  state.counters["frames_per_s"] = benchmark::Counter(double(kFrames) * state.iterations() / readerSeconds);
  state.counters["x_read"] = plainSeconds / readerSeconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_SEQReadVsPlainRead)->ArgName("kind")->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// ---- File sets ---------------------------------------------------------------------------

void BM_SEQSetLastFrameVsFirst(benchmark::State& state) {
  STempDir dir;
  const std::string base = dir.path + "/set.seq";
  if (dir.path.empty() || !WriteIDG(base, kFrames, kWidth, kHeight, 4)) {
    state.SkipWithError("no recording");
    return;
  }
  const std::string first = dir.path + "/set-PS0.seq";
  for (int p = 0; p < 4; ++p) Warm(dir.path + "/set-PS" + std::to_string(p) + ".seq");
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  // The least the merge must do: one pread() of each frame's 4-byte counter.
  int fds[4];
  for (int p = 0; p < 4; ++p) fds[p] = open((dir.path + "/set-PS" + std::to_string(p) + ".seq").c_str(), O_RDONLY);
  const off_t record = 1236 + kFrameBytes + kWidth * 2;
  double lastSeconds = 0, firstSeconds = 0, counterSeconds = 0;
  bool ok = std::all_of(std::begin(fds), std::end(fds), [](int fd) { return fd >= 0; });
  for (auto _ : state) {
    const auto c0 = Clock::now();
    for (uint32_t n = 0; ok && n < kFrames; ++n) {
      uint32_t counter = 0;
      ok = pread(fds[n % 4], &counter, 4, 384 + off_t(n / 4) * record + 1018) == 4 && counter == n;
    }
    counterSeconds += Seconds(c0);
    for (const uint32_t n : {0u, kFrames - 1}) {
      zvk::file::CSEQImagerFile file;
      zvk::file::CReduceObjectArray records;
      ok = file.Open(zvk::fileSystem(), first, 0x2) && ok;
      uint8_t preset = 0;
      const auto t0 = Clock::now();
      ok = file.GetFrame(view, n, preset, records) && ok;
      benchmark::DoNotOptimize(frame.data());
      const double s = Seconds(t0);
      (n == 0 ? firstSeconds : lastSeconds) += s;
      if (n != 0) state.SetIterationTime(s);
    }
  }
  for (int fd : fds)
    if (fd >= 0) close(fd);
  if (!ok) state.SkipWithError("read failed");
  state.counters["x_frame0"] = lastSeconds / firstSeconds;
  state.counters["x_counters"] = lastSeconds / counterSeconds;
}
BENCHMARK(BM_SEQSetLastFrameVsFirst)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SEQMergeMillionFrames(benchmark::State& state) {
  constexpr uint32_t kMany = 1000000;
  STempDir dir;
  const std::string base = dir.path + "/many.seq";
  if (dir.path.empty() || !WriteIDG(base, kMany, 4, 2, 4)) {
    state.SkipWithError("no recording");
    return;
  }
  for (int p = 0; p < 4; ++p) Warm(dir.path + "/many-PS" + std::to_string(p) + ".seq");
  bool ok = true;
  for (auto _ : state) {
    zvk::file::CSEQImagerFile file;
    const auto t0 = Clock::now();
    ok = file.Open(zvk::fileSystem(), dir.path + "/many-PS0.seq", 0x2) && file.UpdatePresetMap(kMany - 1) &&
         file.GetPreset(kMany - 1) == 3 && ok;
    state.SetIterationTime(Seconds(t0));
  }
  if (!ok) state.SkipWithError("merge failed");
}
BENCHMARK(BM_SEQMergeMillionFrames)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

// ---- Container resize ----------------------------------------------------------------------

void BM_AFFResizeVsCopy(benchmark::State& state) {
  constexpr int64_t kBig = int64_t{1} << 30, kBlock = 5 << 20, kGrowth = 4096;
  STempDir dir;
  const std::string path = dir.path + "/resize.aff", copy = dir.path + "/copy.bin";
  zvk::CAFFFile aff;
  bool ok = !dir.path.empty() && aff.Create(path);
  zvk::CAFFFile::CIndex* front = ok ? aff.indexAt(aff.CreateIndex(1, 0, 100)) : nullptr;
  zvk::CAFFFile::CIndex* big = ok ? aff.indexAt(aff.CreateIndex(2, 0, 100)) : nullptr;
  ok = front != nullptr && big != nullptr && front->dataFile()->Write("front", 5) == 5;
  std::vector<uint8_t> block(kBlock, 0x5A);
  for (int64_t done = 0; ok && done < kBig; done += kBlock)
    ok = big->dataFile()->Write(block.data(), static_cast<uint32_t>(kBlock)) == kBlock;
  ok = ok && aff.Save();
  Warm(path);
  const int in = open(path.c_str(), O_RDONLY);
  const int out = open(copy.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (!ok || in < 0 || out < 0) {
    state.SkipWithError("no container");
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return;
  }
  double resizeSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int64_t at = 0; at < kBig; at += kBlock)
      ok = pread(in, block.data(), kBlock, 192 + 5 + at) == kBlock && pwrite(out, block.data(), kBlock, at) == kBlock &&
           ok;
    copySeconds += Seconds(t0);
    t0 = Clock::now();
    ok = aff.SetIndexSize(front, 5 + kGrowth) == 5 + kGrowth && ok;
    const double grow = Seconds(t0);
    t0 = Clock::now();
    ok = aff.SetIndexSize(front, 5) == 5 && ok;
    const double shrink = Seconds(t0);
    resizeSeconds += (grow + shrink) / 2;
    state.SetIterationTime((grow + shrink) / 2);
  }
  close(in);
  close(out);
  if (!ok || big->offset != 192 + 5) state.SkipWithError("resize failed");
  state.counters["x_copy"] = copySeconds / resizeSeconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBig);
}
BENCHMARK(BM_AFFResizeVsCopy)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
