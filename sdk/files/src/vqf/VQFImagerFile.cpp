// Reading VQF images: the header, the whole image at open, and the records it fills.

#include <cstring>

#include "VQFLayout.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/VQFImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "imager/SingleStream.h"

namespace zvk::file {

using namespace vqf;

namespace {

// The null test covers a file that could not be opened. The order matters: IsVQFHeader takes no
// length, so it may look at the buffer only after all kHeaderSize bytes have been read.
bool ReadHeader(IFile* stream, uint8_t* header) {
  return stream != nullptr && stream->ReadBytes(header, CVQFImagerFile::kHeaderSize) &&
         CVQFImagerFile::IsVQFHeader(header);
}

// Any code above 3 becomes InvalidDataType, which Open turns into a refusal.
EDataType PixelType(uint16_t format) {
  switch (format) {
    case 0: return Int16;
    case 1: return Int32;
    case 2: return Flt32;
    case 3: return Flt64;
    default: return InvalidDataType;
  }
}

}  // namespace

// Accepts either of two identifiers at the start of the header. The caller must supply at least
// kTextField (32) readable bytes.
bool CVQFImagerFile::IsVQFHeader(const uint8_t* header) {
  static const uint8_t zeros[kTextField] = {};
  // sizeof counts the terminating zero, so this is 24 characters; the remaining 32 - 24 = 8 bytes
  // of the field must then all be zero.
  const size_t vyra = sizeof kVyraId - 1;
  if (std::memcmp(header, kVyraId, vyra) == 0 && std::memcmp(header + vyra, zeros, kTextField - vyra) == 0)
    return true;
  // Here the terminator is compared too: 23 characters and one zero byte, 24 in all. Whatever
  // follows in the field is ignored.
  return std::memcmp(header, kVqfId, sizeof kVqfId) == 0;
}

bool CVQFImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CVQFImagerFile::CanOpen;
  extra.CanOpenFile = &CVQFImagerFile::CanOpenFile;
  return imagerFileFactory()->Register<CVQFImagerFile>("VQF", extra);
}

// Looks at the identifier only, so true does not promise that Open succeeds: a file with image
// type 1 passes here and is refused there.
bool CVQFImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> stream = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  uint8_t header[kHeaderSize];
  const bool ok = ReadHeader(stream.get(), header);
  if (stream) stream->Close();
  return ok;
}

// The file belongs to the caller: it is read from its current position and is not closed here.
bool CVQFImagerFile::CanOpenFile(IFile* file, unsigned) {
  uint8_t header[kHeaderSize];
  return ReadHeader(file, header);
}

// Loads the whole image, so later frame requests need no file access. The previous image is
// dropped first, and a failed call therefore leaves no image behind.
bool CVQFImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> stream = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!ReadHeader(stream.get(), m_header.data())) return false;
  const uint8_t* h = m_header.data();
  const uint16_t imageType = Field<uint16_t>(h, kImageType);
  const EDataType type = PixelType(Field<uint16_t>(h, kPixelFormat));
  const uint32_t width = Field<uint16_t>(h, kWidth), height = Field<uint16_t>(h, kHeight);
  EUnit unit = COUNTS;
  // Only these four types have a unit here; any other, such as 1 or 3, is refused.
  if (imageType == 0 || imageType == 2) {
    unit = TEMPERATURE_FACTORY;
  } else if (imageType == 4 || imageType == 5) {
    unit = OBJECT_SIGNAL;
  } else {
    return false;
  }
  // Sizes come from the header: the pixels must be in the file before anything is allocated.
  const uint64_t bytes = uint64_t{width} * height * DataTypeWidth(type);
  // The header has already been consumed, so only the bytes after it count. A 640 x 480 Flt32
  // image needs 640 * 480 * 4 = 1228800 of them; extra bytes at the end are accepted. A zero width
  // or height gives bytes == 0 and is refused.
  if (type == InvalidDataType || bytes == 0 || static_cast<int64_t>(bytes) > stream->GetRemaining()) return false;
  // One read fills the image, so its rows lie back to back without padding; GetFrame computes its
  // source offsets on that basis.
  if (!m_image.Allocate(type, width, height) || !stream->ReadBytes(m_image.data, static_cast<uint32_t>(bytes))) {
    m_image.Reset();
    return false;
  }
  stream->Close();
  // Set only once the pixels are in memory, so these members describe an image that was read
  // completely.
  m_width = width;
  m_height = height;
  m_dataType = type;
  m_baseUnit = unit;
  m_path = path;
  return true;
}

