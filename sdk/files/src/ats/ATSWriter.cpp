// Writing ATS files: the creation score, creating a file from records in camera or
// raw-frames mode, appending frames, and finishing (index blocks, block sizes, frame
// counts). Frames are appended without seeking back; the index waits in a temporary file.

#include <algorithm>
#include <cstring>

#include "ATSLayout.h"
#include "imager/RenameFile.h"
#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/StagedFile.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Filter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

using reduce::SInfoFileBlock;

namespace {

constexpr uint32_t kNewReadWrite = 0x38;
constexpr unsigned kSaveAsMovie = 16;

/// {7525DAE9-627A-4550-85DC-23B7541AE7CC}
constexpr SGuid kBayerGRBG{0x7525DAE9, 0x627A, 0x4550, {0x85, 0xDC, 0x23, 0xB7, 0x54, 0x1A, 0xE7, 0xCC}};

// Null slots in the array are skipped, so the list may have gaps.
bool Has(CReduceObjectArray& records, SGuid type) {
  for (uint32_t i = 0; i < records.GetSize(); ++i)
    if (auto r = records.GetAt(i); r && r->GetTypeID() == type) return true;
  return false;
}

}  // namespace

// Scores how well this format suits the records: 0 without source info, otherwise 10 or 100. The
// order of the tests decides. A single-stream set that holds both a calibration record and the
// camera info record returns 100 before the last factory calibration test could lower it to 10,
// while the `norrvik` test comes earlier and gives 10 even when calibration is present.
IImagerFile::ECanCreateResult CATSImagerFile::CanCreate(CReduceObjectArray& records, unsigned createFlags) {
  auto info = records.GetSourceInfo(false);
  if (!info) return 0;
  if (info->pixelType == kBayerGRBG) return 100;
  const bool norrvik = Has(records, reduce::CNorrvikFactoryCalReduceObject::classTypeID());
  // With two or more streams the answer is settled here, and the single-stream tests below are not
  // reached. The low score needs both the embedded flag and the factory record; either one alone
  // still gives 100.
  if (records.numStreams() >= 2) return (createFlags & kCreateEmbedded) != 0 && norrvik ? 10 : 100;
  if (norrvik) return 10;
  const bool calibration = Has(records, reduce::CCorrectionReduceObject::classTypeID()) ||
                           Has(records, reduce::CKeloReduceObject::classTypeID());
  if (calibration && Has(records, reduce::CLorvaneCameraInfoReduceObject::classTypeID())) return 100;
  if (Has(records, reduce::CLorvaneFactoryCalReduceObject::classTypeID())) return 10;
  return 100;
}

// Opens a staging file for the target and hands it to the other overload, which does the writing.
// The extension test ignores case, so "a.ATS" stays as it is and "a" becomes "a.ats".
bool CATSImagerFile::Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records,
                            unsigned createFlags) {
  Close();
  if (fs == nullptr) return false;
  const std::string target = ascii_case_ends_with(path, ".ats") ? path : path + ".ats";
  // The file is written under a staging name and put in place of an existing one only
  // once it is finished.
  auto staged = std::make_unique<CStagedFile>();
  std::unique_ptr<IFile> file = staged->Open(fs, target, kNewReadWrite);
  if (!file) return false;
  // The callee takes an rvalue reference and moves the file out only when it succeeds. After a
  // failure `file` therefore still owns the open file, and Discard can be given it.
  if (!Create(std::move(file), records, createFlags)) {
    staged->Discard(std::move(file));
    return false;
  }
  // These fields are set after the inner Create because that one starts with its own Close().
  // m_createdByPath is what later allows PerformRename to act.
  m_staged = std::move(staged);
  m_fs = fs;
  m_path = target;
  m_createdByPath = true;
  return true;
}

