#pragma once
// An in-memory recording for every test that reads recordings through the imager-file
// contract (the pipeline's file player, the document engine):
// - CFakeImagerStream, one stream whose size, element type, presets, superframes, abated
//   frames, frame times and failures a test sets field by field, and which keeps a log of
//   what it was asked;
// - CFakeImagerFile, a recording of one or more such streams with their source
//   information and whatever further records a test adds;
// - FakeCatalogue(), recordings the process registry opens by path, or by a byte stream
//   made with FakeRecordingBytes, so that code which opens through the registry can be
//   tested without files.
//
// Pixel (x, y) of frame f holds pixel(f, x, y), by default f itself, so a test can tell
// which frame landed in a buffer. Frames are written only into views of exactly the
// stream's type and size; any other view fails the read, as a guard against callers that
// hand a stream the wrong buffer.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {

inline constexpr unsigned kNoFrame = 0xFFFFFFFF;
/// 2024-01-01 00:00:00 UTC in FILETIME ticks: the time of frame 0 unless a test says otherwise.
inline constexpr int64_t kFakeFirstTicks = 133485408000000000;
/// 10 ms, the default spacing of frame times.
inline constexpr int64_t kFakePeriodTicks = 100000;

/// The operations of one stream a test can make fail.
struct SFakeStreamFaults {
  bool availablePresets = false;  // GetAvailablePresets
  bool abatedPresets = false;     // GetAbatedPresets
  bool subframeNumbers = false;   // GetSubframeNumbers
  bool frameRecords = false;      // GetReduceObjectsForFrame
  bool frames = false;            // every GetFrame and GetAbatedFrame
  unsigned frameAt = kNoFrame;    // GetFrame and GetAbatedFrame of this frame only
  std::function<bool(unsigned)> framesIf;  // and of every frame it accepts
  bool superframes = false;       // GetSuperframe
  std::function<bool(unsigned)> rowsIf;  // the pending rows of every frame it accepts
};

/// One stream of a fake recording.
class CFakeImagerStream : public file::IImagerFileStream {
 public:
  uint32_t w = 4;
  uint32_t h = 3;
  EDataType type = UInt16;
  /// The preset of every frame; the frame count is its size. A value outside 0..7 (-1 as
  /// a rule) is a frame the stream cannot place; frames past the end answer -1.
  std::vector<int> presets = std::vector<int>(6, 0);
  std::array<bool, 8> available{true, false, false, false, false, false, false, false};
  /// FILETIME ticks of frame f; frames past its end are firstTicks + f x periodTicks.
  std::vector<int64_t> ticks;
  /// When not empty, the time of frame f is times[f] (for times FILETIME cannot hold).
  std::vector<CDateTime> times;
  int64_t firstTicks = kFakeFirstTicks;
  int64_t periodTicks = kFakePeriodTicks;
  EUnit base = COUNTS;
  ETempType baseTemp = Celsius;
  int32_t adBits = 16;
  SGuid pixelType = pixelUInt16;
  int initialPreset = 0;
  bool superframing = false;
  bool presetSequencing = false;
  bool abated = false;
  /// The source information flags visible/infrared fusion.
  bool kfxFusion = false;
  /// The presets an abated frame merges; its preset map takes them by column in turn.
  std::vector<uint8_t> abatedPresets{0, 2};
  /// 0: superframes as the contract's default finds them (frame presets matched against
  /// the available presets in order); n: fixed groups of n frames counted from frame 0.
  uint32_t superframeLength = 0;
  /// Each frame read or asked for its records adds a frame-information record (time,
  /// frame, preset) on the stream's record number.
  bool frameInfo = true;
  /// Extra entries (name, value) of every frame's frame-information record.
  std::vector<std::pair<std::string, std::string>> frameInfoExtras;
  std::function<double(uint32_t frame, uint32_t x, uint32_t y)> pixel = [](uint32_t f, uint32_t, uint32_t) {
    return static_cast<double>(f);
  };
  SFakeStreamFaults faults;
  /// `GetFrameDeferred` leaves a plain frame's rows pending, as the movie readers do.
  bool deferRows = false;
  /// Rows the pending reads have written, and pending reads completed by `ReadAll`.
  std::atomic<uint64_t> rowsRead{0};
  std::atomic<unsigned> readAlls{0};

