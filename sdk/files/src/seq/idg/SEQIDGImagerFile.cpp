// Reading SEQ-IDG recordings: recognition, single files and "-PS" sets, the merged frame
// order, and frames with their per-frame records.

#include "zvk/files/SEQImagerFile.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "SEQIDGPreset.h"
#include "seq/SEQRecords.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"

namespace zvk::file {

using namespace idg;

namespace idg {

// The fields lie packed, so the doubles at 4, 16, 24, 36 and 44 are not on 8-byte boundaries.
// Copying field by field keeps the struct's own padding out of the stored bytes, and the memset
// leaves whatever follows byte 55 zero.
void EncodeBlock(const CSEQImagerFile::SPresetBlock& b, uint8_t* bytes) {
  std::memset(bytes, 0, kPresetBlockSize);
  std::memcpy(bytes + 0, &b.superframing, 4);
  std::memcpy(bytes + 4, &b.integrationTime, 8);
  std::memcpy(bytes + 12, &b.spare, 4);
  std::memcpy(bytes + 16, &b.ihFov, 8);
  std::memcpy(bytes + 24, &b.ivFov, 8);
  std::memcpy(bytes + 32, &b.fovValid, 4);
  std::memcpy(bytes + 36, &b.autoIhFov, 8);
  std::memcpy(bytes + 44, &b.autoIvFov, 8);
  std::memcpy(bytes + 52, &b.autoFovValid, 4);
}

// Mirror of EncodeBlock: an offset or width changed in one must be changed in the other, or blocks
// that are already stored decode wrongly.
CSEQImagerFile::SPresetBlock DecodeBlock(const uint8_t* bytes) {
  CSEQImagerFile::SPresetBlock b;
  std::memcpy(&b.superframing, bytes + 0, 4);
  std::memcpy(&b.integrationTime, bytes + 4, 8);
  std::memcpy(&b.spare, bytes + 12, 4);
  std::memcpy(&b.ihFov, bytes + 16, 8);
  std::memcpy(&b.ivFov, bytes + 24, 8);
  std::memcpy(&b.fovValid, bytes + 32, 4);
  std::memcpy(&b.autoIhFov, bytes + 36, 8);
  std::memcpy(&b.autoIvFov, bytes + 44, 8);
  std::memcpy(&b.autoFovValid, bytes + 52, 4);
  return b;
}

// Touches the six view fields only. Superframing, integration time and the spare word keep their
// values, so a block that was read from a file can be updated and stored whole.
void SetFieldOfView(CSEQImagerFile::SPresetBlock& b, const reduce::CFOVReduceObject& fov) {
  b.fovValid = fov.valid ? 1 : 0;
  b.ihFov = fov.ihFov;
  b.ivFov = fov.ivFov;
  b.autoFovValid = fov.autoFovValid ? 1 : 0;
  b.autoIhFov = fov.autoIhFov;
  b.autoIvFov = fov.autoIvFov;
}

}  // namespace idg

namespace {

constexpr char kSetPattern[] = "*-PS0.seq|*-PS1.seq|*-PS2.seq|*-PS3.seq|*-PS0.img|*-PS1.img|*-PS2.img|*-PS3.img";

// Recognition and reading both look the frames up here, so a file accepted by CanOpen is judged by
// the same index that ReadPresetFile later uses.
CAFFFile::CIndex* FrameIndex(const CAFFFile& container) {
  return container.GetIndex(kFrameType, kFrameSubType, 100, 0xFFFFFFFFu, 0);
}

// The name of preset n of the set `path` belongs to: the digit in front of the extension
// replaced by n.
std::string SetMember(const std::string& path, int n) {
  // With "run-PS2.seq" and n = 0 the base is "run-PS2", loses its digit and becomes "run-PS0.seq".
  // Open calls this only after the name matched kSetPattern, so there is a digit to drop.
  const std::string ext = path::GetExtension(path);
  std::string base = path.substr(0, path.size() - ext.size());
  base.pop_back();
  return base + std::to_string(n) + ext;
}

// The camera header of a frame stored without its header row, made up from the frame's
// header: `k` words, never more than the record's 96.
void EncodeCameraHeader(const _cyanel_image_data_t& h, const CSEQImagerFile::SPresetBlock& block, uint8_t preset,
                        uint32_t frame, uint16_t k, uint8_t* words) {
  reduce::CMurrelFilter::SHeader camera;
  camera.preset = preset;
  // An integration time of 1.00004 gives 0.00100004 / 8e-8 = 12500.5, less 93 is 12407.5, cut to
  // 12407. Short times turn negative and are stored as 0, and large ones stop at the 32-bit
  // maximum, because converting a double outside the target's range is undefined.
  const double counts = std::trunc(block.integrationTime / 1000.0 / 8e-8 - 93.0);
  camera.integrationTime = std::isfinite(counts) && counts > 0 ? static_cast<uint32_t>(std::min(counts, 4294967295.0)) : 0;
  // This is the frame's number within its file, not the counter from the frame's header.
  camera.frameCounter = frame;
  camera.resolution = 14;
  const CDateTime time = CDateTime::FromTimestampFiletime(Get<int64_t>(h, kFrameTime), CDateTime::Utc, std::nullopt);
  camera.dayOfYear = time.dayInYear();
  camera.hour = time.hour();
  camera.minute = time.minute();
  camera.second = time.second();
  camera.millisecond = time.millisecond();
  camera.microsecond = time.microsecond();
  // The header holds kelvin, the camera header Celsius. The three floats lie in the order front
  // panel, air gap, dewar, which ReadFrameRecords follows too.
  camera.airGapTemp = static_cast<float>(double{Get<float>(h, kTsTemp + 4)} - 273.15);
  camera.dewarTemp = static_cast<float>(double{Get<float>(h, kTsTemp + 8)} - 273.15);
  camera.frontPanelTemp = static_cast<float>(double{Get<float>(h, kTsTemp)} - 273.15);
  reduce::CMurrelFilter::EncodeHeader(camera, words, k);
}

}  // namespace

CSEQImagerFile::CSEQImagerFile() {
  // The preset slots live as long as the object. Close empties them but never removes them, so
  // other methods use m_presets[n] without a null check.
  for (int n = 0; n < kPresets; ++n) m_presets.push_back(std::make_unique<SPreset>());
}

CSEQImagerFile::~CSEQImagerFile() { Close(); }

const CSEQImagerFile::SPresetBlock& CSEQImagerFile::presetBlock(int n) const { return m_presets[n]->block; }

bool CSEQImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CSEQImagerFile::CanOpen;
  extra.CanOpenFile = &CSEQImagerFile::CanOpenFile;
  extra.CanCreate = &CSEQImagerFile::CanCreate;
  extra.GetDefaultExtension = &CSEQImagerFile::GetDefaultExtension;
  extra.GetFileSet = &CSEQImagerFile::GetFileSet;
  return imagerFileFactory()->Register<CSEQImagerFile>("SEQ-IDG", extra);
}

