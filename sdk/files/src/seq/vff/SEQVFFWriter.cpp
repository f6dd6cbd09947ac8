// Writing SEQ-VFF sequences: the first record with its optional blocks, one record per
// frame after it, and the finishing step (stored workspace, pending rename).

#include <algorithm>
#include <cstring>

#include "SEQVFFLayout.h"
#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Jpeg.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/Path.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"
#include "SEQVFFWriting.h"

namespace zvk::file {

using namespace vff;
using namespace reduce;

namespace {

// Read access is needed too, because FinishWorkspace reads the table of the last record back
// through the same handle.
constexpr uint32_t kOpenCreate = IFileSystem::kCreateAlways | IFileSystem::kRead | IFileSystem::kWrite;
// The least number of table slots in the first record, even when fewer are used.
constexpr uint32_t kFirstSlots = 8;

bool Fail(const char* what) {
  logger().WriteLine(std::string("CSEQVFFImagerFile::") + what);
  return false;
}

// Writes the header of a record whose table has `slots` entries in use. Ids run from 1 to `slots`,
// so the value at byte 32 is the first one not taken. The four bytes copied for the name include
// its closing zero.
void Header(uint8_t* h, uint32_t slots) {
  std::memset(h, 0, kHeaderSize);
  std::memcpy(h, "VFF", 4);
  std::memcpy(h + 4, "Pellior", 7);
  Set(h, 20, uint32_t{100});
  Set(h, 24, uint32_t{kHeaderSize});
  Set(h, 28, slots);
  Set(h, 32, slots + 1);
  Set(h, 36, uint16_t{1});
}

// Fills one table slot. The offset counts from the start of the record, not of the file; readers
// add the record's base to it.
void Slot(uint8_t* p, uint16_t type, uint16_t subType, uint32_t version, uint32_t id, uint32_t offset, uint32_t size) {
  std::memset(p, 0, kSlotSize);
  Set(p, 0, type);
  Set(p, 2, subType);
  Set(p, 4, version);
  Set(p, 8, id);
  Set(p, 12, offset);
  Set(p, 16, size);
}

// One optional block of the first record, made in memory before anything is written.
struct SBlock {
  uint16_t type;
  uint16_t subType;
  uint32_t version;
  CMemFile bytes;
};

// Looks the record up without creating one, so the result is null when the recording has none.
std::shared_ptr<CSourceInfoReduceObject> SourceOf(CReduceObjectArray& records) {
  return std::dynamic_pointer_cast<CSourceInfoReduceObject>(
      records.GetObjectOfType(CSourceInfoReduceObject::classTypeID(), -1, false));
}

}  // namespace

namespace priv {

// Sets bytes 8 to 55 of a 64-byte block and leaves the others alone, so the caller has to pass one
// that is zeroed or read from the file. The doubles at 36 and 44 are not on multiples of eight,
// which is why fields are set by offset.
void FovBlock(const CFOVReduceObject& fov, uint8_t* block) {
  Set(block, 8, uint32_t{0});
  Set(block, 12, uint32_t{1});
  Set(block, 16, fov.ihFov);
  Set(block, 24, fov.ivFov);
  Set(block, 32, uint32_t{fov.valid ? 1u : 0u});
  Set(block, 36, fov.autoIhFov);
  Set(block, 44, fov.autoIvFov);
  Set(block, 52, uint32_t{fov.autoFovValid ? 1u : 0u});
}

bool SaveCorrectionTable(const CCorrectionReduceObject& c, uint16_t type, IFile* out) {
  const auto w = static_cast<uint16_t>(c.width), h = static_cast<uint16_t>(c.height);
  // The savers get bare pointers, so the arrays must cover all pixels; the product is made in 64
  // bits to keep it from wrapping. Sides above 65535 are refused because the 16-bit casts would
  // turn 65536 into 0.
  if (!c.CoversPixels(uint64_t{c.width} * c.height) || c.width > 0xFFFF || c.height > 0xFFFF) return false;
  if (type == kTagGain) return CNormFile::SaveGainTable(out, w, h, 0, c.gains.data());
  if (type == kTagOffset) return CNormFile::SaveOffsetTable(out, w, h, 0, c.offsets.data());
  // Any type other than gain or offset ends here, so callers must pass one of the three table
  // tags.
  return CNormFile::SaveBadPixelTable(out, w, h, 0, c.badPixelFlags.data(), c.badPixelMap.data());
}

// Expects the file to be closed already, as Finish does it. A target that exists is not
// overwritten.
bool RenameFinished(IFileSystem* fs, const std::string& from, const std::string& to) {
  if (fs == nullptr || from.empty()) return Fail("Finish: A file written to a stream cannot be renamed.");
  if (fs->FileExists(to)) return Fail("Finish: The new name is taken; the file keeps its name.");
  bool moved = false;
  if (auto* local = dynamic_cast<CFileSystem*>(fs)) {
    moved = local->Move(from, to);
  } else {
    // Other file systems get a copy followed by a removal; the source is removed only once the
    // copy has succeeded.
    moved = fs->Copy(from, to, false) && fs->RemoveFile(from);
  }
  return moved || Fail("Finish: The file cannot be renamed.");
}

}  // namespace priv

// Answers with 100 if this format can hold the recording and 0 if not. Two or more streams are
// accepted only with kCreateEmbedded.
IImagerFile::ECanCreateResult CSEQVFFImagerFile::CanCreate(CReduceObjectArray& records, unsigned createFlags) {
  const auto source = SourceOf(records);
  if (!source || (createFlags & kCreateAltFlavour) != 0) return 0;
  if (records.numStreams() >= 2 && (createFlags & kCreateEmbedded) == 0) return 0;
  const bool fits = source->dataType == UInt16 && source->baseUnit == COUNTS && !source->presetSequencing &&
                    !source->superframing && records.HasObjectOfType(CNorrvikFactoryCalReduceObject::classTypeID(), false);
  return fits ? 100 : 0;
}

std::string CSEQVFFImagerFile::GetDefaultExtension(CReduceObjectArray&, unsigned createFlags) {
  return (createFlags & kCreateOneFrame) != 0 ? ".img" : ".seq";
}

bool CSEQVFFImagerFile::Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records,
                               unsigned createFlags) {
  if (fs == nullptr) return false;
  std::string name = path;
  // A name ending in such a part loses its last four characters before the extension: scan-PS1.seq
  // becomes scan.seq. The length test keeps the subtraction from going below zero.
  if (path::WildcardMatch("*-PS?.*", path)) {
    std::string stem = path::RemoveExtension(path);
    if (stem.size() >= 4) stem.resize(stem.size() - 4);
    name = stem + path::GetExtension(path);
  }
  std::unique_ptr<IFile> file = fs->OpenFile(name, kOpenCreate);
  if (!file) return Fail("Create: The file cannot be created.");
  if (!Create(std::move(file), records, createFlags)) return false;
  // Set only after the other Create has returned, because that one clears both.
  m_fs = fs;
  m_path = name;
  return true;
}

