#pragma once
// What the generic formats, which hold one plain stream of whole frames with one preset,
// say of it in its source information.

#include <cstdint>

#include "zvk/TypedData.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::priv {

/// Sets an unknown camera, no offset or interlacing, `type` and the extents as image,
/// frame and packet size, no packets, preset sequencing or superframing, and preset 0 as
/// the only available one. Other fields stay as they are.
void DescribeSingleStream(reduce::CSourceInfoReduceObject& info, EDataType type, uint32_t width,
                          uint32_t height);

}  // namespace zvk::file::priv