// Needs a container that opens and has a frame index. Record size, window and first header are
// checked only by ReadPresetFile, so Open can still fail after a yes here.
bool CSEQImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  CAFFFile container;
  return container.Open(fs, path, true) && FrameIndex(container) != nullptr;
}

bool CSEQImagerFile::CanOpenFile(IFile* file, unsigned) {
  if (file == nullptr) return false;
  CAFFFile container;
  return container.DoOpen(file) && FrameIndex(container) != nullptr;
}

std::string CSEQImagerFile::GetDefaultExtension(CReduceObjectArray&, unsigned flags) {
  return (flags & 0x10) != 0 ? ".img" : ".seq";
}

// Appends to `files` without clearing it. One candidate that cannot be opened makes the result
// false, but those that can be opened are still added.
bool CSEQImagerFile::GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                                unsigned flags) {
  if (fs == nullptr) return false;
  std::vector<std::string> candidates;
  // Only the file name says whether a path names a set member, not its folders.
  if ((flags & 0x2) != 0 && path::WildcardMatch("*-PS?.seq", path::GetFilename(path))) {
    for (int n = 0; n < kPresets; ++n) {
      // Five characters are the digit and ".seq": "run-PS2.seq" is cut to "run-PS" and then gets
      // each number in turn. Members that do not exist are left out without counting as failures.
      const std::string candidate = path.substr(0, path.size() - 5) + std::to_string(n) + ".seq";
      if (fs->FileExists(candidate)) candidates.push_back(candidate);
    }
  } else {
    candidates.push_back(path);
  }
  bool ok = true;
  for (const std::string& candidate : candidates) {
    if (CanOpen(fs, candidate, 0)) {
      files.push_back(candidate);
    } else {
      ok = false;
    }
  }
  return ok;
}

