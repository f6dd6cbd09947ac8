// Reading ATS frames: setting a stream up from its source information, reading fixed and
// variable frame records (unpacking packets), and decoding a frame and its records through
// the camera and frame-block filters, or copying plain pixels as they are.

#include <algorithm>
#include <cstring>

#include "ATSLayout.h"
#include "zvk/PixelType.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/Filter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

// The owner is kept as a plain pointer and supplies the file and the mutex, so it has to outlive
// the stream.
CATSImagerFileStream::CATSImagerFileStream(CATSImagerFile* owner, uint16_t index) : m_owner(owner), m_index(index) {}

CATSImagerFileStream::~CATSImagerFileStream() = default;

// Derives sizes and buffers from the source information. The stream header, block buffers, record
// count, packing and stride must already be in place, since they are read here. False means the
// stream cannot be read.
bool CATSImagerFileStream::SetUp(std::shared_ptr<reduce::CSourceInfoReduceObject> info, unsigned openFlags) {
  for (uint32_t i = 0; i < m_blockCount; ++i) {
    const auto& entry = m_streamHeader.entries[i];
    // A frame block without a filter is tolerated and later skipped, whereas a pixel type that
    // needs a filter and has none fails the set-up.
    m_blockFilters[i] = reduce::filterFactory()->CreateForPixelType(entry.type);
    if (m_blockFilters[i] && !entry.data.empty()) m_blockFilters[i]->SetConfig(entry.type, entry.data);
  }
  m_pixelType = m_streamHeader.pixelType;
  // These types are copied as stored. `pixelUInt16PS` counts among them although it keeps a preset
  // in its top bits, which GetAbatedFrame separates.
  if (!IsBasicPixelType(m_pixelType) && !(m_pixelType == pixelUInt16PS)) {
    m_filter = reduce::filterFactory()->CreateForPixelType(m_pixelType);
    if (!m_filter) return false;
  }
  for (int k = 0; k < 8; ++k) m_available[k] = info->presets[k].available;
  m_dataType = info->dataType;
  m_baseUnit = info->baseUnit;
  m_baseTempType = info->baseTempType;
  m_superframing = info->superframing;
  m_presetSequencing = info->presetSequencing;
  m_abated = info->abated;
  m_width = m_streamHeader.imageWidth;
  m_height = m_streamHeader.imageHeight;
  const int width = PixelWidth(m_pixelType);
  if (width <= 0) return false;
  const uint64_t bpp = static_cast<uint64_t>(width);
  // The stored frame may differ in size from the image; a zero falls back to the image size, and a
  // zero packet size to the frame. The products are formed in 64 bits before they are checked.
  const uint64_t frameW = info->frameWidth ? info->frameWidth : m_width;
  const uint64_t frameH = info->frameHeight ? info->frameHeight : m_height;
  const uint64_t packetW = info->packetWidth ? info->packetWidth : frameW;
  const uint64_t packetH = info->packetHeight ? info->packetHeight : frameH;
  uint64_t frameSize = frameW * frameH * bpp;
  uint64_t packetSize = packetW * packetH * bpp;
  // Kept apart because `m_framesPerPacket` is cleared when packets are to come out whole.
  const uint16_t storedFpp = m_framesPerPacket;
  if ((openFlags & kOpenRawWithoutPackets) != 0 && storedFpp != 0) {
    // Packets come out whole, one per frame.
    frameSize = packetSize;
    m_framesPerPacket = 0;
  } else if (storedFpp != 0) {
    // Up to here the count was of packets: 100 packets of 4 frames become 400 frames.
    m_numFrames *= storedFpp;
    // A packet must hold its frames, or unpacking would read past it.
    if (!m_filter && packetSize < frameSize * storedFpp) return false;
  }
  // The limits come before the narrowing to 32 bits and before the buffers are allocated.
  if (frameSize == 0 || frameSize > ats::kMaxFrameBytes || packetSize > ats::kMaxFrameBytes) return false;
  const uint64_t recordBytes = m_framesPerPacket ? packetSize : frameSize;
  // Blocks and pixels of a fixed record must fit in the stride, or a read would run into the next
  // record. Variable records carry their own lengths and are checked when read.
  if (!m_owner->m_variable) {
    uint64_t blocks = 0;
    for (uint32_t i = 0; i < m_blockCount; ++i) blocks += m_blockBuffers[i].size();
    if (blocks + recordBytes > m_stride) return false;
  }
  m_frameSize = static_cast<uint32_t>(frameSize);
  m_packetSize = static_cast<uint32_t>(packetSize);
  m_frameBuffer.assign(m_frameSize, 0);
  if (m_framesPerPacket) m_packetBuffer.assign(m_packetSize, 0);
  m_cachedFrame = m_cachedPacket = -1;
  m_initialPreset = GetPreset(0);
  return true;
}