  /// The stream number its records carry: the recording's stream offset plus its index.
  uint16_t recordStream = 0;

  // What the stream was asked.
  std::vector<unsigned> reads;  // frames read by GetFrame and GetAbatedFrame, in order
  unsigned presetQueries = 0;
  unsigned timeQueries = 0;
  unsigned subframeQueries = 0;
  /// Times, records or pixels asked for frames at or past the end (presets past the end
  /// are a legitimate question: they answer -1).
  unsigned pastEndRequests = 0;

  /// The time of `frame` as GetTime gives it.
  CDateTime timeAt(unsigned frame) const {
    if (frame < times.size()) return times[frame];
    return CDateTime(SFileTime{frame < ticks.size() ? ticks[frame] : firstTicks + int64_t{frame} * periodTicks});
  }

  int GetInitialPreset() override { return initialPreset; }
  int GetPreset(unsigned frame) override {
    ++presetQueries;
    return frame < presets.size() ? presets[frame] : -1;
  }
  CDateTime GetTime(unsigned frame) override {
    ++timeQueries;
    NotePastEnd(frame);
    return frame < presets.size() ? timeAt(frame) : CDateTime();
  }
  EDataType dataType() override { return type; }
  EUnit baseUnit() override { return base; }
  ETempType baseTempType() override { return baseTemp; }
  unsigned width() override { return w; }
  unsigned height() override { return h; }
  unsigned numFrames() override { return static_cast<unsigned>(presets.size()); }
  bool IsSuperframing() override { return superframing; }
  bool IsPresetSequencing() override { return presetSequencing; }
  bool IsAbated() override { return abated; }

