// Writing PTW movies: the creation score, the main header, preset records and frame
// headers the writer stores, appending frames, completing the file, renames and the two
// side files.

#include <algorithm>
#include <cstring>

#include "PTWLayout.h"
#include "imager/RenameFile.h"
#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/StagedFile.h"
#include "zvk/Values.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/SAFFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using namespace ptw;
using MH = SPTWMainHeader;
using PH = SPTWPresetHeader;
using FH = SPTWImageHeader;

namespace {

// The recording's date and time of day in the main header.
void PutRecordingTime(uint8_t* h, const CDateTime& t) {
  // Milliseconds are split over two bytes, as in the frame headers: 987 ms gives 98 in byte 41 and
  // 7 in byte 43. The year takes two bytes, the other parts one each.
  Set<int16_t>(h, MH::kYear, t.year());
  h[MH::kDay] = t.day();
  h[MH::kMonth] = t.month();
  h[39] = t.minute();
  h[40] = t.hour();
  h[41] = static_cast<uint8_t>(t.millisecond() / 10);
  h[42] = t.second();
  h[43] = static_cast<uint8_t>(t.millisecond() % 10);
}

constexpr uint32_t kNewReadWrite = 0x38;
constexpr uint32_t kNewWrite = 0x28;

using reduce::CLorvaneCameraInfoReduceObject;
using reduce::CLorvaneFactoryCalReduceObject;
using reduce::CLorvaneFrameInfoReduceObject;

// Fills a fixed-size text field. At most size - 1 characters are copied into the zeroed field, so
// a terminating zero is left even when the text is cut: a 20-byte field keeps 19. The size must be
// at least 1, or size - 1 wraps around.
void PutText(uint8_t* bytes, uint32_t size, const char* text) {
  const size_t n = std::min<size_t>(std::strlen(text), size - 1);
  std::memset(bytes, 0, size);
  std::memcpy(bytes, text, n);
}

// The quadratic term has its own pointer because its place differs: the main header keeps it in
// front of the block (3024 before 3028), a preset record behind it (328 after 280). Mind the
// letters: the record's C goes to kCalCountsOffset, while kCalC takes its E.
void PutCal(uint8_t* block, uint8_t* quadratic, const CLorvaneFactoryCalReduceObject& cal) {
  Set<uint32_t>(block, kCalPresent, 52);
  Set<uint32_t>(block, kCalModel, cal.TypeID);
  Set<uint32_t>(block, kCalCountsLow, cal.Underflow);
  Set<uint32_t>(block, kCalCountsHigh, cal.Overflow);
  Set<float>(block, kCalTempMin, cal.TMin);
  Set<float>(block, kCalTempMax, cal.TMax);
  Set<float>(block, kCalCountsOffset, cal.C);
  Set<float>(block, kCalTimeOffset, cal.D);
  Set<float>(block, kCalTransmission, cal.F);
  Set<float>(block, kCalC, cal.E);
  Set<float>(block, kCalB, cal.B);
  Set<float>(block, kCalA, cal.A);
  Set<float>(quadratic, 0, cal.StreamP2);
}

// A record for the preset itself wins over the one stored under 0xFF. An invalid record found for
// the preset yields null without trying 0xFF. Callers then leave the calibration fields zero.
std::shared_ptr<CLorvaneFactoryCalReduceObject> CalibrationOf(CReduceObjectArray& records, int preset) {
  auto cal = records.GetObjectByTypeForStream<CLorvaneFactoryCalReduceObject>(0, preset, false);
  if (!cal) cal = records.GetObjectByTypeForStream<CLorvaneFactoryCalReduceObject>(0, 0xFF, false);
  return cal && cal->valid ? cal : nullptr;
}

// Looks through the records whatever their stream or preset, skipping null entries.
bool Has(CReduceObjectArray& records, SGuid type) {
  for (uint32_t i = 0; i < records.GetSize(); ++i)
    if (auto r = records.GetAt(i); r && r->GetTypeID() == type) return true;
  return false;
}

// "x-PS2.ptw" names the set of its presets: the file is "x.ptw". Only the file name counts.
std::string WithoutPresetSuffix(const std::string& path) {
  const std::string name = path::GetFilename(path);
  if (!path::WildcardMatch("*-PS?.*", name)) return path;
  const std::string ext = path::GetExtension(name);
  const std::string stem = name.substr(0, name.size() - ext.size());
  // Keeps the subtraction below from wrapping around.
  if (stem.size() < 4) return path;
  // For "dir/x-PS2.ptw" the stem is "x-PS2"; without its last four characters it is "x", and with
  // folder and extension put back the result is "dir/x.ptw".
  return path.substr(0, path.size() - name.size()) + stem.substr(0, stem.size() - 4) + ext;
}

}  // namespace

