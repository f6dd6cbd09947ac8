#pragma once
// What the SFMOV sources share: the file-set patterns, element sizes, the number readers of
// header values and the rule that keeps side-file names inside the movie's folder.

#include <cstdint>
#include <string>

#include "zvk/IFileSystem.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/TagArray.h"

namespace zvk::file::sfmov {

/// Movie files that belong to a "-PS<n>"/"-SF<n>" set.
inline constexpr const char* kSetPattern = "*-PS?.sfmov|*-SF?.sfmov|*-PS?.sfimg|*-SF?.sfimg";
/// The same for movies only, as the file-set lister expands them.
inline constexpr const char* kMovieSetPattern = "*-PS?.sfmov|*-SF?.sfmov";
/// Largest frame accepted, in bytes: frames are read with one 32-bit read.
inline constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 30;

/// Bytes per element as movies store them (1 for every code without a width of its own).
inline uint32_t ElementBytes(EDataType type) { return DataTypeWidth(type); }

/// The leading decimal integer of `text` (white space skipped, optional sign), as the
/// standard conversion reads it; false when the text holds no number. Values beyond 64
/// bits saturate.
bool ParseLong(const std::string& text, int64_t& value);
/// The leading real number of `text`; false when there is none.
bool ParseDouble(const std::string& text, double& value);

/// `name` when it may be joined to the movie's folder: not empty, not starting with a
/// separator (either slash) or a drive ("C:"), without a ".." element; "" otherwise.
std::string InsideName(const std::string& name);
/// `name` joined to `directory` when `InsideName` accepts it, else "".
std::string SideFilePath(const std::string& directory, const std::string& name);

/// Renames `from` to `to` on `fs`: refused when `to` exists; the local file system renames,
/// any other copies and removes the source (undoing the copy when that fails).
bool MoveOnFileSystem(IFileSystem* fs, const std::string& from, const std::string& to);

/// Sets the keys of a factory calibration for preset `p` ("<key>_<p>"), in the order and
/// with the names the reader takes back.
void WriteFactoryKeys(CTagArray& tags, int p, const reduce::CBrackwellFactoryCalReduceObject& record);
void WriteFactoryKeys(CTagArray& tags, int p, const reduce::CLorvaneFactoryCalReduceObject& record);
void WriteFactoryKeys(CTagArray& tags, int p, const reduce::CCyanelFactoryCalReduceObject& record);

}  // namespace zvk::file::sfmov
