#pragma once
// The sample written as an SFMOV movie of uint16 counts (`make-sample --format SFMOV`).

#include <cstdint>
#include <functional>
#include <string>

/// Writes `frames` frames of `width` x `height`, each filled by `render(pixels, frame)`,
/// into the movie `output`; the exit status of make-sample (0 written, 1 not written).
int WriteSFMOVSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                     const std::function<void(uint16_t*, uint32_t)>& render);
