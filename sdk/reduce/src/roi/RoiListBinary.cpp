// The older binary "SROI" form of ROI lists, versions 0.0 to 1.5: read for old files, and
// written (1.5) as the exact inverse of the reader.

#include <cstring>

#include "roi/RoiListLoad.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::reduce {

namespace {

constexpr size_t kNameBytes = 128;
constexpr uint32_t kMaxBinaryRois = 256;

struct SVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
  // Compares by major, then minor: 1.0 is at least 0.1, while 0.2 is not at least 1.0.
  bool atLeast(uint8_t ma, uint8_t mi) const { return major > ma || (major == ma && minor >= mi); }
};

// width and height serve as the image size of records before 1.4, which carry none of their own;
// the image colour fields hold file data from 1.5 on.
struct SHeader {
  SVersion version;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t imageColor = 0;
  int32_t imagePaletteIndex = 0;
  uint32_t count = 0;
};

bool Fail(const char* what) {
  logger().WriteLine(Format("ROI list: binary file {}", what));
  return false;
}

// Top-left, top-right, bottom-right, bottom-left of an axis-parallel box, compared exactly.
bool IsBox(const std::vector<SPointF>& p) {
  return p.size() >= 4 && p[0].x == p[3].x && p[0].y == p[1].y && p[1].x == p[2].x &&
         p[2].y == p[3].y;
}

// Square and Circle are not in this group, so their corners get no edge correction on reading or
// writing.
bool IsBoxType(ERoiType t) { return t == ERoiType::Rect || t == ERoiType::Ellipse; }

bool ReadPoints(IFile* f, const SVersion& v, std::vector<SPointF>& points) {
  if (v.major == 0) {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!f->GetInt32(top) || !f->GetInt32(left) || !f->GetInt32(bottom) || !f->GetInt32(right))
      return false;
    // Corners are put in the order IsBox tests, clockwise from the top left. These integer bounds
    // are held as read, without the shift by one that the 1.x points below get.
    points = {{double(left), double(top)}, {double(right), double(top)},
              {double(right), double(bottom)}, {double(left), double(bottom)}};
    return true;
  }
  uint32_t count = 0;
  if (!f->GetDWORD(count)) return false;
  // A count the rest of the stream cannot hold is corrupt; checking first bounds the
  // allocation by the file's size.
  if (uint64_t{count} * 16 > static_cast<uint64_t>(std::max<int64_t>(f->GetRemaining(), 0)))
    return false;
  points.resize(count);
  for (SPointF& p : points) {
    if (!f->GetDouble(p.x) || !f->GetDouble(p.y)) return false;
    p.x -= 1.0;
    p.y -= 1.0;
  }
  return true;
}

bool ReadIsotherm(IFile* f, const SVersion& v, SRoi& roi) {
  // reserved is read just to move the stream on; WriteRecord puts 0.0 in its place.
  double reserved = 0.0;
  uint32_t trackMode = 0;
  if (!f->GetDouble(reserved) || !f->GetDWORD(trackMode) || !f->GetBool(roi.useMin) ||
      !f->GetBool(roi.useMax) || !f->GetBYTE(roi.minColor) || !f->GetBYTE(roi.maxColor))
    return false;
  roi.trackMode = static_cast<EIsothermTrackMode>(trackMode);
  // Version 1.0 holds a single pair of limits, which is copied to each unit.
  if (!v.atLeast(1, 1)) {
    double lo = 0.0, hi = 0.0;
    if (!f->GetDouble(lo) || !f->GetDouble(hi)) return false;
    for (uint32_t u = 0; u < kIsothermUnitCount; ++u) roi.isothermMin[u] = lo, roi.isothermMax[u] = hi;
    return true;
  }
  for (uint32_t u = 0; u < kIsothermUnitCount; ++u)
    if (!f->GetDouble(roi.isothermMin[u]) || !f->GetDouble(roi.isothermMax[u])) return false;
  return true;
}