// Scores how well the records fit: 0 refuses, 100 is a full match. The unit and the number of
// streams are checked here and not again in Create, which repeats the tests for source info,
// camera record and data type.
IImagerFile::ECanCreateResult CPTWImagerFile::CanCreate(CReduceObjectArray& records, unsigned createFlags) {
  auto info = records.GetSourceInfoForStream(0, false);
  if (!info || (createFlags & kCreateAltFlavour) != 0) return 0;
  if (info->dataType != UInt16 || info->baseUnit != COUNTS || records.numStreams() > 1) return 0;
  if (!Has(records, CLorvaneCameraInfoReduceObject::classTypeID())) return 0;
  // Create and PutFrame read neither of these two records, so their content would not reach the
  // movie; hence the low score rather than a refusal.
  if (Has(records, reduce::CCorrectionReduceObject::classTypeID()) || Has(records, reduce::CKeloReduceObject::classTypeID()))
    return 10;
  return 100;
}

// Opens a staged file, lets the other overload write the headers, and keeps the stage in m_staged
// for Finish to commit. A preset suffix in the path is dropped first, since one movie holds the
// whole set.
bool CPTWImagerFile::Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned flags) {
  if (fs == nullptr) return false;
  const std::string name = WithoutPresetSuffix(path);
  auto staged = std::make_unique<CStagedFile>();
  std::unique_ptr<IFile> file = staged->Open(fs, name, kNewReadWrite);
  // The overload takes the file by rvalue reference and moves from it only on success, so after a
  // failure it is still here to be discarded. It also calls Close(), which is why the new file's
  // stage, file system and paths are set after it returns.
  if (!file || !Create(std::move(file), records, flags)) {
    if (file) staged->Discard(std::move(file));
    return false;
  }
  m_staged = std::move(staged);
  m_fs = fs;
  m_openedPath = m_members[0].path = name;
  m_incPath = path::ChangeExtension(name, ".inc");
  // The field of view goes to the .inc file beside the movie. A failure to save it is logged and
  // does not fail the creation.
  auto fov = records.GetFOVForStream(0, false);
  if (fov && fov->valid) {
    CSAFFile saf;
    saf.New(false);
    saf["IHFOV"] = CFlt64::ToString(fov->ihFov);
    saf["IVFOV"] = CFlt64::ToString(fov->ivFov);
    if (!saf.Save(fs, m_incPath, false))
      logger().WriteLine(Format("CPTWImagerFile::Create: {} could not be written", m_incPath));
  }
  return true;
}