// A number outside the presets, such as -1, gives the path passed to Open. For a single file,
// presets after the first answer "No File".
std::string CSEQImagerFile::GetFilename(int n) {
  if (n >= 0 && n < kPresets) return m_presets[n]->name;
  return m_path;
}

// The output file of the first preset, not the container being read; null after Close.
IFile* CSEQImagerFile::file() { return m_presets[0]->out.get(); }

// Puts the preset's merge cursor back to its first frame. It has to go together with
// m_map.Reset(), otherwise the map and the cursors would disagree about which frames are already
// placed.
void CSEQImagerFile::ResetPreset(int n) {
  SPreset& p = *m_presets[n];
  p.mergePosition = 0;
  p.headKnown = false;
  p.block = SPresetBlock();
}

bool CSEQImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned flags) {
  Close();
  if (fs == nullptr) return false;
  const bool set = (flags & 0x2) != 0 && path::WildcardMatch(kSetPattern, path::GetFilename(path));
  for (int n = 0; n < kPresets; ++n) {
    SPreset& p = *m_presets[n];
    if (set) {
      p.name = SetMember(path, n);
      p.exists = fs->FileExists(p.name);
    } else {
      // A single file always takes slot 0, whatever its name says. The other slots are marked as
      // not existing and skipped below.
      p.name = n == 0 ? path : "No File";
      p.exists = n == 0;
    }
  }
  m_presetSequencing = set;
  m_path = path;
  m_fs = fs;
  m_map.Reset();
  // Stays -3 when no existing member matches the path; GetReduceObjects then returns false.
  m_initialPreset = -3;
  bool sized = false;
  for (int n = 0; n < kPresets; ++n) {
    ResetPreset(n);
    SPreset& p = *m_presets[n];
    if (!p.exists) continue;
    // The number of the file that was asked for. Letter case is ignored in the comparison.
    if (strcasecmp(p.name.c_str(), path.c_str()) == 0) m_initialPreset = n;
    if (!p.container.Open(fs, p.name, true) || !ReadPresetFile(n)) return false;
    // Window corners are inclusive: columns 0 to 639 make 640. ReadPresetFile has already refused
    // reversed corners, so the subtraction cannot go below zero.
    const uint32_t width = Get<uint16_t>(p.header, kWindowX2) - Get<uint16_t>(p.header, kWindowX1) + 1u;
    const uint32_t height = Get<uint16_t>(p.header, kWindowY2) - Get<uint16_t>(p.header, kWindowY1) + 1u;
    // All presets share one m_width and m_height, and GetFrame checks its target against them, so
    // a set of mixed sizes cannot be opened.
    if (sized && (width != m_width || height != m_height)) return false;
    m_width = width;
    m_height = height;
    sized = true;
  }
  // Absent presets take part with the default calibration that Close gave them.
  m_mergedCal.Merge(m_presets[0]->cal, m_presets[1]->cal, m_presets[2]->cal, m_presets[3]->cal, m_initialPreset);
  return true;
}

