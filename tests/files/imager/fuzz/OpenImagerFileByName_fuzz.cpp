// Fuzz target of the registry's whole-file path by name: the input is stored in a memory
// file system under one name per registered extension (set-member names where a format
// gathers a set), and each is recognised, listed and opened through the registry with the
// flags the program opens with and with none. Whatever opens must answer its geometry, read
// up to four frames of each stream (plain, merged and superframes where the stream has
// them), their records and times, and close, without crashing, hanging or allocating
// without bound. Formats without a stream recogniser are reached only this way. Under
// libFuzzer (ZVK_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the seed files.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Ascii.h"
#include "zvk/FlatFileSystem.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImagerFileFactory.h"

namespace {

using namespace zvk;
using namespace zvk::file;

constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 26;
constexpr unsigned kFramesRead = 4;
// The flags the program opens recordings with (sibling preset files together), and none.
constexpr unsigned kOpenFlags[] = {kOpenPresetSet, 0};

// One name per extension the registered formats read; set members where a format gathers
// its presets from numbered siblings. Every registered format has a row, so a new format
// without one stops the target (the list must grow with the registry).
struct SFormatNames {
  const char* format;
  std::vector<const char*> names;
};
const SFormatNames kNames[] = {
    {"ATS", {"rec.ats"}},
    {"FITS", {"rec.fts", "rec.fits"}},
    {"Folder", {}},  // a folder of images: the Image rows cover its members
    {"VQF", {"rec.vqf"}},
    {"Image", {"rec.png", "rec.tif", "rec.jpg", "rec.bmp"}},
    {"MAT", {"rec.mat"}},
    {"Norm", {"rec.sco", "rec.scg", "rec.sbp"}},
    {"PTW", {"rec.ptw", "rec_1.ptw"}},
    {"SEQ-AFF-ZQM", {"rec.seq"}},
    {"SEQ-AIDI", {"rec.aidi"}},
    {"SEQ-VFF", {"rec-PS0.seq", "rec-PS0.img", "rec.img"}},
    {"SEQ-IDG", {"rec-PS1.seq"}},
    {"SFMOV", {"rec-PS0.sfmov", "rec.sfmov", "rec.sfimg", "rec.abmov", "rec.abimg"}},
};

// A read-only file system of one stored file; every open reads the stored bytes in place,
// since the registry opens the file several times for each name.
class COneFileSystem : public CFlatFileSystem {
 public:
  COneFileSystem(const std::string& path, const uint8_t* data, size_t size) : m_bytes(data, data + size) {
    CDirectoryEntry entry;
    entry.path = path;
    entry.name = path.substr(path.rfind('/') + 1);
    entry.attributes = kAttrFile;
    entry.size = static_cast<int64_t>(size);
    m_entries.push_back(entry);
  }
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    if ((flags & (kWrite | kAppend)) != 0 || !ascii_case_equals(GetFullPath(path), m_entries[0].path)) return {};
    auto file = CMemFile::Create();
    file->Attach(m_bytes.data(), m_bytes.size(), false);
    file->SeekToBegin();
    return file;
  }
  bool RemoveFile(const std::string&) override { return false; }
  bool MakeDir(const std::string&, bool) override { return false; }
  bool RemoveDir(const std::string&, bool) override { return false; }

 private:
  std::vector<uint8_t> m_bytes;
};

// A frame's memory, left unwritten: a damaged header may claim frames of many megabytes
// that the file cannot fill, and clearing them would cost each input more than its reading.
struct SFrameBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  TypedImageView view{};
};

// Whether a frame of the stream's geometry in `type` is one the target reads.
bool Fits(IImagerFileStream& stream, EDataType type) {
  const uint64_t width = stream.width();
  const uint64_t height = stream.height();
  const uint64_t rowBytes = width * DataTypeWidth(type);
  return width != 0 && height != 0 && rowBytes != 0 && rowBytes <= kMaxFrameBytes / height;
}

bool Allocate(IImagerFileStream& stream, EDataType type, SFrameBuffer& buffer) {
  if (!Fits(stream, type)) return false;
  const uint64_t width = stream.width();
  const uint64_t height = stream.height();
  const uint64_t rowBytes = width * DataTypeWidth(type);
  buffer.bytes = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * height);
  buffer.view = TypedImageView{type, buffer.bytes.get(), width, height, 1, rowBytes, rowBytes * height};
  return true;
}

void ReadStream(IImagerFileStream& stream) {
  if (!Fits(stream, stream.dataType())) return;
  std::array<bool, 8> presets{};
  stream.GetAvailablePresets(presets);
  stream.GetNumAvailablePresets();
  stream.GetInitialPreset();
  const bool abated = stream.IsAbated() && stream.GetAbatedPresets(presets) && Fits(stream, UInt8);
  const bool superframes = stream.IsSuperframing();
  // The buffers (up to ten frames, which a damaged header makes large) only for frames
  // that are read.
  const unsigned frames = std::min(stream.numFrames(), kFramesRead);
  if (frames == 0) return;
  SFrameBuffer frame, map;
  Allocate(stream, stream.dataType(), frame);
  if (abated) Allocate(stream, UInt8, map);
  std::array<SFrameBuffer, 8> subframes;
  std::array<TypedImageView, 8> views{};
  if (superframes)
    for (size_t p = 0; p < 8; ++p)
      if (Allocate(stream, stream.dataType(), subframes[p])) views[p] = subframes[p].view;
  for (unsigned f = 0; f < frames; ++f) {
    CReduceObjectArray records;
    uint8_t preset = 0;
    stream.GetTime(f);
    stream.GetPreset(f);
    stream.GetReduceObjectsForFrame(f, preset, records);
    stream.GetFrame(frame.view, f, preset, records);
    if (abated) stream.GetAbatedFrame(frame.view, f, map.view, records);
    if (superframes) {
      std::array<bool, 8> valid{};
      stream.GetSuperframe(views, f, valid, records);
    }
    std::array<unsigned, 8> numbers{};
    uint8_t count = 0;
    stream.GetSubframeNumbers(f, numbers, count, false);
    if (count > 8) std::abort();
  }
}

void OpenByName(const std::string& path, const uint8_t* data, size_t size) {
  COneFileSystem fs(path, data, size);
  CImagerFileFactory* registry = imagerFileFactory();
  for (unsigned flags : kOpenFlags) {
    registry->IsImagerFile(&fs, path, flags);
    std::vector<std::string> files;
    registry->GetFileSet(files, &fs, path, flags);
    std::shared_ptr<IImagerFile> recording = registry->OpenImagerFile(&fs, path, flags);
    if (!recording) continue;
    CReduceObjectArray records;
    recording->GetReduceObjects(records);
    const uint16_t streams = std::min<uint16_t>(recording->numStreams(), 8);
    for (uint16_t s = 0; s < streams; ++s)
      if (IImagerFileStream* stream = recording->stream(s)) ReadStream(*stream);
    recording->Close();
  }
}

bool EveryFormatHasNames() {
  std::vector<std::string> formats;
  imagerFileFactory()->GetFormats(formats);
  for (const std::string& format : formats)
    if (std::none_of(std::begin(kNames), std::end(kNames), [&](const SFormatNames& row) { return format == row.format; }))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool complete = EveryFormatHasNames();
  if (!complete) std::abort();
  for (const SFormatNames& row : kNames)
    for (const char* name : row.names) OpenByName(std::string("/rec/") + name, data, size);
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
