#pragma once
/// \file
/// `CFOVReduceObject`: the instantaneous field of view of one detector pixel.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The field of view of one stream, registered as "FOV"; `valid` says that `ihFov` and
/// `ivFov` are set. The body (`Save`) is 64 little-endian bytes; `Load` also reads the two
/// typed doubles of version 0x10000 and below. Not synchronised.
class CFOVReduceObject : public IReduceObject {
 public:
  /// {42FD8DA7-B376-45C2-8255-B9267E512077}
  static const SGuid typeID;
  /// Bytes of the current body.
  static constexpr uint32_t kBodySize = 64;

  /// Radians per pixel, horizontal.
  double ihFov = 0.0;
  /// Radians per pixel, vertical.
  double ivFov = 0.0;
  /// `autoIhFov` and `autoIvFov` are valid.
  bool autoFovValid = false;
  /// The automatic values are to be used.
  bool useAutoFov = true;
  /// Automatically derived horizontal value, radians.
  double autoIhFov = 0.0;
  /// Automatically derived vertical value, radians.
  double autoIvFov = 0.0;

  /// Constructor values: version 0x10002, not valid.
  CFOVReduceObject();
  ~CFOVReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "FOV"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "FOV"; }
  /// A copy of the six values and of every base member but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Not valid, every value 0, `useAutoFov` true.
  void Default() override;
  /// Above version 0x10000 the 64-byte body (false, logged and unchanged for a short body,
  /// a size field other than 64 or an embedded version above 0x20000); otherwise two typed
  /// doubles (`ihFov`, `ivFov`), the rest unchanged.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 64-byte body in one write.
  bool Save(IFile* file, uint32_t flags) override;

  /// Copies travel to the interface as plain values (the field-of-view model).
  CFOVReduceObject(const CFOVReduceObject&) = default;
  CFOVReduceObject& operator=(const CFOVReduceObject&) = default;
};

}  // namespace zvk::reduce
