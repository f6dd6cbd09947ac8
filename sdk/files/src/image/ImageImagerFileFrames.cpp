// The "Image" format's stream side: frames, records, and rewriting a radiometric JPEG
// with an updated embedded recording. Every question goes to the embedded recording when
// there is one.

#include <algorithm>
#include <cstring>
#include <vector>

#include "ImageLayout.h"
#include "zvk/Jpeg.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/RadiometricJpeg.h"
#include "zvk/StagedFile.h"
#include "zvk/files/ImageImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "imager/SingleStream.h"

namespace zvk::file {

namespace {

// Whole pictures are small (a JPEG), but Write takes 32-bit counts.
bool WriteBlocks(IFile* file, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!file->WriteBytes(bytes.data() + done, n)) return false;
    done += n;
  }
  return true;
}

}  // namespace

EDataType CImageImagerFile::dataType() { return innerStream() ? innerStream()->dataType() : m_dataType; }
unsigned CImageImagerFile::width() { return innerStream() ? innerStream()->width() : m_width; }
unsigned CImageImagerFile::height() { return innerStream() ? innerStream()->height() : m_height; }
unsigned CImageImagerFile::numFrames() { return innerStream() ? innerStream()->numFrames() : m_numFrames; }

EUnit CImageImagerFile::baseUnit() {
  if (innerStream()) return innerStream()->baseUnit();
  return m_dataType == RGB24 ? RGB_24_BIT : COUNTS;
}

ETempType CImageImagerFile::baseTempType() {
  return innerStream() ? innerStream()->baseTempType() : IImagerFileStream::baseTempType();
}
int CImageImagerFile::GetInitialPreset() {
  return innerStream() ? innerStream()->GetInitialPreset() : IImagerFileStream::GetInitialPreset();
}
int CImageImagerFile::GetPreset(unsigned frame) {
  return innerStream() ? innerStream()->GetPreset(frame) : IImagerFileStream::GetPreset(frame);
}
bool CImageImagerFile::IsSuperframing() {
  return innerStream() ? innerStream()->IsSuperframing() : IImagerFileStream::IsSuperframing();
}
bool CImageImagerFile::IsPresetSequencing() {
  return innerStream() ? innerStream()->IsPresetSequencing() : IImagerFileStream::IsPresetSequencing();
}
bool CImageImagerFile::IsAbated() { return innerStream() ? innerStream()->IsAbated() : IImagerFileStream::IsAbated(); }
bool CImageImagerFile::GetAvailablePresets(Span<bool> flags) {
  return innerStream() ? innerStream()->GetAvailablePresets(flags) : IImagerFileStream::GetAvailablePresets(flags);
}
int CImageImagerFile::GetNumAvailablePresets() {
  return innerStream() ? innerStream()->GetNumAvailablePresets() : IImagerFileStream::GetNumAvailablePresets();
}
bool CImageImagerFile::GetAbatedPresets(Span<bool> flags) {
  return innerStream() ? innerStream()->GetAbatedPresets(flags) : IImagerFileStream::GetAbatedPresets(flags);
}
bool CImageImagerFile::GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView presetMap,
                                      CReduceObjectArray& records) {
  if (innerStream()) return innerStream()->GetAbatedFrame(dst, frame, presetMap, records);
  return IImagerFileStream::GetAbatedFrame(dst, frame, presetMap, records);
}
bool CImageImagerFile::GetSuperframe(Span<TypedImageView> views, unsigned frame, Span<bool> valid,
                                     CReduceObjectArray& records) {
  if (innerStream()) return innerStream()->GetSuperframe(views, frame, valid, records);
  return IImagerFileStream::GetSuperframe(views, frame, valid, records);
}
bool CImageImagerFile::GetSubframeNumbers(unsigned frame, Span<unsigned> numbers, uint8_t& count, bool backwards) {
  if (innerStream()) return innerStream()->GetSubframeNumbers(frame, numbers, count, backwards);
  return IImagerFileStream::GetSubframeNumbers(frame, numbers, count, backwards);
}

