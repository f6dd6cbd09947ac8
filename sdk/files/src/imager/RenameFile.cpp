// Renames go through the creating file system (a local move, elsewhere a copy and a
// removal) and never replace a file that is already there.

#include "imager/RenameFile.h"

#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"

namespace zvk::file::priv {

bool RenameFile(IFileSystem* fs, const std::string& from, const std::string& to, const char* caller) {
  if (fs == nullptr) return false;
  if (fs->FileExists(to)) {
    logger().WriteLine(Format("{}: {} exists; {} keeps its name", caller, to, from));
    return false;
  }
  const bool ok = fs == fileSystem() ? fileSystem()->Move(from, to) : fs->Copy(from, to, false) && fs->RemoveFile(from);
  if (!ok) logger().WriteLine(Format("{}: {} could not be renamed to {}", caller, from, to));
  return ok;
}

}  // namespace zvk::file::priv