// Sets up one writer per stream, saves the records, then writes as much of the pixel header as is
// known. The file is laid out in one of two ways: fixed records of equal stride, or variable
// records that state their own size and stream. On a false return the caller keeps the file;
// m_file takes it at the very end.
bool CATSImagerFile::Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned createFlags) {
  Close();
  if (!file) return false;
  records.Duplicate(m_records);
  m_created = true;
  m_rawFrames = (createFlags & kCreateByCopy) != 0;
  const int streams = std::max(1, m_records.numStreams());
  if (streams > static_cast<int>(ats::kMaxStreams)) return false;
  // Two or more streams need the variable layout, because records of different streams are mixed
  // in one block. A single stream is switched to it further down when its filter reports frames of
  // varying size; raw frames have one size, so the filter is not asked for them.
  m_variable = streams >= 2;
  for (int s = 0; s < streams; ++s) {
    auto stream = std::make_unique<CATSImagerFileStream>(this, static_cast<uint16_t>(s));
    auto info = m_records.GetSourceInfoForStream(static_cast<uint16_t>(s), false);
    if (!info || !stream->BeginWriting(info, m_rawFrames)) {
      m_records.Reset();
      m_streams.clear();
      m_created = false;
      return false;
    }
    if (stream->m_filter && !m_rawFrames && stream->m_filter->HasVariableFrameSize(info->pixelType)) m_variable = true;
    m_streams.push_back(std::move(stream));
  }
  IFile* out = file.get();
  // The records are saved after the stream loop, because BeginWriting rewrites the source info in
  // raw-frames mode and the saved copy has to describe the frames that will follow.
  bool ok = reduce::SaveInfoFile(out, m_records, kSaveAsMovie);
  // A fixed file in raw-frames mode takes neither branch. Its pixel header depends on the frame
  // header the camera records supply, so WriteFirstFixedHeader writes it when the first frame
  // arrives.
  if (ok && !m_variable && !m_rawFrames) {
    CATSImagerFileStream& s0 = *m_streams[0];
    reduce::SPixelsHeader header;
    ok = reduce::InitPixelsHeader(header, m_records.GetSourceInfoForStream(0, false), true);
    // The basic header is stored in front of the pixels of each frame, so it takes a slot and
    // lengthens the stride by 32. With frameBytes at 655360, the stride becomes 655392.
    if (s0.m_addBasicHeader) {
      reduce::SFrameBlockEntry slot;
      slot.type = reduce::guidBasicFrameHeader;
      slot.size = ats::kBasicHeaderSize;
      header.AddFrameBlock(slot);
      header.frameBytes += ats::kBasicHeaderSize;
      ats::SetFrameBlockBytes(header, ats::kBasicHeaderSize);
    }
    s0.m_pixelBlockStart = static_cast<uint64_t>(out->GetPosition()) + reduce::kInfoFileBlockHeaderSize;
    ok = ok && reduce::WritePixelsHeader(out, header);
    s0.m_firstRecord = static_cast<uint64_t>(out->GetPosition());
    s0.m_stride = header.frameBytes;
  } else if (ok && m_variable) {
    ok = reduce::WriteVarPixelsInfoFileBlock(out, reduce::kInfoFileAllOnes);
    const uint64_t bodyStart = static_cast<uint64_t>(out->GetPosition());
    m_varHeader.numStreams = static_cast<uint16_t>(streams);
    // All-ones marks a stream whose header has no place yet. In raw-frames mode the entries stay
    // that way until each stream's first frame, and FinishFile writes the table again.
    m_varHeader.offsets.assign(streams, reduce::kInfoFileAllOnes);
    uint64_t offset = reduce::SVariablePixelsHeader::calcSizeWithNumStreams(static_cast<uint16_t>(streams));
    for (auto& stream : m_streams) {
      // The streams share one origin, the start of the block body, so their index offsets and the
      // offsets in the table are counted from the same point.
      stream->m_pixelBlockStart = bodyStart;
      if (m_rawFrames) continue;
      if (stream->m_addBasicHeader) {
        reduce::SVariableFrameBlockEntry entry;
        entry.type = reduce::guidBasicFrameHeader;
        stream->m_streamHeader.entries.push_back(entry);
        stream->m_streamHeader.numEntries = 1;
      }
      // Stream headers lie back to back behind the table, so the offsets are a running sum. If the
      // table took 24 bytes and the first stream header 88, the offsets would be 24 and 112. The
      // frame block entry is added before calcSize() is asked, and the headers are written below
      // in the same order.
      m_varHeader.offsets[stream->m_index] = offset;
      offset += stream->m_streamHeader.calcSize();
    }
    ok = ok && m_varHeader.Write(out);
    for (auto& stream : m_streams)
      if (!m_rawFrames) ok = ok && stream->m_streamHeader.Write(out);
  }
  if (!ok) {
    m_records.Reset();
    m_streams.clear();
    m_created = false;
    return false;
  }
  m_file = std::move(file);
  return true;
}

