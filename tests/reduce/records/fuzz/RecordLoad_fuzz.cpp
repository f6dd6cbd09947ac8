// Fuzz target of record loading. Every record kind is reached through the record registry
// by type GUID, so each kind that registers joins this target without a change here.
//
// Input: the kind's type GUID (16 bytes, memory layout: the first three fields
// little-endian), the body version (uint32, little-endian), then the body. A body that
// loads is saved, loaded back, duplicated and checksummed.

#include <cstring>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace {

constexpr size_t kHeaderSize = 20;

void RoundTrip(const std::shared_ptr<zvk::reduce::IReduceObject>& record) {
  zvk::CMemFile saved;
  if (!record->Save(&saved, 0)) return;
  saved.SeekToBegin();
  if (auto again = zvk::reduce::reduceObjectFactory()->CreateByTypeID(record->GetTypeID()))
    again->Load(&saved, record->version, 0);
  if (auto copy = record->Duplicate()) {
    uint32_t crc = 0;
    uint64_t size = 0;
    copy->CalcCRC(crc, size, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const zvk::SGuid type = zvk::CGUID::FromBytes(data);
  uint32_t version = 0;
  std::memcpy(&version, data + 16, sizeof(version));
  auto record = zvk::reduce::reduceObjectFactory()->CreateByTypeID(type);
  if (!record) return 0;

  // The body is exactly the bytes after the header, as a container hands it over.
  zvk::CMemFile body;
  body.Attach(const_cast<unsigned char*>(data + kHeaderSize), size - kHeaderSize, false);
  if (record->Load(&body, version, 0)) RoundTrip(record);
  body.Detach();
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
