/*
 * Maps each stored field to its byte position and gives the two copy helpers that the encoder and
 * decoder share. Changing an offset changes how existing records are read.
 */
#pragma once
// Byte offsets of the stored source-information body (record versions 0x10001 and up).
// The body is little-endian and packed; bytes not named here are zero.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zvk::reduce::sourceinfo {

static_assert(std::endian::native == std::endian::little, "stored bodies are the machine's little-endian bytes");

constexpr size_t kSize = 0;
constexpr size_t kVersion = 4;
constexpr size_t kAdBits = 8;
constexpr size_t kCamera = 12;
constexpr size_t kCameraWidth = 64;
constexpr size_t kPresetSequencing = 76;
constexpr size_t kSuperframing = 77;
constexpr size_t kAbated = 78;
constexpr size_t kDataType = 79;
constexpr size_t kImageWidth = 80;
constexpr size_t kImageHeight = 82;
constexpr size_t kOffsetRect = 84;
constexpr size_t kInterlaced = 100;
constexpr size_t kPixelType = 101;
constexpr size_t kAdBitShift = 117;
constexpr size_t kBaseUnit = 121;
constexpr size_t kBaseTempType = 122;
constexpr size_t kFrameWidth = 123;
constexpr size_t kFrameHeight = 125;
constexpr size_t kPacketWidth = 127;
constexpr size_t kPacketHeight = 129;
constexpr size_t kFramesPerPacket = 131;
constexpr size_t kTime = 133;
constexpr size_t kTimeValid = 141;
constexpr size_t kBandpassStart = 430;
constexpr size_t kBandpassEnd = 438;
constexpr size_t kBandpassValid = 446;
constexpr size_t kIHFov = 447;
constexpr size_t kIVFov = 455;
constexpr size_t kFovValid = 463;
constexpr size_t kNumPresets = 464;
// Slot i starts at 1024 + i * 128, so slot 7 starts at 1920 and eight slots end at 2048.
constexpr size_t kPresets = 1024;
constexpr size_t kPresetStride = 128;

// Within one preset slot.
constexpr size_t kAvailable = 0;
constexpr size_t kIntTime = 1;
constexpr size_t kIntTimeValid = 9;
constexpr size_t kFrameRate = 10;
constexpr size_t kFrameRateValid = 14;
constexpr size_t kNumFrames = 15;
constexpr size_t kCalibrated = 19;
constexpr size_t kMinTemp = 20;
constexpr size_t kMaxTemp = 28;

// The identity texts from `cameraModel` on: offset and width of each, in member order.
struct STextField {
  size_t offset;
  size_t width;
};
// The fields adjoin: 142 + 32 = 174 starts the second, and 398 + 32 = 430 is kBandpassStart.
// Widening one would overwrite its neighbour.
constexpr STextField kIdentityTexts[13] = {
    {142, 32}, {174, 16}, {190, 16}, {206, 32}, {238, 16}, {254, 16}, {270, 32},
    {302, 16}, {318, 16}, {334, 32}, {366, 16}, {382, 16}, {398, 32},
};

// Many offsets are odd, such as 123, so values are copied out instead of read through a typed
// pointer.
template <class T>
T Get(const uint8_t* body, size_t offset) {
  T value;
  std::memcpy(&value, body + offset, sizeof(T));
  return value;
}

// The argument's type sets how many bytes are written. Passing an int for a 16-bit field would
// also overwrite the two bytes after it.
template <class T>
void Put(uint8_t* body, size_t offset, T value) {
  std::memcpy(body + offset, &value, sizeof(T));
}

}  // namespace zvk::reduce::sourceinfo