// Prepares one stream: its filter, frame geometry and a temporary index file. It fails for a pixel
// type that is neither plain nor known to a filter, for a pixel width of zero or less, and when no
// temporary file can be made.
bool CATSImagerFileStream::BeginWriting(std::shared_ptr<reduce::CSourceInfoReduceObject> info, bool rawFrames) {
  m_streamHeader.Init(info, true);
  m_streamHeader.stream = m_index;
  m_filter = reduce::filterFactory()->CreateForPixelType(info->pixelType);
  // Plain pixel types need no filter: their frames carry no camera header.
  if (!m_filter && !IsBasicPixelType(info->pixelType)) {
    logger().WriteLine(
        Format("CATSImagerFile::Create: Can't create filter for pixel type: {}", PixelTypeToString(info->pixelType)));
    return false;
  }
  // Frames that carry no time of their own get the 32-byte basic header, which supplies time,
  // preset and counter.
  m_addBasicHeader = !m_filter || !m_filter->HasTime(info->pixelType);
  const int width = PixelWidth(info->pixelType);
  if (width <= 0) return false;
  m_dataType = info->dataType;
  m_width = info->imageWidth;
  m_height = info->imageHeight;
  // Raw frames are stored as plain pixels of the image size, without the camera's packet
  // structure. The pixel type is reduced to the plain one of its data type, and the source info is
  // changed to match: frame and packet take the image size. 640 x 512 at 2 bytes per pixel gives a
  // frame of 655360 bytes.
  if (rawFrames) {
    m_headerWritten = false;
    m_pixelType = DataTypeToPixelType(PixelTypeToDataType(info->pixelType));
    m_dataType = PixelTypeToDataType(m_pixelType);
    m_frameSize = m_width * m_height * static_cast<uint32_t>(PixelWidth(m_pixelType));
    info->pixelType = m_pixelType;
    info->dataType = m_dataType;
    info->frameWidth = info->packetWidth = info->imageWidth;
    info->frameHeight = info->packetHeight = info->imageHeight;
    info->numFramesPerPacket = 0;
    m_streamHeader.pixelType = m_pixelType;
  } else {
    m_headerWritten = true;
    m_pixelType = info->pixelType;
    // Camera frames are measured by the frame size, not the image size, as they may hold more than
    // the picture. A 640 x 513 frame at 2 bytes is 656640 bytes, and in a fixed file PutFrame
    // accepts exactly that length.
    m_frameSize = uint32_t{info->frameWidth} * info->frameHeight * static_cast<uint32_t>(width);
  }
  for (int k = 0; k < 8; ++k) m_available[k] = info->presets[k].available;
  m_baseUnit = info->baseUnit;
  m_baseTempType = info->baseTempType;
  m_indexHeaderPending = true;
  m_writableIndex = fileSystem()->CreateTempFile();
  m_indexSource = m_writableIndex.get();
  m_indexOffset = 19;
  return m_writableIndex != nullptr;
}