// Opens one file as preset 0, without looking for other members of a set.
bool CSEQImagerFile::Open(std::unique_ptr<IFile>&& file, unsigned) {
  Close();
  if (!file) return false;
  m_presetSequencing = false;
  m_map.Reset();
  for (int n = 0; n < kPresets; ++n) ResetPreset(n);
  m_initialPreset = 0;
  SPreset& p = *m_presets[0];
  if (!p.container.Open(std::move(file))) return false;
  if (FrameIndex(p.container) == nullptr || !ReadPresetFile(0)) {
    // The file goes back to the caller, so that the registry can offer it elsewhere.
    file = p.container.ReleaseFile();
    p.container.Close();
    return false;
  }
  m_width = Get<uint16_t>(p.header, kWindowX2) - Get<uint16_t>(p.header, kWindowX1) + 1u;
  m_height = Get<uint16_t>(p.header, kWindowY2) - Get<uint16_t>(p.header, kWindowY1) + 1u;
  m_mergedCal.Merge(m_presets[0]->cal, m_presets[1]->cal, m_presets[2]->cal, m_presets[3]->cal, m_initialPreset);
  return true;
}

// Steps that read one opened container: its indexes, preset block, frame count, first
// header and calibration. A frame index of records too small for a header, an empty or
// reversed window, or no readable first header fail.
bool CSEQImagerFile::ReadPresetFile(int n) {
  SPreset& p = *m_presets[n];
  p.blockIndex = p.container.GetIndex(kPresetBlockType, 0, 100, 0xFFFFFFFFu, 0);
  p.frameIndex = FrameIndex(p.container);
  // Besides guaranteeing room for a header, this keeps the division by elementSize below from
  // dividing by zero.
  if (p.frameIndex == nullptr || p.frameIndex->elementSize < kHeaderSize) return false;
  if (p.blockIndex != nullptr) {
    uint8_t bytes[kPresetBlockSize];
    // The buffer starts with the encoded defaults, so a short block replaces only the fields it
    // holds. With 16 stored bytes, superframing, integration time and the spare word are read and
    // the view fields keep their defaults.
    EncodeBlock(p.block, bytes);
    p.blockIndex->dataFile()->Seek(0, 1);
    p.blockIndex->dataFile()->Read(bytes, static_cast<uint32_t>(std::min<int64_t>(p.blockIndex->dataSize, 64)));
    p.block = DecodeBlock(bytes);
  }
  // A finished file without frames stores 0, which the container reads as one frame: the
  // bytes behind the index's offset say how many frames are really there.
  const int64_t stored = p.container.GetFileSize() - int64_t{p.frameIndex->offset};
  const uint64_t present = stored > 0 ? static_cast<uint64_t>(stored) / p.frameIndex->elementSize : 0;
  // With 1000-byte records, 50500 bytes behind the offset and a stored count of 100, 50 frames are
  // present and 50 are used; the partial record is dropped. A stored 0 counts as 1, but with no
  // bytes there the result is still 0.
  p.frameCount = static_cast<uint32_t>(std::min<uint64_t>(std::max(p.frameIndex->elementCount, 1u), present));
  // Must follow the frame count, since GetHeader refuses any frame at or above it. A file without
  // frames therefore fails here.
  if (!GetHeader(p.header, 0, n)) return false;
  if (Get<uint16_t>(p.header, kWindowX2) < Get<uint16_t>(p.header, kWindowX1) ||
      Get<uint16_t>(p.header, kWindowY2) < Get<uint16_t>(p.header, kWindowY1))
    return false;
  // The calibration is optional: without this index the preset keeps its default one.
  if (CAFFFile::CIndex* kelo = p.container.GetIndex(kKeloType, 0, 0, 0xFFFFFFFFu, 0)) {
    kelo->dataFile()->Seek(0, 1);
    p.cal.Load(kelo->dataFile(), 0);
  }
  return true;
}