bool CImageImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  if (m_innerFile) return m_innerFile->GetReduceObjects(records);
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  std::shared_ptr<reduce::CSourceInfoReduceObject> info = records.GetSourceInfoForStream(m_streamOffset, true);
  if (!info) return false;
  info->Default();
  if (m_dataType == UInt16) {
    info->adBits = 16;
    info->pixelType = DataTypeToPixelType(UInt16);
    info->baseUnit = COUNTS;
  } else if (m_dataType == RGB24) {
    info->adBits = 8;
    info->pixelType = DataTypeToPixelType(RGB24);
    info->baseUnit = RGB_24_BIT;
  }
  priv::DescribeSingleStream(*info, m_dataType, m_width, m_height);
  return true;
}

void CImageImagerFile::RefreshFrameInfo(unsigned frame, CReduceObjectArray& records) {
  std::shared_ptr<reduce::CFrameInfoReduceObject> info = records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!info) return;
  info->valid = true;
  info->frame = frame;
  info->preset = 0;
  info->time = CDateTime::Now();
  info->extra.Clear();
}

bool CImageImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (innerStream()) return innerStream()->GetReduceObjectsForFrame(frame, preset, records);
  if (frame >= m_numFrames) return false;
  RefreshFrameInfo(frame, records);
  preset = 0;
  return true;
}

bool CImageImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (innerStream()) return innerStream()->GetFrame(dst, frame, preset, records);
  if (frame >= m_numFrames) return false;
  RefreshFrameInfo(frame, records);
  preset = 0;
  if (m_multiPage.IsOpen()) return m_multiPage.ReadImage(frame, dst);
  const size_t rowBytes = size_t{m_width} * priv::ElementSize(m_dataType);
  if (m_pixels.size() != rowBytes * m_height || dst.data == nullptr || dst.depth != 1 || dst.type != m_dataType ||
      dst.width != m_width || dst.height != m_height || dst.rowStride < rowBytes)
    return false;
  for (uint32_t y = 0; y < m_height; ++y) {
    std::memcpy(static_cast<uint8_t*>(dst.data) + y * dst.rowStride, m_pixels.data() + y * rowBytes, rowBytes);
  }
  return true;
}

bool CImageImagerFile::CanUpdateReduceObject(SGuid typeId) {
  if (!m_innerFile) return false;
  if (m_fs == nullptr && (!m_keptStream || !m_keptStream->canWrite())) return false;
  return m_innerFile->CanUpdateReduceObject(typeId);
}

bool CImageImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  if (!m_innerFile) return false;
  if (m_fs == nullptr && (!m_keptStream || !m_keptStream->canWrite())) return false;
  if (!m_innerFile->UpdateReduceObject(std::move(record))) return false;

  std::unique_ptr<IFile> original;
  IFile* jpeg = m_keptStream.get();
  if (m_fs != nullptr) {
    original = m_fs->OpenFile(m_path, IFileSystem::kOpenExisting | IFileSystem::kRead);
    jpeg = original.get();
  }
  if (jpeg == nullptr || jpeg->Seek(0, 1) != 0) return false;

  IFile* inner = m_innerFile->file();
  if (inner == nullptr) return false;
  const int64_t position = inner->GetPosition();
  CMemFile rebuilt;
  inner->Seek(0, 1);
  const bool embedded = EmbedRadiometricJpeg(inner, jpeg, &rebuilt);
  inner->Seek(position, 1);
  if (!embedded || rebuilt.Seek(0, 1) != 0) return false;
  const int64_t size = rebuilt.GetSize();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !rebuilt.ReadBytes(bytes.data(), static_cast<uint32_t>(size))) return false;

  if (m_fs != nullptr) {
    // A file on disk is replaced only once the new picture is complete beside it.
    original.reset();
    CStagedFile staged;
    std::unique_ptr<IFile> target =
        staged.Open(m_fs, m_path, IFileSystem::kCreateAlways | IFileSystem::kRead | IFileSystem::kWrite);
    if (!target) return false;
    if (!WriteBlocks(target.get(), bytes)) {
      staged.Discard(std::move(target));
      return false;
    }
    return staged.Commit(std::move(target));
  }
  if (jpeg->Seek(0, 1) != 0 || !WriteBlocks(jpeg, bytes)) return false;
  return jpeg->SetSize(size);
}

}  // namespace zvk::file
