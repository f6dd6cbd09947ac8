#pragma once
// Steps of the block walk that loading, scanning and finishing share.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/InfoFile.h"

namespace zvk {
class IFile;
}

namespace zvk::reduce::priv {

/// Reads and checks the file header at the position.
bool ReadFileHeader(IFile* file);
/// The type is the correction or the Kelo calibration kind.
bool IsCalibrationType(SGuid type);
/// Flag 8 is set and the type is a correction or Kelo calibration kind.
bool LeftOutByFlags(SGuid type, uint32_t flags);
/// Moves to the block behind `block` (not an open one); false, logged, when its size
/// would lead backwards or past the end of the file.
bool NextBlock(IFile* file, const SInfoFileBlock& block);

}  // namespace zvk::reduce::priv
