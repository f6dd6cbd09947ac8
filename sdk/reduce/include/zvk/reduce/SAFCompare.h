#pragma once
/// \file
/// Whole-file comparison and data copying of SAF files, and an exercise that checks that
/// header edits, in-place saving and saving under a new name keep the data section intact.

#include <string>
#include <vector>

namespace zvk {

/// Comparison results.
enum ESafCompare : int { SafCompareError = 0, SafCompareMatch = 1, SafCompareDiffer = 2 };

/// Comparison flags: data sections, tags, and tag differences that do not count.
constexpr unsigned kSafCompareData = 1;
constexpr unsigned kSafCompareTags = 2;
constexpr unsigned kSafCompareTagsInformative = 4;

/// Compares two SAF files of the local file system and appends what differs to `out`
/// (never cleared). Flags 0 means data and tags. A tag difference makes the result 2
/// unless `kSafCompareTagsInformative` is set. 0 when a header or file cannot be read.
int safCompare(const std::string& first, const std::string& second, unsigned flags, std::vector<std::string>& out);

/// Copies the data section of `source` over the data section of `target` (local files).
/// False when a header cannot be loaded, a file cannot be opened or a write fails.
bool copyData(const std::string& source, const std::string& target);

/// Runs the exercise in `folder` (created when missing), logging every message to
/// "safTest.log" there; true when every case passed.
bool safTest(const std::string& folder);
/// The same, appending the messages to `out`.
bool safTest(const std::string& folder, std::vector<std::string>& out);

}  // namespace zvk
