#pragma once
// The sample written as an SFMOV movie of uint16 counts (`make-sample --format SFMOV`).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zvk/DateTime.h"

/// Writes `frames` frames of `width` x `height`, each filled by `render(pixels, frame)`,
/// through the SFMOV writer: one movie at `output`, or with `presets` above 1 a "-PS<p>"
/// set beside it whose presets take the frames in turn, each frame with its time in the
/// POD tables: `start` + k / 30 s for frame k with `start`, else day 1 12:00 without a year.
/// The exit status of make-sample (0 written, 1 not written); `written` gets the movies'
/// paths, one per preset.
int WriteSFMOVSample(const std::string& output, uint32_t frames, uint32_t presets, uint32_t width, uint32_t height,
                     const std::function<void(uint16_t*, uint32_t)>& render, std::vector<std::string>& written,
                     const std::optional<zvk::CDateTime>& start = std::nullopt);
