// Norm table files: header layout, the object form, the caller-buffer forms and the
// bad-pixel replacement map.

#include "zvk/reduce/NormFile.h"

#include "NormTableIO.h"
#include "zvk/DateTime.h"
#include "zvk/Format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

namespace zvk {

// Reads and writes tables of gains, offsets or bad pixels behind a small binary header, and
// computes which pixel can stand in for a bad one. A CNormFile holds one table, chosen by the type
// in m_header; the static functions make the same transfers on caller buffers. The path forms open
// or stage a stream and pass it to the stream forms, which handle the header first and then the
// elements. SetupBPSubs supplies the replacement map when a file has none or has one that fails
// its check. Values are copied as raw bytes, so the host byte order has to equal the stored one.
static_assert(std::endian::native == std::endian::little, "norm tables are stored little-endian");

const CNormFile::SBadPixelInfo CNormFile::NULL_BPINFO{};

namespace {

constexpr uint32_t kReadFlags = IFileSystem::kRead | IFileSystem::kOpenExisting | 0x200;
constexpr uint32_t kWriteFlags = IFileSystem::kWrite | IFileSystem::kCreateAlways;

// The 0 for an unknown type doubles as the validity test: New, Load and the path form of Save
// refuse a type whose width is 0.
uint32_t ElementWidth(uint8_t type) {
  switch (type) {
    case CNormFile::kGain: return 4;
    case CNormFile::kOffset: return 2;
    case CNormFile::kBadPixels: return 1;
    default: return 0;
  }
}

// One test decides two things that have to change together: whether the header has its second part
// and whether a bad-pixel table is followed by a stored map.
bool HasLongHeader(uint8_t version) { return version >= 2; }

void StampNow(char (&stamp)[CNormFile::kTimeStampSize]) {
  const CDateTime now = CDateTime::Now().ToLocalTime();
  // With dayInYear() 45 at 09:07:03 and 12 ms this gives 045:09:07:03.0012; the milliseconds are
  // padded to four digits.
  const std::string text = Format("{:03d}:{:02d}:{:02d}:{:02d}.{:04d}", now.dayInYear(), now.hour(),
                                  now.minute(), now.second(), now.millisecond());
  std::memset(stamp, 0, sizeof stamp);
  std::memcpy(stamp, text.data(), std::min<size_t>(text.size(), sizeof stamp - 1));
}

template <class F>
bool SaveStaged(IFileSystem* fs, const std::string& path, F&& save) {
  return norm::SaveStaged(fs, path, kWriteFlags, std::forward<F>(save));
}

template <class F>
bool LoadFrom(IFileSystem* fs, const std::string& path, F&& load) {
  if (!fs) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kReadFlags);
  if (!file) return false;
  const bool ok = load(file.get());
  file->Close();
  return ok;
}

// The header of a caller-buffer load, checked against the size asked for.
bool ReadMatchingHeader(IFile* file, uint8_t type, uint16_t width, uint16_t height,
                        CNormFile::SFileHeader& header) {
  // The width must match exactly because rows are stored back to back, but a taller table will do:
  // a request for 640 x 480 accepts a 640 x 512 file. On success the stream stands at the first
  // element.
  return file && CNormFile::ReadHeader(file, header) && header.type == type &&
         header.xPixels == width && header.yPixels >= height;
}

// The map of a bad-pixel table after its flags: read (version 2 and above) or built, and
// rebuilt when an entry lies outside the table.
bool ReadOrBuildMap(IFile* file, uint8_t version, const uint8_t* flags, uint32_t* map,
                    uint16_t width, uint16_t height) {
  // n counts the pixels asked for, so with width 4 and height 2 an entry of 9 is out of range and
  // the map is rebuilt from the flags. A map that cannot be read in full is an error instead.
  const uint64_t n = uint64_t{width} * height;
  if (HasLongHeader(version)) {
    if (!norm::ReadElements(file, map, n, 4)) return false;
    if (norm::MapIsValid(map, n)) return true;
  }
  CNormFile::SetupBPSubs(flags, map, width, height);
  return true;
}

}  // namespace

