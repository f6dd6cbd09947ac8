// Writing SEQ-IDG recordings: whether a recording can be written, the header area and the
// blocks in front of the frames, appending frames, finishing and renaming the files.

#include <fcntl.h>
#include <stdio.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>

#include "SEQIDGPreset.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

using namespace idg;
using reduce::CCorrectionReduceObject;
using reduce::CCyanelFactoryCalReduceObject;

namespace {

constexpr uint32_t kNewFile = IFileSystem::kCreateAlways | IFileSystem::kWrite;
constexpr char kCreator[] = "Zentrix";

template <class T>
void PutArea(SAFFHeader& area, uint32_t offset, T v) {
  std::memcpy(area.bytes + offset, &v, sizeof v);
}

template <class T>
T GetArea(const SAFFHeader& area, uint32_t offset) {
  T v;
  std::memcpy(&v, area.bytes + offset, sizeof v);
  return v;
}

// The header area of a new file, in host order, with no slots yet.
void PrepareArea(SAFFHeader& area) {
  area = SAFFHeader();
  std::memcpy(area.bytes, "AFF", 4);
  std::memcpy(area.bytes + 4, kCreator, sizeof kCreator - 1);
  PutArea<uint32_t>(area, 20, 100);
  PutArea<uint32_t>(area, 24, 64);
}

// Adds a slot for a block starting at `offset`; its size is set once written.
uint32_t AddSlot(SAFFHeader& area, uint16_t type, uint16_t subType, uint32_t version, uint32_t offset) {
  const uint32_t slot = GetArea<uint32_t>(area, 28);
  const uint32_t at = 64 + 32 * slot;
  PutArea<uint16_t>(area, at, type);
  PutArea<uint16_t>(area, at + 2, subType);
  PutArea<uint32_t>(area, at + 4, version);
  PutArea<uint32_t>(area, at + 8, slot + 1);
  PutArea<uint32_t>(area, at + 12, offset);
  PutArea<uint32_t>(area, at + 24, 1);
  PutArea<uint32_t>(area, 28, slot + 1);
  PutArea<uint32_t>(area, 32, slot + 2);
  return slot;
}

void SetSlotSize(SAFFHeader& area, uint32_t slot, uint32_t size) { PutArea<uint32_t>(area, 64 + 32 * slot + 16, size); }

// The template in front of every frame of one preset, before the calibration is known.
void PrepareTemplate(_cyanel_image_data_t& t, uint32_t width, uint32_t height, float frameRate) {
  t = _cyanel_image_data_t();
  std::memcpy(t.bytes, "VF2", 3);
  Put<uint32_t>(t, 8, 2);
  Put<uint16_t>(t, 16, 8);
  Put<uint16_t>(t, 18, 9);
  Put<uint16_t>(t, 68, 2);
  Put<uint16_t>(t, 70, static_cast<uint16_t>(width));
  Put<uint16_t>(t, 72, static_cast<uint16_t>(height));
  Put<uint16_t>(t, kWindowX1, 0);
  Put<uint16_t>(t, kWindowX2, static_cast<uint16_t>(width - 1));
  Put<uint16_t>(t, kWindowY1, 1);
  Put<uint16_t>(t, kWindowY2, static_cast<uint16_t>(height));
  Put<uint16_t>(t, 88, 14);
  const float first[8] = {1.0f, 293.15f, 293.15f, 0.0f, 0.0f, 1.0f, 293.15f, 1.0f};
  std::memcpy(t.bytes + kObjectParameters, first, sizeof first);
  Put<uint32_t>(t, 188, 2);
  Put<uint32_t>(t, 304, 1);
  Put<uint16_t>(t, kTypeOfLCorr, 2);
  Put<float>(t, 878, 1.0f);
  Put<float>(t, 882, 1.0f);
  const double rate = std::isfinite(frameRate) ? std::trunc(double{frameRate}) : 0.0;
  Put<uint16_t>(t, kFrameRate, static_cast<uint16_t>(static_cast<int64_t>(std::clamp(rate, -1e15, 1e15))));
}

void ApplyCal(const CCyanelFactoryCalReduceObject& cal, _cyanel_image_data_t& t) {
  CopyFromCal(cal, t);
  const float second[8] = {0.92f, 293.15f, 293.15f, 1.0f, 0.3f, 0.0f, 293.15f, 1.0f};
  std::memcpy(t.bytes + kObjectParameters, second, sizeof second);
}

// A file name of a set, "-PS" and a digit in front of the extension; the folders do not count.
bool NamesSetMember(const std::string& path) { return path::WildcardMatch("*-PS?.*", path::GetFilename(path)); }

}  // namespace

