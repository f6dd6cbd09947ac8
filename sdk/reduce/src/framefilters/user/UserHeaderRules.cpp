// The rules shared by the fixed and variable user-defined frame headers.

#include "framefilters/user/UserHeaderRules.h"

#include <algorithm>
#include <vector>

#include "zvk/Ascii.h"
#include "zvk/Values.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce::priv {

namespace {

bool Is(const std::string& text, const char* word) { return ascii_case_equals(text, word); }

// Reads the raw bytes of a T in the host's byte order and gives its decimal text. `value` starts
// at zero, so a failed read still yields some text; the caller must look at `ok` before using it.
template <typename T>
std::string ReadAs(IFile* file, bool& ok) {
  T value{};
  ok = file->ReadBytes(&value, sizeof value);
  if constexpr (sizeof(T) == 1) {
    return std::to_string(static_cast<int>(value));
  } else {
    return std::to_string(value);
  }
}

template <typename T>
bool WriteAs(IFile* file, T value) {
  return file->WriteBytes(&value, sizeof value);
}

}  // namespace

// A type text, when present, decides first and the unit only refines it: "int" with "Counter" is a
// signed counter, and "int" with "IRIG" stays a plain integer. The unit names "int", "float" and
// "seconds" count only when the type text is empty, so an unknown type with unit "seconds" ends as
// text.
EUserValue ClassifyEntry(const std::string& typeText, const std::string& unit) {
  if (!typeText.empty()) {
    const bool integer = Is(typeText, "int") || Is(typeText, "integer");
    if (integer && Is(unit, "Counter")) return EUserValue::kCounter;
    if (integer) return EUserValue::kInt;
    if (Is(typeText, "float")) return EUserValue::kFloat;
    if (Is(typeText, "bool")) return EUserValue::kBool;
    if (Is(unit, "IRIG")) return EUserValue::kIrig;
    if (Is(unit, "Flag")) return EUserValue::kFlag;
    return EUserValue::kText;
  }
  if (Is(unit, "IRIG")) return EUserValue::kIrig;
  if (Is(unit, "Flag")) return EUserValue::kFlag;
  if (Is(unit, "Counter")) return EUserValue::kUnsignedCounter;
  if (Is(unit, "int") || Is(unit, "integer")) return EUserValue::kInt;
  if (Is(unit, "float") || Is(unit, "seconds")) return EUserValue::kFloat;
  return EUserValue::kText;
}

uint32_t TextFieldSize(size_t valueBytes) {
  // A value of 20 bytes needs 40 and gets 64; one of 5 bytes stops at 16 and is raised to 32. The
  // loop ends at 2^31 at the latest, which keeps the result within 32 bits.
  uint64_t size = 2;
  while (size < 2 * static_cast<uint64_t>(valueBytes) && size < (uint64_t{1} << 31)) size *= 2;
  return static_cast<uint32_t>(std::max<uint64_t>(size, 32));
}

std::shared_ptr<CFrameInfoReduceObject> FirstFrameInfo(CReduceObjectArray& records, uint16_t stream) {
  for (uint8_t preset = 0; preset < 8; ++preset) {
    if (auto info = records.GetFrameInfoForStream(stream, preset, false)) return info;
  }
  return {};
}

bool PutInteger(IFile* file, const std::string& text, uint32_t bytes, bool isSigned) {
  switch (bytes) {
    case 1:
      return isSigned ? WriteAs(file, int8_from_ascii(text)) : WriteAs(file, uint8_from_ascii(text));
    case 2:
      return isSigned ? WriteAs(file, int16_from_ascii(text)) : WriteAs(file, uint16_from_ascii(text));
    case 4:
      return isSigned ? WriteAs(file, int32_from_ascii(text)) : WriteAs(file, uint32_from_ascii(text));
    case 8:
      return isSigned ? WriteAs(file, int64_from_ascii(text)) : WriteAs(file, uint64_from_ascii(text));
    default:
      return false;
  }
}

std::optional<std::string> GetInteger(IFile* file, uint32_t bytes, bool isSigned) {
  // `ok` stays false for a width without a case, so such a width gives the same empty result as a
  // short read.
  bool ok = false;
  std::string text;
  switch (bytes) {
    case 1:
      text = isSigned ? ReadAs<int8_t>(file, ok) : ReadAs<uint8_t>(file, ok);
      break;
    case 2:
      text = isSigned ? ReadAs<int16_t>(file, ok) : ReadAs<uint16_t>(file, ok);
      break;
    case 4:
      text = isSigned ? ReadAs<int32_t>(file, ok) : ReadAs<uint32_t>(file, ok);
      break;
    case 8:
      text = isSigned ? ReadAs<int64_t>(file, ok) : ReadAs<uint64_t>(file, ok);
      break;
    default:
      break;
  }
  if (!ok) return std::nullopt;
  return text;
}

uint64_t IrigTextToTicks(const std::string& text) {
  // A time before 1601 is held at 0, since a negative count cast to unsigned would become a huge
  // tick value.
  const int64_t ticks = CDateTime::ParseIrig(text).asTimestampFiletime();
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

std::string TicksToIrigText(uint64_t ticks, CDateTime::ETimeZoneType zone, std::optional<int> bias) {
  return CDateTime::FromTimestampFiletime(static_cast<int64_t>(ticks), zone, bias).Format("%j:%(irig)");
}

std::optional<std::string> GetFixedText(IFile* file, uint32_t n) {
  // The length is compared with what remains before the string is allocated, so a large `n` in a
  // short file costs no memory. With `n` = 0 the result is an empty string, not a missing one.
  if (file->GetRemaining() < static_cast<int64_t>(n)) return std::nullopt;
  std::string text(n, '\0');
  if (n != 0 && !file->ReadBytes(text.data(), n)) return std::nullopt;
  return text;
}

bool PutFixedText(IFile* file, const std::string& text, uint32_t n) {
  // The buffer starts as zeros, so "abc" in 8 bytes is followed by five zeros. A text of `n` bytes
  // or more fills the field and leaves no terminating zero.
  std::vector<char> bytes(n, '\0');
  std::copy_n(text.data(), std::min<size_t>(text.size(), n), bytes.data());
  return n == 0 || file->WriteBytes(bytes.data(), n);
}

void SetEntry(CFrameInfoExtra& extra, const std::string& name, const std::string& cls, const std::string& unit,
              const std::string& typeText, const std::string& value) {
  CFrameInfoExtra::CEntry entry = extra[name];
  entry.setClass(cls);
  entry.setUnit(unit);
  entry.setType(typeText);
  entry.setValue(value);
}

}  // namespace zvk::reduce::priv
