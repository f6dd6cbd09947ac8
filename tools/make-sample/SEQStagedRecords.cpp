// Frame records of the read-only SEQ samples, written aside and put in place only once
// complete.

#include <cstdio>
#include <vector>

#include "SEQSamples.h"
#include "Sample.h"
#include "zvk/File.h"
#include "zvk/StagedFile.h"

// Builds each record in one reused buffer and appends it to a staged file, stopping at the first
// failed write. The file is then discarded or committed, and either call takes over the handle.
// UnixTime supplies the split times that record makers store.
int WriteStagedRecords(const std::string& output, const std::string& head, uint32_t frames, size_t recordSize,
                       const std::function<void(uint8_t*, uint32_t)>& record) {
  zvk::CStagedFile staging;
  std::unique_ptr<zvk::IFile> file = staging.Open(zvk::fileSystem(), output, 0x38);
  if (!file) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", output.c_str());
    return 1;
  }
  bool ok = file->WriteBytes(head.data(), static_cast<uint32_t>(head.size()));
  std::vector<uint8_t> bytes(recordSize);
  for (uint32_t frame = 0; ok && frame < frames; ++frame) {
    // Record makers set only some of the bytes, so what the previous frame left must be cleared
    // first.
    std::fill(bytes.begin(), bytes.end(), 0);
    record(bytes.data(), frame);
    ok = file->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  if (!ok) {
    staging.Discard(std::move(file));
    std::fprintf(stderr, "make-sample: writing %s failed\n", output.c_str());
    return 1;
  }
  if (!staging.Commit(std::move(file))) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", output.c_str());
    return 1;
  }
  return 0;
}

SUnixTime UnixTime(const std::optional<zvk::CDateTime>& start, uint32_t frame, uint32_t ownStart) {
  const int64_t offset = zvk::tools::sample::FrameTicks(frame);
  if (!start) return {static_cast<uint32_t>(ownStart + offset / 10000000), static_cast<uint32_t>(offset / 10000 % 1000)};
  constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
  // Splitting after the addition lets fractions carry: a start at 0.9 s plus frame 6 (0.2 s) gives
  // 1 s and 100 ms. The start must not lie before 1970, as the results are unsigned.
  const int64_t ticks = start->asFiletime() + offset - kUnixEpochTicks;
  return {static_cast<uint32_t>(ticks / 10000000), static_cast<uint32_t>(ticks / 10000 % 1000)};
}
