// Writing SFMOV movies: the writer's score and extension, the keys and files a new movie
// starts with, the preset files created by their first frame, frames with their POD rows
// and preset maps, and the headers a created movie gets when it is closed.

#include <algorithm>

#include "SFMOVLayout.h"
#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/StagedFile.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/TagFile.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using namespace zvk::reduce;

namespace {

// The first three are bits of the createFlags argument, while kCreated is a bit of m_writeMode. It
// marks a movie started by Create; without it CreatePreset and WriteFrame refuse to work.
constexpr unsigned kAbated = 0x08;
constexpr unsigned kSingleImage = 0x10;
constexpr unsigned kOnStream = 0x200;
constexpr int32_t kCreated = 0x10000;

// Gives null when the records hold no source info, which makes CanCreate score 0 and Create fail.
std::shared_ptr<CSourceInfoReduceObject> SourceInfo(CReduceObjectArray& records) {
  return std::dynamic_pointer_cast<CSourceInfoReduceObject>(
      records.GetObjectOfType(CSourceInfoReduceObject::classTypeID(), -1, false));
}

// The dictionary location of a key, -1 when the dictionary does not know it.
int TagLocation(const std::string& name) {
  const CTagFile* dictionary = GetTagFile();
  unsigned index = 0;
  if (dictionary == nullptr || !dictionary->FindTag(name, index)) return -1;
  return (*dictionary)[index].GetLocation();
}

// The include file holds every key that the dictionary does not place in a movie header.
void ComposeInclude(CSAFFile& include, CTagArray& tags) {
  // Keys unknown to the dictionary land here too, so they are kept rather than lost. Header keys
  // are left out because CreatePreset and WriteBackCreated copy those into the preset headers.
  include.New(true);
  for (size_t i = 0; i < tags.size(); ++i) {
    const auto& tag = tags[static_cast<int>(i)];
    const int location = TagLocation(tag.name);
    if (location == -1 || location == CTagEntry::Include || location == CTagEntry::Default)
      include.SetTagValue(tag.name, tag.value);
  }
  include.SortByGroups(true);
}

// The settings file of the movie whose base path (any extension) is `path`: where the
// reader looks for it, "-PSX" in the name of a set as its members report it.
std::string SettingsPath(const std::string& path, bool fileSet) {
  // For run.sfmov a file set gives run-PSX.qzrset and a single movie run.qzrset.
  return fileSet ? path::MakeFilename(path::RemoveExtension(path), "-PSX.qzrset") : path::ChangeExtension(path, ".qzrset");
}

// WriteFrame makes these columns itself from the frame time. Entries with the same names are
// skipped, so that the table does not carry them twice.
bool IsFixedColumn(const std::string& name) {
  return ascii_case_equals(name, "Time") || ascii_case_equals(name, "Talo") || ascii_case_equals(name, "DeltaT");
}

// Bytes a packed frame of the movie takes, 0 when it would not fit one 32-bit write.
uint64_t PackedFrameBytes(uint64_t width, uint64_t height, EDataType type) {
  // A zero size counts as not writable, so callers need just one test against 0.
  if (width == 0 || height == 0 || width > sfmov::kMaxFrameBytes || height > sfmov::kMaxFrameBytes) return 0;
  // A 640 x 512 movie with two-byte elements takes 655360 bytes a frame.
  const uint64_t bytes = width * height * sfmov::ElementBytes(type);
  return bytes <= sfmov::kMaxFrameBytes ? bytes : 0;
}

// The view holds exactly one packed plane of width x height elements of its type.
bool IsPackedPlane(const TypedImageView& view, uint64_t width, uint64_t height, EDataType type) {
  // Rows must follow one another without padding, because the frame is written from view.data in a
  // single call. A depth of 0 or 1 both stand for one plane.
  return view.data != nullptr && view.type == type && view.width == width && view.height == height &&
         view.depth <= 1 && view.rowStride == width * sfmov::ElementBytes(type);
}

void RemoveWritten(IFileSystem* fs, const std::vector<std::string>& written) {
  for (const std::string& file : written) fs->RemoveFile(file);
}

}  // namespace

