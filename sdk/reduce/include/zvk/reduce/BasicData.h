#pragma once
/// \file
/// `SBasicData`: the basic-data block (camera, calibration and measurement data) of an
/// image or sequence frame, held as bytes; its first 1148 bytes have the layout of the
/// R770 camera header (`SR770Header`).

#include <cstdint>
#include <type_traits>

namespace zvk {

struct SBasicData {
  static constexpr uint32_t kSize = 2428;
  uint8_t bytes[kSize] = {};

  /// Converts the record in place to the other byte order: every 16-bit field has its two
  /// bytes exchanged, every 32-bit field its four bytes reversed, byte arrays stay. Twice
  /// gives the record back. It does not read the byte-order word: callers swap when the
  /// first 16-bit word is not 2.
  void ByteSwap();
};

static_assert(sizeof(SBasicData) == 2428, "the block is stored byte for byte");
static_assert(std::is_trivially_copyable_v<SBasicData>);

}  // namespace zvk
