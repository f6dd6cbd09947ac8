// The VarUser filter: variable-length user-defined frame headers, their configuration and
// their writer.

#include "zvk/reduce/VariableUserFrameHeaderFilter.h"

#include "framefilters/user/UserHeaderRules.h"
#include "zvk/Ascii.h"
#include "zvk/Values.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/InfoFileBlocks.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

using SDesc = SVariableUserFrameHeaderFieldDesc;

constexpr uint32_t kIrigNoYearUnknownZone = 0x01200000;
constexpr uint32_t kTimeCode = 12;

// The code is stored in the configuration and alone selects the encoding in WriteValue and
// ReadValue, so these numbers must agree with both. Here a signed counter takes 8 bytes, an int 4,
// an unsigned counter 8 and a float 4. Codes 1, 2, 5, 6, 7 and 10 are not produced here but are
// understood when a loaded configuration has them.
uint32_t CodeOf(priv::EUserValue kind) {
  switch (kind) {
    case priv::EUserValue::kCounter: return 4;
    case priv::EUserValue::kInt: return 3;
    case priv::EUserValue::kFloat: return 9;
    case priv::EUserValue::kBool:
    case priv::EUserValue::kFlag: return 0;
    case priv::EUserValue::kIrig: return kTimeCode;
    case priv::EUserValue::kUnsignedCounter: return 8;
    case priv::EUserValue::kText: return 11;
  }
  return 11;
}

// Codes 1-8: integers of 1, 2, 4, 8 bytes, signed first.
uint32_t IntegerBytes(uint32_t code) { return 1u << ((code - 1) % 4); }

bool WriteValue(IFile* file, const SDesc& field, const std::string& text) {
  const uint32_t code = field.typeCode;
  if (code == 0) return file->PutUInt8(bool_from_ascii(text) ? 1 : 0);
  // Code 7, for example, gives 1 << (6 % 4) = 4 bytes and, being above 4, is unsigned. The range
  // test must come first because IntegerBytes subtracts 1 from the code.
  if (code >= 1 && code <= 8) return priv::PutInteger(file, text, IntegerBytes(code), code <= 4);
  if (code == 9) return file->PutFloat(float_from_ascii(text));
  if (code == 10) return file->PutDouble(double_from_ascii(text));
  if (code == 11) return file->PutString(text);
  if (code == kTimeCode) return file->PutUInt64(priv::IrigTextToTicks(text));
  return true;  // a code of no encoding writes nothing
}

// Takes one value from the current position and gives its text, or an empty text when the read
// fails. A code without an encoding consumes nothing, in step with WriteValue, which writes
// nothing for it.
std::string ReadValue(IFile* file, const SDesc& field) {
  const uint32_t code = field.typeCode;
  if (code == 0) {
    uint8_t byte = 0;
    // Only a byte of exactly 1 reads as true; 0 and 2 to 255 read as false.
    return file->GetUInt8(byte) ? CBool::ToString(byte == 1) : "";
  }
  if (code >= 1 && code <= 8) return priv::GetInteger(file, IntegerBytes(code), code <= 4).value_or("");
  if (code == 9) {
    float v = 0;
    return file->GetFloat(v) ? CFlt32::ToString(v) : "";
  }
  if (code == 10) {
    double v = 0;
    return file->GetDouble(v) ? CFlt64::ToString(v) : "";
  }
  if (code == 11) {
    std::string text;
    return file->GetString(text) ? text : "";
  }
  if (code == kTimeCode) {
    uint64_t ticks = 0;
    if (!file->GetUInt64(ticks)) return "";
    CDateTime::EClock clock = CDateTime::System;
    CDateTime::ETimeZoneType zone = CDateTime::Unknown;
    std::optional<short> bias;
    // The header holds bare ticks; the zone and bias needed to print them come from the field's
    // flags in the configuration.
    DecodeTimeFlags(field.timeFlags, clock, zone, bias);
    return priv::TicksToIrigText(ticks, zone, bias ? std::optional<int>(*bias) : std::nullopt);
  }
  return "";
}

SDesc DescOf(const CFrameInfoExtra::SEntry& entry, const CFrameInfoReduceObject& info) {
  SDesc desc{0, CodeOf(priv::ClassifyEntry(entry.type, entry.unit)), 0, entry.name, entry.unit, entry.cls, entry.type};
  // 28 is three 32-bit numbers (12 bytes) plus 4 bytes for each of the four strings, besides their
  // characters. A name of 4, empty unit and class, and type "int" give 28 + 4 + 3 = 35.
  desc.recordLength = static_cast<uint32_t>(28 + desc.name.size() + desc.unit.size() + desc.cls.size() +
                                            desc.typeText.size());
  if (desc.typeCode == kTimeCode) {
    const std::optional<int> bias = info.time.timeZoneBias();
    // Only the entry named "Time", in upper or lower case, takes its clock, zone and bias from the
    // frame's own time; other time entries get the fixed flags.
    desc.timeFlags = ascii_case_equals(entry.name, "Time")
                         ? EncodeTimeFlags(info.time.clock(), info.time.timeZoneType(),
                                           bias ? std::optional<short>(static_cast<short>(*bias)) : std::nullopt)
                         : kIrigNoYearUnknownZone;
  }
  return desc;
}

}  // namespace

