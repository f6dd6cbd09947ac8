// The base behaviour of the frame-header filter contract.

#include "zvk/reduce/Filter.h"

#include <algorithm>
#include <cstring>

#include "zvk/Format.h"
#include "zvk/Log.h"

namespace zvk::reduce {

bool IFilter::ParseFrame(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint16_t, TypedImageView,
                         CReduceObjectArray&, uint8_t& preset) {
  preset = 0;
  return false;
}

bool IFilter::ParseReduceObjects(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                                 uint16_t stream, CReduceObjectArray& records, uint8_t& preset) {
  // When ParseFrame is the base one it sets the preset to 0 and fails, which is exactly
  // the answer owed without it, so the call need not tell the two apart.
  return ParseFrame(frame, pixelType, width, height, stream, TypedImageView{}, records, preset);
}

bool IFilter::ParsePreset(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset) {
  preset = 0;
  return false;
}

bool IFilter::ParseFrameCounter(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint64_t& counter) {
  counter = 0;
  return false;
}

bool IFilter::StoreFrame(std::span<const uint8_t> frame, SGuid, uint16_t, uint16_t, uint16_t, uint16_t,
                         std::span<uint8_t> destination) {
  const size_t n = std::min(frame.size(), destination.size());
  if (n != 0) std::memcpy(destination.data(), frame.data(), n);
  return true;
}

bool IFilter::CheckForTrigger(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint16_t, uint8_t, bool& triggered,
                              uint16_t& index) {
  triggered = false;
  index = 0;
  return true;
}

bool IFilter::HasTime(SGuid) { return false; }

bool IFilter::HasFrameCounter(SGuid) { return false; }

uint64_t IFilter::FrameCounterMaxValue(SGuid) { return 0xFFFF; }

bool IFilter::GetTriggerFields(SGuid, std::vector<std::string>& fields) {
  fields.clear();
  return false;
}

bool IFilter::CountPresets(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                           uint16_t stream, uint32_t* counts) {
  if (stream != 0 || counts == nullptr) return false;
  // The base ParsePreset fails, so a filter without one counts nothing.
  uint8_t preset = 0;
  if (!ParsePreset(frame, pixelType, width, height, preset)) return false;
  // The preset comes from the frame's own header bytes; a damaged header must not step
  // past the eight counters.
  if (preset >= kPresetCounters) {
    logger().WriteLine(Format("{}: frame header names preset {}; not counted", GetName(), preset));
    return false;
  }
  ++counts[preset];
  return true;
}

bool IFilter::HasHeader(SGuid) { return false; }

bool IFilter::IsHeader(SGuid) { return false; }

bool IFilter::GetHeaderInfo(SGuid, uint16_t, uint16_t, uint32_t, SGuid& headerType, uint32_t& headerSize) {
  headerType = SGuid{};
  headerSize = 0;
  return false;
}

bool IFilter::ExtractHeader(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, std::span<uint8_t>) { return false; }

bool IFilter::GetConfigSize(SGuid, uint32_t& size) {
  size = 0;
  return false;
}

bool IFilter::SetConfig(SGuid, std::span<const uint8_t>) { return false; }

bool IFilter::GetConfig(SGuid, std::span<uint8_t>) { return false; }

bool IFilter::HasVariableFrameSize(SGuid) { return false; }

bool IFilter::IsCompressed(SGuid) { return false; }

}  // namespace zvk::reduce