// Header, sizes and type keep their values; GetReduceObjectsForFrame tells whether an image is
// loaded by the data pointer alone.
void CVQFImagerFile::Close() { m_image.Reset(); }

CDateTime CVQFImagerFile::recordingTime() const {
  const uint8_t* h = m_header.data();
  return CDateTime(CDate(Field<int16_t>(h, kYear), h[kMonth], h[kDay]),
                   CTime(h[kHour], h[kMinute], h[kSecond], Field<uint16_t>(h, kMillisecond), 0), CDateTime::Unknown,
                   std::nullopt);
}

bool CVQFImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  // Source and parameter records are filled here from the header; the frame record is filled by
  // GetReduceObjectsForFrame.
  const auto source = records.GetSourceInfoForStream(m_streamOffset, true);
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  const auto params = records.GetObjectParametersForStream(m_streamOffset, true);
  if (!source || !params) return false;
  const uint8_t* h = m_header.data();
  source->Default();
  if (m_dataType == Int32) source->adBits = 31;
  if (m_dataType == Flt32) source->adBits = 32;
  if (m_dataType == Flt64) source->adBits = 64;
  const std::string camera = Text(h, kCameraName);
  priv::DescribeSingleStream(*source, m_dataType, m_width, m_height);
  // An empty name in the header leaves the camera field as it stands, whereas cameraModel below
  // takes the text even when empty.
  if (!camera.empty()) source->camera = camera;
  source->pixelType = pixelUInt16;
  source->baseUnit = m_baseUnit;
  source->baseTempType = Kelvin;
  source->presets[0].calibrated = true;
  source->presets[0].minTemp = Field<float>(h, kRangeMin);
  source->presets[0].maxTemp = Field<float>(h, kRangeMax);
  source->time = recordingTime();
  source->timeValid = true;
  source->cameraModel = camera;
  source->cameraPartNumber = Text(h, kCameraPart);
  source->cameraSerial = Text(h, kCameraSerial);
  source->lens = Text(h, kLensName);
  source->lensPartNumber = Text(h, kLensPart);
  source->lensSerial = Text(h, kLensSerial);
  source->filter = Text(h, kFilterName);
  source->filterPartNumber = Text(h, kFilterPart);
  source->filterSerial = Text(h, kFilterSerial);
  params->source = true;
  params->emissivity = Field<float>(h, kEmissivity);
  params->distance = Field<float>(h, kDistance);
  params->reflectedTemp = Field<float>(h, kReflectedTemp);
  params->atmosphereTemp = Field<float>(h, kAtmosphereTemp);
  params->relativeHumidity = Field<float>(h, kRelativeHumidity);
  params->atmosphericTransmission = Field<float>(h, kAtmTransmission);
  params->estAtmosphericTransmission = Field<float>(h, kEstAtmTransmission);
  params->extOpticsTemp = Field<float>(h, kExtOpticsTemp);
  params->extOpticsTransmission = Field<float>(h, kExtOpticsTransmission);
  params->editableFlags = 0;
  return true;
}

bool CVQFImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (frame != 0 || m_image.data == nullptr) return false;
  // The file has a single preset, the one whose range GetReduceObjects stores in presets[0].
  preset = 0;
  const auto info = records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!info) return false;
  info->valid = true;
  info->frame = 0;
  info->preset = 0;
  info->time = recordingTime();
  info->extra.Clear();
  return true;
}

// The frame record and preset are written before the destination is checked, so they can change
// even when the result is false.
bool CVQFImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (!GetReduceObjectsForFrame(frame, preset, records)) return false;
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_dataType);
  // Nothing is converted or scaled, so type and size must match exactly; only the stride may
  // exceed the row.
  if (dst.data == nullptr || dst.type != m_dataType || dst.width != m_width || dst.height != m_height ||
      dst.depth != 1 || dst.rowStride < rowBytes)
    return false;
  const uint8_t* src = static_cast<const uint8_t*>(m_image.data);
  // Copied by row because the strides can differ: with 640 Int16 pixels and a stride of 1536, row
  // 2 goes from source byte 2560 to destination byte 3072. Padding in the destination is not
  // touched.
  for (uint32_t y = 0; y < m_height; ++y)
    std::memcpy(static_cast<uint8_t*>(dst.data) + y * dst.rowStride, src + y * rowBytes, rowBytes);
  return true;
}

}  // namespace zvk::file