bool CPTWImagerFile::Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned) {
  auto info = records.GetSourceInfoForStream(0, false);
  auto camera = records.GetObjectByTypeForStream<CLorvaneCameraInfoReduceObject>(0, 0xFF, false);
  // Missing input is refused before Close(), so such a call leaves the current state untouched.
  if (!file || !info || !camera) return false;
  Close();
  if (info->dataType != UInt16) return false;
  m_superframing = info->superframing;
  m_width = info->imageWidth;
  m_height = info->imageHeight;
  m_singleFile = true;
  const CDateTime now = CDateTime::Now();
  // Records go by preset number, so the count reaches the highest available preset.
  m_presetCount = 0;
  for (int p = 0; p < 8; ++p)
    if (info->presets[p].available) m_presetCount = p + 1;
  SMember& member = m_members[0];
  uint8_t* h = member.header.data();
  // The zero fill matters beyond the unused fields: it supplies the two zero bytes behind "YRD"
  // that IsSignature compares.
  member.header.fill(0);
  std::memcpy(h + MH::kSignature, "YRD", 3);
  std::memcpy(h + MH::kVersion, "6.00", 4);
  h[MH::kMarker] = 26;
  // Preset 0 lives in the main header itself, so records follow only from preset 1 on: three
  // presets give 3476 + 2 * 332 = 4140 bytes. With no preset available the size is that of the
  // main header alone.
  const uint32_t mainSize = m_presetCount <= 1 ? kMainHeaderSize : kMainHeaderSize + (m_presetCount - 1) * kPresetHeaderSize;
  const uint32_t pixels = m_width * m_height;
  Set<uint32_t>(h, MH::kMainHeaderSizeAt, mainSize);
  Set<uint32_t>(h, MH::kFrameHeaderSizeAt, kFrameHeaderSize);
  // Counted in 16-bit words, header included: 320 x 256 pixels give 81920 + 1016 / 2 = 82428.
  // PutFrame doubles this to step from frame to frame.
  Set<uint32_t>(h, MH::kFrameSizeWords, pixels + kFrameHeaderSize / 2);
  Set<uint32_t>(h, MH::kPixelsPerFrame, pixels);
  PutRecordingTime(h, now);
  PutText(h + MH::kCameraText, 20, camera->CameraName);
  PutText(h + MH::kLensText, 20, camera->LensName);
  PutText(h + MH::kFilterText, 20, camera->FilterName);
  PutText(h + MH::kExtraText, 20, camera->ExtraName);
  for (uint32_t at : {141u, 149u, 170u, 208u, 365u, 369u}) Set<float>(h, at, 1.0f);
  for (uint32_t at : {145u, 184u}) Set<float>(h, at, 293.15f);
  Set<float>(h, 204, 2.0f);
  Set<float>(h, MH::kCameraValues, camera->HeaderFloat0);
  Set<float>(h, MH::kCameraValues + 4, camera->HeaderFloat1);
  Set<float>(h, MH::kCameraValues + 8, camera->HeaderFloat2);
  Set<float>(h, MH::kCameraValues + 12, camera->HeaderFloat3);
  PutText(h + MH::kSerialText, 11, camera->SerialNumber);
  Set<int32_t>(h, MH::kCameraInteger, camera->HeaderInt);
  static const uint8_t k243[] = {0x00, 0x00, 0x17, 0x20, 0xE4, 0x3F};
  static const uint8_t k1919[] = {0x01, 0x01, 0x00, 0x00, 0x01, 0x01};
  static const uint8_t k2073[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x1E, 0x32, 0xFA, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0xDC,
                                  0x14, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0x1E, 0x1E, 0x00, 0x00, 0xFF, 0xFF, 0x14};
  static const uint8_t k2131[] = {0x64, 0x64, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01};
  std::memcpy(h + 243, k243, sizeof(k243));
  std::memcpy(h + 1919, k1919, sizeof(k1919));
  std::memcpy(h + 2073, k2073, sizeof(k2073));
  std::memcpy(h + 2131, k2131, sizeof(k2131));
  Set<uint16_t>(h, MH::kWidth, static_cast<uint16_t>(m_width));
  Set<uint16_t>(h, MH::kHeight, static_cast<uint16_t>(m_height));
  Set<uint16_t>(h, MH::kBitResolution, 14);
  Set<uint16_t>(h, 383, 1);
  h[MH::kCameraByte] = camera->HeaderByte;
  Set<float>(h, MH::kFramePeriod, 1.0f / info->presets[0].frameRate);
  // The source info has 1000 units to one unit of this field, the frame record in PutFrame
  // 1000000: 2 here and 2000 there both store 0.002.
  Set<float>(h, MH::kIntegrationTime, static_cast<float>(info->presets[0].intTime / 1000.0));
  Set<uint16_t>(h, 411, 1);
  h[2145] = 60;
  h[2403] = 1;
  Set<uint32_t>(h, 2404, 1);
  h[MH::kCameraByte2] = camera->HeaderBytes[0];
  h[MH::kCameraByte3] = camera->HeaderBytes[1];
  h[MH::kCameraByte4] = camera->HeaderBytes[2];
  h[MH::kCameraByte5] = camera->HeaderBytes[3];
  h[2416] = 1;
  Set<uint16_t>(h, MH::kNumPresets, static_cast<uint16_t>(m_presetCount));
  // Stays 0 when no preset records follow, in step with mainSize.
  Set<uint32_t>(h, MH::kPresetHeaderSizeAt, m_presetCount >= 2 ? kPresetHeaderSize : 0);
  auto cal0 = CalibrationOf(records, 0);
  if (cal0) PutCal(h + MH::kCalBlock, h + MH::kCalQuadratic, *cal0);
  // These three values hold for the whole movie. PutFrame reuses this buffer and overwrites the
  // fields that change from frame to frame.
  uint8_t* fh = member.frameHeader.data();
  member.frameHeader.fill(0);
  Set<uint16_t>(fh, FH::kOne, 1);
  Set<uint16_t>(fh, FH::kFrameWidth, static_cast<uint16_t>(m_width));
  Set<uint16_t>(fh, FH::kFrameHeight, static_cast<uint16_t>(m_height));
  // This first copy reserves the space and still has a frame count of 0; Finish writes the header
  // again with the final values.
  file->SeekToBegin();
  if (!file->WriteBytes(h, kMainHeaderSize)) return false;
  for (auto& record : m_presets) record.fill(0);
  for (uint32_t p = 0; p < 8; ++p) {
    // Presets that are not available keep an all-zero record.
    if (!info->presets[p].available) continue;
    uint8_t* r = m_presets[p].data();
    // Each available preset gets the same filter text, copied from the main header.
    std::memcpy(r, h + MH::kFilterText, 20);
    Set<float>(r, PH::kPresetIntegrationTime, static_cast<float>(info->presets[p].intTime / 1000.0));
    auto cal = p == 0 ? cal0 : CalibrationOf(records, static_cast<int>(p));
    if (cal) PutCal(r + PH::kPresetCal, r + PH::kPresetQuadratic, *cal);
  }
  m_presetRecords = m_presetCount > 1;
  // A record's place in the file is its preset number, so gaps are written too: with presets 0 and
  // 3 available, records 1 and 2 go out as zeros ahead of record 3.
  for (uint32_t p = 1; p < m_presetCount; ++p)
    if (!file->WriteBytes(m_presets[p].data(), kPresetHeaderSize)) return false;
  // Ownership passes here, after the last step that can fail; until then the caller keeps the
  // file.
  member.file = std::move(file);
  m_writing = true;
  m_writeFailed = false;
  m_presetFrames.fill(0);
  m_numFrames = 0;
  return true;
}

