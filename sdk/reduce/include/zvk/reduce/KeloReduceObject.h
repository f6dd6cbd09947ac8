#pragma once
/// \file
/// `CKeloReduceObject`: a recording's user radiometric calibration as a whole Kelo file.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The user calibration of a recording, registered as "Kelo"; the body is the binary
/// form of the Kelo file. The info-file container leaves it out under load and save
/// flag 8. Not synchronised.
class CKeloReduceObject : public IReduceObject {
 public:
  /// {E5D7371A-BD64-448F-8240-6FDFA6FC0110}
  static const SGuid typeID;

  /// The whole calibration file.
  CKeloFile cal;

  /// Constructor values: version 0x10000, not valid.
  CKeloReduceObject();
  ~CKeloReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "Kelo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "Kelo"; }
  /// A copy of `cal` and of every base member but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Not valid; `cal` reset to the default calibration.
  void Default() override;
  /// `cal.Load(file, 0)`: false when the body holds no Kelo file.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// `cal.Save(file, 0)`: the binary form.
  bool Save(IFile* file, uint32_t flags) override;
};

}  // namespace zvk::reduce