// Appends one entry to the stream's temporary index. The index header goes first and takes its
// clock and time zone from the first frame, which is why it is held back until then. `position`
// must not lie before m_pixelBlockStart, since the difference is unsigned: a body starting at 1040
// and a record at 1552 give offset 512.
bool CATSImagerFileStream::WriteIndexEntry(uint8_t preset, const CDateTime& time, uint64_t position) {
  IFile* index = m_writableIndex.get();
  if (m_indexHeaderPending) {
    reduce::SIndexBlockHeader header;
    header.clock = time.clock();
    header.timeZoneType = time.timeZoneType();
    header.timeZoneBiasPresent = time.timeZoneBias().has_value();
    header.timeZoneBias = static_cast<int16_t>(time.timeZoneBias().value_or(0));
    index->SeekToBegin();
    if (!header.Write(index)) return false;
    m_indexHeader = header;
    m_indexHeaderPending = false;
  }
  reduce::SIndexBlockEntry entry;
  entry.preset = preset;
  entry.time = static_cast<uint64_t>(time.asTimestampFiletime());
  entry.offset = position - m_pixelBlockStart;
  index->SeekToEnd();
  return entry.Write(index);
}

// Builds the 32 bytes as preset at 0, time stamp at 1, counter at 9 and time flags at 17; bytes 21
// to 31 stay zero. The fields are not aligned, hence memcpy.
void CATSImagerFileStream::FillBasicHeader(uint8_t* block, uint8_t preset, const CDateTime& time,
                                           uint64_t counter) const {
  std::memset(block, 0, ats::kBasicHeaderSize);
  block[0] = preset;
  const int64_t stamp = time.asTimestampFiletime();
  std::optional<short> bias;
  if (time.timeZoneBias()) bias = static_cast<short>(*time.timeZoneBias());
  const uint32_t flags = reduce::EncodeTimeFlags(time.clock(), time.timeZoneType(), bias);
  std::memcpy(block + 1, &stamp, 8);
  std::memcpy(block + 9, &counter, 8);
  std::memcpy(block + 17, &flags, 4);
}

// Appends one camera frame as it came. The pixel header must already be out, so in raw-frames mode
// a call before the first image frame is refused.
bool CATSImagerFileStream::PutFrame(Span<const uint8_t> bytes, uint8_t preset, CDateTime time) {
  std::unique_lock<std::recursive_mutex> lock(m_owner->m_mutex, std::defer_lock);
  // Streams share one file, and the seek to the end, the index entry and the frame must not be
  // interleaved with those of another stream. With a single stream no lock is taken, so calls on
  // it must not overlap.
  if (m_owner->m_streams.size() > 1) lock.lock();
  IFile* file = m_owner->m_file.get();
  if (!m_owner->m_created || file == nullptr || !m_headerWritten || preset > 7 || bytes.size() > ats::kMaxFrameBytes)
    return false;
  const bool variable = m_owner->m_variable;
  if (!variable) {
    // Fixed records are found by stride alone, so a frame of another length would shift those
    // behind it. This and the preset count are checked before a byte is written.
    if (bytes.size() != m_frameSize) return false;
    uint32_t counts[8] = {};
    if (m_filter) {
      if (!m_filter->CountPresets(bytes, m_pixelType, static_cast<uint16_t>(m_width),
                                  static_cast<uint16_t>(m_height), 0, counts))
        return false;
    } else {
      counts[preset] = 1;
    }
    for (int k = 0; k < 8; ++k) m_presetCounts[k] += counts[k];
  }
  file->SeekToEnd();
  const uint64_t position = static_cast<uint64_t>(file->GetPosition());
  // The index entry goes to the temporary file first and points to the start of the whole record,
  // not to its pixels. If it fails, nothing has been added to the main file.
  if (!WriteIndexEntry(preset, time, position)) return false;
  uint8_t basic[ats::kBasicHeaderSize];
  FillBasicHeader(basic, preset, time, m_numFrames);
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  bool ok = true;
  if (variable) {
    // The size covers the whole record. GUID 16, size 4, stream 2, block count 2 and pixel length
    // 4 make 28; the basic header adds its own length field and 32 bytes, making 64. For n = 1000
    // the record is 1064 bytes. The frame limit of 2^31 keeps this sum within 32 bits.
    ok = file->PutGUID(reduce::guidVariablePixelsFrameHeader) &&
         file->PutDWORD(n + (m_addBasicHeader ? 64u : 28u)) && file->PutWORD(m_index) &&
         file->PutWORD(m_addBasicHeader ? 1 : 0);
    if (ok && m_addBasicHeader) ok = file->PutDWORD(ats::kBasicHeaderSize) && file->WriteBytes(basic, sizeof(basic));
    ok = ok && file->PutDWORD(n) && file->WriteBytes(bytes.data(), n);
    ++m_presetCounts[preset];
  } else {
    if (m_addBasicHeader) ok = file->WriteBytes(basic, sizeof(basic));
    ok = ok && file->WriteBytes(bytes.data(), n);
  }
  ++m_numFrames;
  return ok;
}

