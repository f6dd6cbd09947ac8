// Calibration packs: a Kelo calibration and up to eight NUC sets in one zip archive.

#include "zvk/reduce/CalPack.h"

#include "norm/NormTableIO.h"
#include "zvk/Format.h"
#include "zvk/MemFile.h"

#include <array>
#include <memory>
#include <string>

namespace zvk {

namespace {

// Moves a calibration and its norm-table sets between memory and one zip archive. Loading accepts
// either a bare calibration file or an archive, and the flags m_hasCal and m_hasNuc decide what
// the accessors hand out and what saving writes. A preset's number exists in the archive only in
// its member names, so loading and saving both set it from the loop index. The path overloads open
// or stage a file and pass it to the IFile overloads, which do the work.
constexpr uint32_t kReadFlags = IFileSystem::kRead | IFileSystem::kOpenExisting;
constexpr uint32_t kWriteFlags = IFileSystem::kWrite | IFileSystem::kCreateAlways;
constexpr const char* kCalMember = "cal.cal";
// The order is that of the LoadTables and SaveTables arguments: the table index picks both the
// extension and the buffer, so the two must change together.
constexpr const char* kExtensions[3] = {"scg", "sco", "sbp"};

// Preset 2 with table 1 gives "ps2.sco"; table must be 0 to 2.
std::string PresetMember(unsigned preset, int table) {
  return Format("ps{}.{}", preset, kExtensions[table]);
}

// Extracts the three norm-table members of `preset` (each left empty when missing).
bool ExtractPreset(void* archive, unsigned preset, CMemFile (&tables)[3]) {
  for (int t = 0; t < 3; ++t) {
    const std::string name = PresetMember(preset, t);
    // A missing member is no error, since a preset may have fewer than three tables; a corrupt one
    // ends the whole load.
    if (norm::ExtractMember(archive, name.c_str(), tables[t]) == norm::EMember::Corrupt)
      return false;
  }
  return true;
}

}  // namespace

// The pointer refers to a member of the pack, so it is valid only while the pack lives. Asking
// with create set marks the calibration as present, and Save will then write it.
CKeloFile* CCalPack::cal(bool create) {
  if (create) m_hasCal = true;
  return m_hasCal ? &m_cal : nullptr;
}

CNucFile* CCalPack::nuc(uint8_t preset, bool create) {
  if (preset >= kNumPresets) return nullptr;
  if (create) m_hasNuc[preset] = true;
  return m_hasNuc[preset] ? &m_nuc[preset] : nullptr;
}

// Looks only for member names and extracts nothing, so true does not promise that Load succeeds.
// One known member is enough, because a pack may hold just a calibration or just one table.
bool CCalPack::IsCalPack(IFileSystem* fs, const std::string& path) {
  if (!fs) return false;
  norm::CArchiveReader archive(unzOpen(fs, path));
  if (!archive.get()) return false;
  if (unzFileExists(archive.get(), kCalMember)) return true;
  for (unsigned k = 0; k < kNumPresets; ++k) {
    for (int t = 0; t < 3; ++t) {
      if (unzFileExists(archive.get(), PresetMember(k, t).c_str())) return true;
    }
  }
  return false;
}

bool CCalPack::Load(IFile* file) {
  if (!file) return false;
  // The old contents are dropped before the file is examined, so a failed load does not bring them
  // back.
  m_hasCal = false;
  m_hasNuc.fill(false);
  for (CNucFile& set : m_nuc) set.Destroy();
  if (CKeloFile::IsKeloFile(file)) {
    m_hasCal = m_cal.Load(file, 0);
    return m_hasCal;
  }
  norm::CArchiveReader archive(unzOpen(file, false));
  if (!archive.get()) return false;
  {
    CMemFile calMember;
    if (norm::ExtractMember(archive.get(), kCalMember, calMember) == norm::EMember::Corrupt)
      return false;
    // An empty member counts as a missing one, matching Save, which leaves empty members out.
    if (calMember.size() > 0) {
      if (!m_cal.Load(&calMember, 0)) return false;
      m_hasCal = true;
    }
  }
  // One preset's members at a time, so that memory holds at most three inflated members.
  for (unsigned k = 0; k < kNumPresets; ++k) {
    CMemFile tables[3];
    if (!ExtractPreset(archive.get(), k, tables)) return false;
    if (tables[0].size() == 0 && tables[1].size() == 0 && tables[2].size() == 0) continue;
    if (!m_nuc[k].LoadTables(&tables[0], &tables[1], &tables[2])) return false;
    m_nuc[k].setPreset(static_cast<uint8_t>(k));
    m_hasNuc[k] = true;
  }
  return true;
}

bool CCalPack::Load(IFileSystem* fs, const std::string& path) {
  if (!fs) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kReadFlags);
  if (!file) return false;
  const bool ok = Load(file.get());
  file->Close();
  return ok;
}

// The calibration and every table are serialised to memory before the archive writer is created,
// so a part that cannot be saved fails before any archive output begins.
bool CCalPack::Save(IFile* file) {
  if (!file) return false;
  CMemFile calMember;
  if (m_hasCal && !m_cal.Save(&calMember, 0)) return false;
  std::array<std::array<CMemFile, 3>, kNumPresets> tables;
  for (unsigned k = 0; k < kNumPresets; ++k) {
    if (!m_hasNuc[k]) continue;
    m_nuc[k].setPreset(static_cast<uint8_t>(k));
    if (!m_nuc[k].SaveTables(&tables[k][0], &tables[k][1], &tables[k][2])) return false;
  }
  norm::CArchiveWriter archive(file);
  if (!archive.IsOpen() || !archive.AddUnlessEmpty(kCalMember, calMember)) return false;
  for (unsigned k = 0; k < kNumPresets; ++k) {
    for (int t = 0; t < 3; ++t) {
      if (!archive.AddUnlessEmpty(PresetMember(k, t).c_str(), tables[k][t])) return false;
    }
  }
  // The result of closing is the result of the save: success is reported only once the archive has
  // been finished.
  return archive.Close();
}

bool CCalPack::Save(IFileSystem* fs, const std::string& path) {
  return norm::SaveStaged(fs, path, kWriteFlags, [this](IFile* file) { return Save(file); });
}

}  // namespace zvk