void CSEQImagerFile::Close() {
  // Finish runs first, while containers and output files are still in place, and its outcome is
  // kept in m_closeFailed because Close returns nothing.
  m_closeFailed = !Finish();
  for (int n = 0; n < kPresets; ++n) {
    SPreset& p = *m_presets[n];
    p.container.Close();
    // An output file still held at this point is handed back to its staging object to be
    // discarded, so this must come before both are reset.
    if (p.staging && p.out) p.staging->Discard(std::move(p.out));
    p.out.reset();
    p.staging.reset();
    // Both pointers came from the container just closed. A null frameIndex is also how the other
    // methods recognise an absent preset.
    p.frameIndex = nullptr;
    p.blockIndex = nullptr;
    p.frameCount = 0;
    p.countPosition = 0;
    ResetPreset(n);
    p.cal.DefaultCal();
  }
  m_mergedCal.DefaultCal();
  m_map.Reset();
}

// The span may be longer than the number of presets, and its surplus entries become false. A
// shorter one is refused untouched.
bool CSEQImagerFile::GetAvailablePresets(Span<bool> presets) {
  if (presets.size() < kPresets) return false;
  bool any = false;
  for (size_t n = 0; n < presets.size(); ++n) {
    presets[n] = n < kPresets && m_presets[n]->frameIndex != nullptr;
    any = any || presets[n];
  }
  return any;
}

bool CSEQImagerFile::IsSuperframing() {
  if (!m_presetSequencing) return false;
  return std::any_of(m_presets.begin(), m_presets.end(), [](const auto& p) { return p->block.superframing != 0; });
}

unsigned CSEQImagerFile::numFrames() {
  uint64_t total = 0;
  for (const auto& p : m_presets) total += p->frameCount;
  // Summed in 64 bits and capped below 0xFFFFFFFF, which GetPresetFrame returns for failure and
  // UpdatePresetMap refuses as an index.
  return static_cast<unsigned>(std::min<uint64_t>(total, 0xFFFFFFFEu));
}

// `frame` counts within the preset's own file, not in merged order. The bytes go into a local
// first, so a short read leaves the caller's header as it was.
bool CSEQImagerFile::GetHeader(_cyanel_image_data_t& header, uint32_t frame, int preset) {
  if (preset < 0 || preset >= kPresets) return false;
  SPreset& p = *m_presets[preset];
  if (p.frameIndex == nullptr || frame >= p.frameCount) return false;
  CAFFFile::CIndexDataFile* data = p.frameIndex->dataFile();
  // Multiplied in 64 bits: frame 5000 with records of 1,000,000 bytes lies at 5,000,000,000,
  // beyond 32 bits.
  data->Seek(static_cast<int64_t>(uint64_t{frame} * p.frameIndex->elementSize), 1);
  _cyanel_image_data_t read;
  if (data->Read(read.bytes, kHeaderSize) != kHeaderSize) return false;
  TerminateTexts(read);
  header = read;
  return true;
}

// Overwrites just the header at the start of the record; the pixels behind it stay. The preset's
// current header and the merge map are not refreshed, so a changed counter does not reorder frames
// already placed.
bool CSEQImagerFile::SetHeader(_cyanel_image_data_t& header, uint32_t frame, int preset) {
  if (preset < 0 || preset >= kPresets) return false;
  SPreset& p = *m_presets[preset];
  if (p.frameIndex == nullptr || frame >= p.frameCount) return false;
  CAFFFile::CIndexDataFile* data = p.frameIndex->dataFile();
  data->Seek(static_cast<int64_t>(uint64_t{frame} * p.frameIndex->elementSize), 1);
  return data->Write(header.bytes, kHeaderSize) == kHeaderSize;
}

