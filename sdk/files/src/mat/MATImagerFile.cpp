// Reading MATLAB matrix files as movies: the header scan at open, frames on demand.

#include <strings.h>

#include <cstring>

#include "MATLayout.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/MATImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

using namespace mat;

namespace {

// The length test comes first, as the pointer would otherwise start before the string.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, suffix, n) == 0;
}

// True for an acceptable header whose data lies wholly inside the stream.
bool ReadWithin(MatLabHeaderEx& header, IFile* stream, bool wide) {
  if (!CMATImagerFile::ReadMatLabHeader(header, stream, wide)) return false;
  // A negative remainder is raised to 0 before the cast, since it would otherwise become a huge
  // unsigned value and let any size pass. On success the stream stands at the first data byte.
  return header.dataSize <= static_cast<uint64_t>(std::max<int64_t>(stream->GetRemaining(), 0));
}

// Opens the first header in either width; `wide` tells which one matched.
bool ReadFirst(MatLabHeaderEx& header, IFile* stream, bool& wide) {
  // The wide layout must be tried first. The narrow header 0, 240, 320, 0, 6 read as 64-bit values
  // starts with 240 * 2^32, which is not type 0, so it is refused. The reverse is ambiguous: a
  // wide header read as narrow begins 0, 0, 240, which looks like type 0 with no rows.
  for (bool w : {true, false}) {
    // A failed attempt has already consumed bytes, so each width starts again from the beginning.
    if (stream->Seek(0, 1) != 0) return false;
    if (ReadWithin(header, stream, w)) {
      wide = w;
      return true;
    }
  }
  return false;
}

}  // namespace

CMATImagerFile::~CMATImagerFile() { Close(); }

bool CMATImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CMATImagerFile::CanOpen;
  return imagerFileFactory()->Register<CMATImagerFile>("MAT", extra);
}

// Reads the five integers and the name, leaving the stream at the first data byte, a position that
// Open and ScanMatrices record as the frame offset. On false the header may be partly filled and
// the stream has moved.
bool CMATImagerFile::ReadMatLabHeader(MatLabHeaderEx& header, IFile* stream, bool wide) {
  int64_t v[kHeaderIntegers] = {};
  for (int64_t& value : v) {
    if (wide) {
      if (!stream->GetInt64(value)) return false;
    } else {
      int32_t narrow = 0;
      if (!stream->GetInt32(narrow)) return false;
      value = narrow;
    }
  }
  header.type = v[0];
  header.rows = v[1];
  header.columns = v[2];
  header.imaginary = v[3];
  header.nameLength = v[4];
  // The limits are tested before the name is allocated and the extents are multiplied, so values
  // from a damaged file reach neither step.
  if (header.type != kDoubleFull || header.rows < 0 || header.rows > kMaxExtent || header.columns < 0 ||
      header.columns > kMaxExtent || header.imaginary != 0 || header.nameLength < 0 || header.nameLength > kMaxName)
    return false;
  header.name.assign(static_cast<size_t>(header.nameLength), '\0');
  if (!stream->ReadBytes(header.name.data(), static_cast<uint32_t>(header.nameLength))) return false;
  // The standard layout stores the name with its terminating zero byte.
  if (!wide && !header.name.empty() && header.name.back() == '\0') header.name.pop_back();
  // Eight bytes per element: 240 rows by 320 columns give 614400.
  header.dataSize = static_cast<uint64_t>(header.rows) * static_cast<uint64_t>(header.columns) * 8;
  return true;
}

// A valid first header is not enough, because five small integers are weak evidence. The matrix
// must also have elements, and either its name starts with "Frame" or the path ends in ".mat",
// both without regard to case.
bool CMATImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> stream = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!stream) return false;
  MatLabHeaderEx header;
  bool wide = true;
  const bool ok = ReadFirst(header, stream.get(), wide) && header.dataSize > 0;
  stream->Close();
  if (!ok) return false;
  return strncasecmp(header.name.c_str(), "Frame", 5) == 0 || strcasecmp(path::GetExtension(path).c_str(), ".mat") == 0;
}