// Finds a record by arithmetic alone: with the first at 10000 and a stride of 655377, record 2
// starts at 10000 + 1310754 = 1320754. The blocks are read in stream-header order, then the
// pixels, each from where the last read ended.
bool CATSImagerFileStream::ReadFixedRecord(uint64_t record, uint8_t* pixels, uint32_t bytes) {
  IFile* file = m_owner->m_file.get();
  file->SetPosition(static_cast<int64_t>(m_firstRecord + record * m_stride));
  for (uint32_t i = 0; i < m_blockCount; ++i) {
    auto& buffer = m_blockBuffers[i];
    if (!buffer.empty() && !file->ReadBytes(buffer.data(), static_cast<uint32_t>(buffer.size()))) return false;
  }
  return file->ReadBytes(pixels, bytes);
}

// Reads a record at `offset` from the start of the pixel block, putting blocks in their buffers
// and at most `limit` bytes in `pixels`. The pixel length may differ from record to record and is
// left in `m_recordPixelBytes`; bytes beyond it are not part of the frame. A failure may leave the
// block buffers partly replaced.
bool CATSImagerFileStream::ReadVariableRecord(uint64_t offset, uint8_t* pixels, uint32_t limit) {
  IFile* file = m_owner->m_file.get();
  file->SetPosition(static_cast<int64_t>(m_pixelBlockStart + offset));
  SGuid type{};
  uint32_t size = 0, length = 0;
  uint16_t stream = 0, count = 0;
  if (!file->GetGUID(type) || !(type == reduce::guidVariablePixelsFrameHeader)) return false;
  if (!file->GetDWORD(size) || !file->GetWORD(stream) || !file->GetWORD(count)) return false;
  // A record for another stream, with more blocks than a record may carry or unlike the
  // stream header, is damaged.
  if (stream != m_index || count > ats::kMaxFrameBlocks || count != m_blockCount || size < ats::kVarRecordFixed)
    return false;
  uint64_t left = size - ats::kVarRecordFixed;
  for (uint32_t i = 0; i < count; ++i) {
    // `left < 4` is tested first, as `left - 4` would otherwise wrap to a huge number. With 125
    // bytes left, a 17-byte block takes 21 and leaves 104, so the pixels may have at most 100.
    if (left < 4 || !file->GetDWORD(length) || length > left - 4) return false;
    left -= 4 + uint64_t{length};
    m_blockBuffers[i].resize(length);
    if (!file->ReadBytes(m_blockBuffers[i].data(), length)) return false;
  }
  if (left < 4 || !file->GetDWORD(length) || length > left - 4 || length > limit) return false;
  if (!file->ReadBytes(pixels, length)) return false;
  m_recordPixelBytes = length;
  return true;
}

