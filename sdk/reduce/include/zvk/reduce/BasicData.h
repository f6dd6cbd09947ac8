#pragma once
/// \file
/// `SBasicData`: the basic-data block (camera, calibration and measurement data) of an
/// image or sequence frame, held as opaque bytes in host byte order until a reader gives
/// it fields.

#include <cstdint>
#include <type_traits>

namespace zvk {

struct SBasicData {
  uint8_t bytes[2428] = {};
};

static_assert(sizeof(SBasicData) == 2428, "the block is stored byte for byte");
static_assert(std::is_trivially_copyable_v<SBasicData>);

}  // namespace zvk
