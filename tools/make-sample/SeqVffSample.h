#pragma once
// The SEQ-VFF form of the sample recording.

#include <cstdint>
#include <functional>
#include <string>

namespace zvk::tools {

/// Draws frame `frame` into `pixels` (width x height counts, rows back to back).
using RenderFn = std::function<void(uint16_t* pixels, uint32_t frame)>;

/// Writes `frames` frames as a SEQ-VFF sequence with a Norrvik factory calibration and
/// camera information; 0 written, 1 when the file cannot be written.
int WriteSeqVffSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                      const RenderFn& render);

}  // namespace zvk::tools
