#pragma once
// What the fixed (User) and variable (VarUser) user-defined frame headers share: how a
// frame-information entry's type and unit texts choose its encoding, the size of a text
// field, and the reading and writing of single values.

#include <cstdint>
#include <optional>
#include <string>

#include "zvk/DateTime.h"
#include "zvk/IFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk::reduce::priv {

/// The kinds of value an entry's type text and unit text choose.
enum class EUserValue { kCounter, kInt, kFloat, kBool, kIrig, kFlag, kUnsignedCounter, kText };

/// The first rule that matches the type text and unit text (ASCII case-insensitive).
EUserValue ClassifyEntry(const std::string& typeText, const std::string& unit);

/// Bytes of a fixed text field for a value of `valueBytes`: the power of two from 2 up
/// that reaches 2 x valueBytes, at least 32.
uint32_t TextFieldSize(size_t valueBytes);

/// The frame-information record of `stream` for the first of presets 0 to 7 that has one.
std::shared_ptr<CFrameInfoReduceObject> FirstFrameInfo(CReduceObjectArray& records, uint16_t stream);

/// Writes the integer that `text` reads as (decimal, saturated) in `bytes` bytes, signed or
/// not; false for a width other than 1, 2, 4 or 8 (nothing written) or a short write.
bool PutInteger(IFile* file, const std::string& text, uint32_t bytes, bool isSigned);
/// Reads such an integer and gives its decimal text; empty when the read falls short.
std::optional<std::string> GetInteger(IFile* file, uint32_t bytes, bool isSigned);

/// The 100-ns ticks since 1601 of an IRIG time text (0 for a text without a time).
uint64_t IrigTextToTicks(const std::string& text);
/// The IRIG time text ("%j:%(irig)") of ticks since 1601, with the zone and bias given.
std::string TicksToIrigText(uint64_t ticks, CDateTime::ETimeZoneType zone, std::optional<int> bias);

/// Reads `n` bytes as text, all of them kept; empty when fewer remain (nothing allocated).
std::optional<std::string> GetFixedText(IFile* file, uint32_t n);
/// Writes `text` cut or zero-padded to `n` bytes.
bool PutFixedText(IFile* file, const std::string& text, uint32_t n);

/// Sets class, unit and type texts of the entry `name` and then its value.
void SetEntry(CFrameInfoExtra& extra, const std::string& name, const std::string& cls, const std::string& unit,
              const std::string& typeText, const std::string& value);

}  // namespace zvk::reduce::priv