// Extends the merged order up to frame n and no further, by repeatedly taking the preset whose
// next frame has the lowest counter. Counters 10, 12 in preset 0 and 11, 13 in preset 1 give
// (0,0), (1,0), (0,1), (1,1) as preset and frame. Entries once placed are kept until the map is
// reset.
bool CSEQImagerFile::UpdatePresetMap(uint32_t n) {
  // Every 32-bit count is at or below this value, so the loop condition could never turn false by
  // counting.
  if (n == 0xFFFFFFFFu) return false;
  while (m_map.count() <= n) {
    int chosen = -1;
    for (int p = 0; p < kPresets; ++p) {
      SPreset& s = *m_presets[p];
      if (s.frameIndex == nullptr || s.mergePosition >= s.frameCount) continue;
      if (!s.headKnown) {
        // Only the counter decides the order: four bytes of the header, not all of it.
        uint8_t counter[4];
        CAFFFile::CIndexDataFile* data = s.frameIndex->dataFile();
        data->Seek(static_cast<int64_t>(uint64_t{s.mergePosition} * s.frameIndex->elementSize + kFrameCounter), 1);
        if (data->Read(counter, 4) != 4) continue;
        std::memcpy(&s.headCounter, counter, 4);
        s.headKnown = true;
      }
      // The strict comparison lets the lower preset number win when counters are equal.
      if (chosen < 0 || s.headCounter < m_presets[chosen]->headCounter) chosen = p;
    }
    if (chosen < 0) return false;
    SPreset& s = *m_presets[chosen];
    // Asking for the item at count() is what lengthens the map, and the loop relies on that to
    // end.
    SPresetInfo* item = m_map.GetItem(m_map.count());
    if (item == nullptr) return false;
    *item = SPresetInfo();
    item->preset = static_cast<uint8_t>(chosen);
    item->frame = s.mergePosition++;
    // Only the chosen preset moved on, so only its counter must be read again. The others keep
    // their cached one for the next round.
    s.headKnown = false;
  }
  return true;
}

// The range check comes first, so a frame past the end costs no merging. Once UpdatePresetMap has
// succeeded, the map holds an item for this frame.
int CSEQImagerFile::GetPreset(unsigned frame) {
  if (frame >= numFrames() || !UpdatePresetMap(frame)) return -1;
  return m_map.GetItem(frame)->preset;
}

uint32_t CSEQImagerFile::GetPresetFrame(uint32_t n) {
  if (n >= numFrames() || !UpdatePresetMap(n)) return 0xFFFFFFFFu;
  return m_map.GetItem(n)->frame;
}

// Steps 2 to 6 of reading a frame: its header as the preset's current one and the
// records it fills; `inFile` is the frame's number within its file.
bool CSEQImagerFile::ReadFrameRecords(unsigned frame, uint8_t& preset, CReduceObjectArray& records,
                                      uint32_t& inFile) {
  const int p = GetPreset(frame);
  if (p < 0) return false;
  // Valid because GetPreset has just extended the map this far.
  inFile = m_map.GetItem(frame)->frame;
  SPreset& s = *m_presets[p];
  // Replaces the preset's current header, which GetFrame goes on to use. Whoever needs the first
  // frame's header afterwards has to read it again, as GetReduceObjects does.
  if (!GetHeader(s.header, inFile, p)) return false;
  preset = static_cast<uint8_t>(p);
  const _cyanel_image_data_t& h = s.header;
  if (auto cal = records.GetObjectByTypeForStream<reduce::CCyanelFactoryCalReduceObject>(m_streamOffset, p, true))
    CopyToCal(h, *cal, false);
  if (auto params = records.GetObjectParametersForStream(m_streamOffset, true))
    seq::SetObjectParameters(*params, ObjectValues(h));
  if (auto info = records.GetFrameInfoForStream(m_streamOffset, preset, true)) {
    info->valid = true;
    info->time = CDateTime::FromTimestampFiletime(Get<int64_t>(h, kFrameTime), CDateTime::Utc, std::nullopt);
    info->preset = preset;
    // The camera's own counter, which may differ from both the merged number and the number within
    // the file.
    info->frame = Get<uint32_t>(h, kFrameCounter);
    // The record may be reused from frame to frame; without clearing, the temperatures would pile
    // up.
    info->extra.Clear();
    const char* names[3] = {"MR_FrontPannelTemp", "MR_AirGapTemp", "MR_DewarTemp"};
    for (int i = 0; i < 3; ++i) {
      // Kelvin to Celsius: 300.15 is shown as "27.00".
      const auto celsius = static_cast<float>(double{Get<float>(h, kTsTemp + 4 * i)} - 273.15);
      info->extra.Add(names[i], Format("{:0.2f}", celsius), "deg C", "float");
    }
  }
  return true;
}

