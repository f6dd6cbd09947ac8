// The "Image" format: opening, decoding and the recording side. Frames, records and the
// rewriting of radiometric JPEGs are in ImageImagerFileFrames.cpp.

#include "zvk/files/ImageImagerFile.h"

#include <atomic>
#include <cstring>

#include "ImageLayout.h"
#include "zvk/Format.h"
#include "zvk/Jpeg.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/Png.h"
#include "zvk/StillImage.h"
#include "zvk/files/ImagerFileFactory.h"

namespace zvk::file::priv {

bool ReadRestOfStream(IFile* file, uint64_t limit, std::vector<uint8_t>& bytes) {
  const int64_t size = file->GetSize();
  const int64_t position = file->GetPosition();
  if (size < 0 || position < 0 || position > size) return false;
  const uint64_t remaining = static_cast<uint64_t>(size - position);
  if (remaining > limit) return false;
  bytes.resize(static_cast<size_t>(remaining));
  return remaining == 0 || file->ReadBytes(bytes.data(), static_cast<uint32_t>(remaining));
}

}  // namespace zvk::file::priv

namespace zvk::file {

namespace {

std::atomic<bool> s_enabled{true};

// A radiometric JPEG may embed another one; each level re-enters the registry, so the
// nesting is bounded to keep a crafted file from exhausting the stack.
thread_local int t_nesting = 0;
constexpr int kMaxNesting = 4;

bool RewindTo0(IFile* file) { return file->Seek(0, 1) == 0; }

}  // namespace

CImageImagerFile::CImageImagerFile() = default;

CImageImagerFile::~CImageImagerFile() { Close(); }

bool CImageImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CImageImagerFile::CanOpen;
  extra.CanOpenFile = &CImageImagerFile::CanOpenFile;
  return imagerFileFactory()->Register<CImageImagerFile>("Image", extra);
}

bool CImageImagerFile::enabled() { return s_enabled.load(); }
void CImageImagerFile::setEnabled(bool enabled) { s_enabled.store(enabled); }

bool CImageImagerFile::CanOpenFile(IFile* file, unsigned) {
  if (file == nullptr) return false;
  if (enabled()) {
    if (IsImageFile(file)) return true;
    return IsJpegLS(file);
  }
  if (!RewindTo0(file)) return false;
  CMemFile scratch;
  return RadiometricJPEG(file, &scratch);
}

bool CImageImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!file) return false;
  return CanOpenFile(file.get(), openFlags);
}

bool CImageImagerFile::IsJpegLS(IFile* file) {
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  if (!priv::ReadRestOfStream(file, priv::kMaxJpegLsBytes, bytes)) return false;
  RewindTo0(file);
  SJpegLsHeader header;
  return ReadJpegLsHeader(bytes, header);
}

bool CImageImagerFile::IsJpegLS(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  return file && IsJpegLS(file.get());
}

const char* CImageImagerFile::GetName() { return "Image"; }

std::string CImageImagerFile::GetFilename(int) { return m_path; }

unsigned CImageImagerFile::GetFlags() { return m_innerFile ? m_innerFile->GetFlags() : 0; }

bool CImageImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  Close();
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!file) return false;
  if (!Open(std::move(file), openFlags)) return false;
  // Held in memory (or by the page reader or the inner recording) from here on.
  m_path = path;
  m_fs = fs;
  m_keptStream.reset();
  return true;
}

bool CImageImagerFile::Open(std::unique_ptr<IFile>&& file, unsigned openFlags) {
  Close();
  m_inner = false;
  if (!file) return false;

  if (t_nesting < kMaxNesting && RewindTo0(file.get())) {
    auto memory = std::make_unique<CMemFile>();
    if (RadiometricJPEG(file.get(), memory.get())) {
      ++t_nesting;
      std::unique_ptr<IFile> payload = std::move(memory);
      m_innerFile = imagerFileFactory()->OpenImagerFile(std::move(payload), openFlags);
      --t_nesting;
      m_inner = m_innerFile != nullptr;
    }
  }

  std::unique_ptr<IFile> owned = std::move(file);
  bool ok = m_inner;
  if (!ok && enabled()) ok = DecodeStream(owned.get(), owned);
  if (!ok) {
    // Back to the caller, who may offer it to the next format.
    file = std::move(owned);
    Close();
    m_width = m_height = m_numFrames = 0;
    m_dataType = InvalidDataType;
    return false;
  }
  m_path.clear();
  m_fs = nullptr;
  m_keptStream = std::move(owned);  // empty when the page reader took it
  return true;
}

bool CImageImagerFile::DecodeStream(IFile* file, std::unique_ptr<IFile>& owned) {
  bool handled = false;
  bool ok = DecodeTiff(file, owned, handled);
  if (handled) return ok;
  ok = DecodePng16(file, handled);
  if (handled) return ok;
  ok = DecodeJpegLS(file, handled);
  if (handled) return ok;
  return DecodeBitmap(file);
}

