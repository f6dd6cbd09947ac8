#include "zvk/reduce/FOVReduceObject.h"

#include <bit>
#include <cstring>

#include "NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::reduce {

const SGuid CFOVReduceObject::typeID{0x42FD8DA7, 0xB376, 0x45C2, {0x82, 0x55, 0xB9, 0x26, 0x7E, 0x51, 0x20, 0x77}};

namespace {

static_assert(std::endian::native == std::endian::little, "stored bodies are the machine's little-endian bytes");

constexpr uint32_t kCurrentVersion = 0x10002;
constexpr uint32_t kHighestBodyVersion = 0x20000;

template <class T>
T GetAt(const uint8_t* body, size_t offset) {
  T value;
  std::memcpy(&value, body + offset, sizeof(T));
  return value;
}

template <class T>
void PutAt(uint8_t* body, size_t offset, T value) {
  std::memcpy(body + offset, &value, sizeof(T));
}

}  // namespace

CFOVReduceObject::CFOVReduceObject() {
  version = kCurrentVersion;
  valid = false;
}

bool CFOVReduceObject::Register() { return CReduceObjectFactory::Register<CFOVReduceObject>("FOV", typeID); }

std::shared_ptr<IReduceObject> CFOVReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CFOVReduceObject>();
  const uint32_t copyVersion = copy->version;
  *copy = *this;
  copy->version = copyVersion;
  return copy;
}

void CFOVReduceObject::Default() {
  valid = false;
  ihFov = ivFov = autoIhFov = autoIvFov = 0.0;
  autoFovValid = false;
  useAutoFov = true;
}

bool CFOVReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  if (bodyVersion <= 0x10000) {
    // The oldest form: two doubles through the typed reader, which honours the swap flag.
    if (!file->GetDouble(ihFov)) return false;
    return file->GetDouble(ivFov);
  }
  uint8_t body[kBodySize];
  if (!file->ReadBytes(body, kBodySize)) {
    logger().WriteLine("CFOVReduceObject::Load: body is truncated");
    return false;
  }
  const uint32_t storedSize = GetAt<uint32_t>(body, 0);
  const uint32_t storedVersion = GetAt<uint32_t>(body, 4);
  if (storedSize != kBodySize || storedVersion > kHighestBodyVersion) {
    logger().WriteLine(
        Format("CFOVReduceObject::Load: body of size {} and version {:#x} refused", storedSize, storedVersion));
    return false;
  }
  ihFov = GetAt<double>(body, 8);
  ivFov = GetAt<double>(body, 16);
  autoIhFov = GetAt<double>(body, 24);
  autoIvFov = GetAt<double>(body, 32);
  autoFovValid = body[40] != 0;
  useAutoFov = body[41] != 0;
  return true;
}

bool CFOVReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  uint8_t body[kBodySize] = {};
  PutAt(body, 0, kBodySize);
  PutAt(body, 4, version);
  PutAt(body, 8, ihFov);
  PutAt(body, 16, ivFov);
  PutAt(body, 24, autoIhFov);
  PutAt(body, 32, autoIvFov);
  body[40] = autoFovValid ? 1 : 0;
  body[41] = useAutoFov ? 1 : 0;
  return file->WriteBytes(body, kBodySize);
}

std::shared_ptr<CFOVReduceObject> CReduceObjectArray::GetFOV(bool create) {
  return GetObjectByTypeForStream<CFOVReduceObject>(0, -1, create);
}

std::shared_ptr<CFOVReduceObject> CReduceObjectArray::GetFOVForStream(uint16_t stream, bool create) {
  return GetObjectByTypeForStream<CFOVReduceObject>(stream, -1, create);
}

}  // namespace zvk::reduce
