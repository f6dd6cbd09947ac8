#pragma once
// The sample written as a SEQ recording of uint16 counts (`make-sample --format SEQ-IDG`,
// `SEQ-AFF-ZQM` or `SEQ-AIDI`). SEQ-IDG goes through the format's own writer with a Cyanel
// factory calibration; the two read-only kinds are laid out here from their tables.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "zvk/DateTime.h"

/// Each writes `frames` frames of `width` x `height`, each filled by `render(pixels,
/// frame)`, into `output`, replacing a file there only once complete; the exit status of
/// make-sample (0 written, 1 not written). With `start`, frame k is stamped `start` + k / 30
/// s (to the millisecond where the kind keeps no more), else from the kind's own start.
int WriteSEQIDGSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                      const std::function<void(uint16_t*, uint32_t)>& render,
                      const std::optional<zvk::CDateTime>& start = std::nullopt);
int WriteSEQZQMSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                      const std::function<void(uint16_t*, uint32_t)>& render,
                      const std::optional<zvk::CDateTime>& start = std::nullopt);
int WriteSEQAIDISample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                       const std::function<void(uint16_t*, uint32_t)>& render,
                       const std::optional<zvk::CDateTime>& start = std::nullopt);

/// Writes `frames` records made by `record(bytes, frame)` behind `head` into `output`
/// through a staged file; the exit status as above.
int WriteStagedRecords(const std::string& output, const std::string& head, uint32_t frames, size_t recordSize,
                       const std::function<void(uint8_t*, uint32_t)>& record);

/// A frame's time as whole seconds since 1970 and the milliseconds past them: `start` + k /
/// 30 s with `start`, else `ownStart` seconds + k / 30 s, cut to the millisecond.
struct SUnixTime {
  uint32_t seconds = 0;
  uint32_t milliseconds = 0;
};
SUnixTime UnixTime(const std::optional<zvk::CDateTime>& start, uint32_t frame, uint32_t ownStart);
