// The answers of filters whose frames carry no header.

#include "zvk/reduce/HeaderlessFilter.h"

namespace zvk::reduce {

// Answers for frames that carry no header, so the frame bytes are not looked at: there is no pixel
// view, the preset is 0 and the time is the clock at the call.
bool CHeaderlessFilter::GetPixels(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, TypedImageView& pixels) {
  pixels = TypedImageView{};
  return false;
}

bool CHeaderlessFilter::ParsePreset(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset) {
  preset = 0;
  return true;
}

bool CHeaderlessFilter::ParseTime(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, CDateTime& time) {
  time = CDateTime::Now();
  return true;
}

// Reading does not advance m_frameCounter, so repeated calls give the same number until other code
// changes it.
bool CHeaderlessFilter::ParseFrameCounter(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint64_t& counter) {
  counter = m_frameCounter;
  return true;
}

bool CHeaderlessFilter::ParseBasicInfo(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset,
                                       uint64_t& counter, CDateTime& time) {
  preset = 0;
  counter = m_frameCounter;
  time = CDateTime::Now();
  return true;
}

}  // namespace zvk::reduce