// An empty text becomes a pair of quotes, so that its column still shows in the tab-separated row.
// Text with a blank or separator is wrapped: Lens Temp turns into "Lens Temp", while Gain stays as
// it is.
std::string QuoteIfNeeded(std::string text) {
  if (text.empty()) return "\"\"";
  if (text.find_first_of(" \t,:;|") == std::string::npos) return text;
  return "\"" + text + "\"";
}

// Scores how well the records suit this format: 0 refuses, 10 accepts weakly and 100 fully. The
// first matching test decides, so the order of the tests is part of the result.
int CSFMOVImagerFile::CanCreate(CReduceObjectArray& records, unsigned createFlags) {
  const auto info = SourceInfo(records);
  if (!info) return 0;
  if ((createFlags & kOnStream) != 0) return 0;
  // A type the writer cannot name gives a movie that no reader opens.
  if (SAFDaTypeName(info->dataType).empty()) return 0;
  // Abated movies are accepted before the stream count is looked at, so records with several
  // streams pass here and are refused only for other movies.
  if ((createFlags & kAbated) != 0) return 100;
  if (records.numStreams() > 1) return 0;
  if (records.HasObjectOfType(CCyanelFactoryCalReduceObject::classTypeID(), true)) return 10;
  if (records.HasObjectOfType(CNorrvikFactoryCalReduceObject::classTypeID(), true)) return 10;
  // This must stand before the Lorvane factory test: records with a correction, camera info and a
  // factory calibration score 100 here, but would score 10 there.
  if ((records.HasObjectOfType(CCorrectionReduceObject::classTypeID(), true) ||
       records.HasObjectOfType(CKeloReduceObject::classTypeID(), true)) &&
      records.HasObjectOfType(CLorvaneCameraInfoReduceObject::classTypeID(), true))
    return 100;
  if (records.HasObjectOfType(CLorvaneFactoryCalReduceObject::classTypeID(), true)) return 10;
  if (records.HasObjectOfType(CBrackwellFactoryCalReduceObject::classTypeID(), true)) return 100;
  if (info->pixelType == guidBayerGRBG) return 10;
  return 100;
}

// The two flags combine freely: an abated single image gets .abimg, a plain movie .sfmov.
std::string CSFMOVImagerFile::GetDefaultExtension(CReduceObjectArray&, unsigned createFlags) {
  const bool abated = (createFlags & kAbated) != 0;
  if ((createFlags & kSingleImage) != 0) return abated ? ".abimg" : ".sfimg";
  return abated ? ".abmov" : ".sfmov";
}

