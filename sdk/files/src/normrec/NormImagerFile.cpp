// A norm table seen as a one-frame recording.

#include "zvk/files/NormImagerFile.h"

#include <cstring>

#include "zvk/Ascii.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "imager/SingleStream.h"

namespace zvk::file {

namespace {

// The element type handed out as the stream's data type, and the bit depth reported in the source
// information.
struct STableKind {
  EDataType type;
  int32_t adBits;
};

// Indexed by CNormFile::GetType(): gain, offset, bad pixels.
constexpr STableKind kKinds[] = {{Flt32, 32}, {Int16, 15}, {UInt8, 8}};

bool HasNormExtension(const std::string& path) {
  const std::string extension = path::GetExtension(path);
  return ascii_case_equals(extension, ".sco") || ascii_case_equals(extension, ".scg") ||
         ascii_case_equals(extension, ".sbp");
}

}  // namespace

bool CNormImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CNormImagerFile::CanOpen;
  return imagerFileFactory()->Register<CNormImagerFile>("Norm", extra);
}

// The extension is tested first, so files with other names are turned down without being loaded. A
// candidate is loaded in full into a local table, which is dropped again; Open loads it anew.
bool CNormImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (fs == nullptr || !HasNormExtension(path)) return false;
  CNormFile table;
  return table.Load(fs, path) && table.GetType() <= CNormFile::kBadPixels;
}

const char* CNormImagerFile::GetName() { return "Norm"; }
std::string CNormImagerFile::GetFilename(int) { return m_path; }

bool CNormImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  // The type is checked before it indexes kKinds. A table that loaded but has another type is
  // destroyed, so a failed Open does not keep it.
  if (fs == nullptr || !m_table.Load(fs, path) || m_table.GetType() > CNormFile::kBadPixels) {
    m_table.Destroy();
    return false;
  }
  m_width = m_table.xPixels();
  m_height = m_table.yPixels();
  m_dataType = kKinds[m_table.GetType()].type;
  m_path = path;
  return true;
}

uint16_t CNormImagerFile::streamOffset() { return m_streamOffset; }
void CNormImagerFile::setStreamOffset(uint16_t offset) { m_streamOffset = offset; }
// Drops the table but not the path, size or data type, which keep their last values until another
// Open succeeds.
void CNormImagerFile::Close() { m_table.Destroy(); }
// The recording is its own single stream, so the index is ignored.
IImagerFileStream* CNormImagerFile::stream(uint16_t) { return this; }

EDataType CNormImagerFile::dataType() { return m_dataType; }
unsigned CNormImagerFile::width() { return m_width; }
unsigned CNormImagerFile::height() { return m_height; }
unsigned CNormImagerFile::numFrames() { return 1; }

// Gives true even when there is no source record to fill. Default() runs first so that it cannot
// undo the values set after it.
bool CNormImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  std::shared_ptr<reduce::CSourceInfoReduceObject> info = records.GetSourceInfoForStream(m_streamOffset, true);
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!info) return true;
  info->Default();
  const uint8_t type = m_table.GetType();
  if (type <= CNormFile::kBadPixels) info->adBits = kKinds[type].adBits;
  priv::DescribeSingleStream(*info, m_dataType, m_width, m_height);
  info->baseUnit = COUNTS;
  info->pixelType = pixelUInt16;
  return true;
}

// The time is that of the call, not of the table, so reading the same frame twice can give two
// different times.
void CNormImagerFile::RefreshFrameInfo(CReduceObjectArray& records) {
  std::shared_ptr<reduce::CFrameInfoReduceObject> info = records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!info) return;
  info->valid = true;
  info->preset = 0;
  info->frame = 0;
  info->time = CDateTime::Now();
  info->extra.Clear();
}

// The elements behind the untyped pointer are those kKinds names for the same table type, which is
// why the copies below can size them by `m_dataType`.
const void* CNormImagerFile::TableData() {
  switch (m_table.GetType()) {
    case CNormFile::kGain:
      return m_table.GetGains();
    case CNormFile::kOffset:
      return m_table.GetOffsets();
    case CNormFile::kBadPixels:
      return m_table.GetBadPixels().flags;
    default:
      return nullptr;
  }
}

bool CNormImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  preset = 0;
  if (frame != 0) return false;
  RefreshFrameInfo(records);
  return true;
}

// The frame record is refreshed before the destination is checked, so a refused destination still
// leaves it updated.
bool CNormImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  preset = 0;
  if (frame != 0) return false;
  RefreshFrameInfo(records);
  const auto* table = static_cast<const uint8_t*>(TableData());
  const size_t rowBytes = size_t{m_width} * DataTypeWidth(m_dataType);
  if (table == nullptr || dst.data == nullptr || dst.type != m_dataType || dst.depth != 1 || dst.width != m_width ||
      dst.height != m_height || dst.rowStride < rowBytes)
    return false;
  for (uint32_t y = 0; y < m_height; ++y) {
    // Table rows are packed while destination rows may be padded, so the copy goes row by row. An
    // Int16 table 320 wide advances 640 bytes per row in the source and `rowStride` in the
    // destination.
    std::memcpy(static_cast<uint8_t*>(dst.data) + y * dst.rowStride, table + y * rowBytes, rowBytes);
  }
  return true;
}

// Copies the packed table in one piece and touches no records. The buffer's size cannot be checked
// here: the caller must supply width * height elements, which is 307200 bytes for a 320 x 240 gain
// table.
bool CNormImagerFile::GetFrame(void* buffer, unsigned frame) {
  const void* table = TableData();
  if (frame != 0 || table == nullptr || buffer == nullptr) return false;
  std::memcpy(buffer, table, size_t{m_width} * m_height * DataTypeWidth(m_dataType));
  return true;
}

}  // namespace zvk::file
