#pragma once
/// \file
/// `CFusionReduceObject`: the placement of a visual image over the infrared image.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The fusion block of a recording, registered as "Fusion": 73 packed bytes in the layout
/// of the VFF fusion block, carried unchanged apart from the known fields the accessors
/// read and write. No saved body (`persist` false). Not synchronised.
class CFusionReduceObject : public IReduceObject {
 public:
  /// {4731768C-73A3-4948-A921-5EF39FD1ABD8}
  static const SGuid typeID;
  /// Bytes of the block.
  static constexpr uint32_t kBlockSize = 73;

  /// The packed block, little-endian.
  uint8_t block[kBlockSize] = {};

  /// Constructor values: version 0x10000, not valid, not persistent, the block's defaults.
  CFusionReduceObject();
  ~CFusionReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "Fusion"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "Fusion"; }
  /// A copy of the block and of every base member but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Valid; the block set to its defaults (scale 1, the float at 68 2, the rest 0).
  void Default() override;

  /// How many visual pixels span the infrared image's extent (offset 0).
  float scale() const;
  void setScale(float value);
  /// Horizontal shift of the crop from the centred position, visual pixels (offset 4).
  int16_t xOffset() const;
  void setXOffset(int16_t value);
  /// Vertical shift of the crop from the centred position, visual pixels (offset 6).
  int16_t yOffset() const;
  void setYOffset(int16_t value);
  /// Centre of the fusion's value window in base units (offset 52).
  int32_t level() const;
  void setLevel(int32_t value);
  /// Width of the fusion's value window in base units (offset 56).
  uint32_t span() const;
  void setSpan(uint32_t value);

 private:
  CFusionReduceObject(const CFusionReduceObject&) = default;
  CFusionReduceObject& operator=(const CFusionReduceObject&) = default;
  void DefaultBlock();
};

}  // namespace zvk::reduce