// The first matrix is always frame 0 and fixes the size that later matrices must match to count as
// frames; its name is not checked here. The integer width found for it is used for the rest of the
// file.
bool CMATImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  if (fs == nullptr) return false;
  m_stream = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!m_stream) return false;
  MatLabHeaderEx first;
  bool wide = true;
  if (!ReadFirst(first, m_stream.get(), wide)) {
    Close();
    return false;
  }
  if (first.dataSize == 0) {
    // A matrix without elements holds no frame to show.
    logger().WriteLine("MAT: the first matrix has no elements");
    Close();
    return false;
  }
  m_height = static_cast<uint32_t>(first.rows);
  m_width = static_cast<uint32_t>(first.columns);
  // ReadFirst left the stream just behind the header, so this is the data offset; the relative
  // seek after it then moves to the next header.
  m_frameOffsets.push_back(m_stream->GetPosition());
  m_stream->Seek(static_cast<int64_t>(first.dataSize), 2);
  ScanMatrices(wide);
  // Holds one frame in the file's column order, for GetFrame to rearrange.
  m_frameBuffer.resize(size_t{m_width} * m_height);
  m_path = path;
  return true;
}

// Collects frame offsets and the two side matrices until a header cannot be read or does not fit.
// That ends the scan without an error, so a truncated recording keeps the frames found before the
// cut. The arrays are zeroed first, so absent object parameters read as 0.
void CMATImagerFile::ScanMatrices(bool wide) {
  std::memset(m_dateTime, 0, sizeof m_dateTime);
  std::memset(m_objectParams, 0, sizeof m_objectParams);
  m_haveDateTime = false;
  MatLabHeaderEx h;
  // Every header read moves forward by at least its own size, so the scan ends.
  while (ReadWithin(h, m_stream.get(), wide)) {
    const int64_t data = m_stream->GetPosition();
    // Stays true while the data has not been consumed. Reading the 7 or 9 doubles already leaves
    // the stream at the next header, so those branches clear it.
    bool skip = true;
    if (EndsWithNoCase(h.name, kDateTimeSuffix) && h.rows == 1 && h.columns == 7) {
      // The first date-time matrix counts and later ones are skipped, whereas a later
      // object-parameter matrix replaces an earlier one.
      if (!m_haveDateTime) {
        skip = false;
        if (!m_stream->ReadArray(m_dateTime, 7, 8)) return;
        m_haveDateTime = true;
      }
    } else if (EndsWithNoCase(h.name, kObjectParamSuffix) && h.rows == 1 && h.columns == 9) {
      skip = false;
      if (!m_stream->ReadArray(m_objectParams, 9, 8)) return;
    } else if (h.rows == m_height && h.columns == m_width) {
      m_frameOffsets.push_back(data);
    }
    if (skip && m_stream->Seek(data + static_cast<int64_t>(h.dataSize), 1) < 0) return;
  }
}

// Also run at the start of Open and from the destructor, so it must work with no stream open.
// Emptying the offsets makes later frame requests fail their range check.
void CMATImagerFile::Close() {
  m_frameBuffer.clear();
  m_frameBuffer.shrink_to_fit();
  m_frameOffsets.clear();
  if (m_stream) m_stream->Close();
  m_stream.reset();
  m_width = m_height = 0;
  m_haveDateTime = false;
}

// Elements 0 to 2 make the date and 3 to 6 the time. The file has one such matrix in use, so all
// frames carry the same time.
CDateTime CMATImagerFile::recordingTime() const {
  if (!m_haveDateTime) return CDateTime();
  const double* t = m_dateTime;
  return CDateTime(CDate(DoubleToInteger<int16_t>(t[0]), DoubleToInteger<uint8_t>(t[1]), DoubleToInteger<uint8_t>(t[2])),
                   CTime(DoubleToInteger<uint8_t>(t[3]), DoubleToInteger<uint8_t>(t[4]), DoubleToInteger<uint8_t>(t[5]),
                         DoubleToInteger<uint16_t>(t[6]), 0),
                   CDateTime::Unknown, std::nullopt);
}

