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

  /// Converts the block in place to the other byte order, field by field: 16-bit fields
  /// exchange their bytes, 32-bit fields reverse theirs, byte arrays stay. Twice gives the
  /// block back; the byte-order word is not consulted.
  void ByteSwap();
};

static_assert(sizeof(SBasicData) == 2428, "the block is stored byte for byte");
static_assert(std::is_trivially_copyable_v<SBasicData>);

}  // namespace zvk