bool CSEQImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  const uint64_t rowBytes = uint64_t{m_width} * 2;
  // The pixels arrive in a single read, so the target must have the recording's exact size and no
  // padding between rows.
  if (dst.data == nullptr || dst.type != UInt16 || dst.width != m_width || dst.height != m_height ||
      dst.rowStride != rowBytes)
    return false;
  uint32_t f = 0;
  if (!ReadFrameRecords(frame, preset, records, f)) return false;
  SPreset& s = *m_presets[preset];
  const _cyanel_image_data_t& h = s.header;
  // A window that starts below row 0 marks a record with one extra row, the camera header, in
  // front of the image.
  const bool headerRow = Get<uint16_t>(h, kWindowY1) != 0;
  // The frame's own header may claim a header row the record has no room for.
  const uint64_t needed = kHeaderSize + (uint64_t{m_height} + (headerRow ? 1 : 0)) * rowBytes;
  if (needed > s.frameIndex->elementSize) return false;
  auto murrel = records.GetObjectByTypeForStream<reduce::CMurrelFrameInfoReduceObject>(m_streamOffset, preset, true);
  auto frameHeader = records.GetObjectByTypeForStream<reduce::CFrameHeaderReduceObject>(m_streamOffset, preset, true);
  if (!murrel || !frameHeader) return false;
  CAFFFile::CIndexDataFile* data = s.frameIndex->dataFile();
  const int64_t record = static_cast<int64_t>(uint64_t{f} * s.frameIndex->elementSize);
  // Narrow windows have fewer words in a row than the record can take, so the width limits the
  // count as well.
  const auto k = static_cast<uint16_t>(std::min<uint32_t>(m_width, reduce::CMurrelFrameInfoReduceObject::kMaxWords));
  std::memset(murrel->headerWords, 0, sizeof murrel->headerWords);
  murrel->headerWordCount = k;
  if (headerRow) {
    data->Seek(record + kHeaderSize, 1);
    if (data->Read(murrel->headerWords, k * 2u) != k * 2u) return false;
  } else {
    EncodeCameraHeader(h, s.block, preset, f, k, murrel->headerWords);
  }
  murrel->valid = true;
  frameHeader->valid = true;
  frameHeader->headerType = reduce::guidIDGHdr;
  frameHeader->header.assign(murrel->headerWords, murrel->headerWords + k * 2u);
  // Skips the whole header row, although only its first k words were read.
  const int64_t pixels = record + kHeaderSize + (headerRow ? static_cast<int64_t>(rowBytes) : 0);
  const uint64_t bytes = rowBytes * m_height;
  data->Seek(pixels, 1);
  // The read takes a 32-bit length, so larger images fail. When the pixels come up short the
  // result is false, but the records have already been filled.
  return bytes <= 0xFFFFFFFFu && data->Read(dst.data, static_cast<uint32_t>(bytes)) == bytes;
}

// Fills the same records as GetFrame without reading pixels or the camera header row. The header
// words are zeros at the full record length, whatever the window's width.
bool CSEQImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  uint32_t f = 0;
  if (!ReadFrameRecords(frame, preset, records, f)) return false;
  if (auto murrel = records.GetObjectByTypeForStream<reduce::CMurrelFrameInfoReduceObject>(m_streamOffset, preset, true)) {
    std::memset(murrel->headerWords, 0, sizeof murrel->headerWords);
    murrel->headerWordCount = reduce::CMurrelFrameInfoReduceObject::kMaxWords;
    murrel->valid = true;
  }
  if (auto frameHeader = records.GetObjectByTypeForStream<reduce::CFrameHeaderReduceObject>(m_streamOffset, preset, true)) {
    frameHeader->valid = true;
    frameHeader->headerType = reduce::guidIDGHdr;
    frameHeader->header.assign(2 * reduce::CMurrelFrameInfoReduceObject::kMaxWords, 0);
  }
  return true;
}

}  // namespace zvk::file
