// Reading SEQ-VFF sequences from a warm page cache.
//
// BM_SeqVffReadVsPlainRead: every frame of a 1280 x 1024 raw sequence of 1000 frames
// (ZVK_BENCH_SEQ_FRAMES frames; written once per process by the system's own writer in a
// temporary folder, read once to warm the cache, removed at exit), beside a plain pread()
// of each frame's pixel bytes into a buffer of the same size and a memcpy of those bytes,
// in turn within each iteration. "x_read" is plain read time / reader time, so the
// reader's frames per second over a plain read's; "x_memcpy" the reader's time over the
// memcpy's.
//
// BM_SeqVffFrameAfterOpen: the first and the last frame, each read from a freshly opened
// file (the open, which locates every record, is not timed); "x_first" is the last frame's
// time over the first's.
//
// BM_SeqVffJpegLsVsCharLS: every frame of a JPEG-LS sequence (1280 x 1024, 100 frames)
// beside a bare CharLS decode of the same streams from memory into the same buffer;
// "x_charls" is reader time / bare decode time, "x_memcpy" reader time over a memcpy of the
// decoded frames' bytes. OpenCV has no JPEG-LS codec and no reader of these files, so there
// is no OpenCV call to set beside either benchmark; a frame copy through cv::Mat is the
// memcpy measured.

#include <benchmark/benchmark.h>
#include <charls/charls.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SEQVFFBenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using zvk::file::CReduceObjectArray;
using zvk::file::CSEQVFFImagerFile;

using zvk::bench::kSeqHeight;
using zvk::bench::kSeqWidth;
constexpr uint32_t kWidth = kSeqWidth, kHeight = kSeqHeight, kJlsFrames = 100;
constexpr size_t kFrameBytes = zvk::bench::kSeqFrameBytes;

uint32_t RawFrames() {
  const char* n = std::getenv("ZVK_BENCH_SEQ_FRAMES");
  return n != nullptr && std::atoi(n) > 0 ? static_cast<uint32_t>(std::atoi(n)) : 1000;
}

uint16_t Pixel(size_t i, uint32_t f) { return static_cast<uint16_t>(8000 + (i * 7 + f * 13) % 4096); }

void Warm(const std::string& path) {
  std::vector<char> sink(1 << 22);
  const int fd = open(path.c_str(), O_RDONLY);
  while (fd >= 0 && read(fd, sink.data(), sink.size()) > 0) {
  }
  if (fd >= 0) close(fd);
}

// A raw sequence made by the system's writer, with the file offset of every frame's pixels.
class CRawSequence {
 public:
  CRawSequence() {
    m_dir = zvk::fileSystem()->CreateTempDirectory();
    if (m_dir.empty()) return;
    const std::string path = m_dir + "/bench.seq";
    if (!zvk::bench::WriteRawSequence(path, RawFrames(), Pixel)) return;
    for (uint32_t f = 0; f < RawFrames(); ++f)
      m_pixelOffsets.push_back(static_cast<int64_t>(zvk::bench::kSeqFirstPixels + f * zvk::bench::kSeqRecordBytes));
    Warm(path);
    m_path = path;
  }
  ~CRawSequence() {
    if (!m_dir.empty()) zvk::fileSystem()->RemoveDir(m_dir, true);
  }
  const std::string& path() const { return m_path; }
  const std::vector<int64_t>& pixelOffsets() const { return m_pixelOffsets; }

 private:
  std::string m_dir, m_path;
  std::vector<int64_t> m_pixelOffsets;
};

const CRawSequence& RawSequence() {
  static const CRawSequence sequence;
  return sequence;
}

// ---- Raw frames ---------------------------------------------------------------------------

struct SReader {
  CSEQVFFImagerFile file;
  std::vector<uint16_t> frame = std::vector<uint16_t>(size_t{kWidth} * kHeight);
  CReduceObjectArray records;
  zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  bool Open(const std::string& path) { return !path.empty() && file.Open(zvk::fileSystem(), path, 0); }
  bool Read(unsigned f) {
    uint8_t preset = 0;
    return file.GetFrame(view, f, preset, records);
  }
};