  bool GetAvailablePresets(file::Span<bool> flags) override {
    if (faults.availablePresets) return false;
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = i < 8 && available[i];
    return true;
  }
  bool GetAbatedPresets(file::Span<bool> flags) override {
    for (bool& f : flags) f = false;
    if (faults.abatedPresets || abatedPresets.empty()) return false;
    for (uint8_t p : abatedPresets)
      if (p < flags.size()) flags[p] = true;
    return true;
  }
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, reduce::CReduceObjectArray& records) override {
    NotePastEnd(frame);
    if (faults.frameRecords || frame >= presets.size()) return false;
    preset = PresetByte(frame);
    AddFrameInfo(frame, records);
    return true;
  }
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, reduce::CReduceObjectArray& records) override {
    if (!Readable(frame) || !Fill(dst, frame)) return false;
    reads.push_back(frame);
    preset = PresetByte(frame);
    AddFrameInfo(frame, records);
    return true;
  }
  bool GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset, reduce::CReduceObjectArray& records,
                        file::IPendingFrameRead*& pending) override {
    pending = nullptr;
    if (!deferRows) return IImagerFileStream::GetFrameDeferred(dst, frame, preset, records, pending);
    if (!Readable(frame) || !Fits(dst, type)) return false;
    reads.push_back(frame);
    preset = PresetByte(frame);
    AddFrameInfo(frame, records);
    m_rows = CRows(*this, dst, frame, faults.rowsIf && faults.rowsIf(frame));
    pending = &m_rows;
    return true;
  }
  bool GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView map,
                      reduce::CReduceObjectArray& records) override {
    if (!Readable(frame) || abatedPresets.empty() || !Fits(map, UInt8) || !Fill(dst, frame)) return false;
    for (uint32_t y = 0; y < h; ++y) {
      auto* row = static_cast<uint8_t*>(map.data) + y * map.rowStride;
      for (uint32_t x = 0; x < w; ++x) row[x] = abatedPresets[x % abatedPresets.size()];
    }
    reads.push_back(frame);
    AddFrameInfo(frame, records);
    return true;
  }
  bool GetSuperframe(file::Span<TypedImageView> views, unsigned frame, file::Span<bool> valid,
                     reduce::CReduceObjectArray& records) override {
    if (faults.superframes) return false;
    return IImagerFileStream::GetSuperframe(views, frame, valid, records);
  }
  bool GetSubframeNumbers(unsigned frame, file::Span<unsigned> numbers, uint8_t& count, bool backwards) override {
    ++subframeQueries;
    if (faults.subframeNumbers) return false;
    if (superframeLength == 0) return IImagerFileStream::GetSubframeNumbers(frame, numbers, count, backwards);
    if (frame >= presets.size()) return false;
    const unsigned first = frame / superframeLength * superframeLength;
    const unsigned from = backwards ? first : frame;
    const unsigned to = backwards ? frame + 1 : std::min<unsigned>(first + superframeLength, numFrames());
    count = 0;
    for (unsigned f = from; f < to && count < numbers.size(); ++f) numbers[count++] = f;
    return true;
  }

  /// The source information a reader of this stream would report.
  std::shared_ptr<reduce::CSourceInfoReduceObject> SourceInfo() const {
    auto info = std::make_shared<reduce::CSourceInfoReduceObject>();
    info->stream = recordStream;
    info->dataType = type;
    info->imageWidth = static_cast<uint16_t>(w);
    info->imageHeight = static_cast<uint16_t>(h);
    info->adBits = adBits;
    info->pixelType = pixelType;
    info->baseUnit = base;
    info->baseTempType = baseTemp;
    info->superframing = superframing;
    info->presetSequencing = presetSequencing;
    info->abated = abated;
    info->kfxFusionSupported = kfxFusion;
    info->numPresets = 8;
    for (int p = 0; p < 8; ++p) info->presets[p].available = available[p];
    return info;
  }

 private:
  // Rows written from `pixel` when asked for; with `fail`, they never arrive.
  class CRows final : public file::IPendingFrameRead {
   public:
    CRows() = default;
    CRows(CFakeImagerStream& stream, TypedImageView dst, unsigned frame, bool fail)
        : m_stream(&stream), m_dst(dst), m_frame(frame), m_fail(fail) {}
    bool ReadRows(unsigned firstRow, unsigned endRow) override {
      endRow = static_cast<unsigned>(std::min<uint64_t>(endRow, m_dst.height));
      if (m_fail || firstRow >= endRow) return !m_fail;
      m_stream->FillRows(m_dst, m_frame, firstRow, endRow);
      m_stream->rowsRead += endRow - firstRow;
      return true;
    }
    bool ReadAll() override {
      ++m_stream->readAlls;
      return ReadRows(0, static_cast<unsigned>(m_dst.height));
    }

   private:
    CFakeImagerStream* m_stream = nullptr;
    TypedImageView m_dst;
    unsigned m_frame = 0;
    bool m_fail = false;
  };
  CRows m_rows;

  uint8_t PresetByte(unsigned frame) const {
    const int p = frame < presets.size() ? presets[frame] : -1;
    return static_cast<uint8_t>(p);
  }
  void NotePastEnd(unsigned frame) {
    if (frame >= presets.size()) ++pastEndRequests;
  }
  bool Readable(unsigned frame) {
    NotePastEnd(frame);
    return !faults.frames && frame != faults.frameAt && !(faults.framesIf && faults.framesIf(frame)) &&
           frame < presets.size(); }
  bool Fits(const TypedImageView& v, EDataType t) const {
    return v.data != nullptr && v.type == t && v.width == w && v.height == h &&
           v.rowStride >= uint64_t{w} * DataTypeWidth(t);
  }
  void AddFrameInfo(unsigned frame, reduce::CReduceObjectArray& records) const {
    if (!frameInfo) return;
    auto info = records.GetFrameInfoForStream(recordStream, PresetByte(frame), true);
    if (!info) return;
    info->time = timeAt(frame);
    info->frame = frame;
    for (const auto& [name, value] : frameInfoExtras) info->extra.SetValue(name, value);
  }
  template <class T>
  static void Store(void* at, double v) {
    const T value = static_cast<T>(v);
    std::memcpy(at, &value, sizeof value);
  }
  bool Fill(TypedImageView dst, unsigned frame) {
    if (!Fits(dst, type)) return false;
    FillRows(dst, frame, 0, h);
    return true;
  }
  void FillRows(TypedImageView dst, unsigned frame, uint32_t firstRow, uint32_t endRow) const {
    const uint32_t bytes = DataTypeWidth(type);
    for (uint32_t y = firstRow; y < endRow; ++y) {
      auto* row = static_cast<uint8_t*>(dst.data) + y * dst.rowStride;
      for (uint32_t x = 0; x < w; ++x) {
        const double v = pixel(frame, x, y);
        uint8_t* at = row + uint64_t{x} * bytes;
        switch (type) {
          case Int8: Store<int8_t>(at, v); break;
          case UInt8: Store<uint8_t>(at, v); break;
          case Int16: Store<int16_t>(at, v); break;
          case UInt16: Store<uint16_t>(at, v); break;
          case Int32: Store<int32_t>(at, v); break;
          case UInt32: Store<uint32_t>(at, v); break;
          case Int64: Store<int64_t>(at, v); break;
          case UInt64: Store<uint64_t>(at, v); break;
          case Flt32: Store<float>(at, v); break;
          case Flt64: Store<double>(at, v); break;
          default:
            // Colour types: every channel (alpha included) takes the low byte or word.
            for (uint32_t c = 0; c < bytes; c += (type == RGB48 || type == RGBA64) ? 2 : 1) {
              if (type == RGB48 || type == RGBA64)
                Store<uint16_t>(at + c, v);
              else
                Store<uint8_t>(at + c, v);
            }
        }
      }
    }
  }
};

