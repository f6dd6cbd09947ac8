// The extra records of a SEQ-VFF file: fusion, correction tables, field of view and Kelo
// calibration of the first record, and the workspace of the last record, stored or built
// from its measurement objects and fusion block.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SEQVFFLayout.h"
#include "zvk/Format.h"
#include "zvk/MemFile.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/WorkspaceReduceObject.h"
#include "SEQVFFMeasure.h"

namespace zvk::file {

using namespace vff;
using reduce::CCorrectionReduceObject;
using reduce::CFOVReduceObject;
using reduce::CFusionReduceObject;
using reduce::CKeloReduceObject;
using reduce::CWorkspaceReduceObject;

namespace {

// The most bytes of a block read whole into memory; larger claims are not this format's.
constexpr int64_t kMaxBlockRead = 64 << 20;

// Reads an entry from its start, at most `limit` bytes. The size comes from the file, so it is
// clamped before memory is taken, and a negative one becomes zero. The result has the length
// really read: an entry claiming 1000 bytes that yields 600 gives 600.
std::vector<uint8_t> ReadBlock(CVFFFile::CIndex* entry, int64_t limit) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::clamp<int64_t>(entry->dataSize, 0, limit)));
  entry->data.Seek(0, 1);
  const uint32_t got = entry->data.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  bytes.resize(got);
  return bytes;
}

// Loads the tables that are present and stops at the first that fails. The loaders get bare
// pointers, so the arrays of `c` must already be made for w by h pixels; FillExtraRecords calls
// Create for this.
bool LoadCorrection(CVFFFile::CIndex* gain, CVFFFile::CIndex* offset, CVFFFile::CIndex* bad,
                    CCorrectionReduceObject& c, uint32_t w, uint32_t h) {
  const uint16_t w16 = static_cast<uint16_t>(w), h16 = static_cast<uint16_t>(h);
  bool ok = true;
  if (gain != nullptr) ok = gain->data.Seek(0, 1) == 0 && CNormFile::LoadGainTable(&gain->data, w16, h16, c.gains.data());
  if (ok && offset != nullptr)
    ok = offset->data.Seek(0, 1) == 0 && CNormFile::LoadOffsetTable(&offset->data, w16, h16, c.offsets.data());
  if (ok && bad != nullptr)
    ok = bad->data.Seek(0, 1) == 0 &&
         CNormFile::LoadBadPixelTable(&bad->data, w16, h16, c.badPixelFlags.data(), c.badPixelMap.data());
  return ok;
}

// Byte 60 chooses the mode, and for the value 1 bytes 61 and 19 refine it: 1, 0 and 1 give
// Blending, while 1, 0 and 2 fit no case and fall back to Thermal.
const char* FusionMode(const uint8_t* f) {
  switch (f[60]) {
    case 2: return "PIP";
    case 3: return "KFX";
    case 1:
      if (f[61] == 7) return "Fusion";
      if (f[61] == 0 && f[19] == 1) return "Blending";
      if (f[61] == 0 && f[19] == 0) return "Visible";
      return "Thermal";
    default: return "Thermal";
  }
}

// Builds the node with new; the caller hands it to the tree through InsertChild.
CXMLFile::CNode* FusionNode(const uint8_t* f) {
  auto* node = new CXMLFile::CNode("kfxFusionOptions", {{"mode", FusionMode(f)},
                                                        {"blend", CFlt64::ToString(Get<float>(f, 24))},
                                                        {"hcfAlpha", CFlt64::ToString(Get<float>(f, 68))}});
  // One is added to bottom and right but not to top and left: a stored left of 0 and right of 319
  // come out as 0 and 320, so their difference is the width. The sum is an int, so 32767 does not
  // wrap.
  node->InsertChild(new CXMLFile::CNode("pip", {{"top", CInt32::ToString(Get<int16_t>(f, 12))},
                                                {"left", CInt32::ToString(Get<int16_t>(f, 8))},
                                                {"bottom", CInt32::ToString(Get<int16_t>(f, 14) + 1)},
                                                {"right", CInt32::ToString(Get<int16_t>(f, 10) + 1)}}),
                    false);
  // Byte 61 alone decides this, so the limits are also written in the PIP and KFX modes when it is
  // 7.
  if (f[61] == 7) {
    const int64_t level = Get<int32_t>(f, 52);
    // Half the span is an integer: level 1000 and span 101 give 50, so the limits are 950 and
    // 1050. With 64 bits, neither limit can overflow at the ends of the 32-bit range.
    const int64_t half = Get<uint32_t>(f, 56) / 2;
    auto* values = new CXMLFile::CNode("levelAndSpanValues",
                                       {{"scaledMin", CFlt64::ToString(0.0)}, {"scaledMax", CFlt64::ToString(1.0)}});
    values->InsertChild(new CXMLFile::CNode("levelAndSpanValue", {{"unit", "Counts"},
                                                                  {"min", Format("{}", level - half)},
                                                                  {"max", Format("{}", half + level)}}),
                        false);
    node->InsertChild(values, false);
  }
  return node;
}

}  // namespace