std::shared_ptr<IReduceObject> CATSImagerFileStream::FrameHeaderRecordOf(CReduceObjectArray& records,
                                                                          int preset) const {
  return records.GetObjectOfTypeForStream(reduce::CFrameHeaderReduceObject::classTypeID(), m_index, preset, false);
}

// Writes the pixel block header of a fixed raw-frames file at the current position, so the caller
// must have moved to the end of the file. It settles the frame layout for good: basic header,
// optional camera header, pixels.
bool CATSImagerFileStream::WriteFirstFixedHeader(CReduceObjectArray& fileRecords) {
  IFile* file = m_owner->m_file.get();
  reduce::SPixelsHeader header;
  if (!reduce::InitPixelsHeader(header, fileRecords.GetSourceInfoForStream(m_index, false), true)) return false;
  reduce::SFrameBlockEntry basic;
  basic.type = reduce::guidBasicFrameHeader;
  basic.size = ats::kBasicHeaderSize;
  header.AddFrameBlock(basic);
  uint32_t blockBytes = ats::kBasicHeaderSize;
  m_addBasicHeader = true;
  SGuid headerType{};
  uint32_t headerSize = 0;
  // The result is in headerType and headerSize, so the branch has no body. Without an answer from
  // the filter, the file's own records are searched, first preset -1 and then 0 to 7, and the
  // first non-empty header sets type and size.
  if (m_filter && m_filter->HasHeader(m_pixelType) &&
      m_filter->GetHeaderInfo(m_pixelType, static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                              m_frameSize, headerType, headerSize)) {
  } else {
    for (int p = -1; p < 8 && headerSize == 0; ++p) {
      auto record = std::dynamic_pointer_cast<reduce::CFrameHeaderReduceObject>(FrameHeaderRecordOf(fileRecords, p));
      if (record && !record->header.empty()) {
        headerType = record->headerType;
        headerSize = static_cast<uint32_t>(record->header.size());
      }
    }
  }
  if (headerSize != 0) {
    reduce::SFrameBlockEntry slot;
    slot.type = headerType;
    slot.size = headerSize;
    // The camera header counts only if it got a slot. Otherwise m_recordHeaderSize is left
    // unchanged here and the stride does not include those bytes, so stride and frames agree.
    if (header.AddFrameBlock(slot) != reduce::kNoFrameBlock) {
      blockBytes += headerSize;
      m_recordHeaderType = headerType;
      m_recordHeaderSize = headerSize;
    }
  }
  header.pixelType = m_pixelType;
  header.bytesPerPixel = static_cast<uint16_t>(PixelWidth(m_pixelType));
  header.numFramesPerPacket = 0;
  header.packetWidth = header.frameWidth;
  header.packetHeight = header.frameHeight;
  header.pixelBytes = m_frameSize;
  // Pixels plus the blocks before them. A frame of 655360 bytes with a camera header of 1024 has
  // 1056 block bytes and a stride of 656416.
  header.frameBytes = m_frameSize + blockBytes;
  header.headerBytes = 512;
  ats::SetFrameBlockBytes(header, blockBytes);
  ats::SetConfigBytes(header, 0);
  m_pixelBlockStart = static_cast<uint64_t>(file->GetPosition()) + reduce::kInfoFileBlockHeaderSize;
  // The length of the block is not known until the last frame, so it is opened with the all-ones
  // size.
  if (!reduce::WritePixelsInfoFileBlock(file, m_index, reduce::kInfoFileAllOnes) ||
      !file->WriteBytes(&header, sizeof(header)))
    return false;
  m_firstRecord = static_cast<uint64_t>(file->GetPosition());
  m_stride = header.frameBytes;
  m_headerWritten = true;
  return true;
}