void SAFFHeader::ByteSwap() {
  const uint32_t slots = std::min(GetArea<uint32_t>(*this, 28), kSlots);
  auto swap = [this](uint32_t at, uint32_t width) { std::reverse(bytes + at, bytes + at + width); };
  for (uint32_t at = 20; at < 36; at += 4) swap(at, 4);
  swap(52, 4);
  swap(60, 4);
  for (uint32_t s = 0; s < slots; ++s) {
    const uint32_t at = 64 + 32 * s;
    swap(at, 2);
    swap(at + 2, 2);
    for (uint32_t w = 0; w < 7; ++w) swap(at + 4 + 4 * w, 4);
  }
}

CSEQImagerFile::ECanCreateResult CSEQImagerFile::CanCreate(CReduceObjectArray& records, unsigned flags) {
  auto source = records.GetSourceInfo(false);
  if (!source) return 0;
  if ((flags & 0x8) != 0) return 0;
  if ((flags & 0x200) != 0 && !((flags & 0x400) != 0 && (flags & 0x10) != 0)) return 0;
  const bool fits = records.numStreams() <= 1 && IsPixelBaseType(source->pixelType, pixelGrayscale) &&
                    source->dataType == UInt16 && source->baseUnit == COUNTS &&
                    records.HasObjectOfType(CCyanelFactoryCalReduceObject::typeID, false);
  return fits ? 100 : 0;
}

bool CSEQImagerFile::Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned) {
  auto source = records.GetSourceInfo(false);
  if (!source || !records.HasObjectOfType(CCyanelFactoryCalReduceObject::typeID, false)) {
    logger().WriteLine("CSEQImagerFile::Create: Source or CameraInfo object is NULL.");
    return false;
  }
  Close();
  if (source->dataType != UInt16 || !IsPixelBaseType(source->pixelType, pixelGrayscale)) {
    logger().WriteLine("CSEQImagerFile::Create: Unsupported pixel type.");
    return false;
  }
  if (fs == nullptr || source->imageWidth == 0 || source->imageHeight == 0) {
    logger().WriteLine("CSEQImagerFile::Create: Unsupported pixel type.");
    return false;
  }
  std::string base = path;
  const std::string ext = path::GetExtension(path);
  if (!source->presetSequencing && NamesSetMember(path)) {
    base = path::RemoveExtension(path);
    base = base.substr(0, base.size() - 4) + ext;
  } else if (source->presetSequencing && !NamesSetMember(path)) {
    base = path::RemoveExtension(path) + "-PSX" + ext;
  }
  m_presetSequencing = source->presetSequencing;
  m_width = source->imageWidth;
  m_height = source->imageHeight;
  m_fs = fs;
  std::vector<std::pair<int, std::string>> files;
  if (!m_presetSequencing) {
    int first = 0;
    while (first < kPresets && !source->presets[first].available) ++first;
    files.emplace_back(first == kPresets ? 0 : first, base);
  } else {
    const std::string name = path::GetFilename(base);
    const size_t dash = name.rfind('-');
    const size_t keep = base.size() - name.size() + (dash == std::string::npos ? name.size() : dash + 3);
    const std::string prefix = base.substr(0, std::min(keep, base.size()));
    for (int n = 0; n < kPresets; ++n)
      if (source->presets[n].available) files.emplace_back(n, prefix + std::to_string(n) + path::GetExtension(base));
  }
  for (const auto& [n, name] : files) {
    SPreset& p = *m_presets[n];
    p.staging = std::make_unique<CStagedFile>();
    p.out = p.staging->Open(fs, name, kNewFile);
    if (!p.out) {
      logger().WriteLine(Format("CSEQImagerFile::Create: Failed to create file \"{}\".", name));
      Close();
      return false;
    }
    p.name = name;
    p.fs = fs;
  }
  for (const auto& [n, name] : files) {
    if (!WriteFileStart(n, records)) {
      logger().WriteLine(Format("CSEQImagerFile::Create: Failed to create file \"{}\".", name));
      Close();
      return false;
    }
  }
  return true;
}

bool CSEQImagerFile::Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned) {
  auto source = records.GetSourceInfo(false);
  if (!source || !records.HasObjectOfType(CCyanelFactoryCalReduceObject::typeID, false)) {
    logger().WriteLine("CSEQImagerFile::Create: Source or CameraInfo object is NULL.");
    return false;
  }
  Close();
  if (!file || source->dataType != UInt16 || !IsPixelBaseType(source->pixelType, pixelGrayscale) ||
      source->imageWidth == 0 || source->imageHeight == 0) {
    logger().WriteLine("CSEQImagerFile::Create: Unsupported pixel type.");
    return false;
  }
  m_presetSequencing = source->presetSequencing;
  m_width = source->imageWidth;
  m_height = source->imageHeight;
  int p = 0;
  while (p < kPresets && !source->presets[p].available) ++p;
  if (p == kPresets) p = 0;
  m_presets[p]->out = std::move(file);
  if (!WriteFileStart(p, records)) {
    file = std::move(m_presets[p]->out);
    Close();
    return false;
  }
  return true;
}

