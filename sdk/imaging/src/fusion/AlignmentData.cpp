// Where the alignment's file may be written: beside what the user opened, never elsewhere.

#include <filesystem>
#include <string>

#include "zvk/imaging/FusionRenderer.h"

namespace zvk::ir {

std::string AlignmentFilePath(const std::string& recordingPath, const std::string& packagePath) {
  namespace fs = std::filesystem;
  const fs::path opened = fs::path(packagePath.empty() ? recordingPath : packagePath).lexically_normal();
  const fs::path folder = opened.parent_path();
  const fs::path name = opened.filename();
  // The folder must be a real place, not one that the name itself walked to.
  if (folder.empty() || !folder.is_absolute() || name.empty() || name == "." || name == "..") return {};
  const fs::path stem = name.stem();
  if (stem.empty() || stem == "." || stem == "..") return {};
  fs::path result = folder / (stem.string() + "-align.json");
  if (result.parent_path() != folder) return {};
  return result.string();
}

}  // namespace zvk::ir
