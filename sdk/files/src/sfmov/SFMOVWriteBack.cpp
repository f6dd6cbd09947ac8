// Records stored back into an opened SFMOV movie: correction tables, the field of view,
// the Kelo calibration and the document's settings, each written at once into the
// preset headers, include files and side files the movie already names or new ones
// beside it.

#include "SFMOVLayout.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/StagedFile.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using namespace zvk::reduce;

namespace {

// The name shared by every member of a "-PS"/"-SF" set: run-PS1.cal becomes run.cal.
std::string SharedSideName(const std::string& moviePath, const std::string& extension) {
  // The pattern matches a tail of eight characters, "-PS1" plus a four-character extension such as
  // ".cal". For run-PS1.sfmov and ".cal" the name becomes run-PS1.cal, loses eight characters and
  // ends as run.cal. The extension passed in must therefore be four characters long, dot included.
  const std::string name = path::ChangeExtension(moviePath, extension);
  const std::string pattern = Format("*-PS?{}|*-SF?{}", extension, extension);
  if (name.size() >= 8 && path::WildcardMatch(pattern, name)) return name.substr(0, name.size() - 8) + extension;
  return name;
}

// The two keys are written or removed as a pair, since GetReduceObjects takes a field of view only
// when both parse.
void SetOrRemoveFOV(CSAFFile& header, bool valid, const std::string& horizontal, const std::string& vertical) {
  if (valid) {
    header.SetTagValue("IHFOV", horizontal);
    header.SetTagValue("IVFOV", vertical);
  } else {
    header.RemoveTag("IHFOV");
    header.RemoveTag("IVFOV");
  }
}

}  // namespace

// These four types must match the dispatch in UpdateReduceObject; a type added to one needs its
// branch in the other.
bool CSFMOVImagerFile::CanUpdateReduceObject(SGuid typeId) {
  return typeId == CCorrectionReduceObject::classTypeID() || typeId == CFOVReduceObject::classTypeID() ||
         typeId == CKeloReduceObject::classTypeID() || typeId == CWorkspaceReduceObject::classTypeID();
}

bool CSFMOVImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  // Only an opened movie is updated: a created one writes its headers when it is closed.
  if (!record || m_fileSystem == nullptr || (m_writeMode & 0x10000) != 0) return false;
  // The type id picks the store method, which then checks the actual class with a dynamic_cast of
  // its own and returns false on a mismatch.
  const SGuid type = record->GetTypeID();
  if (type == CCorrectionReduceObject::classTypeID()) return StoreCorrection(*record);
  if (type == CFOVReduceObject::classTypeID()) return StoreFOV(*record);
  if (type == CKeloReduceObject::classTypeID()) return StoreKelo(*record);
  if (type == CWorkspaceReduceObject::classTypeID()) return StoreWorkspace(*record);
  return false;
}

// Changes the header of preset p through a callback and puts the movie file back in use. The
// header is loaded fresh from disk, so the callback sees the stored keys and not those in m_tags.
bool CSFMOVImagerFile::RewritePresetHeader(int p, const std::function<void(CSAFFile&)>& change) {
  CSAFFile header;
  if (m_presetPath[p].empty() || !header.Load(m_fileSystem, m_presetPath[p])) return false;
  change(header);
  // The open handle is let go before the save, because the save replaces the file it refers to.
  m_presetFile[p].reset();
  // The save replaces the file only once the new one is complete, frames included.
  const bool saved = header.Save(m_fileSystem, m_presetPath[p], true);
  // The file is opened again whether or not the save succeeded, so that a failed save still leaves
  // the preset readable.
  m_presetFile[p] = m_fileSystem->OpenFile(m_presetPath[p], 0x12);
  // A changed header can move the start of the frames. After a failed save the old position is
  // kept, as it still fits the old file.
  if (saved) m_dataStart[p] = header.GetDataPosition();
  return saved && m_presetFile[p] != nullptr;
}

// Tells whether an open preset below k uses the same include file. Callers walk the presets
// upwards and skip on true, so a file shared by presets 0, 1 and 2 is handled once, at 0.
bool CSFMOVImagerFile::IncludeShared(int k) {
  for (int j = 0; j < k; ++j) {
    if (m_presetFile[j] && !m_includeFile[j].empty() && path::IsSamePath(m_includeFile[j], m_includeFile[k]))
      return true;
  }
  return false;
}