// ---- Header ---------------------------------------------------------------------------

bool CNormFile::ReadHeader(IFile* file, SFileHeader& header) {
  if (!file) return false;
  uint8_t head[kShortHeaderSize];
  if (!file->ReadBytes(head, sizeof head)) return false;
  // Work on a copy, so that a short read leaves the caller's header as it was. For a version below
  // 2 the fields of the second part keep the values the caller passed in.
  SFileHeader read = header;
  read.version = head[0];
  read.type = head[1];
  // The stored fields lie without padding at fixed offsets, so they are copied one by one;
  // WriteHeader uses the same offsets and the two have to change together.
  std::memcpy(&read.xPixels, head + 2, 2);
  std::memcpy(&read.yPixels, head + 4, 2);
  std::memcpy(&read.subframe, head + 6, 2);
  std::memcpy(read.timeStamp, head + 8, kTimeStampSize);
  if (HasLongHeader(read.version)) {
    uint8_t tail[kLongHeaderSize - kShortHeaderSize];
    if (!file->ReadBytes(tail, sizeof tail)) return false;
    read.calType = tail[0];
    read.reserved[0] = tail[1];
    read.reserved[1] = tail[2];
    std::memcpy(&read.numAvg, tail + 3, 2);
    std::memcpy(&read.bpTol, tail + 5, 4);
    std::memcpy(read.reservedBlocks, tail + 9, sizeof read.reservedBlocks);
  }
  header = read;
  return true;
}

bool CNormFile::WriteHeader(IFile* file, const SFileHeader& header) {
  if (!file) return false;
  uint8_t bytes[kLongHeaderSize] = {};
  bytes[0] = header.version;
  bytes[1] = header.type;
  std::memcpy(bytes + 2, &header.xPixels, 2);
  std::memcpy(bytes + 4, &header.yPixels, 2);
  std::memcpy(bytes + 6, &header.subframe, 2);
  std::memcpy(bytes + 8, header.timeStamp, kTimeStampSize);
  // For a version below 2 the file gets the short part only, and calType, numAvg and bpTol are not
  // stored.
  if (!HasLongHeader(header.version)) return file->WriteBytes(bytes, kShortHeaderSize);
  uint8_t* tail = bytes + kShortHeaderSize;
  tail[0] = header.calType;
  tail[1] = header.reserved[0];
  tail[2] = header.reserved[1];
  std::memcpy(tail + 3, &header.numAvg, 2);
  std::memcpy(tail + 5, &header.bpTol, 4);
  std::memcpy(tail + 9, header.reservedBlocks, sizeof header.reservedBlocks);
  return file->WriteBytes(bytes, kLongHeaderSize);
}

bool CNormFile::NewHeader(SFileHeader& header, uint8_t type, uint16_t width, uint16_t height,
                          uint16_t subframe) {
  // Starts from a default SFileHeader, whose version therefore decides the layout that the static
  // Save functions write.
  header = SFileHeader{};
  header.type = type;
  header.xPixels = width;
  header.yPixels = height;
  header.subframe = subframe;
  StampNow(header.timeStamp);
  header.calType = 3;
  header.numAvg = 10;
  header.bpTol = 0.5f;
  return true;
}

// ---- The object -----------------------------------------------------------------------

void CNormFile::Destroy() {
  m_gains = {};
  m_offsets = {};
  m_flags = {};
  m_map = {};
  // Only the type is reset; the other header fields keep their last values. GetGains and
  // GetOffsets test the type, so they return null from here on.
  m_header.type = kEmpty;
}