// Writes the header, the table and the optional blocks, but not the first frame. The table already
// holds entries for its basic data and pixels, and m_writePosition is left where PutFrame must put
// them. The frame size has to be set beforehand. Nothing goes to the stream until all blocks are
// made and the sizes checked.
bool CSEQVFFImagerFile::WriteFirstRecord(IFile* out, CReduceObjectArray& records, unsigned createFlags) {
  // Held by pointer so that the address `add` hands out stays good when the vector grows.
  std::vector<std::unique_ptr<SBlock>> blocks;
  auto add = [&](uint16_t type, uint16_t subType, uint32_t version) -> IFile* {
    blocks.push_back(std::make_unique<SBlock>(SBlock{type, subType, version, {}}));
    return &blocks.back()->bytes;
  };
  if (auto kelo = records.GetObjectByType<CKeloReduceObject>(-1, false)) {
    if (!kelo->cal.Extract(m_cal, 0)) return Fail("Create: The calibration cannot be copied.");
    if (!m_cal.Save(add(kTagKelo, 0, 100), 0)) return Fail("Create: The calibration cannot be saved.");
  }
  if (auto c = records.GetCorrection(0, false)) {
    for (uint16_t type : {kTagGain, kTagOffset, kTagBadPixels}) {
      // The difference of the tags serves as the bit number, which counts on the three being
      // consecutive: gain tests 1, offset 2, bad pixels 4.
      if ((c->tables & (1u << (type - kTagGain))) != 0 && !priv::SaveCorrectionTable(*c, type, add(type, 0, 100)))
        return Fail("Create: A correction table cannot be saved.");
    }
  }
  const auto fov = records.GetFOV(false);
  // Left out when neither flag is set, since FillExtraRecords would make no record from such a
  // block.
  if (fov && (fov->valid || fov->autoFovValid)) {
    uint8_t block[kFovBlockSize] = {};
    priv::FovBlock(*fov, block);
    add(kTagFOV, 0, 100)->WriteBytes(block, kFovBlockSize);
  }
  const auto fusion = records.GetObjectByType<CFusionReduceObject>(0, false);
  const auto visual = records.GetObjectByType<CVisualPixelDataReduceObject>(0, false);
  // The fusion settings and the visual image are stored together or not at all.
  if ((createFlags & kCreateEmbedded) != 0 && fusion && visual) {
    add(kTagFusion, 0, 100)->WriteBytes(fusion->block, kFusionSize);
    IFile* v = add(kTagVisual, 5, 101);
    if (!v->WriteBytes(visual->header, kPixelHeaderSize) || !SaveJPEG(visual->image.view(), v, CPropertyArray()))
      return Fail("Create: The visual image cannot be saved.");
  }
  // As many slots as entries (optional blocks, basic data, pixels), at least eight.
  const uint32_t entries = static_cast<uint32_t>(blocks.size()) + 2;
  // Two optional blocks make 4 entries in 8 slots; all seven possible blocks make 9 entries, and
  // the table grows to 9. Unused slots stay zero.
  const uint32_t area = std::max(kFirstSlots, entries);
  std::vector<uint8_t> head(kHeaderSize + size_t{area} * kSlotSize, 0);
  Header(head.data(), entries);
  uint64_t d = kHeaderSize + uint64_t{area} * kSlotSize;
  uint32_t id = 1;
  for (const auto& b : blocks) {
    // Offsets and sizes are 32-bit fields. The running position has 64 bits, so the test sees an
    // overflow before the casts below could hide it.
    if (d + b->bytes.size() > 0xFFFFFFFFu) return Fail("Create: The optional blocks are too large.");
    Slot(head.data() + kHeaderSize + (id - 1) * kSlotSize, b->type, b->subType, b->version, id,
         static_cast<uint32_t>(d), static_cast<uint32_t>(b->bytes.size()));
    ++id;
    d += b->bytes.size();
  }
  // Two bytes per pixel after the pixel header: 640 by 480 gives 614400 bytes plus
  // kPixelHeaderSize.
  const uint64_t pixelBytes = uint64_t{m_width} * m_height * 2 + kPixelHeaderSize;
  if (d + kBasicSize + pixelBytes > 0xFFFFFFFFu) return Fail("Create: The frame is too large.");
  Slot(head.data() + kHeaderSize + (id - 1) * kSlotSize, kTagBasicData, 0, 105, id, static_cast<uint32_t>(d), kBasicSize);
  ++id;
  Slot(head.data() + kHeaderSize + (id - 1) * kSlotSize, kTagPixels, kPixelsRaw, 100, id,
       static_cast<uint32_t>(d + kBasicSize), static_cast<uint32_t>(pixelBytes));
  // A stream handed in may hold older content, which would otherwise remain behind the new
  // records.
  if (out->GetSize() != 0 && !out->SetSize(0)) return Fail("Create: The stream cannot be emptied.");
  if (out->SeekToBegin() != 0 || !out->WriteBytes(head.data(), static_cast<uint32_t>(head.size())))
    return Fail("Create: The header cannot be written.");
  // The same order as in the table, with no gaps, so each block lands at the offset given in its
  // slot.
  for (const auto& b : blocks) {
    if (!out->WriteBytes(b->bytes.data(), static_cast<uint32_t>(b->bytes.size())))
      return Fail("Create: A block cannot be written.");
  }
  // The end of the optional blocks, which is the offset the basic data entry was given.
  m_writePosition = static_cast<int64_t>(d);
  return true;
}