// Checks the whole record before touching the disk, then writes the flagged tables, then names new
// ones in the header, and updates the member paths last.
bool CSFMOVImagerFile::StoreCorrection(IReduceObject& record) {
  auto* correction = dynamic_cast<CCorrectionReduceObject*>(&record);
  if (correction == nullptr) return false;
  const int p = correction->preset;
  // Bits outside the known tables are dropped, so a record carrying only unknown ones is refused
  // below.
  const uint8_t tables = correction->tables & CCorrectionReduceObject::TABLE_ALL;
  if (p >= kPresets || tables == 0 || !m_presetFile[p]) return false;
  // The product is formed in 64 bits, because even two 16-bit sizes can come close to the 32-bit
  // limit: 65535 x 65535 is 4294836225.
  const uint64_t pixels = uint64_t{correction->width} * correction->height;
  if (correction->width > 0xFFFF || correction->height > 0xFFFF) return false;
  const bool gains = (tables & CCorrectionReduceObject::TABLE_GAINS) != 0;
  const bool offsets = (tables & CCorrectionReduceObject::TABLE_OFFSETS) != 0;
  const bool badPixels = (tables & CCorrectionReduceObject::TABLE_BADPIXELS) != 0;
  // The save calls get bare pointers, so the arrays must hold a value for each pixel. Unflagged
  // tables may be shorter or empty.
  if ((gains && correction->gains.size() < pixels) || (offsets && correction->offsets.size() < pixels) ||
      (badPixels && (correction->badPixelFlags.size() < pixels || correction->badPixelMap.size() < pixels)))
    return false;

  // New tables go beside the preset's movie file; the header names them once written.
  struct STable {
    bool flagged;
    std::string* field;
    const char* extension;
    const char* key;
    std::string path;
  };
  STable list[] = {{gains, &m_gainFile[p], ".scg", "CGFile", {}},
                   {offsets, &m_offsetFile[p], ".sco", "COFile", {}},
                   {badPixels, &m_badPixelFile[p], ".sbp", "BPFile", {}}};
  // Stays true when every flagged table already has a path. The header then names them already,
  // and writing the tables is all there is to do.
  bool named = true;
  for (STable& table : list) {
    if (!table.flagged) continue;
    named = named && !table.field->empty();
    table.path = table.field->empty() ? path::ChangeExtension(m_presetPath[p], table.extension) : *table.field;
  }
  // Tables this update brings into being go again when the header cannot name them.
  std::vector<std::string> created;
  // Existence is checked before the first write, as afterwards new and old files could not be told
  // apart. Files that were there before are not removed on failure.
  for (const STable& table : list) {
    if (table.flagged && !m_fileSystem->FileExists(table.path)) created.push_back(table.path);
  }
  const auto fail = [&] {
    for (const std::string& file : created) m_fileSystem->RemoveFile(file);
    return false;
  };
  const auto w = static_cast<uint16_t>(correction->width);
  const auto h = static_cast<uint16_t>(correction->height);
  const auto index = static_cast<uint16_t>(p);
  // The save calls use fixed places in the list: 0 for gains, 1 for offsets, 2 for bad pixels.
  // Reordering the list means changing these indices as well.
  if (gains && !CNormFile::SaveGainTable(m_fileSystem, list[0].path, w, h, index, correction->gains.data()))
    return fail();
  if (offsets && !CNormFile::SaveOffsetTable(m_fileSystem, list[1].path, w, h, index, correction->offsets.data()))
    return fail();
  if (badPixels && !CNormFile::SaveBadPixelTable(m_fileSystem, list[2].path, w, h, index,
                                                 correction->badPixelFlags.data(), correction->badPixelMap.data()))
    return fail();
  if (named) return true;
  // The callback sets keys only for tables whose member path is still empty. That is why the
  // member paths are assigned after the rewrite and not before it.
  const bool rewritten = RewritePresetHeader(p, [&](CSAFFile& header) {
    for (const STable& table : list) {
      if (table.flagged && table.field->empty()) header.SetTagValue(table.key, path::GetFilename(table.path));
    }
  });
  if (!rewritten) return fail();
  for (STable& table : list) {
    if (table.flagged) *table.field = table.path;
  }
  return true;
}

bool CSFMOVImagerFile::StoreFOV(IReduceObject& record) {
  auto* fov = dynamic_cast<CFOVReduceObject*>(&record);
  if (fov == nullptr) return false;
  // The values are stored with four decimals, so 1.5 is written as 1.5000.
  const std::string horizontal = Format("{:0.4f}", fov->ihFov);
  const std::string vertical = Format("{:0.4f}", fov->ivFov);
  // The tags in memory change first, so that later lookups agree with the files updated below.
  if (fov->valid) {
    m_tags.SetTagValue("IHFOV", horizontal);
    m_tags.SetTagValue("IVFOV", vertical);
  } else {
    m_tags.RemoveTag("IHFOV");
    m_tags.RemoveTag("IVFOV");
  }
  for (int k = 0; k < kPresets; ++k) {
    if (!m_presetFile[k]) continue;
    // The keys go into the include file when the preset has one on disk, and into the preset's own
    // header otherwise.
    if (!m_includeFile[k].empty() && m_fileSystem->IsFile(m_includeFile[k])) {
      // An include shared with a lower preset was already rewritten in this loop.
      if (IncludeShared(k)) continue;
      CSAFFile include;
      if (!include.Load(m_fileSystem, m_includeFile[k])) return false;
      SetOrRemoveFOV(include, fov->valid, horizontal, vertical);
      // Unbound, the include is written aside and renamed over the old one.
      include.DropData();
      if (!include.Save(m_fileSystem, m_includeFile[k], false)) return false;
    } else if (!RewritePresetHeader(
                   k, [&](CSAFFile& header) { SetOrRemoveFOV(header, fov->valid, horizontal, vertical); })) {
      return false;
    }
  }
  return true;
}