// Appends one frame: its header, then the pixels in a single write. That is why rows must lie
// without padding, with a stride of exactly width * 2 bytes. The records must hold both kinds of
// frame info for this preset.
bool CPTWImagerFile::PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) {
  SMember& member = m_members[0];
  if (!m_writing || preset > 7 || !member.file || src.type != UInt16 || src.data == nullptr ||
      src.width != m_width || src.height != m_height || src.rowStride != uint64_t{m_width} * 2 ||
      (src.planeStride != 0 && src.planeStride != src.rowStride * m_height))
    return false;
  auto info = records.GetFrameInfoForStream(0, preset, false);
  auto lfi = records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(0, preset, false);
  if (!info || !lfi) return false;
  uint8_t* h = member.header.data();
  // Frames store only their time of day: the file's date must be the first frame's, for
  // the reader to give every frame its day and year back.
  if (m_numFrames == 0 && info->time.clock() == CDateTime::System && info->time.ok()) PutRecordingTime(h, info->time);
  // The first frame of preset 0 replaces the integration time planned in Create and adds its
  // temperatures. It need not be the first frame of the movie. The changes stay in memory until
  // Finish writes the header.
  if (preset == 0 && m_presetFrames[0] == 0) {
    Set<float>(h, 212, lfi->SensorTemp[0]);
    Set<float>(h, 216, lfi->SensorTemp[1]);
    Set<uint16_t>(h, MH::kFileWord, lfi->HeaderWord1);
    Set<float>(h, 2437, lfi->DetectorTemp);
    Set<float>(h, MH::kIntegrationTime, static_cast<float>(lfi->IntegrationTime / 1e6));
  }
  // The position follows from the count of complete frames, so a failed frame's bytes are not
  // stepped over. With one preset and 320 x 256 pixels, frame 2 starts at 3476 + 2 * 164856 =
  // 333188. The 64-bit product is needed past 4 GiB, here after some 26000 frames.
  member.file->SetPosition(static_cast<int64_t>(At<uint32_t>(h, MH::kMainHeaderSizeAt) +
                                                uint64_t{m_numFrames} * At<uint32_t>(h, MH::kFrameSizeWords) * 2));
  uint8_t* fh = member.frameHeader.data();
  const CDateTime& t = info->time;
  fh[FH::kMinute] = t.minute();
  fh[FH::kHour] = t.hour();
  fh[FH::kHundredths] = static_cast<uint8_t>(t.millisecond() / 10);
  fh[FH::kSecond] = t.second();
  fh[FH::kThousandths] = static_cast<uint8_t>(t.millisecond() % 10);
  Set<uint16_t>(fh, FH::kMicroseconds, t.microsecond());
  Set<float>(fh, FH::kDetectorTemp, lfi->DetectorTemp);
  for (int i = 0; i < 4; ++i) Set<float>(fh, FH::kSensorTemp + 4 * i, lfi->SensorTemp[i]);
  Set<uint16_t>(fh, FH::kAuxWord, lfi->HeaderWord4);
  Set<uint32_t>(fh, FH::kLockinPeriod, static_cast<uint32_t>(lfi->LockinPeriod));
  Set<uint32_t>(fh, FH::kLockinPhase, static_cast<uint32_t>(lfi->LockinPhase));
  // Where the reader looks for them, so that the flags read back as written.
  fh[FH::kLockinMinAt] = lfi->LockinMin;
  fh[FH::kLockinMaxAt] = lfi->LockinMax;
  fh[FH::kSignalNumber] = lfi->SignalNumber;
  for (int i = 0; i < 4; ++i) Set<uint16_t>(fh, FH::kLockinMean + 2 * i, lfi->LockinMeanValue[i]);
  // Stored counting from 1: preset 0 is written as 1.
  fh[FH::kPresetNumber] = static_cast<uint8_t>(preset + 1);
  Set<float>(fh, FH::kFrameIntegration, static_cast<float>(lfi->IntegrationTime / 1e6));
  // Taken before the increment below, so the first frame has counter 0.
  Set<uint64_t>(fh, FH::kFrameCounter, m_numFrames);
  fh[FH::kPageIndex] = lfi->PageIndex;
  Set<uint64_t>(fh, FH::kFrameStamp, static_cast<uint64_t>(lfi->TimeStamp));
  fh[FH::kIrigFlags] = lfi->TimeFlags;
  Set<uint16_t>(fh, FH::kIrigDay, lfi->DayOfYear);
  fh[FH::kIrigHour] = lfi->Hour;
  fh[FH::kIrigMinute] = lfi->Minute;
  fh[FH::kIrigSecond] = lfi->Second;
  Set<uint32_t>(fh, FH::kIrigMicrosecond, static_cast<uint32_t>(lfi->Microsecond));
  fh[FH::kIrigYear] = lfi->Year;
  member.cachedFrame = -1;
  if (!member.file->WriteBytes(fh, kFrameHeaderSize) || !member.file->WriteBytes(src.data, m_width * m_height * 2)) {
    // The frame is incomplete: it is not counted, and the file will not be finished.
    m_writeFailed = true;
    return false;
  }
  // Both counts grow only after header and pixels are written; m_numFrames is what Finish stores
  // and what places the next frame.
  ++m_presetFrames[preset];
  ++m_numFrames;
  return true;
}

