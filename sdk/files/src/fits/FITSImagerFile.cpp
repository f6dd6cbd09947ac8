// The FITS file behind the imager-file contract: recognition, opening by path or stream,
// creation of one-stream grayscale recordings and the records of the stream.

#include "zvk/PixelType.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "imager/SingleStream.h"

namespace zvk::file {

namespace {

bool s_enabled = true;

bool Creatable(EDataType type) { return type == UInt16 || type == UInt8 || type == Flt32; }

std::shared_ptr<reduce::CSourceInfoReduceObject> SourceInfo(CReduceObjectArray& records) {
  return std::dynamic_pointer_cast<reduce::CSourceInfoReduceObject>(
      records.GetObjectOfType(reduce::CSourceInfoReduceObject::classTypeID(), -1, false));
}

}  // namespace

bool CFITSImagerFile::enabled() { return s_enabled; }
void CFITSImagerFile::setEnabled(bool enabled) { s_enabled = enabled; }

bool CFITSImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CFITSImagerFile::CanOpen;
  extra.CanOpenFile = &CFITSImagerFile::CanOpenFile;
  extra.CanCreate = &CFITSImagerFile::CanCreate;
  extra.GetDefaultExtension = &CFITSImagerFile::GetDefaultExtension;
  return imagerFileFactory()->Register<CFITSImagerFile>("FITS", extra);
}

bool CFITSImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (!s_enabled) return false;
  CFITSFile scratch;
  return scratch.Open(fs, path);
}

bool CFITSImagerFile::CanOpenFile(IFile* file, unsigned) {
  if (!s_enabled || file == nullptr) return false;
  CFITSFile scratch;
  return scratch.ReadHeader(file);
}

IImagerFile::ECanCreateResult CFITSImagerFile::CanCreate(CReduceObjectArray& records, unsigned createFlags) {
  const auto info = SourceInfo(records);
  if (!info || (createFlags & kCreateAltFlavour) != 0) return 0;
  // Only what Create accepts scores: a score for a type Create refuses would make the
  // registry pick this format and then fail.
  if (!IsPixelBaseType(info->pixelType, pixelUInt16) || !Creatable(info->dataType) || info->presetSequencing ||
      info->superframing)
    return 0;
  return records.numStreams() < 2 ? 10 : 0;
}

std::string CFITSImagerFile::GetDefaultExtension(CReduceObjectArray&, unsigned) { return ".fts"; }

void CFITSImagerFile::TakeShape() {
  m_width = m_fits.width();
  m_height = m_fits.height();
  m_numFrames = m_fits.numFrames();
  m_dataType = m_fits.GetDaType();
}

bool CFITSImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  if (!s_enabled || !m_fits.Open(fs, path)) return false;
  TakeShape();
  m_path = path;
  return true;
}

bool CFITSImagerFile::Open(std::unique_ptr<IFile>&& file, unsigned) {
  Close();
  if (!s_enabled || !m_fits.Open(file)) return false;
  TakeShape();
  m_path = "No File";
  return true;
}

void CFITSImagerFile::Close() { m_closeFailed = !m_fits.Close(); }

bool CFITSImagerFile::Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned) {
  const auto info = SourceInfo(records);
  Close();
  if (!info || !IsPixelBaseType(info->pixelType, pixelUInt16)) return false;
  if (!m_fits.Create(fs, path, info->imageWidth, info->imageHeight, info->dataType)) return false;
  TakeShape();
  m_path = path;
  return true;
}

bool CFITSImagerFile::PutFrame(TypedImageView src, uint8_t, CReduceObjectArray&) {
  if (!m_fits.PutFrame(src)) return false;
  m_numFrames = m_fits.numFrames();
  return true;
}

bool CFITSImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  const auto info = records.GetSourceInfoForStream(m_streamOffset, true);
  if (!info) return false;
  info->Default();
  switch (m_dataType) {
    case UInt8: info->adBits = 8; break;
    case UInt16: info->adBits = 16; break;
    case Int32: info->adBits = 31; break;
    case Flt32: info->adBits = 32; break;
    case Flt64: info->adBits = 64; break;
    default: break;
  }
  priv::DescribeSingleStream(*info, m_dataType, m_width, m_height);
  info->baseUnit = COUNTS;
  info->pixelType = pixelUInt16;
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  return true;
}

bool CFITSImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (frame >= m_numFrames) return false;
  preset = 0;
  const auto info = records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!info) return false;
  info->valid = true;
  // Each frame carries its own number, so a player can tell the frames apart.
  info->frame = frame;
  info->preset = 0;
  info->time = CDateTime::Now();
  info->extra.Clear();
  return true;
}

bool CFITSImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (!GetReduceObjectsForFrame(frame, preset, records)) return false;
  return m_fits.GetFrame(dst, frame);
}

bool CFITSImagerFile::GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset,
                                       CReduceObjectArray& records, IPendingFrameRead*& pending) {
  pending = nullptr;
  if (!GetReduceObjectsForFrame(frame, preset, records)) return false;
  return m_fits.GetFrameDeferred(dst, frame, pending);
}

}  // namespace zvk::file