bool CNormFile::New(uint8_t type, uint16_t width, uint16_t height, uint16_t subframe,
                    uint8_t calType, uint16_t numAvg, float bpTol) {
  Destroy();
  if (ElementWidth(type) == 0) return false;
  SFileHeader header;
  NewHeader(header, type, width, height, subframe);
  header.calType = calType;
  header.numAvg = numAvg;
  header.bpTol = bpTol;
  m_header = header;
  const size_t n = size_t{width} * height;
  switch (type) {
    case kGain: m_gains.assign(n, 1.0f); break;
    case kOffset: m_offsets.assign(n, 0); break;
    default:
      m_flags.assign(n, 0);
      m_map.resize(n);
      for (size_t i = 0; i < n; ++i) m_map[i] = static_cast<uint32_t>(i);
      break;
  }
  return true;
}

bool CNormFile::Load(IFile* file) {
  if (!file) return false;
  Destroy();
  // m_header takes this local copy only after the elements are in, so a failed read leaves the
  // type at kEmpty. The exception is an unknown type, whose header is kept although the load
  // fails.
  SFileHeader header = m_header;
  if (!ReadHeader(file, header)) return false;
  const uint32_t width = ElementWidth(header.type);
  if (width == 0) {
    m_header = header;
    return false;
  }
  const uint64_t n = uint64_t{header.xPixels} * header.yPixels;
  const bool withMap = header.type == kBadPixels && HasLongHeader(header.version);
  // The map counts towards the size only when the file stores one: a 640 x 512 bad-pixel table of
  // version 2 needs 327680 bytes of flags and 1310720 of map, 1638400 in all.
  if (!norm::Holds(file, n * width + (withMap ? n * 4 : 0))) return false;
  bool ok = true;
  switch (header.type) {
    case kGain:
      m_gains.resize(n);
      ok = norm::ReadElements(file, m_gains.data(), n, 4);
      break;
    case kOffset:
      m_offsets.resize(n);
      ok = norm::ReadElements(file, m_offsets.data(), n, 2);
      break;
    default:
      m_flags.resize(n);
      m_map.resize(n);
      ok = norm::ReadElements(file, m_flags.data(), n, 1) &&
           ReadOrBuildMap(file, header.version, m_flags.data(), m_map.data(), header.xPixels,
                          header.yPixels);
      break;
  }
  if (!ok) {
    Destroy();
    return false;
  }
  m_header = header;
  return true;
}

bool CNormFile::Load(IFileSystem* fs, const std::string& path) {
  Destroy();
  return LoadFrom(fs, path, [this](IFile* file) { return Load(file); });
}

bool CNormFile::Save(IFile* file) const {
  if (!file || !WriteHeader(file, m_header)) return false;
  const uint64_t n = uint64_t{m_header.xPixels} * m_header.yPixels;
  // The size tests keep a header from standing before fewer elements than it declares. The header
  // is already written by then, so a stream passed in directly can end up with a header alone.
  switch (m_header.type) {
    case kGain: return m_gains.size() == n && norm::WriteElements(file, m_gains.data(), n, 4);
    case kOffset: return m_offsets.size() == n && norm::WriteElements(file, m_offsets.data(), n, 2);
    case kBadPixels:
      if (m_flags.size() != n || m_map.size() != n) return false;
      if (!norm::WriteElements(file, m_flags.data(), n, 1)) return false;
      return !HasLongHeader(m_header.version) || norm::WriteElements(file, m_map.data(), n, 4);
    default: return false;
  }
}

bool CNormFile::Save(IFileSystem* fs, const std::string& path) const {
  if (ElementWidth(m_header.type) == 0) return false;
  return SaveStaged(fs, path, [this](IFile* file) { return Save(file); });
}

float* CNormFile::GetGains() { return m_header.type == kGain ? m_gains.data() : nullptr; }

int16_t* CNormFile::GetOffsets() { return m_header.type == kOffset ? m_offsets.data() : nullptr; }

// The pointers lead straight into m_flags and m_map, so New, Load and Destroy end their use. After
// changing flags through them, call SetupBPSubs() to bring the map into line.
CNormFile::SBadPixelInfo CNormFile::GetBadPixels() {
  if (m_header.type != kBadPixels) return NULL_BPINFO;
  return {m_flags.data(), m_map.data()};
}

