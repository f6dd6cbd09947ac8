// Reading SEQ-VFF files: recognition, the scan that locates every record, and opening one
// record at a time on a window of the file.

#include <algorithm>
#include <cstring>

#include "SEQVFFLayout.h"
#include "zvk/BoundedFile.h"
#include "zvk/MemFile.h"
#include "zvk/RadiometricJpeg.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/SEQVFFImagerFile.h"

namespace zvk::file {

using namespace vff;

namespace {

constexpr uint32_t kOpenRead = IFileSystem::kOpenExisting | IFileSystem::kRead;

bool HasEntries(const CVFFFile& vff, std::initializer_list<uint16_t> types) {
  return std::all_of(types.begin(), types.end(),
                     [&](uint16_t t) { return vff.GetIndex(t, CVFFFile::kAnySubType) != nullptr; });
}

// A stream the windows share without owning it.
std::shared_ptr<IFile> Unowned(IFile* file) { return std::shared_ptr<IFile>(file, [](IFile*) {}); }

}  // namespace

bool CSEQVFFImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CSEQVFFImagerFile::CanOpen;
  extra.CanOpenFile = &CSEQVFFImagerFile::CanOpenFile;
  extra.CanCreate = &CSEQVFFImagerFile::CanCreate;
  extra.GetDefaultExtension = &CSEQVFFImagerFile::GetDefaultExtension;
  return imagerFileFactory()->Register<CSEQVFFImagerFile>("SEQ-VFF", extra);
}

bool CSEQVFFImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  CVFFFile vff;
  return vff.Open(fs, path, true) && HasEntries(vff, {kTagBasicData, kTagPixels});
}

bool CSEQVFFImagerFile::CanOpenFile(IFile* file, unsigned) {
  CVFFFile vff;
  return vff.ReadHeader(file) && HasEntries(vff, {kTagBasicData, kTagPixels});
}

bool CSEQVFFImagerFile::IsFinexa(IFileSystem* fs, const std::string& path) {
  auto memory = CMemFile::Create();
  CVFFFile vff;
  const bool opened = ExtractRadiometricJpeg(fs, path, memory.get()) ? memory->SeekToBegin() == 0 &&
                                                                           vff.Open(std::move(memory), true)
                                                                     : vff.Open(fs, path, true);
  return opened && HasEntries(vff, {kTagBasicData, kTagSuperRes, kTagPixels});
}

CSEQVFFImagerFile::~CSEQVFFImagerFile() { Close(); }

std::shared_ptr<IFile> CSEQVFFImagerFile::SharedFile() const { return Unowned(m_file.get()); }

bool CSEQVFFImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenRead);
  if (!file) return false;
  if (!Open(std::move(file), openFlags)) return false;
  m_managed = true;
  m_fs = fs;
  m_path = path;
  return true;
}

bool CSEQVFFImagerFile::Open(std::unique_ptr<IFile>&& file, unsigned) {
  Close();
  m_managed = false;
  m_fs = nullptr;
  m_mode = 16;
  if (!file || !ScanRecords(file.get())) return false;
  m_file = std::move(file);
  return true;
}

bool CSEQVFFImagerFile::ReadBasic(CVFFFile::CIndex* entry, SBasicData& basic, bool& swapped) {
  basic = SBasicData();
  if (entry == nullptr) return false;
  entry->data.Seek(0, 1);
  entry->data.Read(basic.bytes, static_cast<uint32_t>(std::min<int64_t>(entry->dataSize, kBasicSize)));
  swapped = Get<uint16_t>(basic.bytes, kByteOrder) != 2;
  if (swapped) basic.ByteSwap();
  return true;
}

bool CSEQVFFImagerFile::ScanRecords(IFile* file) {
  const std::shared_ptr<IFile> shared = Unowned(file);
  m_images.clear();
  m_frameCount = 0;
  int64_t remaining = file->GetSize();
  int64_t position = 0;
  int64_t lastSize = 0;
  auto openAt = [&](CVFFFile& vff) {
    return vff.Open(std::make_unique<CBoundedFile>(shared, position, remaining), true);
  };
  while (remaining > 0) {
    CVFFFile vff;
    if (!openAt(vff)) {
      if (m_images.empty()) return false;
      // A damaged record may still be followed by good ones of the same length.
      position += lastSize;
      remaining -= lastSize;
      if (remaining <= 0 || !openAt(vff)) break;
    }
    CVFFFile::CIndex* basicEntry = vff.GetIndex(kTagBasicData, CVFFFile::kAnySubType);
    const CVFFFile::CIndex* pixelEntry = vff.GetIndex(kTagPixels, CVFFFile::kAnySubType);
    if (basicEntry == nullptr || pixelEntry == nullptr) {
      m_images.clear();
      return false;
    }
    SBasicData basic;
    bool swapped = false;
    ReadBasic(basicEntry, basic, swapped);
    const uint8_t* b = basic.bytes;
    const uint16_t firstRow = Get<uint16_t>(b, kLastRow) < Get<uint16_t>(b, kFirstRow) ? 0 : Get<uint16_t>(b, kFirstRow);
    const uint32_t w = static_cast<uint32_t>(int32_t{Get<uint16_t>(b, kLastColumn)} - Get<uint16_t>(b, kFirstColumn) + 1);
    const uint32_t h = static_cast<uint32_t>(int32_t{Get<uint16_t>(b, kLastRow)} - firstRow + 1);
    // A record always spans at least its header, so the scan moves on every turn.
    const int64_t size = std::max<int64_t>(vff.endOffset(), kHeaderSize);
    // An image whose pixels run past the end of the file was cut short: it is not there,
    // and the frames counted are those before it. Raw rows need no more than the frame's
    // samples of their block, a coded image its whole block.
    const int64_t rawBytes = int64_t{kPixelHeaderSize} + int64_t{w} * h * 2;
    const bool coded = pixelEntry->subType == kPixelsPng || pixelEntry->subType == kPixelsJpegLs;
    const int64_t pixelBytes = coded ? pixelEntry->dataSize : std::min<int64_t>(pixelEntry->dataSize, rawBytes);
    if (int64_t{pixelEntry->offset} + pixelBytes > remaining) break;
    if (m_images.empty()) {
      if (w == 0 || h == 0 || w > kMaxWidth || h > kMaxHeight) return false;
      m_width = w;
      m_height = h;
      m_cal.DefaultCal();
      if (CVFFFile::CIndex* kelo = vff.GetIndex(kTagKelo, 0)) {
        kelo->data.Seek(0, 1);
        if (!m_cal.Load(&kelo->data, 0)) m_cal.DefaultCal();
      }
      m_gps = SGPSData();
      if (CVFFFile::CIndex* gps = vff.GetIndex(kTagGPS, CVFFFile::kAnySubType)) {
        gps->data.Seek(0, 1);
        gps->data.Read(m_gps.bytes, static_cast<uint32_t>(std::min<int64_t>(gps->dataSize, kGpsSize)));
        if (m_gps.isSwapped()) m_gps.swap();
      }
    } else if (w != m_width || h != m_height) {
      position += size;
      remaining -= size;
      continue;
    }
    m_images.push_back({position, size});
    position += size;
    remaining -= size;
    lastSize = size;
  }
  m_frameCount = static_cast<uint32_t>(m_images.size());
  return m_frameCount != 0;
}

