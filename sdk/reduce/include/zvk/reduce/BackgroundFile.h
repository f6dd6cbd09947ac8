#pragma once
/// \file
/// Background image files (".bgimg"): a SAF header ("KeyWrd" "IMG", size and element
/// type) followed by the raw little-endian pixels, corrected on reading by the bad-pixel,
/// gain and offset tables the header names.

#include <memory>
#include <string>

namespace zvk {

class IFileSystem;
class ITypedBuffer;

/// Reads a background image file and corrects it in place (element types 0 to 9) with the
/// tables its header or its include file names; names are taken relative to the file's
/// folder, and a name that is absolute or climbs out with ".." counts as absent. False for
/// a file that is not a readable image file or whose data section is shorter than the
/// image; `width` and `height` may then already hold the header's values.
bool ImportBGFile(IFileSystem* fs, std::string path, unsigned short& width, unsigned short& height,
                  std::shared_ptr<ITypedBuffer>& image);
/// Writes a background image file of `width` x `height` elements (the image must hold
/// exactly that many), replacing `path` only once complete. False when a write fails.
bool ExportBGFile(IFileSystem* fs, std::string path, unsigned short width, unsigned short height,
                  std::shared_ptr<ITypedBuffer> image);

namespace kelo_detail {
/// Whether a file name from a tag may be joined to its folder: not empty, not absolute
/// and without a ".." item.
bool IsContainedName(const std::string& name);
}  // namespace kelo_detail

}  // namespace zvk