const SGuid CVariableUserFrameHeaderFilter::headerType{
    0xA66E7F07, 0x13B3, 0x449E, {0xAF, 0xB6, 0x1D, 0xC8, 0x5F, 0x8E, 0x1C, 0xD3}};

bool CVariableUserFrameHeaderFilter::Register() {
  CFilterFactory::Register<CVariableUserFrameHeaderFilter>("VarUser", {headerType});
  return true;
}

bool CVariableUserFrameHeaderFilter::LoadConfig(IFile* file) {
  uint32_t total = 0, version = 0, count = 0;
  if (file == nullptr || !file->GetUInt32(total) || !file->GetUInt32(version) || !file->GetUInt32(count)) return false;
  // The version and the field count are checked before the old fields are cleared, so a rejected
  // preamble leaves the earlier configuration in place. The count limit also bounds the loop
  // below.
  if (version != kVersion || count > kMaxFields) return false;
  m_fields.clear();
  for (uint32_t i = 0; i < count; ++i) {
    SDesc desc;
    if (!file->GetUInt32(desc.recordLength) || !file->GetUInt32(desc.typeCode) || !file->GetUInt32(desc.timeFlags) ||
        !file->GetString(desc.name) || !file->GetString(desc.unit) || !file->GetString(desc.cls) ||
        !file->GetString(desc.typeText))
      return false;
    m_fields.push_back(std::move(desc));
  }
  return true;
}

bool CVariableUserFrameHeaderFilter::CreateConfig(uint16_t stream, CReduceObjectArray& records, IFile* file,
                                                  uint32_t& configSize) {
  const std::shared_ptr<CFrameInfoReduceObject> info = priv::FirstFrameInfo(records, stream);
  if (!info || info->extra.nValues() == 0 || file == nullptr) return false;
  // Remembers the length of the list so that a failed write can drop the descriptions appended
  // here and keep those before them.
  const size_t before = m_fields.size();
  for (const CFrameInfoExtra::SEntry& entry : info->extra.entries()) m_fields.push_back(DescOf(entry, *info));

  // 12 bytes are the three leading numbers: a single record of 35 bytes makes 47. The sum is
  // 64-bit so that the test against UINT32_MAX sees the true total before it is narrowed.
  uint64_t total = 12;
  for (const SDesc& desc : m_fields) total += desc.recordLength;
  bool ok = total <= UINT32_MAX && file->PutUInt32(static_cast<uint32_t>(total)) && file->PutUInt32(kVersion) &&
            file->PutUInt32(static_cast<uint32_t>(m_fields.size()));
  for (const SDesc& desc : m_fields) {
    // The order of these writes must match the reads in LoadConfig. Once `ok` is false the short
    // circuit keeps later records from being written.
    ok = ok && file->PutUInt32(desc.recordLength) && file->PutUInt32(desc.typeCode) &&
         file->PutUInt32(desc.timeFlags) && file->PutString(desc.name) && file->PutString(desc.unit) &&
         file->PutString(desc.cls) && file->PutString(desc.typeText);
  }
  if (!ok) {
    m_fields.resize(before);
    return false;
  }
  configSize = static_cast<uint32_t>(total);
  return true;
}

bool CVariableUserFrameHeaderFilter::WriteFrameHeader(const std::shared_ptr<CFrameInfoReduceObject>& info,
                                                      IFile* file) {
  if (!info || file == nullptr) return false;
  // Values go out in the order of m_fields with no tags or offsets between them, so DecodeFields
  // can only find them with the same list in the same order. The list must have been filled by
  // LoadConfig or CreateConfig first.
  for (const SDesc& desc : m_fields) {
    if (!WriteValue(file, desc, info->extra.GetValue(desc.name))) return false;
  }
  return true;
}

void CVariableUserFrameHeaderFilter::DecodeFields(IFile* header, CFrameInfoExtra& extra) {
  // A header that runs out does not stop the loop: each configured field still gets its entry,
  // with an empty value where the read failed.
  for (const SDesc& field : m_fields) {
    priv::SetEntry(extra, field.name, field.cls, field.unit, field.typeText, ReadValue(header, field));
  }
}

}  // namespace zvk::reduce