bool CMATImagerFile::SetFrameInfo(unsigned frame, CReduceObjectArray& records) {
  const auto info = records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!info) return false;
  info->valid = true;
  info->frame = frame;
  info->preset = 0;
  info->time = recordingTime();
  info->extra.Clear();
  return true;
}

bool CMATImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (frame >= m_frameOffsets.size()) return false;
  preset = 0;
  return SetFrameInfo(frame, records);
}

// The destination must match the frame exactly, without conversion or scaling; its stride is in
// bytes, so a width of 320 needs at least 2560. The records are updated before the data is read,
// and a failed read leaves them changed.
bool CMATImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (!m_stream || frame >= m_frameOffsets.size() || dst.type != Flt64 || dst.width != m_width ||
      dst.height != m_height || dst.data == nullptr || dst.rowStride < uint64_t{m_width} * 8)
    return false;
  preset = 0;
  if (!SetFrameInfo(frame, records)) return false;
  const int64_t offset = m_frameOffsets[frame];
  if (m_stream->Seek(offset, 1) != offset ||
      !m_stream->ReadArray(m_frameBuffer.data(), static_cast<uint32_t>(m_frameBuffer.size()), 8))
    return false;
  for (uint32_t r = 0; r < m_height; ++r) {
    double* row = reinterpret_cast<double*>(static_cast<uint8_t*>(dst.data) + r * dst.rowStride);
    // Turns column order into rows. With 2 rows and 3 columns, row 1, column 2 comes from index 1
    // + 2 * 2 = 5, the last element.
    for (uint32_t c = 0; c < m_width; ++c) row[c] = m_frameBuffer[r + size_t{c} * m_height];
  }
  return true;
}

bool CMATImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  const auto source = records.GetSourceInfoForStream(m_streamOffset, true);
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  const auto params = records.GetObjectParametersForStream(m_streamOffset, true);
  if (!source || !params) return false;
  // Default() must come before the assignments, which it could otherwise overwrite.
  source->Default();
  source->adBits = 64;
  source->offset = SRect();
  source->interlaced = false;
  source->dataType = Flt64;
  source->pixelType = pixelUInt16;
  source->baseUnit = COUNTS;
  source->baseTempType = Kelvin;
  source->imageWidth = source->frameWidth = source->packetWidth = static_cast<uint16_t>(m_width);
  source->imageHeight = source->frameHeight = source->packetHeight = static_cast<uint16_t>(m_height);
  source->numFramesPerPacket = 0;
  source->presetSequencing = false;
  source->superframing = false;
  source->presets[0].available = true;
  for (int p = 1; p < 4; ++p) source->presets[p].available = false;
  source->time = recordingTime();
  // Without a date-time matrix the time is unknown, not midnight of year 0.
  source->timeValid = m_haveDateTime;
  // Element 5 fills both transmission fields and element 6 is not used. Without a parameter matrix
  // these are the zeros set by ScanMatrices.
  const double* v = m_objectParams;
  params->source = true;
  params->emissivity = static_cast<float>(v[0]);
  params->distance = static_cast<float>(v[1]);
  params->reflectedTemp = static_cast<float>(v[2]);
  params->atmosphereTemp = static_cast<float>(v[3]);
  params->relativeHumidity = static_cast<float>(v[4]);
  params->atmosphericTransmission = params->estAtmosphericTransmission = static_cast<float>(v[5]);
  params->extOpticsTemp = static_cast<float>(v[7]);
  params->extOpticsTransmission = static_cast<float>(v[8]);
  params->editableFlags = 0;
  return true;
}

}  // namespace zvk::file