// Completes the recording: final header, then commit or flush, then the pending renames. Without a
// recording in progress it returns true at once, so repeated calls do no harm.
bool CPTWImagerFile::Finish() {
  if (!m_writing) return true;
  m_writing = false;
  SMember& member = m_members[0];
  bool ok = !m_writeFailed;
  if (member.file) {
    Set<uint32_t>(member.header.data(), MH::kNumFrames, m_numFrames);
    member.file->SeekToBegin();
    // The write stands left of "&& ok" so that the header is written even after a failed frame;
    // the earlier failure still decides the result.
    ok = member.file->WriteBytes(member.header.data(), kMainHeaderSize) && ok;
    if (m_staged) {
      // After an earlier failure Commit is skipped, the file is still held, and the next line
      // discards it.
      ok = ok && m_staged->Commit(std::move(member.file));
      if (member.file) m_staged->Discard(std::move(member.file));
    } else {
      // A file handed in directly has no stage. Flushing brings out write errors that buffering
      // may have held back.
      member.file->Flush();
      ok = ok && !member.file->flushFailed();
    }
    member.file.reset();
  }
  if (!ok) logger().WriteLine(Format("CPTWImagerFile::Finish: {} could not be completed", member.path));
  // Renaming waits until the file is closed above. A failed rename leaves the path and the result
  // as they are, since the movie itself is complete.
  if (ok && m_ptwRename && MoveTo(member.path, m_ptwTarget)) member.path = m_ptwTarget;
  // The side file may not exist: Create writes it only for a valid field of view.
  if (ok && m_incRename && m_fs != nullptr && m_fs->FileExists(m_incPath)) MoveTo(m_incPath, m_incTarget);
  m_ptwRename = m_incRename = false;
  m_staged.reset();
  return ok;
}