// Writes a stream's own header just before its first frame, possibly between records of other
// streams. Its place is noted in the owner's table, which is already on disk with all-ones and is
// written again by FinishFile. With the body at 4096 and the header at 10240, the offset is 6144.
bool CATSImagerFileStream::WriteFirstStreamHeader(CReduceObjectArray& fileRecords) {
  IFile* file = m_owner->m_file.get();
  m_headerWritten = true;
  auto& entries = m_streamHeader.entries;
  entries.clear();
  if (m_addBasicHeader) {
    reduce::SVariableFrameBlockEntry entry;
    entry.type = reduce::guidBasicFrameHeader;
    entries.push_back(entry);
  }
  SGuid headerType{};
  uint32_t headerSize = 0;
  bool found = m_filter && m_filter->HasHeader(m_pixelType) &&
               m_filter->GetHeaderInfo(m_pixelType, static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                                       m_frameSize, headerType, headerSize);
  for (int p = -1; p < 8 && !found; ++p) {
    auto record = std::dynamic_pointer_cast<reduce::CFrameHeaderReduceObject>(FrameHeaderRecordOf(fileRecords, p));
    if (record && !record->header.empty()) {
      headerType = record->headerType;
      found = true;
    }
  }
  if (found) {
    reduce::SVariableFrameBlockEntry entry;
    entry.type = headerType;
    entries.push_back(entry);
    m_recordHeaderType = headerType;
    m_recordHeaderSize = 1;  // present; each record states its own length
  }
  m_streamHeader.numEntries = static_cast<uint16_t>(entries.size());
  m_streamHeader.pixelType = m_pixelType;
  m_streamHeader.numFramesPerPacket = 0;
  file->SeekToEnd();
  m_owner->m_varHeader.offsets[m_index] = static_cast<uint64_t>(file->GetPosition()) - m_pixelBlockStart;
  return m_streamHeader.Write(file);
}

