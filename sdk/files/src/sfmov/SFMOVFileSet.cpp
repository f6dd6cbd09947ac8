// An SFMOV recording as a group of files: the file set the registry lists, the names the
// open movie reports, renaming and closing.

#include "SFMOVLayout.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace zvk::file {

// Appends to `files` without clearing it: each movie, then its include file, then the side files
// that exist. On false the list keeps what was added so far, including the file that failed to
// load.
bool CSFMOVImagerFile::GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                                  unsigned openFlags) {
  if (fs == nullptr) return false;
  std::vector<std::string> candidates;
  // The last 7 characters are one preset digit and ".sfmov", so "run-PS2.sfmov" yields
  // "run-PS0.sfmov", "run-PS1.sfmov" and so on. The length test keeps the subtraction from
  // wrapping.
  if ((openFlags & kOpenPresetSet) != 0 && path::WildcardMatch(sfmov::kMovieSetPattern, path) && path.size() >= 7) {
    for (int n = 0; n < kPresets; ++n) {
      std::string candidate = path.substr(0, path.size() - 7) + Format("{}.sfmov", n);
      if (fs->FileExists(candidate)) candidates.push_back(std::move(candidate));
    }
  } else {
    // Existence is not tested for a single path; a missing file fails at the header load below.
    candidates.push_back(path);
  }
  const std::string directory = path::GetDirectory(path);
  CSAFFile header;
  CSAFFile include;
  for (const std::string& candidate : candidates) {
    files.push_back(candidate);
    if (!header.Load(fs, candidate)) return false;
    if (const auto name = header.GetTagValue("Include")) {
      // A name that would leave the folder counts as absent.
      const std::string includePath = sfmov::SideFilePath(directory, std::string(*name));
      if (!includePath.empty()) {
        if (!include.Load(fs, includePath)) return false;
        files.push_back(includePath);
      }
    }
    for (const char* key : {"BPFile", "CGFile", "COFile", "REFile", "CAFile", "MSKFile"}) {
      const auto fromInclude = include.GetTagValue(key);
      const auto fromHeader = header.GetTagValue(key);
      // A key in the include file wins over the header's, even with an empty value.
      const std::string value = fromInclude ? std::string(*fromInclude) : fromHeader ? std::string(*fromHeader) : "";
      const std::string sidePath = sfmov::SideFilePath(directory, value);
      // A missing side file is skipped, while a missing include file fails the call. Nothing
      // removes duplicates: a table named by two presets is listed twice.
      if (!sidePath.empty() && fs->FileExists(sidePath)) files.push_back(sidePath);
    }
  }
  return true;
}

// Preset numbers give that preset's movie, -1 and -2 the recording as a whole, and other indexes
// an empty string.
std::string CSFMOVImagerFile::GetFilename(int index) {
  if (index >= 0 && index < kPresets) return m_presetPath[index];
  if (index != -1 && index != -2) return {};
  if (m_fileSet && path::WildcardMatch(sfmov::kSetPattern, m_path)) {
    const std::string extension = path::GetExtension(m_path);
    // The extension counts its dot, so the extra 1 drops the preset digit: "run-PS0.sfmov" becomes
    // "run-PSX.sfmov".
    return m_path.substr(0, m_path.size() - extension.size() - 1) + "X" + extension;
  }
  return m_path;
}

// Only records the new names; the files move in Close(). Until then m_path already has the new
// name while m_presetPath keeps the old ones.
bool CSFMOVImagerFile::ChangeName(const std::string& base, bool asImage) {
  const std::string extension = asImage ? ".sfimg" : ".sfmov";
  m_path = base + extension;
  for (int p = 0; p < kPresets; ++p) {
    m_newPath[p] = base + (m_fileSet ? Format("-PS{}", p) : std::string()) + extension;
    m_renamePending[p] = true;
  }
  return true;
}

bool CSFMOVImagerFile::MoveFile(const std::string& from, const std::string& to) {
  return sfmov::MoveOnFileSystem(m_fileSystem, from, to);
}

