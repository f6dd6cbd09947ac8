#pragma once
/// \file
/// `CMurrelFrameInfoReduceObject`: the verbatim R9100 header words of the current frame.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The header words of the last parsed R9100 frame of a stream and preset, registered as
/// "MurrelFrameInfo". Never saved (`persist` false, base `Load` and `Save`): it lives only
/// in the record array of an open recording. Not synchronised.
class CMurrelFrameInfoReduceObject : public IReduceObject {
 public:
  /// {CEE1192C-7D8C-4633-A143-F304E294AA57}
  static constexpr SGuid typeID = {0xCEE1192C, 0x7D8C, 0x4633, {0xA1, 0x43, 0xF3, 0x04, 0xE2, 0x94, 0xAA, 0x57}};
  static constexpr uint16_t kMaxWords = 96;

  /// The first 96 header words as stored.
  uint8_t headerWords[2 * kMaxWords] = {};
  /// The meaningful words in `headerWords`, at most 96.
  uint16_t headerWordCount = 0;

  /// Every frame (-1), every preset, not valid, not persisted, no words.
  CMurrelFrameInfoReduceObject();
  ~CMurrelFrameInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "MurrelFrameInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "MurrelFrameInfo"; }
  /// A new record through the registry with the base members, the word count and the
  /// first min(count, 96) words; empty when the registry does not know the kind.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Not valid, no words; frame, preset, stream and persist flag stay.
  void Default() override;
};

}  // namespace zvk::reduce
