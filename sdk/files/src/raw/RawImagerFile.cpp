// The raw format's recording side: finding and reading the side files, the geometry of
// frames and packets, the preset map's backing file, and the records.

#include "zvk/files/RawImagerFile.h"

#include <algorithm>

#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

namespace {

constexpr uint8_t kUndecoded = 255;

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace

CRawImagerFile::CRawImagerFile() = default;

CRawImagerFile::~CRawImagerFile() { Close(); }

const char* CRawImagerFile::GetName() { return "Raw"; }
std::string CRawImagerFile::GetFilename(int) { return m_framesPath; }
unsigned CRawImagerFile::GetFlags() { return kFileOwnExtraction; }

bool CRawImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  if (fs == nullptr) return false;
  std::string info = path + ".info";
  if (!fs->IsFile(info)) {
    info = ReplaceExtension(path, ".info");
    if (!fs->IsFile(info)) return false;
  }
  return Open(fs, path, info, openFlags);
}

bool CRawImagerFile::Open(IFileSystem* fs, const std::string& framesPath, const std::string& infoPath,
                          unsigned openFlags) {
  Close();
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> frames = fs->OpenFile(framesPath, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!frames) return false;
  if (!reduce::LoadInfoFile(fs, infoPath, m_records, 0) || !OpenCommon(std::move(frames), openFlags)) {
    Close();
    return false;
  }
  m_framesPath = framesPath;
  m_infoPath = infoPath;
  m_fs = fs;
  const std::string psmap = framesPath + ".psmap";
  if (fs->IsFile(psmap)) m_presetMap.UseFile(fs, psmap);  // a read-only map is worked on as a copy
  PreparePresetMap();
  return true;
}

bool CRawImagerFile::Open(std::unique_ptr<IFile>&& frames, std::unique_ptr<IFile>&& info, unsigned openFlags) {
  Close();
  if (!frames || !info) return false;
  info->Seek(0, 1);
  if (!reduce::LoadInfoFile(info.get(), m_records, 0) || !OpenCommon(std::move(frames), openFlags)) {
    Close();
    return false;
  }
  PreparePresetMap();
  return true;
}

bool CRawImagerFile::OpenCommon(std::unique_ptr<IFile>&& frames, unsigned openFlags) {
  std::shared_ptr<reduce::CSourceInfoReduceObject> info = m_records.GetSourceInfo(false);
  if (!info) return false;
  m_filter = reduce::filterFactory()->CreateForPixelType(info->pixelType);
  if (!m_filter) return false;
  const int pixelWidth = PixelWidth(info->pixelType);
  if (pixelWidth <= 0) return false;

  for (int p = 0; p < 8; ++p) m_availablePresets[p] = info->presets[p].available;
  m_dataType = info->dataType;
  m_pixelType = info->pixelType;
  m_baseUnit = info->baseUnit;
  m_baseTempType = info->baseTempType;
  m_width = info->imageWidth;
  m_height = info->imageHeight;
  const uint64_t frameSize = uint64_t{info->frameWidth} * info->frameHeight * static_cast<uint64_t>(pixelWidth);
  const uint64_t packetSize = uint64_t{info->packetWidth} * info->packetHeight * static_cast<uint64_t>(pixelWidth);
  m_framesPerPacket = (openFlags & kOpenRawWithoutPackets) != 0 ? 0 : info->numFramesPerPacket;
  // A zero size cannot place frames in the file (and would divide by zero); a huge one
  // would be buffered whole. Either way the record does not describe a readable file.
  if (frameSize == 0 || frameSize > kMaxFrameBytes) return false;
  if (m_framesPerPacket != 0 && (packetSize == 0 || packetSize > kMaxFrameBytes)) return false;
  m_frameSize = static_cast<uint32_t>(frameSize);
  m_packetSize = m_framesPerPacket != 0 ? static_cast<uint32_t>(packetSize) : 0;

  const int64_t fileSize = frames->GetSize();
  const uint64_t bytes = fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0;
  uint64_t count = 0;
  if (m_framesPerPacket != 0) {
    count = std::min<uint64_t>(bytes / m_packetSize, UINT32_MAX) * m_framesPerPacket;
  } else {
    count = bytes / m_frameSize;
  }
  // Frame indices are 32-bit throughout the contract; 0xFFFFFFFF marks "none".
  m_frameCount = std::min<uint64_t>(count, UINT32_MAX - 1);
  m_superframing = info->superframing;
  m_presetSequencing = info->presetSequencing;
  // Buffers only for a file that holds a frame, so a record claiming a large frame
  // beside a short file allocates nothing.
  if (m_frameCount != 0) {
    m_frame.assign(m_frameSize, 0);
    if (m_framesPerPacket != 0) m_packet.assign(m_packetSize, 0);
  }
  m_currentFrame = kNone;
  m_currentPacket = kNone;
  m_file = std::move(frames);
  return true;
}

