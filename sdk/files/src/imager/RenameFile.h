#pragma once
// Renaming a finished recording through the file system it was created on.

#include <string>

#include "zvk/IFileSystem.h"

namespace zvk::file::priv {

/// Moves `from` to `to` on `fs`, never over an existing file; a refusal or failure is
/// logged under `caller` and gives false.
bool RenameFile(IFileSystem* fs, const std::string& from, const std::string& to, const char* caller);

}  // namespace zvk::file::priv