// Sets up the state of a new movie and writes its side files. No movie file is made here;
// CreatePreset opens each one when its first frame arrives.
bool CSFMOVImagerFile::Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records,
                              unsigned createFlags) {
  const auto info = SourceInfo(records);
  // Only movies the reader opens again are started: a named type and a frame it can read.
  if (!info || fs == nullptr || path.empty() || SAFDaTypeName(info->dataType).empty() ||
      PackedFrameBytes(info->imageWidth, info->imageHeight, info->dataType) == 0)
    return false;
  // A movie already open is closed only after the arguments have passed, so a refused call leaves
  // it as it was.
  Close();

  // An abated movie is one file for all its presets and records their number. Otherwise preset
  // sequencing decides whether there is one file for each preset.
  if ((createFlags & kAbated) != 0) {
    m_fileSet = false;
    m_tags.SetTagValue("SubframeCount", Format("{}", info->numPresets));
  } else {
    m_fileSet = info->presetSequencing;
    if (info->superframing) m_tags.SetTagValue("zqxSubframe", "true");
  }
  m_tags.SetTagValue("ADBits", Format("{}", info->adBits));
  m_tags.SetTagValue("zqxCameraName", info->camera);
  for (int p = 0; p < kPresets; ++p) {
    const auto& slot = info->presets[p];
    // The keys carry the preset number, as in FRate_2, and are left out for presets that are not
    // available or have no valid value.
    if (slot.available && slot.frameRateValid) m_tags.SetTagValue(Format("FRate_{}", p), Format("{}", slot.frameRate));
    if (slot.available && slot.intTimeValid) m_tags.SetTagValue(Format("ITime_{}", p), Format("{}", slot.intTime));
    m_bigEndian[p] = false;
    m_frameCount[p] = 0;
    m_renamePending[p] = false;
  }
  m_fileSystem = fs;
  m_path = path;
  m_width = info->imageWidth;
  m_height = info->imageHeight;
  m_dataType = info->dataType;
  m_baseUnit = info->baseUnit;
  m_baseTempType = info->baseTempType;
  m_initialPreset = -1;
  m_writeMode = kCreated;
  m_tags.SetTagValue("xPixls", Format("{}", m_width));
  m_tags.SetTagValue("yPixls", Format("{}", m_height));
  m_tags.SetTagValue("DaType", SAFDaTypeName(m_dataType));
  // A path without an extension gets .sfmov. CreatePreset applies the same rule, so both arrive at
  // the same file names.
  const std::string extension = path::GetExtension(path).empty() ? ".sfmov" : path::GetExtension(path);
  for (int p = 0; p < kPresets; ++p) {
    // For run.sfmov a set gives run-PS0.sfmov, run-PS1.sfmov and so on. A single movie has the
    // same path in every slot, which is why CreatePreset allows it just one open preset.
    m_presetPath[p] =
        m_fileSet ? path::MakeFilename(path::RemoveExtension(path), Format("-PS{}{}", p, extension)) : path;
  }
  m_incFilePath = path::ChangeExtension(path, ".inc");
  m_calFilePath = path::ChangeExtension(path, ".cal");
  m_maskPath = path::ChangeExtension(path, ".msk");

  // Every side file is complete before a header names it; one that cannot be written
  // fails the whole creation, and the files it brought into being go again.
  std::vector<std::string> written;
  // Each step runs only if the ones before it succeeded, and notes in written the files it adds.
  bool ok = ExportCorrectionTables(records, createFlags, *info, written) &&
            ExportCalibration(records, createFlags, *info, written);
  if (ok) {
    CSAFFile include;
    ComposeInclude(include, m_tags);
    // The check comes before the save, so that an include file which already existed is not on the
    // list of files to remove.
    if (!m_fileSystem->FileExists(m_incFilePath)) written.push_back(m_incFilePath);
    ok = include.Save(m_fileSystem, m_incFilePath, false);
  }
  if (ok) {
    if (const auto workspace = records.GetObjectByType<CWorkspaceReduceObject>(-1, false)) {
      const std::string settings = SettingsPath(path, m_fileSet);
      if (!m_fileSystem->FileExists(settings)) written.push_back(settings);
      CStagedFile staging;
      auto file = staging.Open(m_fileSystem, settings, 0x28);
      // The settings are committed only after the whole text was written; any failure in the chain
      // fails the creation.
      ok = file && file->WriteString(workspace->xml) && staging.Commit(std::move(file));
    }
  }
  if (!ok) {
    // Files first, state second: the created bit is cleared before Close, so that Close no longer
    // sees a created movie to complete.
    RemoveWritten(m_fileSystem, written);
    m_writeMode = 0;
    Close();
    return false;
  }
  return true;
}

