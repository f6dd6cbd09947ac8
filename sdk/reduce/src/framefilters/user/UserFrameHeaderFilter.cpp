// The User filter: fixed user-defined frame headers, their configuration and their writer.

#include "zvk/reduce/UserFrameHeaderFilter.h"

#include "framefilters/user/UserHeaderRules.h"
#include "zvk/Ascii.h"
#include "zvk/Values.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

using SField = CUserFrameHeaderFilter::SField;

// The type text a version 0x10000 configuration leaves to be derived.
std::string DerivedTypeText(uint32_t code, uint32_t size) {
  // Picks the name for a width of 1, 2, 4 or 8 bytes; any other width gives an empty text.
  const auto bySize = [size](const char* s1, const char* s2, const char* s4, const char* s8) -> std::string {
    switch (size) {
      case 1: return s1;
      case 2: return s2;
      case 4: return s4;
      case 8: return s8;
      default: return "";
    }
  };
  switch (code) {
    case 0: return "Bool";
    case 1: return bySize("Int8", "Int16", "Int32", "Int64");
    case 2: return bySize("UInt8", "UInt16", "UInt32", "UInt64");
    case 3: return size == 4 ? "Flt32" : size == 8 ? "Flt64" : "";
    default: return "";
  }
}

// Maps the class of an entry to the code and byte width that WriteValue and ReadValue work with. A
// text field takes its width from the present value, and that width then holds for every header
// written with this configuration.
SField FieldOf(const CFrameInfoExtra::SEntry& entry) {
  SField field{0, 0, entry.name, entry.unit, entry.cls, entry.type};
  switch (priv::ClassifyEntry(entry.type, entry.unit)) {
    case priv::EUserValue::kCounter: field.typeCode = 1, field.size = 8; break;
    case priv::EUserValue::kInt: field.typeCode = 1, field.size = 4; break;
    case priv::EUserValue::kFloat: field.typeCode = 3, field.size = 4; break;
    case priv::EUserValue::kBool:
    case priv::EUserValue::kFlag: field.typeCode = 0, field.size = 1; break;
    case priv::EUserValue::kIrig: field.typeCode = 5, field.size = 8; break;
    case priv::EUserValue::kUnsignedCounter: field.typeCode = 2, field.size = 8; break;
    case priv::EUserValue::kText: field.typeCode = 4, field.size = priv::TextFieldSize(entry.value.size()); break;
  }
  return field;
}

bool IsIntegerSize(uint32_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

bool WriteValue(IFile* file, const SField& field, const std::string& text) {
  switch (field.typeCode) {
    case 0: return file->PutUInt8(bool_from_ascii(text) ? 1 : 0);
    case 1:
    // A width outside 1, 2, 4 and 8 writes nothing and still counts as success. ReadValue consumes
    // nothing for such a field either, which keeps reader and writer in step.
    case 2: return !IsIntegerSize(field.size) || priv::PutInteger(file, text, field.size, field.typeCode == 1);
    case 3:
      if (field.size == 4) return file->PutFloat(float_from_ascii(text));
      if (field.size == 8) return file->PutDouble(double_from_ascii(text));
      return true;
    case 4: return priv::PutFixedText(file, text, field.size);
    case 5: return file->PutUInt64(priv::IrigTextToTicks(text));
    default: return true;  // a code of no encoding writes nothing
  }
}

// The value text of one field read from the header; empty when the header ends first.
std::string ReadValue(IFile* file, const SField& field) {
  switch (field.typeCode) {
    case 0: {
      uint8_t byte = 0;
      // Only a byte of exactly 1 reads as true; WriteValue stores nothing but 0 or 1.
      return file->GetUInt8(byte) ? CBool::ToString(byte == 1) : "";
    }
    case 1:
    case 2:
      if (!IsIntegerSize(field.size)) return "";
      return priv::GetInteger(file, field.size, field.typeCode == 1).value_or("");
    case 3: {
      if (field.size == 4) {
        float v = 0;
        return file->GetFloat(v) ? CFlt32::ToString(v) : "";
      }
      double v = 0;
      // The width is tested before the read, so a float field of an unsupported width does not
      // move the file position.
      return field.size == 8 && file->GetDouble(v) ? CFlt64::ToString(v) : "";
    }
    case 4: return priv::GetFixedText(file, field.size).value_or("");
    case 5: {
      uint64_t ticks = 0;
      return file->GetUInt64(ticks) ? priv::TicksToIrigText(ticks, CDateTime::Unknown, std::nullopt) : "";
    }
    default: return "";
  }
}

}  // namespace