void CRawImagerFile::PreparePresetMap() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_presetMap.count() != m_frameCount && m_frameCount != 0) {
    for (uint32_t i = 0; i < m_frameCount; ++i) *m_presetMap.GetItem(i) = kUndecoded;
  }
  m_initialPreset = 0;
  if (m_frameCount != 0 && DecodePresetLocked(0)) m_initialPreset = *m_presetMap.GetItem(0);
}

void CRawImagerFile::Close() {
  m_filter.reset();
  m_records.Reset();
  std::fill(std::begin(m_availablePresets), std::end(m_availablePresets), false);
  m_superframing = m_presetSequencing = false;
  m_pixelType = SGuid{};
  m_width = m_height = m_initialPreset = 0;
  m_frameCount = 0;
  m_dataType = InvalidDataType;
  m_baseUnit = UNIT_ERROR;
  m_baseTempType = TempTypeNone;
  m_framesPath.clear();
  m_infoPath.clear();
  m_fs = nullptr;
  // Switching to a fresh temporary file writes the window back and cuts a ".psmap" to one
  // byte per entry: that is how the presets decoded meanwhile reach it.
  m_presetMap.UseFile(nullptr, "");
  m_frame.clear();
  m_frame.shrink_to_fit();
  m_packet.clear();
  m_packet.shrink_to_fit();
  m_file.reset();
  m_frameSize = m_packetSize = 0;
  m_framesPerPacket = 0;
  m_currentFrame = m_currentPacket = kNone;
}

uint16_t CRawImagerFile::streamOffset() { return m_streamOffset; }

void CRawImagerFile::setStreamOffset(uint16_t offset) {
  if (offset == m_streamOffset) return;
  const uint16_t delta = static_cast<uint16_t>(offset - m_streamOffset);
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    std::shared_ptr<IReduceObject> record = m_records.GetAt(i);
    if (record) record->stream = static_cast<uint16_t>(record->stream + delta);
  }
  m_streamOffset = offset;
}

IImagerFileStream* CRawImagerFile::stream(uint16_t) { return this; }

bool CRawImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    std::shared_ptr<IReduceObject> record = m_records.GetAt(i);
    if (!record) continue;
    // The record's own stream, so that records moved by a stream offset replace theirs.
    records.RemoveObjectOfTypeForStream(record->GetTypeID(), record->stream, record->preset);
    records.Add(record);
  }
  return true;
}

EDataType CRawImagerFile::dataType() { return m_dataType; }
EUnit CRawImagerFile::baseUnit() { return m_baseUnit; }
ETempType CRawImagerFile::baseTempType() { return m_baseTempType; }
unsigned CRawImagerFile::width() { return m_width; }
unsigned CRawImagerFile::height() { return m_height; }
unsigned CRawImagerFile::numFrames() { return static_cast<unsigned>(m_frameCount); }
bool CRawImagerFile::IsSuperframing() { return m_superframing; }
bool CRawImagerFile::IsPresetSequencing() { return m_presetSequencing; }
bool CRawImagerFile::IsAbated() { return false; }
int CRawImagerFile::GetInitialPreset() { return static_cast<int>(m_initialPreset); }

bool CRawImagerFile::GetAvailablePresets(Span<bool> flags) {
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = i < 8 ? m_availablePresets[i] : false;
  return true;
}

}  // namespace zvk::file