void BM_SeqVffReadVsPlainRead(benchmark::State& state) {
  const CRawSequence& seq = RawSequence();
  SReader reader;
  const int fd = reader.Open(seq.path()) ? open(seq.path().c_str(), O_RDONLY) : -1;
  if (fd < 0) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint8_t> plain(kFrameBytes), copy(kFrameBytes);
  double readerSeconds = 0, plainSeconds = 0, copySeconds = 0;
  const unsigned frames = reader.file.numFrames();
  for (auto _ : state) {
    bool ok = true;
    const auto t0 = Clock::now();
    for (int64_t at : seq.pixelOffsets())
      ok = pread(fd, plain.data(), kFrameBytes, at) == static_cast<ssize_t>(kFrameBytes) && ok;
    benchmark::DoNotOptimize(plain.data());
    const auto t1 = Clock::now();
    for (unsigned f = 0; f < frames; ++f) {
      std::memcpy(copy.data(), plain.data(), kFrameBytes);
      benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    for (unsigned f = 0; f < frames; ++f) ok = reader.Read(f) && ok;
    benchmark::DoNotOptimize(reader.frame.data());
    const auto t3 = Clock::now();
    if (!ok) state.SkipWithError("read failed");
    const double r = std::chrono::duration<double>(t3 - t2).count();
    readerSeconds += r;
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(r);
  }
  close(fd);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  state.counters["x_read"] = readerSeconds > 0 ? plainSeconds / readerSeconds : 0;
  state.counters["x_memcpy"] = copySeconds > 0 ? readerSeconds / copySeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frames * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_SeqVffReadVsPlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SeqVffFrameAfterOpen(benchmark::State& state) {
  const std::string& path = RawSequence().path();
  double firstSeconds = 0, lastSeconds = 0;
  for (auto _ : state) {
    double seconds[2] = {};
    for (int which = 0; which < 2; ++which) {
      SReader reader;
      if (!reader.Open(path)) {
        state.SkipWithError("no recording");
        return;
      }
      const unsigned frame = which == 0 ? 0 : reader.file.numFrames() - 1;
      const auto t0 = Clock::now();
      if (!reader.Read(frame)) state.SkipWithError("read failed");
      seconds[which] = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    firstSeconds += seconds[0];
    lastSeconds += seconds[1];
    state.SetIterationTime(seconds[1]);
  }
  state.counters["first_ms"] = firstSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["x_first"] = firstSeconds > 0 ? lastSeconds / firstSeconds : 0;
}
BENCHMARK(BM_SeqVffFrameAfterOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- JPEG-LS frames -----------------------------------------------------------------------

std::vector<uint8_t> EncodeJpegLs(const uint16_t* samples) {
  charls_jpegls_encoder* encoder = charls_jpegls_encoder_create();
  charls_frame_info info{kWidth, kHeight, 16, 1};
  std::vector<uint8_t> out;
  size_t size = 0, written = 0;
  if (charls_jpegls_encoder_set_frame_info(encoder, &info) == charls::jpegls_errc::success &&
      charls_jpegls_encoder_get_estimated_destination_size(encoder, &size) == charls::jpegls_errc::success) {
    out.resize(size);
    if (charls_jpegls_encoder_set_destination_buffer(encoder, out.data(), out.size()) == charls::jpegls_errc::success &&
        charls_jpegls_encoder_encode_from_buffer(encoder, samples, kFrameBytes, 0) == charls::jpegls_errc::success &&
        charls_jpegls_encoder_get_bytes_written(encoder, &written) == charls::jpegls_errc::success)
      out.resize(written);
    else
      out.clear();
  }
  charls_jpegls_encoder_destroy(encoder);
  return out;
}

template <class T>
void Put(std::string& s, size_t at, T v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}

// One little-endian record: header, two slots, basic data, pixel header and the stream.
std::string JpegLsRecord(const std::vector<uint8_t>& stream, uint16_t frame) {
  std::string r(128 + 2428 + 32, '\0');
  std::memcpy(r.data(), "VFF", 4);
  Put<uint32_t>(r, 20, 100);
  Put<uint32_t>(r, 24, 64);
  Put<uint32_t>(r, 28, 2);
  Put<uint16_t>(r, 36, 1);
  const uint32_t slots[2][4] = {{32, 1, 128, 2428}, {1, 2, 128 + 2428, static_cast<uint32_t>(32 + stream.size())}};
  for (int i = 0; i < 2; ++i) {
    Put<uint16_t>(r, 64 + 32 * i, static_cast<uint16_t>(slots[i][0]));
    Put<uint16_t>(r, 66 + 32 * i, i == 1 ? 4 : 0);
    Put<uint32_t>(r, 72 + 32 * i, slots[i][1]);
    Put<uint32_t>(r, 76 + 32 * i, slots[i][2]);
    Put<uint32_t>(r, 80 + 32 * i, slots[i][3]);
  }
  Put<uint16_t>(r, 128, 2);
  Put<uint16_t>(r, 128 + 12, kWidth - 1);
  Put<uint16_t>(r, 128 + 16, kHeight - 1);
  Put<uint16_t>(r, 128 + 24, frame);
  r.append(reinterpret_cast<const char*>(stream.data()), stream.size());
  return r;
}

class CJpegLsSequence {
 public:
  CJpegLsSequence() {
    m_dir = zvk::fileSystem()->CreateTempDirectory();
    if (m_dir.empty()) return;
    const std::string path = m_dir + "/jls.seq";
    std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
    std::string bytes;
    for (uint32_t f = 0; f < kJlsFrames; ++f) {
      // A smooth scene with a little texture, as camera frames are.
      for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
          frame[size_t{y} * kWidth + x] = static_cast<uint16_t>(7000 + x + 2 * y + ((x * 31 + y * 17 + f) & 15));
      m_streams.push_back(EncodeJpegLs(frame.data()));
      if (m_streams.back().empty()) return;
      bytes += JpegLsRecord(m_streams.back(), static_cast<uint16_t>(f));
    }
    auto out = zvk::fileSystem()->OpenFile(path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
    if (!out || !out->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()))) return;
    out->Close();
    Warm(path);
    m_path = path;
  }
  ~CJpegLsSequence() {
    if (!m_dir.empty()) zvk::fileSystem()->RemoveDir(m_dir, true);
  }
  const std::string& path() const { return m_path; }
  const std::vector<std::vector<uint8_t>>& streams() const { return m_streams; }

 private:
  std::string m_dir, m_path;
  std::vector<std::vector<uint8_t>> m_streams;
};

bool BareDecode(const std::vector<uint8_t>& stream, void* dst) {
  charls_jpegls_decoder* decoder = charls_jpegls_decoder_create();
  const bool ok = charls_jpegls_decoder_set_source_buffer(decoder, stream.data(), stream.size()) ==
                      charls::jpegls_errc::success &&
                  charls_jpegls_decoder_read_header(decoder) == charls::jpegls_errc::success &&
                  charls_jpegls_decoder_decode_to_buffer(decoder, dst, kFrameBytes, 0) == charls::jpegls_errc::success;
  charls_jpegls_decoder_destroy(decoder);
  return ok;
}

void BM_SeqVffJpegLsVsCharLS(benchmark::State& state) {
  static const CJpegLsSequence seq;
  SReader reader;
  if (!reader.Open(seq.path())) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint16_t> bare(size_t{kWidth} * kHeight), copy(bare.size());
  double readerSeconds = 0, bareSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    bool ok = true;
    const auto t0 = Clock::now();
    for (const auto& stream : seq.streams()) ok = BareDecode(stream, bare.data()) && ok;
    benchmark::DoNotOptimize(bare.data());
    const auto t1 = Clock::now();
    for (unsigned f = 0; f < kJlsFrames; ++f) ok = reader.Read(f) && ok;
    benchmark::DoNotOptimize(reader.frame.data());
    const auto t2 = Clock::now();
    for (unsigned f = 0; f < kJlsFrames; ++f) {
      std::memcpy(copy.data(), bare.data(), kFrameBytes);
      benchmark::ClobberMemory();
    }
    const auto t3 = Clock::now();
    if (!ok || reader.frame != bare) state.SkipWithError("decode failed");
    const double r = std::chrono::duration<double>(t2 - t1).count();
    readerSeconds += r;
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(r);
  }
  state.counters["x_charls"] = bareSeconds > 0 ? readerSeconds / bareSeconds : 0;
  state.counters["x_memcpy"] = copySeconds > 0 ? readerSeconds / copySeconds : 0;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(kJlsFrames) * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeqVffJpegLsVsCharLS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