// Sets the keys of one preset header. At creation the frame count is "auto" and CreatePreset adds
// the file keys itself; the final call puts in the real count and names the files that exist by
// then.
void CSFMOVImagerFile::AddPresetKeys(CSAFFile& header, int p, bool final) {
  // The reader's own keys go into every header whatever the dictionary says: with the
  // empty dictionary nothing else would carry them there.
  header.SetTagValue("xPixls", Format("{}", m_width));
  header.SetTagValue("yPixls", Format("{}", m_height));
  const std::string typeName = SAFDaTypeName(m_dataType);
  if (!typeName.empty()) header.SetTagValue("DaType", typeName);
  // A key is written only for a file that exists, and holds the bare file name, without its
  // directory.
  const auto fileKey = [&](const char* key, const std::string& file) {
    if (!file.empty() && m_fileSystem->IsFile(file)) header.SetTagValue(key, path::GetFilename(file));
  };
  if (final) {
    fileKey("CGFile", m_gainFile[p]);
    fileKey("COFile", m_offsetFile[p]);
    fileKey("BPFile", m_badPixelFile[p]);
    fileKey("REFile", m_podPath[p]);
    header.SetTagValue("Include", path::GetFilename(m_incFilePath));
    header["SUBFRAME"] = p;
    // The header takes the count as a signed int, so it is limited to the largest one instead of
    // turning negative.
    header["NumDPs"] = static_cast<int>(std::min<uint32_t>(m_frameCount[p], 0x7FFFFFFF));
    header.SetTagValue("KeyWrd", "IMG");
    header.SetTagValue("BytOrd", "LH");
    header.SetTagValue("Multi", "NoHeaders");
    return;
  }
  header["SUBFRAME"] = p;
  header.SetTagValue("NumDPs", "auto");
  header.SetTagValue("KeyWrd", "IMG");
  header.SetTagValue("BytOrd", "LH");
  header.SetTagValue("Multi", "NoHeaders");
}

// Opens the movie file of a preset and writes its first header. WriteFrame calls it for every
// frame, so an open preset returns at once. Preset -1 means 0.
bool CSFMOVImagerFile::CreatePreset(int preset) {
  if (preset == -1) preset = 0;
  if (preset < 0 || preset >= kPresets || (m_writeMode & kCreated) == 0 || m_fileSystem == nullptr) return false;
  const int p = preset;
  if (m_presetFile[p]) return true;
  // A movie that is no file set has one file: a second preset would reopen and truncate it.
  if (!m_fileSet) {
    for (int q = 0; q < kPresets; ++q) {
      if (m_presetFile[q]) return false;
    }
  }
  const std::string extension = path::GetExtension(m_path).empty() ? ".sfmov" : path::GetExtension(m_path);
  m_presetPath[p] =
      m_fileSet ? path::MakeFilename(path::RemoveExtension(m_path), Format("-PS{}{}", p, extension)) : m_path;
  CSAFFile header;
  header.New(true);
  auto file = m_fileSystem->OpenFile(m_presetPath[p], 0x38);
  if (!file) return false;
  // Only keys the dictionary places in a movie header are copied; the include file takes the
  // unknown ones. AddPresetKeys comes afterwards, so its values are the ones set last.
  for (size_t i = 0; i < m_tags.size(); ++i) {
    const auto& tag = m_tags[static_cast<int>(i)];
    if (TagLocation(tag.name) == CTagEntry::Header) header.SetTagValue(tag.name, tag.value);
  }
  AddPresetKeys(header, p, false);
  // WriteFrame composes the table header before it calls this method. A POD file that cannot be
  // opened does not fail the preset; its frames are then written without rows.
  if (!m_podHeader.empty()) {
    m_podPath[p] = path::ChangeExtension(m_presetPath[p], ".pod");
    m_podOut[p] = m_fileSystem->OpenFile(m_podPath[p], 0x28);
    // A table whose header does not arrive whole is no table.
    if (m_podOut[p] && !m_podOut[p]->WriteString(m_podHeader)) {
      m_podOut[p]->Close();
      m_podOut[p].reset();
      m_fileSystem->RemoveFile(m_podPath[p]);
    }
  }
  header.SetTagValue("Include", path::GetFilename(m_incFilePath));
  const auto fileKey = [&](const char* key, const std::string& name) {
    if (!name.empty() && m_fileSystem->IsFile(name)) header.SetTagValue(key, path::GetFilename(name));
  };
  fileKey("CGFile", m_gainFile[p]);
  fileKey("COFile", m_offsetFile[p]);
  fileKey("BPFile", m_badPixelFile[p]);
  // The table is named only if it is open, so the header does not point to one that was given up
  // above.
  if (m_podOut[p]) header.SetTagValue("REFile", path::GetFilename(m_podPath[p]));
  header.SortByGroups(true);
  // SaveTo also reports where the frames begin, and WriteFrame computes every frame offset from
  // that. On failure both new files are closed before they are removed.
  if (!header.SaveTo(file.get(), m_dataStart[p], true)) {
    file->Close();
    m_fileSystem->RemoveFile(m_presetPath[p]);
    if (m_podOut[p]) {
      m_podOut[p]->Close();
      m_podOut[p].reset();
      m_fileSystem->RemoveFile(m_podPath[p]);
    }
    return false;
  }
  // The member is set last, so a non-null entry means a file whose header is complete and ready
  // for frames.
  m_presetFile[p] = std::move(file);
  return true;
}

