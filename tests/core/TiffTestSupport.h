#pragma once
// Shared by the TIFF tests: value patterns per element type, the python check that reads
// TIFF pages with PIL and with a reader of its own, and access to the tags of a classic
// little-endian TIFF for making damaged files.

#include "ImageTestSupport.h"
#include "zvk/TypedData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvk::test {

/// An image of `type` whose values python's check can recompute: scalars
/// ((x * 7 + y * 13 + page * 5) mod 100, minus 30 for signed types, plus 0.25 for
/// floating-point ones); colour bytes (x * 7 + y * 13 + channel * 29 + page * 5) mod 256.
TypedImage ValuePattern(EDataType type, unsigned width, unsigned height, unsigned page = 0);

/// Checks every page of the TIFF at `path` against ValuePattern of `type` with python:
/// once with PIL when PIL reads the type, once with a plain reader of the file's
/// directories and strips. The output names "PIL ok" and "raw ok" per check passed.
SCommandResult CheckTiffPages(const std::string& path, EDataType type, unsigned width,
                              unsigned height, unsigned pages);

/// Offset of the value of `tag` in the first directory of a classic little-endian TIFF
/// (inline values only), or 0 when the tag is not there.
size_t TagValueOffset(const std::vector<uint8_t>& tiff, uint16_t tag);
/// Overwrites the inline value of `tag` (SHORT or LONG); false when it is not there.
bool SetTag(std::vector<uint8_t>& tiff, uint16_t tag, uint32_t value);

}  // namespace zvk::test