// Makes frame n current: from the cached frame, else from the cached packet, else from the file.
// With `direct` the pixels go to the caller's memory, which must hold a whole frame. The caller
// holds the owner's mutex.
bool CATSImagerFileStream::GetFrameImpl(uint64_t n, uint8_t* direct) {
  if (n >= m_numFrames) return false;
  if (static_cast<int64_t>(n) == m_cachedFrame) return true;
  // Cleared before any buffer is touched, so a failed read cannot leave a half-replaced frame
  // marked as current.
  m_cachedFrame = -1;
  const uint16_t f = m_framesPerPacket;
  // What is read from a packed stream is a whole packet, which has to be unpacked first, so it
  // cannot go to the caller's memory.
  if (f) direct = nullptr;
  // With 4 frames to a packet, frame 10 lies in record 2 at place 10 % 4 = 2.
  const uint64_t record = f ? n / f : n;
  std::vector<uint8_t>& target = f ? m_packetBuffer : m_frameBuffer;
  if (!f || static_cast<int64_t>(record) != m_cachedPacket) {
    m_cachedPacket = -1;
    // Sized at set-up: the frame or the packet.
    uint8_t* pixels = direct ? direct : target.data();
    const auto size = static_cast<uint32_t>(target.size());
    bool ok = false;
    if (!m_owner->m_variable) {
      ok = ReadFixedRecord(record, pixels, size);
      m_recordPixelBytes = size;
    } else {
      // Variable records have no fixed stride, so the index supplies the offset. It is asked by
      // record, which for a packed stream means by packet.
      reduce::SIndexBlockEntry entry;
      ok = GetFrameIndexBlockEntryImpl(record, entry) && ReadVariableRecord(entry.offset, pixels, size);
    }
    if (!ok) return false;
    if (f) m_cachedPacket = static_cast<int64_t>(record);
  }
  // The frame buffer was bypassed and does not hold this frame, so it must not be marked as
  // cached.
  if (direct) return true;
  if (f) {
    const uint16_t k = static_cast<uint16_t>(n % f);
    if (m_filter) {
      if (!m_filter->StoreFrame(m_packetBuffer, m_pixelType, static_cast<uint16_t>(m_width),
                                static_cast<uint16_t>(m_height), f, k, m_frameBuffer))
        return false;
    } else {
      // Checked at opening: a packet holds all its frames.
      std::memcpy(m_frameBuffer.data(), m_packetBuffer.data() + uint64_t{k} * m_frameSize, m_frameSize);
    }
    m_recordPixelBytes = m_frameSize;
  }
  m_cachedFrame = static_cast<int64_t>(n);
  return true;
}

bool CATSImagerFileStream::GetFrame(unsigned frame) {
  std::lock_guard lock(m_owner->m_mutex);
  return GetFrameImpl(frame);
}

// Hands out the stored bytes without decoding, so a filtered type arrives in its encoded form.
// Only the room in the view is checked, not its type or shape.
bool CATSImagerFileStream::GetFrame(TypedImageView dst, unsigned frame) {
  std::lock_guard lock(m_owner->m_mutex);
  if (!GetFrameImpl(frame) || dst.data == nullptr) return false;
  const uint64_t plane = dst.planeStride ? dst.planeStride : dst.rowStride * dst.height;
  if (plane < m_recordPixelBytes) return false;
  std::memcpy(dst.data, m_frameBuffer.data(), m_recordPixelBytes);
  return true;
}

// Tells whether a file read may land in the view itself. The read is one contiguous run, so rows
// must have no padding, and the room must cover the whole stored frame, which can be larger than
// the image.
bool CATSImagerFileStream::CanReadInto(const TypedImageView& view) const {
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_dataType);
  const uint64_t room = view.planeStride ? view.planeStride : view.rowStride * view.height;
  return !m_filter && m_framesPerPacket == 0 && view.data != nullptr && view.type == m_dataType &&
         view.width == m_width && view.height == m_height && view.depth == 1 && view.rowStride == rowBytes &&
         room >= view.rowStride * view.height && room >= m_frameBuffer.size();
}

// Copies row by row, so the view's rows may be padded while the stored ones are not. A record too
// short for the image is refused.
bool CATSImagerFileStream::CopyPlainPixels(TypedImageView dst) const {
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_dataType);
  if (dst.type != m_dataType || dst.width != m_width || dst.height != m_height || dst.depth != 1 ||
      dst.data == nullptr || dst.rowStride < rowBytes || rowBytes * m_height > m_recordPixelBytes)
    return false;
  auto* out = static_cast<uint8_t*>(dst.data);
  for (uint64_t y = 0; y < m_height; ++y)
    std::memcpy(out + y * dst.rowStride, m_frameBuffer.data() + y * rowBytes, rowBytes);
  return true;
}

