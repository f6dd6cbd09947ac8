// NUC table sets: their tables, the norm-table streams they are kept in, and the archive
// and loose-file forms.

#include "zvk/reduce/NucFile.h"

#include "NormTableIO.h"
#include "zvk/Ascii.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/NormFile.h"

#include <memory>
#include <utility>

namespace zvk {

namespace {

// Keeps up to three tables, gains, offsets and bad pixels, under one width, height and preset, and
// moves them to and from storage. Each table travels as a norm-table stream in the format of
// CNormFile. Saving writes the streams into memory, then zips the non-empty ones into a single
// archive. Loading takes either such an archive or loose files with a common base name, and both
// ways end in LoadTables, which accepts the set as a whole or empties all tables.
constexpr uint32_t kReadFlags = IFileSystem::kRead | IFileSystem::kOpenExisting;
constexpr uint32_t kReadWriteFlags =
    IFileSystem::kRead | IFileSystem::kWrite | IFileSystem::kCreateAlways;

constexpr const char* kGainMember = "gain.scg";
constexpr const char* kOffsetMember = "offset.sco";
constexpr const char* kBadPixelMember = "badPixel.sbp";

// The size and preset of the tables read so far; every further table must match.
struct SReadSize {
  bool any = false;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t preset = 0;

  // The first header fixes the size and later ones must repeat it. The preset is not compared: the
  // last table taken sets it, from the low byte of the subframe, so 0x0102 gives 2.
  bool Take(const CNormFile::SFileHeader& header) {
    if (any && (header.xPixels != width || header.yPixels != height)) return false;
    any = true;
    width = header.xPixels;
    height = header.yPixels;
    preset = static_cast<uint8_t>(header.subframe & 0xFF);
    return true;
  }
};

// Absent is tolerated, so a set may lack tables; Failed makes LoadTables drop the whole set.
enum class ETable { Absent, Read, Failed };

// Reads the header of `file`; a table of another type, or none, is absent.
ETable ReadTable(IFile* file, uint8_t type, uint32_t width, SReadSize& size, auto& table) {
  CNormFile::SFileHeader header;
  if (!file || !CNormFile::ReadHeader(file, header) || header.type != type) return ETable::Absent;
  const uint64_t n = uint64_t{header.xPixels} * header.yPixels;
  if (!size.Take(header) || !norm::Holds(file, n * width)) return ETable::Failed;
  table.resize(n);
  return norm::ReadElements(file, table.data(), n, width) ? ETable::Read : ETable::Failed;
}

}  // namespace

CNucFile::CNucFile(CNucFile&& other) noexcept { *this = std::move(other); }

CNucFile& CNucFile::operator=(CNucFile&& other) noexcept {
  if (this == &other) return *this;
  m_gains = std::exchange(other.m_gains, {});
  m_offsets = std::exchange(other.m_offsets, {});
  m_badPixelFlags = std::exchange(other.m_badPixelFlags, {});
  m_badPixelMap = std::exchange(other.m_badPixelMap, {});
  m_width = other.m_width;
  m_height = other.m_height;
  m_preset = other.m_preset;
  return *this;
}

void CNucFile::Destroy() {
  m_gains = {};
  m_offsets = {};
  m_badPixelFlags = {};
  m_badPixelMap = {};
  m_width = m_height = 0;
  m_preset = 0;
}

void CNucFile::Create(uint16_t width, uint16_t height, uint8_t preset, bool init, bool withGains,
                      bool withOffsets, bool withBadPixels) {
  m_width = width;
  m_height = height;
  m_preset = preset;
  const size_t n = numPixels();
  auto size = [n, init](auto& table, bool wanted, auto fill) {
    if (!wanted) {
      table = {};
      return;
    }
    // Without init the contents are whatever resize leaves, old values included, so the caller has
    // to fill every table, the map too.
    table.resize(n);
    if (init) std::fill(table.begin(), table.end(), fill);
  };
  size(m_gains, withGains, 1.0f);
  size(m_offsets, withOffsets, int16_t{0});
  size(m_badPixelFlags, withBadPixels, uint8_t{0});
  size(m_badPixelMap, withBadPixels, uint32_t{0});
  if (withBadPixels && init) {
    for (size_t i = 0; i < n; ++i) m_badPixelMap[i] = static_cast<uint32_t>(i);
  }
}

bool CNucFile::SaveTables(IFile* gainFile, IFile* offsetFile, IFile* badPixelFile) const {
  // A missing stream or a missing table is skipped and counts as success. Save relies on this: the
  // stream of a missing table stays empty and AddUnlessEmpty leaves it out.
  if (gainFile && gains() &&
      !CNormFile::SaveGainTable(gainFile, m_width, m_height, m_preset, gains()))
    return false;
  if (offsetFile && offsets() &&
      !CNormFile::SaveOffsetTable(offsetFile, m_width, m_height, m_preset, offsets()))
    return false;
  if (badPixelFile && badPixelFlags() && badPixelMap() &&
      !CNormFile::SaveBadPixelTable(badPixelFile, m_width, m_height, m_preset, badPixelFlags(),
                                    badPixelMap()))
    return false;
  return true;
}

bool CNucFile::LoadTables(IFile* gainFile, IFile* offsetFile, IFile* badPixelFile) {
  m_gains = {};
  m_offsets = {};
  m_badPixelFlags = {};
  m_badPixelMap = {};
  SReadSize size;
  // Consumers index every present table by one width x height, so tables of different
  // sizes in one set are refused rather than mixed.
  auto fail = [this] {
    m_gains = {};
    m_offsets = {};
    m_badPixelFlags = {};
    m_badPixelMap = {};
    return false;
  };
  // The size and preset reach the members only once every table has passed, and stay as they were
  // when no table was read.
  auto commit = [this, &size] {
    if (size.any) {
      m_width = size.width;
      m_height = size.height;
      m_preset = size.preset;
    }
    return true;
  };
  if (ReadTable(gainFile, CNormFile::kGain, 4, size, m_gains) == ETable::Failed ||
      ReadTable(offsetFile, CNormFile::kOffset, 2, size, m_offsets) == ETable::Failed)
    return fail();
  // Without a bad-pixel stream, one of the other two is enough; with no stream at all the load
  // fails.
  if (!badPixelFile) return (gainFile || offsetFile) ? commit() : fail();

  CNormFile::SFileHeader header;
  if (!CNormFile::ReadHeader(badPixelFile, header) || header.type != CNormFile::kBadPixels)
    return commit();
  const uint64_t n = uint64_t{header.xPixels} * header.yPixels;
  // The version decides how much follows the header: 320 x 256 pixels need 81920 bytes of flags,
  // and with a map of 4 bytes per pixel 409600 in all.
  const bool withMap = header.version >= 2;
  if (!size.Take(header) || !norm::Holds(badPixelFile, n * (withMap ? 5 : 1))) return fail();
  m_badPixelFlags.resize(n);
  m_badPixelMap.resize(n);
  if (!norm::ReadElements(badPixelFile, m_badPixelFlags.data(), n, 1)) return fail();
  if (withMap && !norm::ReadElements(badPixelFile, m_badPixelMap.data(), n, 4)) return fail();
  if (!withMap || !norm::MapIsValid(m_badPixelMap.data(), n)) {
    CNormFile::SetupBPSubs(m_badPixelFlags.data(), m_badPixelMap.data(), header.xPixels,
                           header.yPixels);
  }
  return commit();
}

bool CNucFile::Load(IFile* file) {
  if (!file) return false;
  CMemFile members[3];
  {
    norm::CArchiveReader archive(unzOpen(file, false));
    if (!archive.get()) return false;
    // The order has to be that of the parameters of LoadTables. A missing member leaves its stream
    // empty and passes as absent; a corrupt one fails the load.
    const char* names[3] = {kGainMember, kOffsetMember, kBadPixelMember};
    for (int i = 0; i < 3; ++i) {
      if (norm::ExtractMember(archive.get(), names[i], members[i]) == norm::EMember::Corrupt)
        return false;
    }
  }
  return LoadTables(&members[0], &members[1], &members[2]);
}

bool CNucFile::Load(IFileSystem* fs, const std::string& path) {
  if (!fs) return false;
  std::string base = path;
  const bool named = ascii_case_ends_with(path, ".scg") || ascii_case_ends_with(path, ".sco") ||
                     ascii_case_ends_with(path, ".sbp");
  // The extension is tested before the file itself, so set.SCG opens set.scg, set.sco and set.sbp,
  // of which one is enough. Any other path is read as an archive if the file exists, else it
  // serves as the base name.
  if (named) {
    base.resize(path.size() - 4);
  } else if (fs->IsFile(path)) {
    std::unique_ptr<IFile> file = fs->OpenFile(path, kReadFlags);
    if (!file) return false;
    const bool ok = Load(file.get());
    file->Close();
    return ok;
  }
  std::unique_ptr<IFile> files[3];
  const char* extensions[3] = {".scg", ".sco", ".sbp"};
  for (int i = 0; i < 3; ++i) files[i] = fs->OpenFile(base + extensions[i], kReadFlags);
  if (!files[0] && !files[1] && !files[2]) return false;
  const bool ok = LoadTables(files[0].get(), files[1].get(), files[2].get());
  for (auto& file : files) {
    if (file) file->Close();
  }
  return ok;
}

bool CNucFile::Save(IFile* file) const {
  if (!file) return false;
  CMemFile members[3];
  if (!SaveTables(&members[0], &members[1], &members[2])) return false;
  // The stream gets its first byte in Close, so a failure in any earlier step leaves it untouched.
  norm::CArchiveWriter archive(file);
  return archive.IsOpen() && archive.AddUnlessEmpty(kGainMember, members[0]) &&
         archive.AddUnlessEmpty(kOffsetMember, members[1]) &&
         archive.AddUnlessEmpty(kBadPixelMember, members[2]) && archive.Close();
}

bool CNucFile::Save(IFileSystem* fs, const std::string& path) const {
  return norm::SaveStaged(fs, path, kReadWriteFlags, [this](IFile* file) { return Save(file); });
}

}  // namespace zvk
