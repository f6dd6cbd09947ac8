/*
 * Keeps a workspace as one text and stores it as a 32-bit byte count followed by the bytes, with
 * no terminator. Load and Save must agree on that form.
 */
#include "zvk/reduce/WorkspaceReduceObject.h"

#include "NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::reduce {

const SGuid CWorkspaceReduceObject::typeID{
    0xE48740C1, 0xD51E, 0x4531, {0x88, 0xA6, 0x03, 0x0E, 0xD9, 0x1E, 0xCE, 0xAE}};

CWorkspaceReduceObject::CWorkspaceReduceObject() {
  version = 0x10000;
  valid = true;
}

bool CWorkspaceReduceObject::Register() {
  return CReduceObjectFactory::Register<CWorkspaceReduceObject>("Workspace", typeID);
}

std::shared_ptr<IReduceObject> CWorkspaceReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CWorkspaceReduceObject>();
  // The whole-object assignment replaces the version as well, so the copy's own is saved and
  // restored around it.
  const uint32_t copyVersion = copy->version;
  *copy = *this;
  copy->version = copyVersion;
  return copy;
}

void CWorkspaceReduceObject::Default() {
  valid = true;
  xml.clear();
}

bool CWorkspaceReduceObject::Load(IFile* file, uint32_t /*version*/, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  uint32_t count = 0;
  if (!file->GetUInt32(count)) {
    logger().WriteLine("CWorkspaceReduceObject::Load: body is truncated");
    return false;
  }
  // The count comes from the file: it must fit in what remains before anything is sized.
  const int64_t remaining = file->GetRemaining();
  // The negative case is tested first, because cast to unsigned it would become huge and let any
  // count through. With 60 bytes left, a count of 100 is refused.
  if (remaining < 0 || static_cast<uint64_t>(count) > static_cast<uint64_t>(remaining)) {
    logger().WriteLine(Format("CWorkspaceReduceObject::Load: text of {} bytes exceeds the {} bytes left", count,
                              remaining < 0 ? 0 : remaining));
    xml.clear();
    return false;
  }
  xml.resize(count);
  if (!file->ReadBytes(xml.data(), count)) {
    logger().WriteLine("CWorkspaceReduceObject::Load: text is truncated");
    // The text was already resized, so it is emptied to leave no half-read content.
    xml.clear();
    return false;
  }
  return true;
}

bool CWorkspaceReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  // A longer text would lose its upper bits in the cast to the 32-bit count.
  if (file == nullptr || xml.size() > UINT32_MAX) return false;
  const uint32_t count = static_cast<uint32_t>(xml.size());
  return file->PutUInt32(count) && file->WriteBytes(xml.data(), count);
}

}  // namespace zvk::reduce