// The common path of all decoding calls: loads the frame, decodes pixels into `view` (null for
// records only), then lets the frame blocks add their records. The caller holds the owner's mutex.
// `records` can carry entries from an earlier frame, which are updated or removed here.
bool CATSImagerFileStream::DecodeRecords(uint64_t n, uint8_t& preset, CReduceObjectArray& records,
                                         TypedImageView* view, bool keepHeaderRecord) {
  // A plain frame not already buffered goes straight into the view.
  const bool direct = view && static_cast<int64_t>(n) != m_cachedFrame && CanReadInto(*view);
  if (!GetFrameImpl(n, direct ? static_cast<uint8_t*>(view->data) : nullptr)) return false;
  // Records are filed under the number shifted by the owner's offset; `m_index` remains the number
  // used within the file.
  const uint16_t recordStream = static_cast<uint16_t>(m_index + m_owner->m_streamOffset);
  const uint16_t w = static_cast<uint16_t>(m_width), h = static_cast<uint16_t>(m_height);
  const int basic = BasicHeaderBlock();
  preset = 0;
  if (basic >= 0) preset = m_blockBuffers[basic][0];
  const std::span<const uint8_t> bytes(m_frameBuffer.data(), m_recordPixelBytes);
  // CanReadInto refuses streams with a filter, so on this branch the frame buffer does hold the
  // frame.
  if (m_filter) {
    const bool ok = view ? m_filter->ParseFrame(bytes, m_pixelType, w, h, recordStream, *view, records, preset)
                         : m_filter->ParseReduceObjects(bytes, m_pixelType, w, h, recordStream, records, preset);
    if (!ok) return false;
    // The filter cannot supply a frame number for this type, so the position in the stream is used
    // instead.
    if (!m_filter->HasFrameCounter(m_pixelType)) {
      if (auto info = records.GetFrameInfoForStream(recordStream, preset, false)) info->frame = static_cast<int64_t>(n);
    }
    const SGuid headerKind = reduce::CFrameHeaderReduceObject::classTypeID();
    if (m_filter->HasHeader(m_pixelType)) {
      auto header = std::dynamic_pointer_cast<reduce::CFrameHeaderReduceObject>(
          records.GetObjectOfTypeForStream(headerKind, recordStream, preset, true));
      uint32_t size = 0;
      if (header && m_filter->GetHeaderInfo(m_pixelType, w, h, m_recordPixelBytes, header->headerType, size) &&
          size <= m_recordPixelBytes) {
        header->valid = true;
        header->header.resize(size);
        m_filter->ExtractHeader(bytes, m_pixelType, w, h, header->header);
      }
    } else if (!keepHeaderRecord) {
      records.RemoveObjectOfTypeForStream(headerKind, recordStream, preset);
    }
  } else {
    // Without a basic header the index is asked for the preset, and 0xFF there leaves it at 0.
    // Packed streams are left out because index entries count packets while n counts frames.
    if (basic < 0 && m_framesPerPacket == 0) {
      reduce::SIndexBlockEntry entry;
      if (GetFrameIndexBlockEntryImpl(n, entry) && entry.preset != 0xFF) preset = entry.preset;
    }
    // A short record would leave old pixels at the end of the view; CopyPlainPixels makes the same
    // check for the buffered path.
    if (direct && m_recordPixelBytes < uint64_t{m_width} * m_height * DataTypeWidth(m_dataType)) return false;
    if (view && !direct && !CopyPlainPixels(*view)) return false;
  }
  for (uint32_t i = 0; i < m_blockCount; ++i) {
    if (!m_blockFilters[i]) continue;
    const SGuid type = m_streamHeader.entries[i].type;
    m_blockFilters[i]->ParseReduceObjects(m_blockBuffers[i], type, w, h, recordStream, records, preset);
    if (m_blockFilters[i]->IsHeader(type)) {
      auto header = std::dynamic_pointer_cast<reduce::CFrameHeaderReduceObject>(records.GetObjectOfTypeForStream(
          reduce::CFrameHeaderReduceObject::classTypeID(), recordStream, preset, true));
      if (header) {
        header->valid = true;
        header->headerType = type;
        header->header = m_blockBuffers[i];
      }
    }
  }
  // The basic block holds the preset in byte 0, the time in bytes 1 to 8 and the counter in bytes
  // 9 to 16. The numbers are unaligned, hence the copies. Coming last, these values replace a
  // frame number or time set by the filters.
  if (basic >= 0) {
    const uint8_t* b = m_blockBuffers[basic].data();
    int64_t stamp = 0, counter = 0;
    std::memcpy(&stamp, b + 1, 8);
    std::memcpy(&counter, b + 9, 8);
    if (auto info = records.GetFrameInfoForStream(recordStream, preset, true)) {
      info->valid = true;
      info->frame = counter;
      info->preset = preset;
      info->time = CDateTime::FromTimestampFiletime(stamp, CDateTime::Unknown, std::nullopt);
    }
  }
  // The result is ignored: a failed index update does not fail a frame that has been decoded.
  if (m_writableIndex) {
    reduce::SIndexBlockEntry entry;
    GetAndUpdateFrameIndexBlockEntryImpl(n, entry);
  }
  return true;
}

