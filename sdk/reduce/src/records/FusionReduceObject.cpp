/*
 * Keeps its values inside one raw byte block and reads or writes each of them at a fixed offset,
 * so bytes with no accessor are carried along when a record is duplicated. Construction and
 * Default fill the block alike through DefaultBlock, but of the two only Default marks the record
 * valid.
 */
#include "zvk/reduce/FusionReduceObject.h"

#include <bit>
#include <cstring>

#include "NewRecordOfKind.h"

namespace zvk::reduce {

const SGuid CFusionReduceObject::typeID{0x4731768C, 0x73A3, 0x4948, {0xA9, 0x21, 0x5E, 0xF3, 0x9F, 0xD1, 0xAB, 0xD8}};

namespace {

static_assert(std::endian::native == std::endian::little, "the block is the machine's little-endian bytes");

constexpr size_t kScale = 0;
constexpr size_t kXOffset = 4;
constexpr size_t kYOffset = 6;
constexpr size_t kLevel = 52;
constexpr size_t kSpan = 56;
constexpr size_t kUnread = 68;

template <class T>
T GetAt(const uint8_t* block, size_t offset) {
  T value;
  // Copying bytes avoids any need for alignment or for a T object to live in the block; offset
  // plus sizeof(T) has to stay inside it.
  std::memcpy(&value, block + offset, sizeof(T));
  return value;
}

// T comes from the argument, so its type sets how many bytes are written: 1.0 in place of 1.0f at
// kScale would write eight and run over the offsets at 4 and 6.
template <class T>
void PutAt(uint8_t* block, size_t offset, T value) {
  std::memcpy(block + offset, &value, sizeof(T));
}

}  // namespace

CFusionReduceObject::CFusionReduceObject() {
  version = 0x10000;
  valid = false;
  persist = false;
  DefaultBlock();
}

bool CFusionReduceObject::Register() { return CReduceObjectFactory::Register<CFusionReduceObject>("Fusion", typeID); }

std::shared_ptr<IReduceObject> CFusionReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CFusionReduceObject>();
  const uint32_t copyVersion = copy->version;
  *copy = *this;
  copy->version = copyVersion;
  return copy;
}

void CFusionReduceObject::Default() {
  valid = true;
  DefaultBlock();
}

void CFusionReduceObject::DefaultBlock() {
  // Clearing has to come first, or it would wipe the two non-zero defaults.
  std::memset(block, 0, sizeof(block));
  PutAt(block, kScale, 1.0f);
  PutAt(block, kUnread, 2.0f);
}

float CFusionReduceObject::scale() const { return GetAt<float>(block, kScale); }
void CFusionReduceObject::setScale(float value) { PutAt(block, kScale, value); }
int16_t CFusionReduceObject::xOffset() const { return GetAt<int16_t>(block, kXOffset); }
void CFusionReduceObject::setXOffset(int16_t value) { PutAt(block, kXOffset, value); }
int16_t CFusionReduceObject::yOffset() const { return GetAt<int16_t>(block, kYOffset); }
void CFusionReduceObject::setYOffset(int16_t value) { PutAt(block, kYOffset, value); }
int32_t CFusionReduceObject::level() const { return GetAt<int32_t>(block, kLevel); }
void CFusionReduceObject::setLevel(int32_t value) { PutAt(block, kLevel, value); }
uint32_t CFusionReduceObject::span() const { return GetAt<uint32_t>(block, kSpan); }
void CFusionReduceObject::setSpan(uint32_t value) { PutAt(block, kSpan, value); }

}  // namespace zvk::reduce