// Starts a recording on an open stream: resets the state, writes the first record and prepares the
// template for the later ones. PutFrame then adds the frames and Finish ends the recording. A
// recording without source or calibration is refused before Close, so whatever was open stays
// open.
bool CSEQVFFImagerFile::Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned createFlags) {
  const auto source = SourceOf(records);
  if (!source || !records.HasObjectOfType(CNorrvikFactoryCalReduceObject::classTypeID(), false))
    return Fail("Create: The recording has no Norrvik factory calibration.");
  Close();
  if (source->dataType != UInt16 || source->presetSequencing) return Fail("Create: Unsupported pixel type.");
  if (!file) return false;
  // Marks the file as being written: PutFrame works only in this state, and Finish leaves it by
  // setting 16.
  m_mode = 32;
  m_writePosition = 0;
  m_lastImageStart = 0;
  // Kept until Finish, because the workspace belongs in the last record and it is not known yet
  // which one that will be.
  m_pendingWorkspace = records.GetObjectOfType(CWorkspaceReduceObject::classTypeID(), -1, false);
  m_width = source->imageWidth;
  m_height = source->imageHeight;
  m_frameCount = 0;
  m_images.clear();
  m_path.clear();
  m_newName.clear();
  m_renamePending = false;
  m_fs = nullptr;
  m_managed = false;
  if (m_width == 0 || m_height == 0) return Fail("Create: The frame size is empty.");
  uint8_t* p = m_pixelHeader;
  std::memset(p, 0, sizeof m_pixelHeader);
  // Pairs of byte offset and value. Bytes 12 and 16 take the last column and row, so 640 by 480
  // gives 639 and 479.
  const uint16_t values[][2] = {{0, 2}, {2, static_cast<uint16_t>(m_width)}, {4, static_cast<uint16_t>(m_height)},
                                {12, static_cast<uint16_t>(m_width - 1)}, {16, static_cast<uint16_t>(m_height - 1)},
                                {18, 16}, {26, 1}};
  for (const auto& v : values) Set(p, v[0], v[1]);
  if (!WriteFirstRecord(file.get(), records, createFlags)) return false;
  // Every later record: the header, its two entries and two free slots.
  m_template.assign(kLaterTableEnd, 0);
  Header(m_template.data(), 2);
  // Offsets count from the record's own start, so the same bytes serve for every later record
  // wherever it lies.
  Slot(m_template.data() + kHeaderSize, kTagBasicData, 0, 105, 1, kLaterTableEnd, kBasicSize);
  Slot(m_template.data() + kHeaderSize + kSlotSize, kTagPixels, kPixelsRaw, 100, 2, kLaterTableEnd + kBasicSize,
       static_cast<uint32_t>(uint64_t{m_width} * m_height * 2 + kPixelHeaderSize));
  // The stream is taken over only after the first record is written; until then m_managed stays
  // false and Finish has nothing to do.
  m_file = std::move(file);
  m_managed = true;
  return true;
}