// Appends one image with its time and, where the stream has one, its camera header. In raw-frames
// mode the first call also writes the pending pixel or stream header, from the records given at
// creation rather than those of this frame.
bool CATSImagerFileStream::PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) {
  std::unique_lock<std::recursive_mutex> lock(m_owner->m_mutex, std::defer_lock);
  if (m_owner->m_streams.size() > 1) lock.lock();
  IFile* file = m_owner->m_file.get();
  if (!m_owner->m_created || file == nullptr || preset > 7) return false;
  // The view must be exactly one frame of the stream: its size decides what is written.
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_dataType);
  // The product is taken in 64 bits, so a frame size that does not match the geometry is refused.
  // A stride may be longer than a row but not shorter.
  if (src.data == nullptr || src.type != m_dataType || src.width != m_width || src.height != m_height ||
      src.depth > 1 || src.rowStride < rowBytes || rowBytes * m_height != m_frameSize)
    return false;
  auto info = records.GetFrameInfoForStream(m_index, preset, false);
  if (!info) return false;
  std::shared_ptr<reduce::CFrameHeaderReduceObject> headerRecord;
  // The frame's own preset is tried first and preset -1 is the fallback. Before the header is
  // written the record is fetched anyway, because only then is it known whether frames need one.
  if (m_recordHeaderSize != 0 || !m_headerWritten) {
    headerRecord = std::dynamic_pointer_cast<reduce::CFrameHeaderReduceObject>(FrameHeaderRecordOf(records, preset));
    if (!headerRecord)
      headerRecord = std::dynamic_pointer_cast<reduce::CFrameHeaderReduceObject>(FrameHeaderRecordOf(records, -1));
  }
  file->SeekToEnd();
  const bool variable = m_owner->m_variable;
  if (!m_headerWritten) {
    const bool ok = variable ? WriteFirstStreamHeader(m_owner->m_records) : WriteFirstFixedHeader(m_owner->m_records);
    if (!ok) return false;
  }
  // Header bytes unlike the size the pixel header announced would shift every later record.
  const bool withHeader = m_recordHeaderSize != 0;
  if (withHeader && (!headerRecord || !(headerRecord->headerType == m_recordHeaderType) ||
                     (!variable && headerRecord->header.size() != m_recordHeaderSize)))
    return false;
  const uint32_t headerBytes = withHeader ? static_cast<uint32_t>(headerRecord->header.size()) : 0;
  // Taken after the first header has been written, so that the index points to the frame record
  // and not to that header.
  const uint64_t position = static_cast<uint64_t>(file->GetPosition());
  if (!WriteIndexEntry(preset, info->time, position)) return false;
  uint64_t counter = m_numFrames;
  if (!variable) {
    // In a fixed file the counter is the sum of the preset counts, which can run ahead of the
    // number of calls when one camera buffer counted several times. With counts of 3 and 2 the
    // next frame carries 5.
    counter = 0;
    for (uint32_t c : m_presetCounts) counter += c;
  }
  uint8_t basic[ats::kBasicHeaderSize];
  FillBasicHeader(basic, preset, info->time, counter);
  bool ok = true;
  if (variable) {
    // Same sum as for a camera frame, plus 4 and the header length when a camera header is
    // present. For 1000 pixel bytes, a basic header and a 100-byte camera header: 28 + 1000 + 36 +
    // 104 = 1168.
    const uint32_t size = 28 + m_frameSize + (m_addBasicHeader ? 36 : 0) + (withHeader ? 4 + headerBytes : 0);
    ok = file->PutGUID(reduce::guidVariablePixelsFrameHeader) && file->PutDWORD(size) && file->PutWORD(m_index) &&
         file->PutWORD(m_streamHeader.numEntries);
    if (ok && m_addBasicHeader) ok = file->PutDWORD(ats::kBasicHeaderSize) && file->WriteBytes(basic, sizeof(basic));
    if (ok && withHeader) ok = file->PutDWORD(headerBytes) && file->WriteBytes(headerRecord->header.data(), headerBytes);
    ok = ok && file->PutDWORD(m_frameSize);
  } else {
    ok = file->WriteBytes(basic, sizeof(basic));
    if (ok && withHeader) ok = file->WriteBytes(headerRecord->header.data(), headerBytes);
  }
  const auto* rows = static_cast<const uint8_t*>(src.data);
  // Rows without padding go out in one write. Otherwise each is written alone and its padding
  // dropped: rows of 1280 bytes at a stride of 1536 leave out 256 bytes each.
  if (src.rowStride == rowBytes) {
    ok = ok && file->WriteBytes(rows, m_frameSize);
  } else {
    for (uint64_t y = 0; ok && y < m_height; ++y)
      ok = file->WriteBytes(rows + y * src.rowStride, static_cast<uint32_t>(rowBytes));
  }
  ++m_presetCounts[preset];
  ++m_numFrames;
  return ok;
}

