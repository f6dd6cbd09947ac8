/*
 * Presents one frame's header values as a single indexed and named table: fixed entries held in
 * members come first, and the free-form ones in extra follow. Names are matched against the fixed
 * table before extra is asked, on reading and writing alike, so SetValue cannot create an extra
 * entry under a fixed name. Values leave as text through GetAt and Get and come back as text
 * through SetValue. Indexes of extra entries are shifted by kFixedEntries, and GetIndex and GetAt
 * have to agree on that shift.
 */
#include "zvk/reduce/FrameInfoReduceObject.h"

#include "zvk/Ascii.h"
#include "zvk/Values.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

const SGuid CFrameInfoReduceObject::typeID{0x881933BF, 0x2488, 0x4D97, {0xA1, 0xFE, 0x8D, 0x98, 0xDA, 0x68, 0x8A, 0x3A}};

namespace {

constexpr const char* kFixedNames[CFrameInfoReduceObject::kFixedEntries] = {"Time", "FrameNumber", "Preset",
                                                                            "TimeSource"};
// Indexed by the ETimeSource code, so the order here has to follow the enum; a code past the end,
// such as 5, reads as Unknown.
constexpr const char* kTimeSourceNames[] = {"Unknown", "PC", "Camera", "IRIG", "TL"};

const char* TimeSourceText(ETimeSource source) {
  return source < std::size(kTimeSourceNames) ? kTimeSourceNames[source] : kTimeSourceNames[0];
}

ETimeSource ParseTimeSource(const std::string& text) {
  // The search begins at PC because Unknown needs no match: it is also the answer for text that
  // fits no name.
  for (uint32_t code = TIME_SOURCE_PC; code < std::size(kTimeSourceNames); ++code) {
    if (ascii_case_equals(text, kTimeSourceNames[code])) return static_cast<ETimeSource>(code);
  }
  return TIME_SOURCE_UNKNOWN;
}

int FixedIndex(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kFixedNames)); ++i) {
    if (ascii_case_equals(name, kFixedNames[i])) return i;
  }
  return -1;
}

}  // namespace

CFrameInfoReduceObject::CFrameInfoReduceObject() {
  frame = 0;
  preset = 0;
  persist = false;
  valid = true;
}

bool CFrameInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CFrameInfoReduceObject>("FrameInfo", typeID);
}

std::shared_ptr<IReduceObject> CFrameInfoReduceObject::Duplicate() {
  std::shared_ptr<CFrameInfoReduceObject> copy =
      std::dynamic_pointer_cast<CFrameInfoReduceObject>(reduceObjectFactory()->CreateByTypeID(typeID));
  // The kind is registered before any record exists; should the registry still yield
  // none, a plain record keeps the copy from being lost.
  if (!copy) copy = std::make_shared<CFrameInfoReduceObject>();
  // The assignment below overwrites version too, so the one given at creation is put aside first
  // and restored after it.
  const uint32_t copyVersion = copy->version;
  *copy = *this;
  copy->version = copyVersion;
  return copy;
}

// frame and preset are left alone, so a record reset this way keeps its frame number and preset
// slot.
void CFrameInfoReduceObject::Default() {
  valid = true;
  frameFlag = true;
  time = CDateTime::Now();
  timeSource = TIME_SOURCE_UNKNOWN;
  extra.Clear();
}

uint32_t CFrameInfoReduceObject::NumEntries() const {
  return kFixedEntries + static_cast<uint32_t>(extra.nValues());
}

int CFrameInfoReduceObject::GetIndex(const std::string& name) const {
  const int fixed = FixedIndex(name);
  if (fixed >= 0) return fixed;
  const int index = extra.FindValue(name);
  return index < 0 ? -1 : static_cast<int>(kFixedEntries) + index;
}

CFrameInfoReduceObject::SEntry CFrameInfoReduceObject::GetAt(uint32_t index) const {
  switch (index) {
    case 0:
      return {kFixedNames[0], time.Format("%j:%(irig)"), "IRIG", "ascii", true};
    case 1:
      // The cast prints a negative frame by its unsigned bits: -1 comes out as
      // 18446744073709551615.
      return {kFixedNames[1], CUInt64::ToString(static_cast<uint64_t>(frame)), "", "int", true};
    case 2:
      // Read as signed, the all-presets byte 0xFF prints as -1.
      return {kFixedNames[2], CInt32::ToString(static_cast<int8_t>(preset)), "", "int", true};
    case 3:
      return {kFixedNames[3], TimeSourceText(timeSource), "", "ascii", true};
    default:
      break;
  }
  if (index >= NumEntries()) return {};
  const CFrameInfoExtra::SEntry& entry = extra.m_entries[index - kFixedEntries];
  return {entry.name, entry.value, entry.unit, entry.type, true};
}

CFrameInfoReduceObject::SEntry CFrameInfoReduceObject::Get(const std::string& name) const {
  const int fixed = FixedIndex(name);
  if (fixed >= 0) return GetAt(static_cast<uint32_t>(fixed));
  const CFrameInfoExtra::SEntry* entry = extra.Find(name);
  // A missing entry still carries the name asked for, with false as its last member.
  if (entry == nullptr) return {name, {}, {}, {}, false};
  return {name, entry->value, entry->unit, entry->type, true};
}

void CFrameInfoReduceObject::SetValue(const std::string& name, const std::string& value) {
  // The parsers used here never throw: text that does not parse gives their empty or
  // zero result, so a frame-header filter on a worker thread cannot be stopped by it.
  switch (FixedIndex(name)) {
    case 0:
      time = CDateTime::ParseIrig(value);
      break;
    case 1:
      frame = static_cast<int64_t>(uint64_from_ascii(value, 10));
      break;
    case 2:
      preset = uint8_from_ascii(value, 10);
      break;
    case 3:
      timeSource = ParseTimeSource(value);
      break;
    default:
      extra.SetValue(name, value);
      break;
  }
}

}  // namespace zvk::reduce