namespace {

// The blocks in front of the frames, each at the end of what is written so far and in a
// slot of its own.
struct SBlockWriter {
  SAFFHeader& area;
  IFile* out;
  bool ok = true;
  template <class Write>
  void Add(uint16_t type, Write&& write) {
    const int64_t start = out->GetPosition();
    const uint32_t slot = AddSlot(area, type, 0, kVersion, static_cast<uint32_t>(start));
    ok = write() && ok;
    SetSlotSize(area, slot, static_cast<uint32_t>(out->GetPosition() - start));
  }
};

void WriteCorrections(SBlockWriter& blocks, const CCorrectionReduceObject& c) {
  const auto w = static_cast<uint16_t>(c.width), h = static_cast<uint16_t>(c.height);
  if (c.tables & CCorrectionReduceObject::TABLE_GAINS)
    blocks.Add(kGainType, [&] { return CNormFile::SaveGainTable(blocks.out, w, h, 0, c.gains.data()); });
  if (c.tables & CCorrectionReduceObject::TABLE_OFFSETS)
    blocks.Add(kOffsetType, [&] { return CNormFile::SaveOffsetTable(blocks.out, w, h, 0, c.offsets.data()); });
  if (c.tables & CCorrectionReduceObject::TABLE_BADPIXELS)
    blocks.Add(kBadPixelType, [&] {
      return CNormFile::SaveBadPixelTable(blocks.out, w, h, 0, c.badPixelFlags.data(), c.badPixelMap.data());
    });
}

}  // namespace

// The preset block, calibration, tables and frame slot of preset n's new file, with the
// header area in front of them; the file then stands at its end, ready for frames.
bool CSEQImagerFile::WriteFileStart(int n, CReduceObjectArray& records) {
  SPreset& p = *m_presets[n];
  IFile* out = p.out.get();
  auto source = records.GetSourceInfo(false);
  p.frameCount = 0;
  p.rename = false;
  p.block = SPresetBlock();
  p.block.superframing = source->superframing ? 1 : 0;
  p.block.integrationTime = source->presets[n].intTime;
  p.block.spare = 0;
  if (auto fov = records.GetFOV(false)) SetFieldOfView(p.block, *fov);
  SAFFHeader area;
  PrepareArea(area);
  SBlockWriter blocks{area, out};
  uint8_t block[kPresetBlockSize];
  EncodeBlock(p.block, block);
  if (out->Seek(SAFFHeader::kSize, 1) != SAFFHeader::kSize) return false;
  blocks.Add(kPresetBlockType, [&] { return out->WriteBytes(block, kPresetBlockSize); });
  PrepareTemplate(p.frameTemplate, m_width, m_height, source->presets[n].frameRate);
  if (auto cal = records.GetObjectByType<CCyanelFactoryCalReduceObject>(n, false)) ApplyCal(*cal, p.frameTemplate);
  auto kelo = records.GetObjectByType<reduce::CKeloReduceObject>(-1, false);
  if (kelo && kelo->cal.pageCount() > 0) {
    m_mergedCal = kelo->cal;
    CKeloFile page;
    if (m_mergedCal.Extract(page, n)) blocks.Add(kKeloType, [&] { return page.Save(out, 0); });
  }
  auto correction = records.GetObjectByType<CCorrectionReduceObject>(n, false);
  if (correction && (correction->tables & CCorrectionReduceObject::TABLE_ALL) != 0) WriteCorrections(blocks, *correction);
  const auto frameSlot =
      AddSlot(area, kFrameType, kFrameSubType, kFrameVersion, static_cast<uint32_t>(out->GetPosition()));
  SetSlotSize(area, frameSlot, kHeaderSize + (m_height + 1) * m_width * 2);
  p.countPosition = 88 + 32 * int64_t{frameSlot};
  area.ByteSwap();
  const bool header = out->Seek(0, 1) == 0 && out->WriteBytes(area.bytes, SAFFHeader::kSize);
  return out->Seek(0, 3) >= 0 && header && blocks.ok;
}

