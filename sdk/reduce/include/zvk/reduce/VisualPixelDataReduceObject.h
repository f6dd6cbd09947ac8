#pragma once
/// \file
/// `CVisualPixelDataReduceObject`: the visual image that accompanies an infrared recording.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The visual image of a recording and its 32-byte VFF header block, registered as
/// "VisualPixelData". The record owns the image's `malloc` buffer. No saved body
/// (`persist` false). Not synchronised.
class CVisualPixelDataReduceObject : public IReduceObject {
 public:
  /// {AD995914-47A1-4DCD-829C-CB1AAFC595DA}
  static const SGuid typeID;
  /// Bytes of the header block.
  static constexpr uint32_t kHeaderSize = 32;

  /// The visual-image header block of the VFF format.
  uint8_t header[kHeaderSize] = {};
  /// The visual image; element type invalid and no buffer by default.
  TypedImage image;

  /// Constructor values: version 0x10000, valid, preset 0, not persistent.
  CVisualPixelDataReduceObject();
  ~CVisualPixelDataReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "VisualPixelData"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "VisualPixelData"; }
  /// A copy of every base member (`version` included), the header and the image, whose
  /// pixel bytes go to a new buffer. A buffer that cannot be allocated leaves the copy's
  /// image without one (logged).
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Valid; the buffer released; header, sizes, layout and buffer pointer zeroed; the
  /// image's element type kept.
  void Default() override;
};

}  // namespace zvk::reduce