bool CNormFile::SetupBPSubs() {
  if (m_header.type != kBadPixels) return false;
  SetupBPSubs(m_flags.data(), m_map.data(), m_header.xPixels, m_header.yPixels);
  return true;
}

// ---- Tables in caller buffers -----------------------------------------------------------

bool CNormFile::LoadGainTable(IFile* file, uint16_t width, uint16_t height, float* gains) {
  SFileHeader header;
  return ReadMatchingHeader(file, kGain, width, height, header) &&
         norm::ReadElements(file, gains, uint64_t{width} * height, 4);
}

bool CNormFile::LoadOffsetTable(IFile* file, uint16_t width, uint16_t height, int16_t* offsets) {
  SFileHeader header;
  return ReadMatchingHeader(file, kOffset, width, height, header) &&
         norm::ReadElements(file, offsets, uint64_t{width} * height, 2);
}

bool CNormFile::LoadBadPixelTable(IFile* file, uint16_t width, uint16_t height, uint8_t* flags,
                                  uint32_t* map) {
  SFileHeader header;
  if (!ReadMatchingHeader(file, kBadPixels, width, height, header)) return false;
  if (!norm::ReadElements(file, flags, uint64_t{width} * height, 1)) return false;
  // The flags of rows beyond those asked for come before the map.
  const int64_t extraRows = int64_t{header.yPixels} - height;
  if (extraRows > 0 && file->Seek(extraRows * width, 2) < 0) return false;
  return ReadOrBuildMap(file, header.version, flags, map, width, height);
}

bool CNormFile::SaveGainTable(IFile* file, uint16_t width, uint16_t height, uint16_t subframe,
                              const float* gains) {
  SFileHeader header;
  NewHeader(header, kGain, width, height, subframe);
  return WriteHeader(file, header) && norm::WriteElements(file, gains, uint64_t{width} * height, 4);
}

bool CNormFile::SaveOffsetTable(IFile* file, uint16_t width, uint16_t height, uint16_t subframe,
                                const int16_t* offsets) {
  SFileHeader header;
  NewHeader(header, kOffset, width, height, subframe);
  return WriteHeader(file, header) &&
         norm::WriteElements(file, offsets, uint64_t{width} * height, 2);
}

bool CNormFile::SaveBadPixelTable(IFile* file, uint16_t width, uint16_t height,
                                  uint16_t subframe, const uint8_t* flags, const uint32_t* map) {
  SFileHeader header;
  NewHeader(header, kBadPixels, width, height, subframe);
  const uint64_t n = uint64_t{width} * height;
  // The map is written without a look at the version, so the default version of SFileHeader has to
  // be 2 or above for ReadOrBuildMap to read it back.
  return WriteHeader(file, header) && norm::WriteElements(file, flags, n, 1) &&
         norm::WriteElements(file, map, n, 4);
}

bool CNormFile::LoadGainTable(IFileSystem* fs, const std::string& path, uint16_t width,
                              uint16_t height, float* gains) {
  return LoadFrom(fs, path, [&](IFile* f) { return LoadGainTable(f, width, height, gains); });
}

bool CNormFile::LoadOffsetTable(IFileSystem* fs, const std::string& path, uint16_t width,
                                uint16_t height, int16_t* offsets) {
  return LoadFrom(fs, path, [&](IFile* f) { return LoadOffsetTable(f, width, height, offsets); });
}

bool CNormFile::LoadBadPixelTable(IFileSystem* fs, const std::string& path, uint16_t width,
                                  uint16_t height, uint8_t* flags, uint32_t* map) {
  return LoadFrom(fs, path,
                  [&](IFile* f) { return LoadBadPixelTable(f, width, height, flags, map); });
}

bool CNormFile::SaveGainTable(IFileSystem* fs, const std::string& path, uint16_t width,
                              uint16_t height, uint16_t subframe, const float* gains) {
  return SaveStaged(fs, path,
                    [&](IFile* f) { return SaveGainTable(f, width, height, subframe, gains); });
}