bool CATSImagerFileStream::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  std::lock_guard lock(m_owner->m_mutex);
  return DecodeRecords(frame, preset, records, nullptr, false);
}

bool CATSImagerFileStream::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset,
                                    CReduceObjectArray& records) {
  std::lock_guard lock(m_owner->m_mutex);
  return DecodeRecords(frame, preset, records, &dst, false);
}

// Delivers a frame merged from several presets, with a map that names the preset of each pixel.
// The map view is checked before decoding, so an unsuitable one leaves `dst` untouched.
bool CATSImagerFileStream::GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView presetMap,
                                          CReduceObjectArray& records) {
  std::lock_guard lock(m_owner->m_mutex);
  if (presetMap.type != UInt8 || presetMap.data == nullptr || presetMap.width != m_width ||
      presetMap.height != m_height || presetMap.rowStride < m_width)
    return false;
  uint8_t preset = 0;
  if (!DecodeRecords(frame, preset, records, &dst, false)) return false;
  auto* map = static_cast<uint8_t*>(presetMap.data);
  if (m_pixelType == pixelUInt16PS) {
    if (dst.type != UInt16) return false;
    for (uint64_t y = 0; y < m_height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(dst.data) + y * dst.rowStride);
      for (uint64_t x = 0; x < m_width; ++x) {
        // The top 2 bits are the preset and the low 14 the value: 0x8123 gives preset 2 and
        // 0x0123. The preset is taken first because the next line clears it.
        map[y * presetMap.rowStride + x] = static_cast<uint8_t>(row[x] >> 14);
        row[x] &= 0x3FFF;
      }
    }
  } else {
    // Other pixel types bring the map as a frame block with one byte per pixel and no row padding.
    // If several blocks match, the last one is used.
    const std::vector<uint8_t>* block = nullptr;
    for (uint32_t i = 0; i < m_blockCount; ++i)
      if (m_streamHeader.entries[i].type == ats::guidPresetMap) block = &m_blockBuffers[i];
    if (block == nullptr || block->size() < uint64_t{m_width} * m_height) return false;
    for (uint64_t y = 0; y < m_height; ++y) std::memcpy(map + y * presetMap.rowStride, block->data() + y * m_width, m_width);
  }
  if (m_writableIndex) {
    reduce::SIndexBlockEntry entry;
    GetAndUpdateFrameIndexBlockEntryImpl(frame, entry);
  }
  return true;
}

bool CATSImagerFileStream::GetAvailablePresets(Span<bool> flags) {
  if (flags.size() < 4) return false;
  std::fill(flags.begin(), flags.end(), false);
  // A merged stream appears to callers as the single preset 0; GetAbatedPresets tells which
  // presets went into it.
  if (m_abated) {
    flags[0] = true;
    return true;
  }
  for (size_t k = 0; k < 8 && k < flags.size(); ++k) flags[k] = m_available[k];
  return true;
}

// The flags are filled in either case; the result says whether the stream is merged, so false does
// not only mean that `flags` was too short.
bool CATSImagerFileStream::GetAbatedPresets(Span<bool> flags) {
  if (flags.size() < 4) return false;
  std::fill(flags.begin(), flags.end(), false);
  for (size_t k = 0; k < 8 && k < flags.size(); ++k) flags[k] = m_available[k];
  return m_abated;
}

}  // namespace zvk::file