// The order matters: tables move first so that their members hold the final names, a created movie
// is written back while its files are still open, and the movies are closed before they are
// renamed. Failure is reported through m_closeFailed.
void CSFMOVImagerFile::Close() {
  bool finished = true;
  std::string oldPath[kPresets];
  for (int p = 0; p < kPresets; ++p) {
    m_bigEndian[p] = false;
    oldPath[p] = m_presetPath[p];
    // Tables follow only a movie file that can take its new name; one that does not move
    // keeps its old name.
    if (m_presetFile[p] && m_renamePending[p] && m_fileSystem != nullptr && !m_fileSystem->FileExists(m_newPath[p])) {
      // The member changes only after a successful move, so it keeps naming the file that exists.
      const auto moveTable = [&](std::string& table, const char* extension) {
        const std::string target = path::ChangeExtension(m_newPath[p], extension);
        if (!table.empty() && MoveFile(table, target)) table = target;
      };
      moveTable(m_gainFile[p], ".scg");
      moveTable(m_offsetFile[p], ".sco");
      moveTable(m_badPixelFile[p], ".sbp");
    }
    // A created movie keeps no tables for presets that received no frame.
    if (!m_presetFile[p] && (m_writeMode & 0x10000) != 0) {
      for (std::string* table : {&m_gainFile[p], &m_offsetFile[p], &m_badPixelFile[p]}) {
        if (m_fileSystem != nullptr && !table->empty() && m_fileSystem->IsFile(*table)) m_fileSystem->RemoveFile(*table);
        table->clear();
      }
    }
    if (m_podOut[p]) {
      // The table is closed before it is renamed.
      m_podOut[p]->Close();
      m_podOut[p].reset();
      if (m_renamePending[p]) {
        const std::string target = path::ChangeExtension(m_newPath[p], ".pod");
        if (MoveFile(m_podPath[p], target)) m_podPath[p] = target;
      }
    }
  }
  if ((m_writeMode & 0x10000) != 0 && m_fileSystem != nullptr) {
    bool anyOpen = false;
    for (const auto& file : m_presetFile) anyOpen = anyOpen || file != nullptr;
    finished = WriteBackCreated(anyOpen);
  }
  for (int p = 0; p < kPresets; ++p) {
    const bool wasOpen = m_presetFile[p] != nullptr;
    if (wasOpen) {
      m_presetFile[p]->Close();
      // Asked after Close() and before the reset destroys the file; the && keeps an earlier
      // failure.
      finished = !m_presetFile[p]->flushFailed() && finished;
      m_presetFile[p].reset();
    }
    // The movie file keeps its old name when the move fails or its target exists.
    if (wasOpen && m_renamePending[p] && MoveFile(oldPath[p], m_newPath[p])) m_presetPath[p] = m_newPath[p];
    // Cleared whether or not the move worked, so a second Close() does not try again.
    m_renamePending[p] = false;
  }
  for (int p = 0; p < kPresets; ++p) {
    m_podOut[p].reset();
    m_pod[p].Destroy();
  }
  m_calFile.Destroy();
  m_tags = CTagArray();
  // Dropped only now, because the moves and removals above go through it.
  m_fileSystem = nullptr;
  m_podColumns.clear();
  m_podHeader.clear();
  for (int p = 0; p < kPresets; ++p) {
    m_gainFile[p].clear();
    m_offsetFile[p].clear();
    m_badPixelFile[p].clear();
    m_presetPath[p].clear();
    m_podPath[p].clear();
    m_includeFile[p].clear();
  }
  m_path.clear();
  m_calFilePath.clear();
  m_incFilePath.clear();
  m_maskPath.clear();
  m_abated = false;
  m_maskVersion = 0;
  if (m_maskFile) m_maskFile->Close();
  m_maskFile.reset();
  // Reset after both tests of the created flag, so closing again writes nothing back.
  m_writeMode = 0;
  // Covers the write-back and the flushes; a rename that failed does not count.
  m_closeFailed = !finished;
}

}  // namespace zvk::file