bool CImageImagerFile::AllocatePixels() {
  const uint64_t bytes = uint64_t{m_width} * m_height * priv::ElementSize(m_dataType);
  if (m_width == 0 || m_height == 0 || uint64_t{m_width} * m_height > priv::kMaxPixels ||
      bytes > priv::kMaxFrameBytes) {
    logger().WriteLine(Format("Image: a {} x {} image cannot be held", m_width, m_height));
    return false;
  }
  m_pixels.assign(static_cast<size_t>(bytes), 0);
  return true;
}

bool CImageImagerFile::DecodeTiff(IFile* file, std::unique_ptr<IFile>& owned, bool& handled) {
  unsigned w = 0, h = 0, pages = 0;
  EDataType type = InvalidDataType;
  if (!RewindTo0(file) || !GetTIFFInfo(file, w, h, type, pages)) return false;
  // A single RGB page goes through the bitmap loader like every other colour image.
  if (type == RGB24 && pages < 2) return false;
  handled = true;
  m_dataType = type;
  m_numFrames = pages;
  m_width = w;
  m_height = h;
  if (pages >= 2) {
    RewindTo0(file);
    if (m_multiPage.Open(std::move(owned))) return true;
    return false;
  }
  if (!AllocatePixels()) return false;
  RewindTo0(file);
  return LoadTIFFRaw(file, m_pixels.data(), static_cast<unsigned>(m_pixels.size()));
}

bool CImageImagerFile::DecodePng16(IFile* file, bool& handled) {
  unsigned w = 0, h = 0;
  if (!RewindTo0(file) || !GetPNG16Info(file, w, h)) return false;
  m_dataType = UInt16;
  m_numFrames = 1;
  m_width = w;
  m_height = h;
  if (!AllocatePixels()) {
    handled = true;
    return false;
  }
  RewindTo0(file);
  auto* samples = reinterpret_cast<uint16_t*>(m_pixels.data());
  if (!LoadPNG16(file, samples, w * h)) {
    // A 16-bit colour PNG is no counts image, but the bitmap loader can still show it.
    m_pixels.clear();
    return false;
  }
  handled = true;
  for (size_t i = 0, n = size_t{w} * h; i < n; ++i) samples[i] = static_cast<uint16_t>((samples[i] >> 8) | (samples[i] << 8));
  return true;
}

bool CImageImagerFile::DecodeJpegLS(IFile* file, bool& handled) {
  if (!RewindTo0(file)) return false;
  std::vector<uint8_t> bytes;
  SJpegLsHeader header;
  if (!priv::ReadRestOfStream(file, priv::kMaxJpegLsBytes, bytes) || !ReadJpegLsHeader(bytes, header)) {
    RewindTo0(file);
    return false;
  }
  handled = true;
  if (header.bitsPerSample != 16 || header.components != 1) {
    logger().WriteLine(Format("Image: JPEG-LS with {} components of {} bits is not a counts image",
                              header.components, header.bitsPerSample));
    return false;
  }
  m_dataType = UInt16;
  m_numFrames = 1;
  m_width = header.width;
  m_height = header.height;
  if (!AllocatePixels()) return false;
  if (!DecodeJpegLs(bytes, header, m_pixels.data(), m_pixels.size())) {
    logger().WriteLine("Image: the JPEG-LS data is corrupt");
    return false;
  }
  return true;
}

bool CImageImagerFile::DecodeBitmap(IFile* file) {
  TypedImage image;
  if (!RewindTo0(file) || !LoadBitmapFile(file, image)) return false;
  if (image.type != RGB24 || image.data == nullptr || image.width > UINT32_MAX || image.height > UINT32_MAX) return false;
  m_dataType = RGB24;
  m_numFrames = 1;
  m_width = static_cast<uint32_t>(image.width);
  m_height = static_cast<uint32_t>(image.height);
  if (!AllocatePixels()) return false;
  const size_t rowBytes = size_t{m_width} * 3;
  for (uint32_t y = 0; y < m_height; ++y) {
    std::memcpy(m_pixels.data() + y * rowBytes, static_cast<const uint8_t*>(image.data) + y * image.rowStride, rowBytes);
  }
  return true;
}

uint16_t CImageImagerFile::streamOffset() { return m_streamOffset; }

void CImageImagerFile::setStreamOffset(uint16_t offset) {
  if (offset == m_streamOffset) return;
  m_streamOffset = offset;
  if (m_innerFile) m_innerFile->setStreamOffset(offset);
}

void CImageImagerFile::Close() {
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_innerFile.reset();
  m_inner = false;
  m_multiPage.Close();
  m_fs = nullptr;
}

IImagerFileStream* CImageImagerFile::stream(uint16_t) { return this; }

IImagerFileStream* CImageImagerFile::innerStream() { return m_innerFile ? m_innerFile->stream(0) : nullptr; }

bool CImageImagerFile::Extract(IFileSystem* fs, std::string path, SExtractOptions& options) {
  if (m_innerFile) return m_innerFile->Extract(fs, std::move(path), options);
  return IImagerFile::Extract(fs, std::move(path), options);
}

bool CImageImagerFile::Extract(IFile* file, SExtractOptions& options) {
  if (m_innerFile) return m_innerFile->Extract(file, options);
  return IImagerFile::Extract(file, options);
}

}  // namespace zvk::file
