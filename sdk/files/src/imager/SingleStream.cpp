/*
 * Fills the part of a source record that one-stream formats have in common; values such as
 * `adBits` and `baseUnit` are left to the caller, who must run any Default() before this, not
 * after.
 */
#include "imager/SingleStream.h"

namespace zvk::file::priv {

void DescribeSingleStream(reduce::CSourceInfoReduceObject& info, EDataType type, uint32_t width,
                          uint32_t height) {
  info.camera = "Unknown Camera";
  info.offset = SRect();
  info.interlaced = false;
  info.dataType = type;
  info.imageWidth = info.frameWidth = info.packetWidth = static_cast<uint16_t>(width);
  info.imageHeight = info.frameHeight = info.packetHeight = static_cast<uint16_t>(height);
  info.numFramesPerPacket = 0;
  info.presetSequencing = false;
  info.superframing = false;
  info.presets[0].available = true;
  for (int p = 1; p < 4; ++p) info.presets[p].available = false;
}

}  // namespace zvk::file::priv
