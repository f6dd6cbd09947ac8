/*
 * Keeps ROIs in order, with entry 0 standing for the whole image; erase, remove and removeAll
 * leave that entry alone, and other methods use it without a check. A ROI's points are in the
 * pixels of its own image size, from which Rescale derives scaledPoints in the list's size before
 * it updates the mask. SetImageSize therefore creates the masks first and then calls Rescale. The
 * active ROI is held as an index, with 0 as the fallback. Palette colours are picked by index
 * modulo the colour count, and a palette index of -1 keeps a ROI out of recolouring.
 */
#include "zvk/reduce/RoiList.h"

#include <algorithm>

#include "zvk/Format.h"
#include "zvk/reduce/Palette.h"

namespace zvk::reduce {

namespace {

constexpr uint32_t kMaxRoiColors = 16;
constexpr uint32_t kRed = 0x0000FF;

// Red goes in the lowest byte: r 1, g 2, b 3 gives 0x030201.
uint32_t Pack(SRGB c) { return c.r + 256u * c.g + 65536u * c.b; }

// The first 16 ROI colours of the palette; none without a palette or a "roi" list.
uint32_t RoiColors(const CPalette* palette, SRGB (&colors)[kMaxRoiColors]) {
  if (!palette) return 0;
  uint32_t count = kMaxRoiColors;
  if (!palette->GetSpecialPalette(cSP_ROI, colors, count)) return 0;
  return count;
}

}  // namespace

CRoiList::CRoiList() {
  auto image = std::make_shared<SRoi>();
  image->type = ERoiType::Image;
  image->name = "Image";
  image->color = 0x808080;
  image->paletteIndex = 0;
  m_rois.push_back(std::move(image));
}

TRoiPtr CRoiList::at(uint32_t index) const {
  return index < m_rois.size() ? m_rois[index] : TRoiPtr();
}

TRoiPtr CRoiList::activeRoi() const { return at(m_activeRoiIndex); }

TRoiPtr CRoiList::imageRoi() const { return at(0); }

int32_t CRoiList::IndexOf(const TRoiPtr& roi) const {
  for (size_t i = 0; i < m_rois.size(); ++i)
    if (m_rois[i] == roi) return static_cast<int32_t>(i);
  return -1;
}

void CRoiList::add(const TRoiPtr& roi) {
  if (!roi) return;
  // The ROI is marked as defined on the list's image, so Rescale copies its points unchanged until
  // the list's size differs from this one.
  roi->imageWidth = roi->scaledWidth = m_imageWidth;
  roi->imageHeight = roi->scaledHeight = m_imageHeight;
  roi->CreateBitmask(m_imageWidth, m_imageHeight);
  roi->UpdateBitmask();
  m_rois.push_back(roi);
}

CRoiList::iterator CRoiList::erase(iterator position) {
  if (position == m_rois.begin() || position == m_rois.end()) return position;
  const auto offset = position - m_rois.begin();
  m_rois.erase(position);
  // Four entries with index 3 active shrink to three, so the index would point past the end; the
  // image becomes active instead.
  if (m_activeRoiIndex == m_rois.size()) m_activeRoiIndex = 0;
  return m_rois.begin() + offset;
}

void CRoiList::remove(const TRoiPtr& roi) {
  const int32_t index = IndexOf(roi);
  // -1 is an unknown ROI and 0 the image; neither is removed.
  if (index <= 0) return;
  erase(m_rois.begin() + index);
}

void CRoiList::removeAll() {
  m_rois.resize(1);
  m_activeRoiIndex = 0;
}

void CRoiList::setActiveRoi(const TRoiPtr& roi) {
  const int32_t index = IndexOf(roi);
  m_activeRoiIndex = index < 0 ? 0 : static_cast<uint32_t>(index);
}

void CRoiList::SetImageSize(uint16_t width, uint16_t height) {
  m_imageWidth = width;
  m_imageHeight = height;
  for (const TRoiPtr& roi : m_rois) roi->CreateBitmask(width, height);
  Rescale();
}

void CRoiList::Rescale() {
  for (size_t i = 1; i < m_rois.size(); ++i) {
    SRoi& roi = *m_rois[i];
    // A ROI without a size of its own (0 read from a file) is taken as defined on the
    // list's image: dividing by 0 would turn its points into NaN.
    const uint32_t fromW = roi.imageWidth ? roi.imageWidth : m_imageWidth;
    const uint32_t fromH = roi.imageHeight ? roi.imageHeight : m_imageHeight;
    if (fromW == m_imageWidth && fromH == m_imageHeight) {
      roi.scaledPoints = roi.points;
    } else {
      roi.scaledPoints.resize(roi.points.size());
      for (size_t k = 0; k < roi.points.size(); ++k) {
        // Starts from the original points, so repeated size changes do not add up rounding errors.
        // x 100 on an image 320 wide becomes 200 on one 640 wide.
        const SPointF& p = roi.points[k];
        roi.scaledPoints[k] = {fromW ? p.x / fromW * m_imageWidth : p.x,
                               fromH ? p.y / fromH * m_imageHeight : p.y};
      }
    }
    roi.UpdateBitmask();
    roi.scaledWidth = roi.bitmaskWidth;
    roi.scaledHeight = roi.bitmaskHeight;
  }
}

// Names are compared over the whole list, image included. The ROI itself is left out, so it may
// keep its name; a null roi leaves out none.
bool CRoiList::CanRenameRoi(const TRoiPtr& roi, const std::string& name) const {
  return std::none_of(m_rois.begin(), m_rois.end(),
                      [&](const TRoiPtr& r) { return r != roi && r->name == name; });
}

std::string CRoiList::MakeName(ERoiType type, int number) {
  const char* pattern = "ROI {}";
  switch (type) {
    case ERoiType::Rect: pattern = "Rectangle {}"; break;
    case ERoiType::Ellipse: pattern = "Ellipse {}"; break;
    case ERoiType::Line: pattern = "Line {}"; break;
    case ERoiType::Cursor: pattern = "Cursor {}"; break;
    case ERoiType::MultiLine: pattern = "Multi Line {}"; break;
    case ERoiType::Polygon: pattern = "Polygon {}"; break;
    case ERoiType::Freehand: pattern = "Freehand {}"; break;
    case ERoiType::Isotherm: pattern = "Isotherm {}"; break;
    case ERoiType::MeasurementCursor: pattern = "Measurement Cursor {}"; break;
    case ERoiType::Square: pattern = "Square {}"; break;
    case ERoiType::Circle: pattern = "Circle {}"; break;
    case ERoiType::Crosshair: pattern = "Crosshair {}"; break;
    default: break;
  }
  return Format(pattern, number);
}

std::string CRoiList::NewName(ERoiType type) const {
  for (int number = 1;; ++number) {
    std::string name = MakeName(type, number);
    if (CanRenameRoi(nullptr, name)) return name;
  }
}

TRoiPtr CRoiList::AddNewRoi(ERoiType type, const std::vector<SPointF>& points,
                            const CPalette* palette) {
  TRoiPtr roi = CreateRoi(NewName(type), type, points);
  // The colour is chosen before add, so the new ROI, not yet in the list, does not count among the
  // uses of a colour.
  if (palette) NextRoiColor(roi, palette);
  add(roi);
  return roi;
}

// Picks the least used colour, and the lowest index on a tie, since min_element returns the first
// minimum. With three colours and indices 0, 1 and 4 in use, the counts are 1, 2, 0 and the answer
// is 2.
int32_t CRoiList::NextPaletteIndex(const CPalette* palette) const {
  SRGB colors[kMaxRoiColors];
  const uint32_t n = RoiColors(palette, colors);
  if (n == 0) return -1;
  if (n == 1) return 0;
  uint32_t uses[kMaxRoiColors] = {};
  for (const TRoiPtr& roi : m_rois)
    if (roi->type != ERoiType::Image && roi->paletteIndex >= 0) ++uses[roi->paletteIndex % n];
  return static_cast<int32_t>(std::min_element(uses, uses + n) - uses);
}

void CRoiList::NextRoiColor(const TRoiPtr& roi, const CPalette* palette) const {
  if (!roi) return;
  const int32_t p = NextPaletteIndex(palette);
  roi->paletteIndex = p;
  SRGB colors[kMaxRoiColors];
  const uint32_t n = RoiColors(palette, colors);
  roi->color = (p != -1 && n >= 1) ? Pack(colors[static_cast<uint32_t>(p) % n]) : kRed;
}

void CRoiList::ApplyRoiPalette(const CPalette* palette) {
  if (!palette) return;
  uint32_t imageColor = 0;
  if (m_rois[0]->paletteIndex != -1 && palette->GetSpecialColor(cSC_ImageROI, imageColor))
    m_rois[0]->color = imageColor;
  SRGB colors[kMaxRoiColors];
  const uint32_t n = RoiColors(palette, colors);
  if (n == 0) return;
  for (size_t i = 1; i < m_rois.size(); ++i)
    if (m_rois[i]->paletteIndex != -1)
      m_rois[i]->color = Pack(colors[static_cast<uint32_t>(m_rois[i]->paletteIndex) % n]);
}

}  // namespace zvk::reduce