bool CNormFile::SaveOffsetTable(IFileSystem* fs, const std::string& path, uint16_t width,
                                uint16_t height, uint16_t subframe, const int16_t* offsets) {
  return SaveStaged(fs, path,
                    [&](IFile* f) { return SaveOffsetTable(f, width, height, subframe, offsets); });
}

bool CNormFile::SaveBadPixelTable(IFileSystem* fs, const std::string& path, uint16_t width,
                                  uint16_t height, uint16_t subframe, const uint8_t* flags,
                                  const uint32_t* map) {
  return SaveStaged(fs, path, [&](IFile* f) {
    return SaveBadPixelTable(f, width, height, subframe, flags, map);
  });
}

// ---- Replacement map ------------------------------------------------------------------

namespace {

// The first pixel flagged 0 on the ring of radius `r` around (x, y), walked clockwise from
// beside its top-left corner; ring cells on the table's outer border never serve.
bool FindOnRing(const uint8_t* flags, int w, int h, int x, int y, int r, uint32_t& found) {
  // The border test comes first because it also keeps u and v inside the table when the ring
  // reaches past an edge. Any nonzero flag, not just 1, rules a cell out.
  auto usable = [&](int u, int v) {
    if (u <= 0 || u >= w - 1 || v <= 0 || v >= h - 1) return false;
    if (flags[size_t(v) * w + u] != 0) return false;
    found = static_cast<uint32_t>(size_t(v) * w + u);
    return true;
  };
  // Each of the four runs covers 2r cells and starts just past the corner where the one before
  // ended, so every ring cell is tried once: 16 cells for r = 2, with the top-left corner last.
  for (int u = x - r + 1; u <= x + r; ++u)
    if (usable(u, y - r)) return true;
  for (int v = y - r + 1; v <= y + r; ++v)
    if (usable(x + r, v)) return true;
  for (int u = x + r - 1; u >= x - r; --u)
    if (usable(u, y + r)) return true;
  for (int v = y + r - 1; v >= y - r; --v)
    if (usable(x - r, v)) return true;
  return false;
}

// Tries above, left, below and right before the diagonals and, unlike the rings, accepts pixels on
// the table's border. In a 3 x 3 table with only the centre flagged, the first step gives (1, 0),
// so map entry 4 becomes 1.
bool FindNeighbour(const uint8_t* flags, int w, int h, int x, int y, uint32_t& found) {
  static constexpr int kSteps[8][2] = {{0, -1}, {-1, 0}, {0, 1},  {1, 0},
                                       {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& step : kSteps) {
    const int u = x + step[0];
    const int v = y + step[1];
    if (u < 0 || u >= w || v < 0 || v >= h) continue;
    const size_t i = size_t(v) * w + u;
    if (flags[i] == 0) {
      found = static_cast<uint32_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

void CNormFile::SetupBPSubs(const uint8_t* flags, uint32_t* map, uint16_t width,
                            uint16_t height) {
  // The product is taken as size_t because uint16_t operands would be promoted to int, which 65535
  // x 65535 = 4294836225 overflows; the largest index still fits uint32_t.
  const size_t n = size_t{width} * height;
  // Starting from the identity means that a pixel that needs no source, or finds none within
  // radius 20, refers to itself.
  for (size_t i = 0; i < n; ++i) map[i] = static_cast<uint32_t>(i);
  if (n == 0) return;
  const int w = width;
  const int h = height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      // Only flag 1 gets a source; a pixel with another nonzero flag keeps its own index but does
      // not serve others either.
      if (flags[i] != 1) continue;
      uint32_t source = 0;
      bool found = FindNeighbour(flags, w, h, x, y, source);
      // FindNeighbour has covered radius 1, so the rings start at 2 and the nearest one wins. A
      // source is always flagged 0, so one lookup in the map is enough and entries never chain.
      for (int r = 2; !found && r <= 20; ++r) found = FindOnRing(flags, w, h, x, y, r, source);
      if (found) map[i] = source;
    }
  }
}

}  // namespace zvk