// Opens the mask file that holds one preset map for each frame. The member handle is set only
// after the header was saved, so a failed attempt can be repeated with the next frame.
bool CSFMOVImagerFile::OpenMaskForWriting() {
  if (m_maskFile) return true;
  auto file = m_fileSystem != nullptr ? m_fileSystem->OpenFile(m_maskPath, 0x28) : nullptr;
  if (!file) return false;
  m_maskHeader.New(true);
  m_maskHeader.SetTagValue("NumDPs", "auto");
  m_maskHeader.SetTagValue("KeyWrd", "IMG");
  m_maskHeader.SetTagValue("MSKFileVersion", "1");
  m_maskHeader.SetTagValue("Multi", "NoHeaders");
  m_maskHeader.SetTagValue("BytOrd", "LH");
  m_maskHeader.SetTagValue("DaType", "Int8");
  m_maskHeader.SetTagValue("xPixls", Format("{}", m_width));
  m_maskHeader.SetTagValue("yPixls", Format("{}", m_height));
  // The map has one byte per pixel, so the pixel count is also the size of one map: 640 x 512
  // gives 327680.
  m_maskHeader.SetTagValue("imSize", Format("{}", static_cast<uint32_t>(m_width * m_height)));
  m_maskHeader.SortByGroups(true);
  if (!m_maskHeader.SaveTo(file.get(), m_maskDataStart, true)) {
    file->Close();
    m_fileSystem->RemoveFile(m_maskPath);
    return false;
  }
  m_maskFile = std::move(file);
  m_abated = true;
  // The preset header is already on disk at this point; the key waits in m_tags until
  // WriteBackCreated reads them again.
  m_tags.SetTagValue("MSKFile", path::GetFilename(m_maskPath));
  std::fill(std::begin(m_abatedPreset), std::end(m_abatedPreset), true);
  m_maskVersion = 1;
  m_firstSubframe = 0;
  m_lastSubframe = 7;
  m_maxSubframe = 7;
  return true;
}

bool CSFMOVImagerFile::PutFrame(TypedImageView view, uint8_t preset, CReduceObjectArray& records) {
  return WriteFrame(view, preset, records, nullptr);
}

// A frame with a preset map goes into the file of preset 0. The map must cover the movie size with
// one unsigned byte per pixel.
bool CSFMOVImagerFile::PutFrame(TypedImageView view, TypedImageView presetMap, CReduceObjectArray& records) {
  if (!IsPackedPlane(presetMap, width(), height(), UInt8)) return false;
  return WriteFrame(view, 0, records, &presetMap);
}