// Appends one frame at m_writePosition. The first completes the record WriteFirstRecord began;
// each later one starts a record of its own with the template. The counters move on only after
// everything is written.
bool CSEQVFFImagerFile::PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) {
  const uint64_t stride = uint64_t{m_width} * 2;
  // The pixels are written in one piece, so rows must follow each other without padding: the
  // stride has to be exactly two bytes per pixel.
  if (!m_file || m_mode != 32 || src.type != UInt16 || src.data == nullptr || src.width != m_width ||
      src.height != m_height || src.rowStride != stride)
    return false;
  const auto info = std::dynamic_pointer_cast<CFrameInfoReduceObject>(
      records.GetObjectOfTypeForStream(CFrameInfoReduceObject::classTypeID(), m_streamOffset, preset, false));
  const auto camera = records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(m_streamOffset, -1, false);
  if (!info || !camera) return false;
  // A copy, so the frame's own values do not change the camera record.
  SBasicData basic = camera->basicData;
  uint8_t* b = basic.bytes;
  // The stored counter has 16 bits and starts again at 0 with frame 65536. The same value goes
  // into the basic data and the pixel header.
  const auto frame = static_cast<uint16_t>(m_frameCount);
  Set(b, kStoredWidth, static_cast<uint16_t>(m_width));
  Set(b, kStoredHeight, static_cast<uint16_t>(m_height));
  Set(b, kFirstColumn, uint16_t{0});
  Set(b, kLastColumn, static_cast<uint16_t>(m_width - 1));
  Set(b, kFirstRow, uint16_t{0});
  Set(b, kLastRow, static_cast<uint16_t>(m_height - 1));
  Set(b, kFrameCounter, frame);
  // The time is in steps of 100 ns, counted from the Unix epoch after the subtraction: 12345678
  // steps give 1 second and 234 milliseconds, and the rest is dropped.
  const int64_t ticks = info->time.asTimestampFiletime() - kUnixEpochTicks;
  Set(b, kSeconds, static_cast<uint32_t>(ticks / 10000000));
  Set(b, kMilliseconds, static_cast<uint32_t>((ticks / 10000) % 1000));
  uint8_t pixelHeader[kPixelHeaderSize];
  std::memcpy(pixelHeader, m_pixelHeader, kPixelHeaderSize);
  Set(pixelHeader, kFrameCounter, frame);
  const int64_t start = m_writePosition;
  // The first frame's data lies behind the optional blocks, but its record starts at
  // m_lastImageStart, which Create set to 0. FinishWorkspace needs the start of the record, not of
  // the data.
  const int64_t recordStart = m_frameCount != 0 ? start : m_lastImageStart;
  bool ok = m_file->Seek(start, 1) == start;
  if (ok && m_frameCount != 0) ok = m_file->WriteBytes(m_template.data(), kLaterTableEnd);
  // Basic data, pixel header and pixels must come in this order without gaps to match the offsets
  // in the table.
  ok = ok && m_file->WriteBytes(b, kBasicSize) && m_file->WriteBytes(pixelHeader, kPixelHeaderSize) &&
       m_file->WriteBytes(src.data, static_cast<uint32_t>(stride * m_height));
  if (!ok) {
    // Nothing counted: the next frame, or the finishing step, starts where this one did.
    m_file->Seek(start, 1);
    return Fail("PutFrame: The frame cannot be written.");
  }
  m_lastImageStart = recordStart;
  m_writePosition = m_file->GetPosition();
  ++m_frameCount;
  return true;
}