/// A recording of one or more fake streams (one to start with).
class CFakeImagerFile : public file::IImagerFile {
 public:
  std::vector<std::unique_ptr<CFakeImagerStream>> streams;
  std::string name = "Fake";
  std::string path;
  /// GetReduceObjects fails when false, and leaves the source information out when
  /// `hasSourceInfo` is false.
  bool hasRecords = true;
  bool hasSourceInfo = true;
  /// Further records for GetReduceObjects.
  std::function<void(reduce::CReduceObjectArray&)> addRecords;
  /// Record updates: whether they are offered and whether they succeed.
  bool canUpdate = true;
  bool updateSucceeds = true;
  std::vector<std::shared_ptr<reduce::IReduceObject>> updated;

  // What the recording was asked.
  unsigned offsetCalls = 0;
  unsigned closes = 0;
  unsigned lastOpenFlags = 0;

  CFakeImagerFile() { AddStream(); }

  /// Appends a stream and returns it.
  CFakeImagerStream& AddStream() {
    streams.push_back(std::make_unique<CFakeImagerStream>());
    Renumber();
    return *streams.back();
  }
  /// Stream `index`, which must exist.
  CFakeImagerStream& at(size_t index) { return *streams.at(index); }

  const char* GetName() override { return name.c_str(); }
  std::string GetFilename(int) override { return path; }
  bool Open(IFileSystem*, const std::string&, unsigned) override { return false; }
  uint16_t streamOffset() override { return m_offset; }
  void setStreamOffset(uint16_t offset) override {
    ++offsetCalls;
    m_offset = offset;
    Renumber();
  }
  void Close() override { ++closes; }
  uint16_t numStreams() override { return static_cast<uint16_t>(streams.size()); }
  file::IImagerFileStream* stream(uint16_t index) override {
    return index < streams.size() ? streams[index].get() : nullptr;
  }
  bool GetReduceObjects(reduce::CReduceObjectArray& records) override {
    if (!hasRecords) return false;
    if (hasSourceInfo)
      for (const auto& s : streams) records.Add(s->SourceInfo());
    if (addRecords) addRecords(records);
    return true;
  }
  bool CanUpdateReduceObject(SGuid) override { return canUpdate; }
  bool UpdateReduceObject(std::shared_ptr<reduce::IReduceObject> record) override {
    if (!record || !canUpdate || !updateSucceeds) return false;
    updated.push_back(std::move(record));
    return true;
  }

 private:
  void Renumber() {
    for (size_t i = 0; i < streams.size(); ++i) streams[i]->recordStream = static_cast<uint16_t>(m_offset + i);
  }
  uint16_t m_offset = 0;
};