bool CSEQImagerFile::PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) {
  const uint64_t rowBytes = uint64_t{m_width} * 2;
  if (src.data == nullptr || src.type != UInt16 || src.width != m_width || src.height != m_height ||
      src.rowStride != rowBytes || preset >= kPresets || !m_presets[preset]->out)
    return false;
  SPreset& p = *m_presets[preset];
  auto cal = records.GetObjectByTypeForStream<CCyanelFactoryCalReduceObject>(m_streamOffset, preset, false);
  auto info = records.GetFrameInfoForStream(m_streamOffset, preset, false);
  if (!cal || !info) return false;
  auto murrel = records.GetObjectByTypeForStream<reduce::CMurrelFrameInfoReduceObject>(m_streamOffset, preset, false);
  // Without the camera's own header the row stays zero.
  std::vector<uint8_t> row(rowBytes, 0);
  if (murrel) {
    const uint32_t words = std::min<uint32_t>({murrel->headerWordCount, m_width, reduce::CMurrelFrameInfoReduceObject::kMaxWords});
    std::memcpy(row.data(), murrel->headerWords, words * 2u);
  }
  _cyanel_image_data_t& t = p.frameTemplate;
  for (int i = 0; i < 3; ++i) Put<float>(t, kTsTemp + 4 * i, cal.get()->*reduce::kCyanelSensorTemps[i]);
  uint32_t written = 0;
  for (const auto& s : m_presets) written += s->frameCount;
  Put<uint32_t>(t, kFrameCounter, written);
  Put<int64_t>(t, kFrameTime, info->time.asFiletime());
  IFile* out = p.out.get();
  const int64_t start = out->GetPosition();
  const uint64_t pixels = rowBytes * m_height;
  const bool ok = out->WriteBytes(t.bytes, kHeaderSize) && out->WriteBytes(row.data(), static_cast<uint32_t>(rowBytes)) &&
                  pixels <= 0xFFFFFFFFu && out->WriteBytes(src.data, static_cast<uint32_t>(pixels));
  if (!ok) {
    // A frame half written would shift every later one: the file ends where it did.
    out->SetSize(start);
    out->Seek(start, 1);
    return false;
  }
  ++p.frameCount;
  return true;
}

bool CSEQImagerFile::Finish() {
  bool ok = true;
  for (int n = 0; n < kPresets; ++n) {
    SPreset& p = *m_presets[n];
    if (!p.out) continue;
    if (p.countPosition != 0) {
      const uint32_t count = p.frameCount;
      const uint8_t bigEndian[4] = {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};
      const bool counted = p.out->Seek(p.countPosition, 1) == p.countPosition && p.out->WriteBytes(bigEndian, 4) &&
                           p.out->Seek(0, 3) >= 0;
      if (!counted) logger().WriteLine(Format("CSEQImagerFile::Finish: the frame count of \"{}\" was not written.", p.name));
      ok = counted && ok;
      p.countPosition = 0;
    }
    if (p.staging) {
      // The new file takes its name only now that it is complete.
      const bool committed = p.staging->Commit(std::move(p.out));
      p.staging.reset();
      if (!committed) logger().WriteLine(Format("CSEQImagerFile::Finish: \"{}\" could not be written.", p.name));
      ok = committed && ok;
      if (committed && p.rename) ok = RenameFinished(n) && ok;
      p.rename = false;
    }
  }
  return ok;
}

// Moves a finished file to its new name through the file system that created it, never
// over an existing file.
bool CSEQImagerFile::RenameFinished(int n) {
  SPreset& p = *m_presets[n];
  bool moved = false;
  if (p.fs == fileSystem()) {
    moved = ::renameat2(AT_FDCWD, p.name.c_str(), AT_FDCWD, p.newName.c_str(), RENAME_NOREPLACE) == 0;
  } else if (p.fs != nullptr && !p.fs->FileExists(p.newName)) {
    moved = IFileSystem::Copy(p.fs, p.name, p.fs, p.newName, false) && p.fs->RemoveFile(p.name);
  }
  if (!moved) {
    logger().WriteLine(Format("CSEQImagerFile::Finish: \"{}\" could not be renamed to \"{}\".", p.name, p.newName));
    return false;
  }
  p.name = p.newName;
  return true;
}

bool CSEQImagerFile::ChangeName(const std::string& base, bool image) {
  for (int n = 0; n < kPresets; ++n) {
    SPreset& p = *m_presets[n];
    p.newName = base + (m_presetSequencing ? Format("-PS{}", n) : std::string()) + (image ? ".img" : ".seq");
    p.rename = strcasecmp(p.newName.c_str(), p.name.c_str()) != 0;
  }
  return true;
}

std::unique_ptr<IFile> CSEQImagerFile::ReleaseFile() {
  const bool finished = Finish();
  std::unique_ptr<IFile> out = std::move(m_presets[0]->out);
  Close();
  m_closeFailed = !finished;
  return out;
}

}  // namespace zvk::file