bool ReadRecord(IFile* f, const SHeader& h, SRoi& roi) {
  const SVersion& v = h.version;
  char name[kNameBytes];
  uint32_t namePos = 0, type = 0;
  if (!f->ReadBytes(name, kNameBytes) || !f->GetBool(roi.drawName) || !f->GetDWORD(namePos))
    return false;
  // strnlen is needed because a name that fills all 128 bytes has no terminating zero.
  roi.name.assign(name, strnlen(name, kNameBytes));
  roi.namePos = static_cast<ERoiNamePos>(namePos);
  // The header's size is the default; a record from 1.4 on replaces it with its own.
  roi.imageWidth = h.width, roi.imageHeight = h.height;
  if (v.atLeast(1, 4) && (!f->GetDWORD(roi.imageWidth) || !f->GetDWORD(roi.imageHeight))) return false;
  roi.scaledWidth = roi.imageWidth, roi.scaledHeight = roi.imageHeight;
  if (!ReadPoints(f, v, roi.points) || !f->GetDWORD(roi.color)) return false;
  if (v.atLeast(1, 5) && !f->GetInt32(roi.paletteIndex)) return false;
  if (!f->GetDWORD(type)) return false;
  roi.type = static_cast<ERoiType>(type);
  if (v.major == 1 && !f->GetBool(roi.useEmissivity)) return false;
  if (!f->GetDouble(roi.emissivity)) return false;
  if (v.atLeast(0, 1) && (!f->GetBool(roi.useDistance) || !f->GetDouble(roi.distance))) return false;
  if (v.major == 1 && !ReadIsotherm(f, v, roi)) return false;
  if (v.atLeast(1, 2) && (!f->GetDouble(roi.minValueScaled) || !f->GetDouble(roi.maxValueScaled)))
    return false;
  // Old writers stored boxes with their left and top edges one pixel out.
  if (IsBoxType(roi.type) && IsBox(roi.points)) {
    // The bottom right corner needs no change. In 1.5 a left edge held as 10 and a right edge held
    // as 20 are stored as 10 and 21, decode to 9 and 20, and become 10 and 20 here.
    roi.points[0].x += 1.0, roi.points[0].y += 1.0;
    roi.points[1].y += 1.0;
    roi.points[3].x += 1.0;
  }
  // The limits came from the file, so no unit is marked dirty; the XML writer leaves dirty units
  // out.
  for (bool& d : roi.dirty) d = false;
  roi.scaledPoints = roi.points;
  return true;
}

// Versions before 1.3 hold no image size, so the list's own is used. The count is checked here,
// before LoadBinary reserves room for it.
bool ReadHeader(IFile* f, uint32_t listWidth, uint32_t listHeight, SHeader& h) {
  char signature[4];
  if (!f->ReadBytes(signature, 4) || std::memcmp(signature, "SROI", 4) != 0)
    return Fail("has no \"SROI\" signature");
  if (!f->GetBYTE(h.version.major) || !f->GetBYTE(h.version.minor)) return Fail("is truncated");
  const SVersion& v = h.version;
  if (v.major > 1 || (v.major == 1 && v.minor > 5) || (v.major == 0 && v.minor > 2))
    return Fail(Format("version {}.{} is not supported", v.major, v.minor).c_str());
  h.width = listWidth, h.height = listHeight;
  if (v.atLeast(1, 3) && (!f->GetDWORD(h.width) || !f->GetDWORD(h.height))) return Fail("is truncated");
  if (v.atLeast(1, 5) && (!f->GetDWORD(h.imageColor) || !f->GetInt32(h.imagePaletteIndex)))
    return Fail("is truncated");
  if (!f->GetDWORD(h.count)) return Fail("is truncated");
  if (h.count > kMaxBinaryRois) return Fail("holds more than 256 ROIs");
  return true;
}

// Points as the reader expects them: one more than held, box corners with the reader's
// edge correction undone.
std::vector<SPointF> StoredPoints(const SRoi& roi) {
  std::vector<SPointF> out;
  out.reserve(roi.points.size());
  for (const SPointF& p : roi.points) out.push_back({p.x + 1.0, p.y + 1.0});
  if (IsBoxType(roi.type) && IsBox(roi.points)) {
    out[0].x -= 1.0, out[0].y -= 1.0;
    out[1].y -= 1.0;
    out[3].x -= 1.0;
  }
  return out;
}