// Only notes the new name, since the file is still open; Finish does the renaming. A name that
// differs from the present one in case alone asks for no renaming.
bool CSEQVFFImagerFile::ChangeName(const std::string& name, bool stillImage) {
  const std::string target = name + (stillImage ? ".img" : ".seq");
  if (!ascii_case_equals(target, m_path)) {
    m_renamePending = true;
    m_newName = target;
  }
  return true;
}

// Ends a recording in a fixed order: cut to the last whole frame, store the workspace, then
// rename. A second call finds the mode at 16 and does not store the workspace again. With no
// managed file there is nothing to finish, which counts as success.
bool CSEQVFFImagerFile::Finish() {
  VFFClose();
  m_images.clear();
  if (!m_file || !m_managed) return true;
  bool ok = true;
  if (m_mode == 32) {
    // A frame that failed halfway leaves bytes behind the last whole one.
    if (m_file->GetSize() > m_writePosition) m_file->SetSize(m_writePosition);
    // Without a frame the first record is incomplete, so the workspace is dropped.
    if (m_pendingWorkspace && m_frameCount != 0) ok = FinishWorkspace();
    m_pendingWorkspace.reset();
    m_mode = 16;
  }
  if (m_renamePending) {
    // The file is closed before it is moved, so after a rename the object no longer holds it open.
    m_file->Close();
    m_file.reset();
    m_renamePending = false;
    // The rename stands before `ok` so that it is carried out even when storing the workspace
    // failed; that failure is still returned.
    ok = priv::RenameFinished(m_fs, m_path, m_newName) && ok;
  }
  return ok;
}

// Adds the workspace to the record of the last frame, which for a recording of one frame is the
// first record. The table is read back from the file, room is made for one more entry, and the
// content goes to the offset that entry receives.
bool CSEQVFFImagerFile::FinishWorkspace() {
  CMemFile saved;
  SVFFInfo info;
  if (!m_pendingWorkspace->Save(&saved, 0)) return Fail("Finish: The workspace cannot be saved.");
  const auto size = static_cast<uint32_t>(saved.size());
  if (!vff_read(info, m_file.get(), m_lastImageStart) || !vff_make_room(info, m_file.get(), 1, size))
    return Fail("Finish: The workspace cannot be stored.");
  const int i = vff_insert_index(info, kTagWorkspace, 0, 100, size);
  // Stays at -1 when no entry could be added, so the table is not read with a negative index.
  const int64_t at = i < 0 ? -1 : info.base + info.table[static_cast<size_t>(i)].offset;
  if (i < 0 || !vff_write(info, m_file.get()) || m_file->Seek(at, 1) != at ||
      !m_file->WriteBytes(saved.data(), size) || !vff_write(info, m_file.get()))
    return Fail("Finish: The workspace cannot be stored.");
  return true;
}

}  // namespace zvk::file