bool CSFMOVImagerFile::StoreKelo(IReduceObject& record) {
  auto* kelo = dynamic_cast<CKeloReduceObject*>(&record);
  if (kelo == nullptr) return false;
  // An existing calibration file is written in place. Otherwise a new one is made under the name
  // the whole set shares.
  const std::string calPath = !m_calFilePath.empty() && m_fileSystem->IsFile(m_calFilePath)
                                  ? m_calFilePath
                                  : SharedSideName(m_path, ".cal");
  m_calFile = kelo->cal;
  if (!m_calFile.Save(m_fileSystem, calPath, 0)) return false;
  // The path is taken over only after the save succeeded, so that it names a file that was
  // written.
  m_calFilePath = calPath;
  for (int k = 0; k < kPresets; ++k) {
    if (!m_presetFile[k]) continue;
    // The calibration is referenced through an include file. A preset without a usable one first
    // gets the key for the shared include in its header, and its member path follows once that
    // header is stored.
    if (m_includeFile[k].empty() || !m_fileSystem->IsFile(m_includeFile[k])) {
      const std::string include = SharedSideName(m_path, ".inc");
      if (!RewritePresetHeader(k, [&](CSAFFile& header) { header.SetTagValue("Include", path::GetFilename(include)); }))
        return false;
      m_includeFile[k] = include;
    }
    // This test has to follow the assignment above, because it compares the path just set. When
    // three presets all receive run.inc, only the first of them updates it.
    if (IncludeShared(k)) continue;
    if (!m_calFile.UpdateInclude(m_fileSystem, m_includeFile[k], m_calFilePath)) return false;
  }
  return true;
}

bool CSFMOVImagerFile::StoreWorkspace(IReduceObject& record) {
  auto* workspace = dynamic_cast<CWorkspaceReduceObject*>(&record);
  if (workspace == nullptr) return false;
  // Written aside and renamed over the old settings, which a failed write leaves intact.
  CStagedFile staging;
  auto file = staging.Open(m_fileSystem, path::ChangeExtension(GetFilename(-1), ".qzrset"), 0x28);
  if (!file) return false;
  // A failed write throws the staged copy away; only a complete one reaches Commit.
  if (!file->WriteString(workspace->xml)) {
    staging.Discard(std::move(file));
    return false;
  }
  return staging.Commit(std::move(file));
}

// Undoes what the store methods wrote. For corrections and the Kelo calibration only the keys
// naming the files are removed, while the table and calibration files stay on disk.
bool CSFMOVImagerFile::RemoveReduceObject(uint16_t, SGuid typeId, int preset) {
  if (m_fileSystem == nullptr || (m_writeMode & 0x10000) != 0) return false;
  if (typeId == CCorrectionReduceObject::classTypeID()) {
    if (preset < 0 || preset >= kPresets) return false;
    CSAFFile header;
    if (m_presetPath[preset].empty() || !header.Load(m_fileSystem, m_presetPath[preset])) return false;
    bool removed = false;
    // RemoveTag stands left of the || so that it runs for every key, even after an earlier one was
    // found.
    for (const char* key : {"CGFile", "COFile", "BPFile"}) removed = header.RemoveTag(key) || removed;
    // This header is a trial copy that is not saved. If it held none of the keys, the movie file
    // is left alone instead of being rewritten for nothing.
    if (!removed) return true;
    return RewritePresetHeader(preset, [](CSAFFile& h) {
      for (const char* key : {"CGFile", "COFile", "BPFile"}) h.RemoveTag(key);
    });
  }
  if (typeId == CKeloReduceObject::classTypeID()) {
    for (int k = 0; k < kPresets; ++k) {
      if (!m_presetFile[k]) continue;
      // The key can stand in the include, in the preset header or in both, so both are searched.
      if (!m_includeFile[k].empty() && m_fileSystem->IsFile(m_includeFile[k])) {
        CSAFFile include;
        if (!include.Load(m_fileSystem, m_includeFile[k])) return false;
        // The include is saved only if the key was in it. A second preset sharing the file finds
        // the key gone and writes nothing.
        if (include.RemoveTag("CaFile")) {
          include.DropData();
          if (!include.Save(m_fileSystem, m_includeFile[k], false)) return false;
        }
      }
      CSAFFile header;
      if (!header.Load(m_fileSystem, m_presetPath[k])) return false;
      // The rewrite replaces the whole movie file, frames included, so it is done only when the
      // header holds the key.
      if (header.GetTagValue("CaFile") &&
          !RewritePresetHeader(k, [](CSAFFile& h) { h.RemoveTag("CaFile"); }))
        return false;
    }
    return true;
  }
  if (typeId == CWorkspaceReduceObject::classTypeID()) {
    // The result of the removal is not passed on, so a movie without stored settings also reports
    // success.
    m_fileSystem->RemoveFile(path::ChangeExtension(GetFilename(-1), ".qzrset"));
    return true;
  }
  return false;
}

}  // namespace zvk::file