const SGuid CUserFrameHeaderFilter::headerType{0xC69F67A9, 0x4197, 0x48B8, {0xAA, 0x6F, 0xF4, 0xD5, 0x84, 0xC0, 0x21, 0x18}};

bool CUserFrameHeaderFilter::Register() {
  CFilterFactory::Register<CUserFrameHeaderFilter>("User", {headerType});
  return true;
}

// Reads the layout that CreateConfig writes: version, field count, then for each field its code,
// width, name, unit, class and, in version kVersion1, type text. The field order matters, because
// headers hold bare values without names.
bool CUserFrameHeaderFilter::LoadConfig(IFile* file) {
  uint32_t version = 0, count = 0;
  if (file == nullptr || !file->GetUInt32(version) || !file->GetUInt32(count)) return false;
  // Checked before the old fields are cleared, so a refused version or count leaves the current
  // configuration in place. The limit also bounds the loop below.
  if ((version != kVersion0 && version != kVersion1) || count > kMaxFields) return false;
  m_fields.clear();
  for (uint32_t i = 0; i < count; ++i) {
    SField field;
    if (!file->GetUInt32(field.typeCode) || !file->GetUInt32(field.size) || !file->GetString(field.name) ||
        !file->GetString(field.unit) || !file->GetString(field.cls))
      return false;
    if (version == kVersion1) {
      if (!file->GetString(field.typeText)) return false;
    } else {
      // The older version stores no type text, so it is rebuilt from code and width: code 2 with
      // width 2 gives UInt16.
      field.typeText = DerivedTypeText(field.typeCode, field.size);
    }
    m_fields.push_back(std::move(field));
  }
  return true;
}

// Appends a field for each extra value of the stream's first frame info to those already held,
// then writes the whole list. headerSize is the sum of the field widths, so a counter, a float and
// a flag make 8 + 4 + 1 = 13 bytes. configSize is how far the file position moved.
bool CUserFrameHeaderFilter::CreateConfig(uint16_t stream, CReduceObjectArray& records, IFile* file,
                                          uint32_t& headerSize, uint32_t& configSize) {
  const std::shared_ptr<CFrameInfoReduceObject> info = priv::FirstFrameInfo(records, stream);
  if (!info || info->extra.nValues() == 0 || file == nullptr) return false;
  const size_t before = m_fields.size();
  for (const CFrameInfoExtra::SEntry& entry : info->extra.entries()) m_fields.push_back(FieldOf(entry));

  const int64_t start = file->GetPosition();
  bool ok = file->PutUInt32(kVersion1) && file->PutUInt32(static_cast<uint32_t>(m_fields.size()));
  uint64_t bytes = 0;
  for (const SField& field : m_fields) {
    // Once one write has failed, the short-circuit skips all later ones.
    ok = ok && file->PutUInt32(field.typeCode) && file->PutUInt32(field.size) && file->PutString(field.name) &&
         file->PutString(field.unit) && file->PutString(field.cls) && file->PutString(field.typeText);
    bytes += field.size;
  }
  if (!ok) {
    // Drops the fields added by this call, so later headers are not written or decoded by a
    // configuration that was never completely stored.
    m_fields.resize(before);
    return false;
  }
  headerSize = static_cast<uint32_t>(bytes);
  configSize = static_cast<uint32_t>(file->GetPosition() - start);
  return true;
}

// Writes the values in field order, looking each one up by name, and stops at the first failed
// write. DecodeFields relies on the same order and widths.
bool CUserFrameHeaderFilter::WriteFrameHeader(const std::shared_ptr<CFrameInfoReduceObject>& info, IFile* file) {
  if (!info || file == nullptr) return false;
  for (const SField& field : m_fields) {
    if (!WriteValue(file, field, info->extra.GetValue(field.name))) return false;
  }
  return true;
}

// Reads the fields one after another from the current position of the header, which must not be
// null. When the data ends early, the fields that cannot be read are still set, with empty values.
void CUserFrameHeaderFilter::DecodeFields(IFile* header, CFrameInfoExtra& extra) {
  for (const SField& field : m_fields) {
    priv::SetEntry(extra, field.name, field.cls, field.unit, field.typeText, ReadValue(header, field));
  }
}

}  // namespace zvk::reduce