bool CSEQVFFImagerFile::VFFOpen(unsigned image) {
  if (!m_file || image > m_images.size()) return false;
  if (static_cast<int64_t>(image) == m_openImage) return true;
  VFFClose();
  const std::shared_ptr<IFile> shared = SharedFile();
  if (image < m_images.size()) {
    const SMulti& record = m_images[image];
    const bool last = image + 1 == m_images.size();
    const int64_t length = last ? std::max<int64_t>(record.size, m_file->GetSize() - record.offset) : record.size;
    // Read-only: nothing reads through the container's writes, and a save would turn a
    // little-endian table big-endian under data that stays little-endian.
    if (!m_vff.Open(std::make_unique<CBoundedFile>(shared, record.offset, length), true)) return false;
    m_newlyCreated = false;
  } else {
    const int64_t start = m_file->GetSize();
    if (!m_vff.Create(std::make_unique<CBoundedFile>(shared, start, kGrowingWindow))) return false;
    const uint32_t basic = m_vff.CreateIndex(kTagBasicData, 0, 105);
    const uint32_t pixels = m_vff.CreateIndex(kTagPixels, kPixelsRaw, 100);
    if (basic == CVFFFile::kNotFound || pixels == CVFFFile::kNotFound) {
      m_vff.Close();
      return false;
    }
    m_newlyCreated = true;
    m_images.push_back({start, m_file->GetSize() - start});
  }
  m_basicEntry = m_vff.GetIndex(kTagBasicData, CVFFFile::kAnySubType);
  m_pixelEntry = m_vff.GetIndex(kTagPixels, CVFFFile::kAnySubType);
  m_visualEntry = m_vff.GetIndex(kTagVisual, CVFFFile::kAnySubType);
  m_fusionEntry = m_vff.GetIndex(kTagFusion, CVFFFile::kAnySubType);
  if (m_basicEntry == nullptr || m_pixelEntry == nullptr) {
    m_vff.Close();
    m_basicEntry = m_pixelEntry = m_visualEntry = m_fusionEntry = nullptr;
    return false;
  }
  m_openImage = static_cast<int32_t>(image);
  return true;
}

void CSEQVFFImagerFile::VFFClose() {
  const int64_t size = m_vff.endOffset();
  const bool wasOpen = m_vff.IsOpen();
  m_vff.Close();
  m_basicEntry = m_pixelEntry = m_visualEntry = m_fusionEntry = nullptr;
  if (wasOpen && m_openImage >= 0 && static_cast<size_t>(m_openImage) < m_images.size() &&
      m_images[static_cast<size_t>(m_openImage)].size != size)
    MoveLaterImages(static_cast<size_t>(m_openImage), size);
  m_openImage = -1;
}

void CSEQVFFImagerFile::MoveLaterImages(size_t image, int64_t newSize) {
  const int64_t delta = newSize - m_images[image].size;
  m_images[image].size = newSize;
  for (size_t i = image + 1; i < m_images.size(); ++i) m_images[i].offset += delta;
}

bool CSEQVFFImagerFile::GetHeader(SBasicData& basic, unsigned image, bool& swapped) {
  if (static_cast<int64_t>(image) != m_cachedImage) {
    if (image >= m_images.size() || !VFFOpen(image)) return false;
    ReadBasic(m_basicEntry, m_basic, m_swapped);
    m_cachedImage = static_cast<int32_t>(image);
  }
  if (&basic != &m_basic) basic = m_basic;
  swapped = m_swapped;
  return true;
}

void CSEQVFFImagerFile::Close() {
  m_closeFailed = !Finish();
  m_file.reset();
  m_openImage = -1;
  m_cachedImage = -1;
  m_cal.DefaultCal();
  m_newlyCreated = false;
}

std::unique_ptr<IFile> CSEQVFFImagerFile::ReleaseFile() {
  const bool finished = Finish();
  std::unique_ptr<IFile> file = std::move(m_file);
  Close();
  m_closeFailed = !finished;
  return file;
}

}  // namespace zvk::file
