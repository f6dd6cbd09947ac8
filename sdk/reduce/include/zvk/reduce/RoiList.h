#pragma once
/// \file
/// `CRoiList`: the ordered ROIs of one image or recording. Entry 0 is always the
/// whole-image ROI "Image" (type 100) and is never removed. The list keeps every ROI's
/// scaled shape and bitmask in step with its image size, remembers the active ROI, names
/// and colours new ROIs, and reads and writes ROI list files ("roiList" XML, and the older
/// binary "SROI" form). One thread at a time; no lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/reduce/Roi.h"

namespace zvk {
class CXMLFile;
class IFile;
}  // namespace zvk

namespace zvk::reduce {

class CPalette;

class CRoiList {
 public:
  using TList = std::vector<TRoiPtr>;
  using iterator = TList::iterator;
  using const_iterator = TList::const_iterator;

  /// A list holding only the whole-image ROI, image size 0 x 0.
  CRoiList();

  iterator begin() { return m_rois.begin(); }
  iterator end() { return m_rois.end(); }
  const_iterator begin() const { return m_rois.begin(); }
  const_iterator end() const { return m_rois.end(); }
  /// Number of entries, entry 0 included.
  size_t size() const { return m_rois.size(); }
  /// The entry at `index`, or empty when out of range.
  TRoiPtr at(uint32_t index) const;
  /// Unchecked.
  const TRoiPtr& operator[](size_t index) const { return m_rois[index]; }
  /// The active entry, or empty when the active index is out of range.
  TRoiPtr activeRoi() const;
  TRoiPtr imageRoi() const;
  /// Index of the entry holding this very object, or -1.
  int32_t IndexOf(const TRoiPtr& roi) const;
  uint32_t activeRoiIndex() const { return m_activeRoiIndex; }
  uint32_t imageWidth() const { return m_imageWidth; }
  uint32_t imageHeight() const { return m_imageHeight; }

  /// Takes the ROI's points as expressed in the current image, gives it a bitmask at the
  /// list's size, rasterises and appends it. A null ROI is ignored.
  void add(const TRoiPtr& roi);
  /// Removes the entry at `position` (never entry 0); returns the position.
  iterator erase(iterator position);
  void remove(const TRoiPtr& roi);
  /// Drops every entry but entry 0; the whole image becomes active.
  void removeAll();
  /// Activates the ROI, or the whole image when it is not in the list.
  void setActiveRoi(const TRoiPtr& roi);
  /// Sets the image size, gives every ROI a bitmask of that size and rescales.
  void SetImageSize(uint16_t width, uint16_t height);
  /// Recomputes every ROI's scaled shape from its definition and redraws it. A ROI whose
  /// own image size has a 0 extent is taken as defined on the list's image.
  void Rescale();

  /// False when another entry has exactly this name (case-sensitive).
  bool CanRenameRoi(const TRoiPtr& roi, const std::string& name) const;
  /// The type's name pattern with the number, such as "Rectangle 3".
  static std::string MakeName(ERoiType type, int number);
  /// The first MakeName(type, 1, 2, ...) that no entry has.
  std::string NewName(ERoiType type) const;
  /// Creates, names, colours (with a palette) and adds a ROI; returns it.
  TRoiPtr AddNewRoi(ERoiType type, const std::vector<SPointF>& points, const CPalette* palette);

  /// The least-used slot of the palette's ROI colours (first 16), or -1 without any.
  int32_t NextPaletteIndex(const CPalette* palette) const;
  /// Gives the ROI the next palette slot and its colour (red without palette colours).
  void NextRoiColor(const TRoiPtr& roi, const CPalette* palette) const;
  /// Recolours every palette-coloured ROI from the palette.
  void ApplyRoiPalette(const CPalette* palette);

  /// Index that selects every ROI in the savers.
  static constexpr uint32_t kAllRois = 0xFFFFFFFFu;

  /// Inserts the "roiList" element (all ROIs, or the one at `index`) at the document's
  /// cursor. False for a failed insertion.
  bool SaveXml(CXMLFile& xml, uint32_t index) const;
  /// The element as a whole XML document written to the open stream.
  bool SaveXml(IFile* file, uint32_t index) const;
  bool Save(IFile* file, uint32_t index) const;
  /// Writes the XML file at `path` on the local file system; the old file is replaced only
  /// once the new one is complete.
  bool Save(const std::string& path, uint32_t index) const;
  /// Adds the ROIs of the "roiList" element at the cursor; false when it is not one.
  bool LoadXml(CXMLFile& xml);
  /// Parses the stream as XML and reads its first "roiList" element.
  bool LoadXml(IFile* file);
  /// Adds the ROIs of an "SROI" stream (versions 0.0 to 1.5) from its position. False,
  /// with the list unchanged, for a bad signature or version, more than 256 ROIs, or a
  /// stream that ends early.
  bool LoadBinary(IFile* file);
  /// Writes version 1.5, the inverse of LoadBinary; false when a write fails.
  bool SaveBinary(IFile* file) const;
  /// LoadBinary for a stream starting "SROI", LoadXml otherwise.
  bool Load(IFile* file);
  bool Load(const std::string& path);

 private:
  void AppendLoaded(const TRoiPtr& roi, size_t previousSize);

  uint32_t m_imageWidth = 0;
  uint32_t m_imageHeight = 0;
  TList m_rois;
  uint32_t m_activeRoiIndex = 0;
};

}  // namespace zvk::reduce