// Appends one frame with its table row and optional map. All checks and file openings come before
// the first write, and the counters move only after the last one, so a failed frame leaves the
// movie at its former length.
bool CSFMOVImagerFile::WriteFrame(TypedImageView view, uint8_t preset, CReduceObjectArray& records,
                                  const TypedImageView* map) {
  if (preset >= kPresets || (m_writeMode & kCreated) == 0) return false;
  const uint64_t frameBytes = PackedFrameBytes(width(), height(), dataType());
  if (frameBytes == 0 || !IsPackedPlane(view, width(), height(), dataType())) return false;
  // The frame info supplies the time and the extra columns, so a frame without it is refused.
  const auto info = std::dynamic_pointer_cast<CFrameInfoReduceObject>(
      records.GetObjectOfType(CFrameInfoReduceObject::classTypeID(), preset, false));
  if (!info) return false;

  // The table header is composed anew on each call until preset 0 has a frame. It has four fixed
  // columns plus one for each extra entry, so two extras give NParam 6.
  if (m_frameCount[0] == 0) {
    std::string names = "DptNum\tTime\tTalo\tDeltaT";
    std::string units = "counter\tIRIG\tseconds\tseconds";
    std::string classes = "Unclassified\tUnclassified\tUnclassified\tUnclassified";
    std::string types = "int\tascii\tfloat\tfloat";
    unsigned columns = 4;
    for (uint32_t i = 0; i < info->NumEntries(); ++i) {
      // The row further down skips entries by the same test. If the two differed, values would
      // slide under the wrong column names.
      if (IsFixedColumn(info->GetNameAt(i))) continue;
      names += "\t" + QuoteIfNeeded(info->GetNameAt(i));
      units += "\t" + QuoteIfNeeded(info->GetUnitAt(i));
      classes += "\tUnclassified";
      types += "\t" + QuoteIfNeeded(info->GetTypeAt(i));
      ++columns;
    }
    m_podHeader = Format(
                      "HdSize auto\r\nDaType ASCII\r\nKeyWrd POD\r\nNumDPs auto\r\nPNSize 20\r\nPUSize 20\r\nPCSize "
                      "20\r\nPTSize 20\r\nNParam {}\r\nDATA\r\n",
                      columns) +
                  names + "\r\n" + units + "\r\n" + classes + "\r\n" + types + "\r\n";
  }
  // Only the first frame of the whole movie sets the year, and only with a valid system time. This
  // stands before CreatePreset, which copies tags into the header.
  if (info->time.clock() == CDateTime::System && info->time.ok() &&
      std::all_of(std::begin(m_frameCount), std::end(m_frameCount), [](uint32_t n) { return n == 0; }))
    // The table keeps no year: the movie names its first frame's, for the reader to give
    // every frame its year back.
    m_tags.SetTagValue("zqxStartYear", Format("{}", info->time.year()));
  if (!CreatePreset(preset)) return false;
  // The mask comes first: a frame is only written when its map can follow it.
  if (map != nullptr && !OpenMaskForWriting()) return false;

  uint32_t before = 0;
  // Rows are numbered over all presets: with three frames in preset 0 and two in preset 1, the
  // next row gets number 5, whichever preset it goes to.
  for (uint32_t count : m_frameCount) before += count;
  const CDateTime t = info->time;
  // The first frame has no earlier time to compare with, so both durations start at zero.
  const CDuration sinceFirst = before == 0 ? CDuration() : CDuration(t - m_firstFrameTime);
  const CDuration sincePrevious = before == 0 ? CDuration() : CDuration(t - m_prevFrameTime);
  // The values must follow the order of the column names: number, time, time since the first
  // frame, time since the previous one, then the extras.
  std::string row = Format("{}", before);
  row += "\t" + t.Format("%j:%(irig)");
  row += "\t" + sinceFirst.Format("%(timestamp)");
  row += "\t" + sincePrevious.Format("%(timestamp)");
  for (uint32_t i = 0; i < info->NumEntries(); ++i) {
    if (!IsFixedColumn(info->GetNameAt(i))) row += "\t" + QuoteIfNeeded(info->GetValueAt(i));
  }
  row += "\r\n";

  IFile& movie = *m_presetFile[preset];
  IFile* pod = m_podOut[preset].get();
  // The place comes from the frame count, not from the file position. With data at 2048 and ten
  // frames of 655360 bytes, the next one starts at 6555648. The 64-bit sum allows movies beyond 4
  // GiB.
  const int64_t offset = int64_t{m_dataStart[preset]} + int64_t{m_frameCount[preset]} * int64_t(frameBytes);
  // The ends of the table and the mask are noted before writing, as these two files are appended
  // to and have no computed offset.
  const int64_t podEnd = pod != nullptr ? pod->GetPosition() : 0;
  const int64_t maskEnd = map != nullptr ? m_maskFile->GetPosition() : 0;
  bool ok = movie.Seek(offset, 1) == offset && movie.WriteBytes(view.data, static_cast<uint32_t>(frameBytes));
  ok = ok && (pod == nullptr || pod->WriteString(row));
  ok = ok && (map == nullptr || m_maskFile->WriteBytes(map->data, static_cast<uint32_t>(m_width * m_height)));
  if (!ok) {
    // Cut every file back to where this frame began, so that no reader counts it.
    movie.SetSize(offset);
    if (pod != nullptr) {
      // Cutting the size is not enough here, because the next row is written at the current
      // position. The movie file needs no such seek, since each frame seeks to its own offset.
      pod->SetSize(podEnd);
      pod->Seek(podEnd, 1);
    }
    if (map != nullptr) {
      m_maskFile->SetSize(maskEnd);
      m_maskFile->Seek(maskEnd, 1);
    }
    return false;
  }
  // Times and count change only for a complete frame. After a failure the next call therefore uses
  // the same row number and the same offset.
  if (before == 0) m_firstFrameTime = t;
  m_prevFrameTime = t;
  ++m_frameCount[preset];
  return true;
}