bool WriteRecord(IFile* f, const SRoi& roi) {
  // Zero-filled, so shorter names are padded; longer ones are cut at 128 bytes.
  char name[kNameBytes] = {};
  std::memcpy(name, roi.name.data(), std::min(roi.name.size(), kNameBytes));
  const std::vector<SPointF> points = StoredPoints(roi);
  // Each && stops at the first failed write, after which ok stays false and the later groups are
  // skipped. Isotherm fields go out for every ROI type because the reader expects them in every
  // 1.x record.
  bool ok = f->WriteBytes(name, kNameBytes) && f->PutBool(roi.drawName) &&
            f->PutDWORD(static_cast<uint32_t>(roi.namePos)) && f->PutDWORD(roi.imageWidth) &&
            f->PutDWORD(roi.imageHeight) && f->PutDWORD(static_cast<uint32_t>(points.size()));
  for (size_t k = 0; ok && k < points.size(); ++k) ok = f->PutDouble(points[k].x) && f->PutDouble(points[k].y);
  ok = ok && f->PutDWORD(roi.color) && f->PutInt32(roi.paletteIndex) &&
       f->PutDWORD(static_cast<uint32_t>(roi.type)) && f->PutBool(roi.useEmissivity) &&
       f->PutDouble(roi.emissivity) && f->PutBool(roi.useDistance) && f->PutDouble(roi.distance) &&
       f->PutDouble(0.0) && f->PutDWORD(static_cast<uint32_t>(roi.trackMode)) &&
       f->PutBool(roi.useMin) && f->PutBool(roi.useMax) && f->PutBYTE(roi.minColor) &&
       f->PutBYTE(roi.maxColor);
  for (uint32_t u = 0; ok && u < kIsothermUnitCount; ++u)
    ok = f->PutDouble(roi.isothermMin[u]) && f->PutDouble(roi.isothermMax[u]);
  return ok && f->PutDouble(roi.minValueScaled) && f->PutDouble(roi.maxValueScaled);
}

}  // namespace

bool CRoiList::LoadBinary(IFile* file) {
  if (!file) return false;
  SHeader header;
  if (!ReadHeader(file, m_imageWidth, m_imageHeight, header)) return false;
  // Every record is read before the list changes, so a corrupt file leaves it as it was.
  std::vector<TRoiPtr> loaded;
  loaded.reserve(header.count);
  for (uint32_t i = 0; i < header.count; ++i) {
    auto roi = std::make_shared<SRoi>();
    if (!ReadRecord(file, header, *roi)) return Fail(Format("is truncated or corrupt in ROI {}", i + 1).c_str());
    loaded.push_back(std::move(roi));
  }
  // Files before 1.5 carry no image colour, so the list keeps its present one.
  if (header.version.atLeast(1, 5)) {
    m_rois[0]->color = header.imageColor;
    m_rois[0]->paletteIndex = header.imagePaletteIndex;
  }
  // Taken before anything is appended: AppendLoaded compares names with the ROIs below this size,
  // and the list grows during the loop.
  const size_t previous = size();
  for (size_t i = 0; i < loaded.size(); ++i) {
    const TRoiPtr& roi = loaded[i];
    // One unusable ROI is skipped and the rest still load; i + 1 keeps the numbering of the file.
    if (!roiload::PointsUsable(*roi, i + 1)) continue;
    roi->CreateBitmask(m_imageWidth, m_imageHeight);
    roi->UpdateBitmask();
    AppendLoaded(roi, previous);
  }
  // Until here scaledPoints are plain copies of the points; this maps them from each ROI's own
  // image size to the list's and updates the masks again.
  Rescale();
  return true;
}

bool CRoiList::SaveBinary(IFile* file) const {
  if (!file) return false;
  // Entry 0, the image, is not a record: its colour goes in the header. A list that is too long is
  // refused before the first byte is written.
  const uint32_t count = static_cast<uint32_t>(size() - 1);
  if (count > kMaxBinaryRois) return Fail("cannot hold more than 256 ROIs");
  const SRoi& image = *m_rois[0];
  bool ok = file->WriteBytes("SROI", 4) && file->PutBYTE(1) && file->PutBYTE(5) &&
            file->PutDWORD(m_imageWidth) && file->PutDWORD(m_imageHeight) &&
            file->PutDWORD(image.color) && file->PutInt32(image.paletteIndex) && file->PutDWORD(count);
  for (size_t i = 1; ok && i < size(); ++i) ok = WriteRecord(file, *m_rois[i]);
  if (!ok) return Fail("could not be written");
  return true;
}

}  // namespace zvk::reduce
