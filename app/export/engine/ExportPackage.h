#pragma once
/// \file
/// What a player package may hold of a recording's file set.

#include <string>
#include <vector>

namespace exportengine {

/// The members of `fileSet` (as a format lists them for `recording`) that a package may
/// copy: regular files, links included, whose canonical path lies in the recording's own
/// folder. Anything else (a path outside that folder, a folder, a device, a missing file)
/// is left out with a line in the process log, so that no listed path can carry another
/// file into the package. Empty when the recording itself is not among the members kept.
std::vector<std::string> PackageFileSet(const std::vector<std::string>& fileSet, const std::string& recording);

}  // namespace exportengine