// Fills the records from the optional blocks of the first record; a missing block is no error.
// FillWorkspace later asks for the fusion record without creating one, so it relies on this method
// having run before it.
bool CSEQVFFImagerFile::FillExtraRecords(CReduceObjectArray& records) {
  if (!VFFOpen(0)) return false;
  if (m_fusionEntry != nullptr && m_fusionEntry->dataSize > 0) {
    // The record found before reading, else a new one; fusion records have no stream.
    auto fusion = records.GetObjectByTypeForStream<CFusionReduceObject>(0, 0, true);
    if (!fusion) return false;
    m_fusionEntry->data.Seek(0, 1);
    // The read is limited to the size of the block in the record, whatever length the entry
    // claims.
    m_fusionEntry->data.Read(fusion->block, static_cast<uint32_t>(std::min<int64_t>(m_fusionEntry->dataSize, kFusionSize)));
    fusion->valid = true;
  }
  CVFFFile::CIndex* gain = m_vff.GetIndex(kTagGain, 0);
  CVFFFile::CIndex* offset = m_vff.GetIndex(kTagOffset, 0);
  CVFFFile::CIndex* bad = m_vff.GetIndex(kTagBadPixels, 0);
  if (gain != nullptr || offset != nullptr || bad != nullptr) {
    auto c = records.GetObjectByTypeForStream<CCorrectionReduceObject>(m_streamOffset, 0, true);
    if (c) {
      // The same bits as in the tables field: gain and bad pixels without offset give 5.
      const uint8_t mask = (gain ? 1 : 0) | (offset ? 2 : 0) | (bad ? 4 : 0);
      // Only the file's tables: a record read before may hold others.
      c->Default();
      c->Create(m_width, m_height, 0, mask);
      c->valid = true;
      // One unreadable table drops the whole record, so no half-loaded correction is left to be
      // applied.
      if (!LoadCorrection(gain, offset, bad, *c, m_width, m_height))
        records.RemoveObjectOfTypeForStream(CCorrectionReduceObject::classTypeID(), m_streamOffset, 0);
    }
  }
  if (CVFFFile::CIndex* fov = m_vff.GetIndex(kTagFOV, 0)) {
    uint8_t block[kFovBlockSize] = {};
    Set(block, 12, uint32_t{1});
    fov->data.Seek(0, 1);
    // Bytes that a short entry lacks stay zero: one of 36 bytes still gives the first angles and
    // their flag, while the automatic flag at byte 52 is unset.
    fov->data.Read(block, static_cast<uint32_t>(std::min<int64_t>(fov->dataSize, kFovBlockSize)));
    const bool first = Get<uint32_t>(block, 32) != 0, second = Get<uint32_t>(block, 52) != 0;
    // With both flags clear no record is made. One flag is enough, and `valid` follows only the
    // first, so a record may hold nothing but automatic angles.
    if (first || second) {
      if (auto r = records.GetFOVForStream(m_streamOffset, true)) {
        r->ihFov = Get<double>(block, 16);
        r->ivFov = Get<double>(block, 24);
        r->valid = first;
        r->autoFovValid = second;
        r->autoIhFov = Get<double>(block, 36);
        r->autoIvFov = Get<double>(block, 44);
      }
    }
  }
  // A calibration without a first page, or with no points on it, gives no record.
  if (m_cal.pageCount() > 0 && m_cal.page(0) && m_cal.page(0)->pointCount() > 0) {
    if (auto kelo = records.GetObjectByTypeForStream<CKeloReduceObject>(m_streamOffset, -1, true)) {
      kelo->cal = m_cal;
      kelo->valid = true;
    }
  }
  return true;
}

// Fills the workspace from the last record. A stored one is preferred; otherwise one is built as
// XML from the measurement regions and the fusion block. Having neither is a success without a
// workspace.
bool CSEQVFFImagerFile::FillWorkspace(CReduceObjectArray& records) {
  VFFClose();
  // The zero test comes first, because m_frameCount - 1 is no usable index for an empty file.
  if (m_frameCount == 0 || !VFFOpen(m_frameCount - 1)) return false;
  if (CVFFFile::CIndex* stored = m_vff.GetIndex(kTagWorkspace, 0)) {
    const std::vector<uint8_t> bytes = ReadBlock(stored, kMaxBlockRead);
    CMemFile memory;
    auto workspace = records.GetObjectByTypeForStream<CWorkspaceReduceObject>(0, -1, true);
    if (workspace && memory.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size())) && memory.SeekToBegin() == 0)
      workspace->Load(&memory, workspace->version, 0);
    VFFClose();
    return true;
  }
  reduce::CRoiList rois;
  // The image size is given to the list before ReadMeasureRois adds regions to it.
  rois.SetImageSize(static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height));
  if (CVFFFile::CIndex* measure = m_vff.GetIndex(kTagMeasure, CVFFFile::kAnySubType))
    priv::ReadMeasureRois(ReadBlock(measure, priv::kMaxMeasureBlock), m_width, m_height, rois);
  // Settled while the record is still open, so that only the flag is needed after VFFClose.
  const bool fusionBlock = m_fusionEntry != nullptr && m_fusionEntry->dataSize > 0;
  VFFClose();
  // A list with a single region counts as having nothing to show: it takes two or more, or a
  // fusion block, to build a workspace.
  if (rois.size() <= 1 && !fusionBlock) return true;
  CXMLFile xml;
  auto* root = new CXMLFile::CNode("workspaceFileSettings");
  // The tree owns the root once Insert succeeds; only after a failure must it be deleted here.
  if (!xml.Insert(root, true)) {
    delete root;
    return false;
  }
  if (rois.size() > 1) {
    xml.Child(true);
    rois.SaveXml(xml, reduce::CRoiList::kAllRois);
  }
  // Fetched without creating: a new, empty record would put made-up fusion settings into the
  // workspace.
  auto fusion = records.GetObjectByTypeForStream<CFusionReduceObject>(0, 0, false);
  if (fusionBlock && fusion) root->InsertChild(FusionNode(fusion->block), false);
  auto workspace = records.GetObjectByTypeForStream<CWorkspaceReduceObject>(0, -1, true);
  if (!workspace) return false;
  workspace->xml = xml.SaveToString();
  workspace->valid = true;
  return true;
}

}  // namespace zvk::file