/// Fake recordings the process registry opens, by path or by the key inside a byte stream
/// made by FakeRecordingBytes. Tests put their recordings in and clear them when done.
inline std::map<std::string, std::shared_ptr<CFakeImagerFile>>& FakeCatalogue();

namespace detail {

inline constexpr char kFakeSignature[] = "FAKEREC:";
inline constexpr uint32_t kFakeSignatureBytes = 8;

// The key a byte stream names, empty when it is not one of ours.
inline std::string FakeKey(IFile* file) {
  char magic[kFakeSignatureBytes] = {};
  if (file == nullptr || file->Read(magic, kFakeSignatureBytes) != kFakeSignatureBytes ||
      std::memcmp(magic, kFakeSignature, kFakeSignatureBytes) != 0)
    return {};
  std::string key;
  char c = 0;
  while (key.size() < 256 && file->Read(&c, 1) == 1) key.push_back(c);
  return key;
}

// What the registry creates: a stand-in that passes every call to the catalogued recording,
// so the test keeps the recording it configured and can look at it afterwards.
class CFakeCatalogueFile : public file::IImagerFile {
 public:
  static bool CanOpen(IFileSystem*, const std::string& path, unsigned) { return FakeCatalogue().count(path) != 0; }
  static bool CanOpenFile(IFile* file, unsigned) { return FakeCatalogue().count(FakeKey(file)) != 0; }

  const char* GetName() override { return m_target ? m_target->GetName() : "FakeRecording"; }
  std::string GetFilename(int index) override { return m_target ? m_target->GetFilename(index) : std::string(); }
  bool Open(IFileSystem*, const std::string& path, unsigned flags) override { return Bind(path, flags); }
  bool Open(std::unique_ptr<IFile>&& file, unsigned flags) override {
    if (!file || !Bind(FakeKey(file.get()), flags)) return false;
    m_file = std::move(file);
    return true;
  }
  uint16_t streamOffset() override { return m_target ? m_target->streamOffset() : 0; }
  void setStreamOffset(uint16_t offset) override {
    if (m_target) m_target->setStreamOffset(offset);
  }
  IFile* file() override { return m_file.get(); }
  void Close() override {
    if (m_target) m_target->Close();
  }
  uint16_t numStreams() override { return m_target ? m_target->numStreams() : 0; }
  file::IImagerFileStream* stream(uint16_t index) override { return m_target ? m_target->stream(index) : nullptr; }
  bool GetReduceObjects(reduce::CReduceObjectArray& records) override {
    return m_target && m_target->GetReduceObjects(records);
  }
  bool CanUpdateReduceObject(SGuid type) override { return m_target && m_target->CanUpdateReduceObject(type); }
  bool UpdateReduceObject(std::shared_ptr<reduce::IReduceObject> record) override {
    return m_target && m_target->UpdateReduceObject(std::move(record));
  }

 private:
  bool Bind(const std::string& key, unsigned flags) {
    const auto it = FakeCatalogue().find(key);
    if (it == FakeCatalogue().end()) return false;
    m_target = it->second;
    m_target->lastOpenFlags = flags;
    return true;
  }
  std::shared_ptr<CFakeImagerFile> m_target;
  std::unique_ptr<IFile> m_file;
};

}  // namespace detail

inline std::map<std::string, std::shared_ptr<CFakeImagerFile>>& FakeCatalogue() {
  static std::map<std::string, std::shared_ptr<CFakeImagerFile>> entries;
  // The format joins the process registry once, on first use of the catalogue.
  static const bool registered = file::imagerFileFactory()->Register<detail::CFakeCatalogueFile>(
      "FakeRecording", {&detail::CFakeCatalogueFile::CanOpen, &detail::CFakeCatalogueFile::CanOpenFile, nullptr,
                        nullptr, nullptr});
  (void)registered;
  return entries;
}

/// A byte stream the registry opens as the catalogued recording `key`.
inline std::unique_ptr<IFile> FakeRecordingBytes(const std::string& key) {
  auto file = CMemFile::Create();
  file->Write(detail::kFakeSignature, detail::kFakeSignatureBytes);
  file->Write(key.data(), static_cast<uint32_t>(key.size()));
  file->Seek(0, 1);
  return file;
}

}  // namespace zvk::test
