#pragma once
/// \file
/// `CFrameHeaderReduceObject`: the raw camera header of the current frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The raw header bytes the camera put in front of the current frame, registered as
/// "FrameHeader". Movie readers fill it per stream and preset; writers store it with each
/// frame. No saved body (`persist` false). Not synchronised.
class CFrameHeaderReduceObject : public IReduceObject {
 public:
  /// {ABB88590-614E-41F8-9CE0-6ACA00BBA514}
  static const SGuid typeID;

  /// The layout of `header`; all-zero when unset.
  SGuid headerType{};
  /// The raw header bytes.
  std::vector<uint8_t> header;

  /// Constructor values: version 0x10000, not valid, not persistent.
  CFrameHeaderReduceObject();
  ~CFrameHeaderReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "FrameHeader"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "FrameHeader"; }
  /// A copy of `headerType`, `header` and every base member, `version` included.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// The constructor's base values; the empty type; `header` emptied (capacity kept).
  void Default() override;

 private:
  CFrameHeaderReduceObject(const CFrameHeaderReduceObject&) = default;
  CFrameHeaderReduceObject& operator=(const CFrameHeaderReduceObject&) = default;
};

}  // namespace zvk::reduce
