// The decoding and configuration entry points shared by the User and VarUser filters.

#include "zvk/reduce/UserHeaderFilterBase.h"

#include "zvk/MemFile.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

// A read-only stream over the caller's bytes: it never writes to them nor frees them.
void AttachReadOnly(CMemFile& file, std::span<const uint8_t> bytes) {
  file.Attach(const_cast<uint8_t*>(bytes.data()), bytes.size(), false);
}

}  // namespace

bool CUserHeaderFilterBase::ParseReduceObjects(std::span<const uint8_t> header, SGuid, uint16_t, uint16_t,
                                               uint16_t stream, CReduceObjectArray& records, uint8_t& preset) {
  const std::shared_ptr<CFrameInfoReduceObject> info = records.GetFrameInfoForStream(stream, preset, true);
  if (!info) return true;
  CMemFile file;
  AttachReadOnly(file, header);
  DecodeFields(&file, info->extra);
  return true;
}

bool CUserHeaderFilterBase::SetConfig(SGuid, std::span<const uint8_t> config) {
  CMemFile file;
  AttachReadOnly(file, config);
  return LoadConfig(&file);
}

}  // namespace zvk::reduce
