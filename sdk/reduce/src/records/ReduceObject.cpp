// The record base and the record array.

#include "zvk/reduce/ReduceObject.h"

#include <algorithm>

#include "zvk/Crc32.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

namespace {

// A stored preset byte against an int preset, by the preset's low byte: the byte a created
// record stores. So -1 and 255 both name the all-presets record, and every record that a
// lookup creates is found again by the same preset instead of being created once more.
bool PresetMatches(uint8_t stored, int preset) { return static_cast<uint8_t>(preset) == stored; }

}  // namespace

bool IReduceObject::Load(IFile*, uint32_t, uint32_t) { return false; }

bool IReduceObject::Save(IFile*, uint32_t) { return false; }

bool IReduceObject::ShouldPersist(uint32_t) { return persist; }

// The checksum and size are those of the bytes Save writes with the same flags. On false, crc and
// size are left untouched.
bool IReduceObject::CalcCRC(uint32_t& crc, uint64_t& size, uint32_t flags) {
  // A kind that keeps the base Save has no body; Save itself answers false then, and
  // writes nothing, so running it on the checksum sink is the test.
  CCalcCRC32File sink;
  if (!Save(&sink, flags)) return false;
  crc = sink.GetCRC();
  size = static_cast<uint64_t>(sink.GetSize());
  return true;
}

// version is left out, so the target keeps its own; a Duplicate that copies field by field calls
// this and then copies its kind's own data.
void IReduceObject::CopyBaseTo(IReduceObject& target) const {
  target.valid = valid;
  target.frame = frame;
  target.preset = preset;
  target.stream = stream;
  target.persist = persist;
}

// Null is refused here, and the other places that add records test for it too, so the loops below
// use each entry without a check.
bool CReduceObjectArray::AddRecord(std::shared_ptr<IReduceObject> object) {
  if (!object) return false;
  m_objects.push_back(std::move(object));
  return true;
}

std::shared_ptr<IReduceObject> CReduceObjectArray::GetAt(uint32_t index) const {
  return index < m_objects.size() ? m_objects[index] : std::shared_ptr<IReduceObject>();
}

int CReduceObjectArray::numStreams() const {
  if (m_objects.empty()) return 0;
  uint16_t low = m_objects.front()->stream;
  uint16_t high = low;
  for (const auto& object : m_objects) {
    low = std::min(low, object->stream);
    high = std::max(high, object->stream);
  }
  // Width of the stream range, gaps included: streams 2 and 5 give 5 - 2 + 1 = 4. The operands are
  // promoted to int, so 0 and 65535 give 65536.
  return high - low + 1;
}

bool CReduceObjectArray::HasObjectOfTypeForStream(SGuid type, uint16_t stream, bool validOnly) const {
  for (const auto& object : m_objects)
    if (object->stream == stream && object->GetTypeID() == type && (!validOnly || object->valid)) return true;
  return false;
}

bool CReduceObjectArray::HasObjectOfType(SGuid type, bool validOnly) const {
  return HasObjectOfTypeForStream(type, 0, validOnly);
}

// An exact preset match wins over the all-presets record, which serves only as a fallback when
// create is false. With records for 0xFF and 2, asking for 2 gives the second, asking for 3
// without create gives the first, and asking for 3 with create appends a new record.
std::shared_ptr<IReduceObject> CReduceObjectArray::GetObjectOfTypeForStream(SGuid type, uint16_t stream, int preset,
                                                                            bool create) {
  const IReduceObject* allPresets = nullptr;
  size_t allPresetsIndex = 0;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    IReduceObject* object = m_objects[i].get();
    if (object->stream != stream || !(object->GetTypeID() == type)) continue;
    if (PresetMatches(object->preset, preset)) return m_objects[i];
    // Only remembered, since an exact match may still follow; a request for 0xFF itself has
    // already returned above.
    if (object->preset == 0xFF) {
      allPresets = object;
      allPresetsIndex = i;
    }
  }
  if (!create) return allPresets != nullptr ? m_objects[allPresetsIndex] : std::shared_ptr<IReduceObject>();

  std::shared_ptr<IReduceObject> created = reduceObjectFactory()->CreateByTypeID(type);
  // A type the registry cannot create leaves the array unchanged.
  if (!created) return created;
  created->stream = stream;
  created->preset = static_cast<uint8_t>(preset);
  m_objects.push_back(created);
  return created;
}

std::shared_ptr<IReduceObject> CReduceObjectArray::GetObjectOfType(SGuid type, int preset, bool create) {
  return GetObjectOfTypeForStream(type, 0, preset, create);
}

// Takes out at most the first match and never falls back to the all-presets record: removing
// preset 3 leaves a 0xFF record in place.
void CReduceObjectArray::RemoveObjectOfTypeForStream(SGuid type, uint16_t stream, int preset) {
  auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](const std::shared_ptr<IReduceObject>& object) {
    return object->stream == stream && PresetMatches(object->preset, preset) && object->GetTypeID() == type;
  });
  if (it != m_objects.end()) m_objects.erase(it);
}

void CReduceObjectArray::RemoveObjectOfType(SGuid type, int preset) { RemoveObjectOfTypeForStream(type, 0, preset); }

// Drops the records of the type on that stream whatever their preset.
void CReduceObjectArray::RemoveAllObjectsOfTypeForStream(SGuid type, uint16_t stream) {
  std::erase_if(m_objects, [&](const std::shared_ptr<IReduceObject>& object) {
    return object->stream == stream && object->GetTypeID() == type;
  });
}

void CReduceObjectArray::RemoveAllObjectsOfType(SGuid type) { RemoveAllObjectsOfTypeForStream(type, 0); }

void CReduceObjectArray::RemoveAllObjectsForStream(uint16_t stream) {
  std::erase_if(m_objects, [&](const std::shared_ptr<IReduceObject>& object) { return object->stream == stream; });
}

void CReduceObjectArray::Duplicate(CReduceObjectArray& target) const {
  if (&target == this) return;
  // Reset comes before the copying, hence the self test above: source and target must be different
  // arrays.
  target.Reset();
  target.m_objects.reserve(m_objects.size());
  for (const auto& object : m_objects)
    if (auto copy = object->Duplicate()) target.m_objects.push_back(std::move(copy));
}

}  // namespace zvk::reduce