bool CPTWImagerFile::MoveTo(const std::string& from, const std::string& to) {
  return priv::RenameFile(m_fs, from, to, "CPTWImagerFile::Finish");
}

// Hands the file back only when no recording is in progress. While writing, Finish has already
// committed, discarded or closed it, so null is returned. The file is moved out before Close() so
// that it outlives the close.
std::unique_ptr<IFile> CPTWImagerFile::ReleaseFile() {
  std::unique_ptr<IFile> file;
  bool finished = true;
  if (m_writing)
    finished = Finish();
  else
    file = std::move(m_members[0].file);
  Close();
  // Set after Close(), so the outcome of Finish is what remains.
  m_closeFailed = !finished;
  return file;
}

// Moves nothing yet: it notes the targets, and Finish renames once the movie is complete. Names
// that differ only in case count as equal and are left alone.
bool CPTWImagerFile::ChangeName(const std::string& base, bool) {
  m_ptwTarget = base + ".ptw";
  m_ptwRename = !ascii_case_equals(m_ptwTarget, m_members[0].path);
  m_incTarget = base + ".inc";
  m_incRename = !ascii_case_equals(m_incTarget, m_incPath);
  return true;
}

// Both side files take their name from m_incPath, so nothing can be updated for a movie without a
// file system and path.
bool CPTWImagerFile::CanUpdateReduceObject(SGuid typeId) {
  return m_fs != nullptr && !m_incPath.empty() &&
         (typeId == reduce::CFOVReduceObject::classTypeID() || typeId == reduce::CWorkspaceReduceObject::classTypeID());
}

bool CPTWImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  if (!record || !CanUpdateReduceObject(record->GetTypeID())) return false;
  if (auto fov = std::dynamic_pointer_cast<reduce::CFOVReduceObject>(record)) {
    CSAFFile saf;
    // Loading the present file first keeps its other tags; a new one is started if that fails.
    if (!saf.Load(m_fs, m_incPath)) saf.New(false);
    if (fov->valid) {
      // Rounded to four decimals: 1.23456 is stored as 1.2346.
      saf["IHFOV"] = Format("{:0.4f}", fov->ihFov);
      saf["IVFOV"] = Format("{:0.4f}", fov->ivFov);
    } else {
      saf.RemoveTag("IHFOV");
      saf.RemoveTag("IVFOV");
    }
    return saf.Save(m_fs, m_incPath, false);
  }
  auto workspace = std::dynamic_pointer_cast<reduce::CWorkspaceReduceObject>(record);
  if (!workspace) return false;
  // The workspace text goes to "x.qzrset" beside "x.inc". It is staged and committed only once
  // written in full.
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(m_fs, path::ChangeExtension(m_incPath, ".qzrset"), kNewWrite);
  if (!file) return false;
  if (!file->WriteBytes(workspace->xml.data(), static_cast<uint32_t>(workspace->xml.size()))) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

// Removing the field of view deletes the .inc file with all its tags, whereas an update with an
// invalid one takes out just the two. True means that the type has a side file, whether or not one
// was there.
bool CPTWImagerFile::RemoveReduceObject(uint16_t, SGuid typeId, int) {
  if (m_fs == nullptr || m_incPath.empty()) return false;
  if (typeId == reduce::CFOVReduceObject::classTypeID()) {
    m_fs->RemoveFile(m_incPath);
    return true;
  }
  if (typeId == reduce::CWorkspaceReduceObject::classTypeID()) {
    m_fs->RemoveFile(path::ChangeExtension(m_incPath, ".qzrset"));
    return true;
  }
  return false;
}

}  // namespace zvk::file
