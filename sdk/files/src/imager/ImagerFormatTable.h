#pragma once
// The compiled-in formats: the one-time registration in recognition order and the raw
// format, which opens only on request.

#include <memory>
#include <string>

#include "zvk/files/ImagerFile.h"

namespace zvk::file::priv {

/// Registers every built-in format with `imagerFileFactory()` once; later calls, and calls
/// made by the formats' own `Register()` while registering, return at once. Other threads
/// wait until registration is complete. The result is the last format's `Register` result.
bool LoadDLLs();

/// A raw-frame recording opened from frames and their ".info" side file; empty when the
/// raw format cannot open them.
std::shared_ptr<IImagerFile> OpenRawFormat(IFileSystem* fs, const std::string& path,
                                           const std::string& infoPath);
std::shared_ptr<IImagerFile> OpenRawFormat(std::unique_ptr<IFile>&& frames, std::unique_ptr<IFile>&& info);

}  // namespace zvk::file::priv
