// Default behaviour of a recording: no flags, one stream, no stream form of Open or
// Create, no stored records to update, and the generic extraction unless the format does
// its own.

#include "zvk/files/ImagerFile.h"

namespace zvk::file {

unsigned IImagerFile::GetFlags() { return 0; }
bool IImagerFile::Open(std::unique_ptr<IFile>&&, unsigned) { return false; }
IFile* IImagerFile::file() { return nullptr; }
std::unique_ptr<IFile> IImagerFile::ReleaseFile() { return {}; }
bool IImagerFile::closeFailed() { return false; }
uint16_t IImagerFile::numStreams() { return 1; }
bool IImagerFile::GetReduceObjects(CReduceObjectArray&) { return false; }
bool IImagerFile::Create(IFileSystem*, const std::string&, CReduceObjectArray&, unsigned) { return false; }
bool IImagerFile::Create(std::unique_ptr<IFile>&&, CReduceObjectArray&, unsigned) { return false; }
bool IImagerFile::ChangeName(const std::string&, bool) { return false; }
bool IImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject>) { return false; }
bool IImagerFile::CanUpdateReduceObject(SGuid) { return false; }
bool IImagerFile::RemoveReduceObject(uint16_t, SGuid, int) { return false; }

bool IImagerFile::Extract(IFileSystem* fs, std::string path, SExtractOptions& options) {
  // A format that extracts itself overrides the forms it supports; the rest refuse here
  // rather than loop back into the format through the static form.
  if ((GetFlags() & kFileOwnExtraction) != 0) return false;
  return Extract(this, fs, std::move(path), options);
}

bool IImagerFile::Extract(IFile* file, SExtractOptions& options) {
  if ((GetFlags() & kFileOwnExtraction) != 0) return false;
  return Extract(this, file, options);
}

}  // namespace zvk::file