// Finishes a created movie: renames first, then tags, then headers and include, since each step
// uses the names and keys left by the one before. A failed header does not stop the rest, but
// makes the result false.
bool CSFMOVImagerFile::WriteBackCreated(bool anyOpen) {
  bool ok = true;
  bool renamed = false;
  for (bool pending : m_renamePending) renamed = renamed || pending;
  if (renamed) {
    // The old settings name is derived from the include path, which still has the old base name.
    // This move must therefore come before m_incFilePath is changed below.
    MoveFile(SettingsPath(m_incFilePath, m_fileSet), SettingsPath(m_path, m_fileSet));
    const std::string include = path::ChangeExtension(m_path, ".inc");
    // The new path is taken over only if the move succeeded; otherwise the member still names the
    // file where it is.
    if (MoveFile(m_incFilePath, include)) m_incFilePath = include;
    const std::string cal = path::ChangeExtension(m_path, ".cal");
    if (!m_calFilePath.empty() && MoveFile(m_calFilePath, cal)) m_calFilePath = cal;
  }
  // The key has to be in m_tags before the headers and the include are composed from them.
  if (!m_calFilePath.empty() && m_fileSystem->IsFile(m_calFilePath))
    m_tags.SetTagValue("CAFile", path::GetFilename(m_calFilePath));
  for (int p = 0; p < kPresets; ++p) {
    if (!m_presetFile[p]) continue;
    CSAFFile header;
    header.New(true);
    for (size_t i = 0; i < m_tags.size(); ++i) {
      const auto& tag = m_tags[static_cast<int>(i)];
      if (TagLocation(tag.name) == CTagEntry::Header) header.SetTagValue(tag.name, tag.value);
    }
    AddPresetKeys(header, p, true);
    header.SortByGroups(true);
    // Update stands left of the && so that every open preset gets its header, even after an
    // earlier one failed.
    ok = header.Update(m_presetFile[p].get(), m_dataStart[p], true) && ok;
  }
  // The include is composed again because tags may have been added since Create, such as the start
  // year and the mask file.
  CSAFFile include;
  ComposeInclude(include, m_tags);
  ok = include.Save(m_fileSystem, m_incFilePath, false) && ok;
  // When the caller reports no open preset, no movie is left to use the calibration and include
  // files, so both are removed, the include just saved among them.
  if (!anyOpen) {
    if (!m_calFilePath.empty()) m_fileSystem->RemoveFile(m_calFilePath);
    m_fileSystem->RemoveFile(m_incFilePath);
  }
  if (m_maskFile) {
    // Frames with a map are written to preset 0, so its count is also the number of maps.
    m_maskHeader["NumDPs"] = static_cast<int>(std::min<uint32_t>(m_frameCount[0], 0x7FFFFFFF));
    m_maskHeader.SortByGroups(true);
    ok = m_maskHeader.Update(m_maskFile.get(), m_maskDataStart, true) && ok;
  }
  if (!ok) logger().WriteLine(Format("CSFMOVImagerFile::Close: the headers of {} could not be completed", m_path));
  return ok;
}

}  // namespace zvk::file