// Copies the temporary index to the end of the file as a block of its own. A stream without frames
// still gets a block, holding just an index header with the current time.
bool CATSImagerFileStream::FinishFile() {
  if (!m_writableIndex) return true;
  IFile* file = m_owner->m_file.get();
  if (m_writableIndex->GetSize() == 0) {
    if (!WriteIndexEntryHeaderOnly()) return false;
  }
  SInfoFileBlock block;
  std::strcpy(block.name, "Index");
  block.type = reduce::guidIndexBlock;
  block.version = 0x10000;
  block.preset = 0xFF;
  block.frame = reduce::kInfoFileAllOnes;
  block.flags = 1;
  block.stream = m_index;
  block.size = static_cast<uint64_t>(m_writableIndex->GetSize());
  block.crc = 0;
  file->SeekToEnd();
  return reduce::WriteInfoFileBlock(file, block) && IFileSystem::Copy(m_writableIndex.get(), file);
}

bool CATSImagerFileStream::WriteIndexEntryHeaderOnly() {
  const CDateTime now = CDateTime::Now();
  reduce::SIndexBlockHeader header;
  header.clock = now.clock();
  header.timeZoneType = now.timeZoneType();
  header.timeZoneBiasPresent = now.timeZoneBias().has_value();
  header.timeZoneBias = static_cast<int16_t>(now.timeZoneBias().value_or(0));
  m_writableIndex->SeekToBegin();
  return header.Write(m_writableIndex.get());
}

// Turns the appended data into a complete file. m_created is cleared first, so further frames are
// refused and a second call does nothing. Later steps run even after an earlier one failed; the
// failures are gathered in m_finishFailed.
void CATSImagerFile::FinishFile() {
  if (!m_created || !m_file) return;
  m_created = false;
  IFile* file = m_file.get();
  std::vector<std::array<unsigned, 8>> counts(m_streams.size());
  std::vector<std::span<unsigned>> spans;
  for (size_t s = 0; s < m_streams.size(); ++s) {
    for (int k = 0; k < 8; ++k) counts[s][k] = m_streams[s]->m_presetCounts[k];
    spans.emplace_back(counts[s]);
  }
  // This has to come while the pixel data still end the file, before the index blocks are put
  // behind them.
  bool ok = reduce::FinishATSFile(file, std::span<std::span<unsigned>>(spans), true);
  for (auto& stream : m_streams) ok = stream->FinishFile() && ok;
  // The stream offsets became known one by one as first frames arrived. The table has the same
  // number of entries as before, so it is rewritten in place; a stream that got no frame keeps
  // all-ones.
  if (m_rawFrames && m_variable && !m_streams.empty()) {
    file->SetPosition(static_cast<int64_t>(m_streams[0]->m_pixelBlockStart));
    ok = m_varHeader.Write(file) && ok;
  }
  // Record changes asked for while frames were still being appended land now, behind
  // the finished blocks.
  std::vector<SPendingChange> pending = std::move(m_pending);
  m_pending.clear();
  // Changes are applied in the order they were asked for, and an entry without a record is a
  // removal. They need finished blocks, since GrowTail extends the file only when the last block
  // ends exactly at its end.
  for (auto& change : pending) {
    ok = (change.record ? ApplyRecordUpdate(change.record) : ApplyRecordRemoval(change.stream, change.type, change.preset)) &&
         ok;
  }
  file->Flush();
  if (!ok) logger().WriteLine(Format("CATSImagerFile::FinishFile: {} could not be completed", m_path));
  m_finishFailed = !ok;
}

// Only notes the new name; PerformRename does the work later. The extension is added here, so the
// name comes without it: "scan" becomes "scan.ats".
bool CATSImagerFile::ChangeName(const std::string& newName, bool) {
  const std::string target = newName + ".ats";
  if (!path::IsSamePath(target, m_path)) {
    m_newName = target;
    m_renamePending = true;
  }
  return true;
}

// Acts only on files created by path. The pending mark is cleared before the attempt, so a rename
// is tried once.
void CATSImagerFile::PerformRename() {
  if (!m_renamePending || !m_createdByPath || m_path.empty()) return;
  m_renamePending = false;
  priv::RenameFile(m_fs, m_path, m_newName, "CATSImagerFile::Close");
}

}  // namespace zvk::file
