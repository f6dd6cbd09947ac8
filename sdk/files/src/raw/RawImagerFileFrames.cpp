// The raw format's frames: loading a frame (from its packet when frames come in packets),
// decoding it through the filter, the lazily decoded preset map, and extraction.

#include <array>

#include "imager/StagedTarget.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/RawImagerFile.h"

namespace zvk::file {

namespace {

// Reads raw frames from disk into one shared buffer, has the filter take preset, records or pixels
// out of it, and copies frame ranges to another file. LoadFrameLocked does the reading and skips
// the disk when the wanted frame or its packet is already buffered. The buffers and the preset map
// are shared, so their users take m_lock first, and the methods ending in Locked expect it to be
// held. A map entry of 255 means not decoded yet. Extraction writes through a staging file system
// that is committed only once the target is complete.
constexpr uint8_t kUndecoded = 255;

// Reads `bytes.size()` bytes at `offset`; false for a seek or read that falls short.
bool ReadAt(IFile* file, uint64_t offset, std::vector<uint8_t>& bytes) {
  // Origin 1 counts from the start of the file. An empty buffer is refused: the buffers are empty
  // after Close and for a file that holds no whole frame.
  if (bytes.empty() || file->Seek(static_cast<int64_t>(offset), 1) != static_cast<int64_t>(offset)) return false;
  return file->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

bool CRawImagerFile::LoadFrameLocked(unsigned frame) {
  if (frame >= m_frameCount || !m_file || !m_filter) return false;
  if (frame == m_currentFrame) return true;
  m_currentFrame = kNone;  // whatever the buffer held is about to be overwritten
  if (m_framesPerPacket != 0) {
    // With 10 frames per packet, frame 23 is index 3 of packet 2, which starts at 2 *
    // m_packetSize. Frames loaded in order thus cost one read per packet.
    const uint32_t packet = frame / m_framesPerPacket;
    if (packet != m_currentPacket) {
      // Unset before the read, so that a packet read only in part is not taken for a cached one
      // later.
      m_currentPacket = kNone;
      if (!ReadAt(m_file.get(), uint64_t{packet} * m_packetSize, m_packet)) return false;
      m_currentPacket = packet;
    }
    const auto index = static_cast<uint16_t>(frame % m_framesPerPacket);
    if (!m_filter->StoreFrame({m_packet.data(), m_packet.size()}, m_pixelType, static_cast<uint16_t>(m_width),
                              static_cast<uint16_t>(m_height), m_framesPerPacket, index,
                              {m_frame.data(), m_frame.size()}))
      return false;
  } else if (!ReadAt(m_file.get(), uint64_t{frame} * m_frameSize, m_frame)) {
    return false;
  }
  // Set only once the buffer is whole; after a failed load it stays kNone and the next call tries
  // again.
  m_currentFrame = frame;
  return true;
}

// Fills the map entry on first use and reports whether it was decoded. This may replace the
// buffered frame, so callers must not count on the one loaded before.
bool CRawImagerFile::DecodePresetLocked(unsigned frame) {
  if (frame >= m_frameCount) return false;
  unsigned char* entry = m_presetMap.GetItem(frame);
  if (entry == nullptr) return false;
  if (*entry != kUndecoded) return true;
  uint8_t preset = 0;
  if (!LoadFrameLocked(frame) || !m_filter->ParsePreset(FrameBytes(), m_pixelType, static_cast<uint16_t>(m_width),
                                                        static_cast<uint16_t>(m_height), preset))
    return false;  // the entry stays undecoded rather than borrowing another frame's preset
  *m_presetMap.GetItem(frame) = preset;
  return true;
}

// Gives 0 for a frame past the end and -1 for one that cannot be read or parsed.
int CRawImagerFile::GetPreset(unsigned frame) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (frame >= m_frameCount) return 0;
  if (!DecodePresetLocked(frame)) return -1;
  return *m_presetMap.GetItem(frame);
}

// True means only that the frame exists: after a failed decoding the entry is still 255 and a
// later call tries again.
bool CRawImagerFile::UpdatePresetMap(unsigned frame) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (frame >= m_frameCount) return false;
  DecodePresetLocked(frame);
  return true;
}

bool CRawImagerFile::GetFrame(unsigned frame) {
  std::lock_guard<std::mutex> lock(m_lock);
  return LoadFrameLocked(frame);
}

// The parsed preset also goes into the map, so a later GetPreset needs no read. The caller's
// preset is written only on success.
bool CRawImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!LoadFrameLocked(frame)) return false;
  uint8_t decoded = 0;
  if (!m_filter->ParseFrame(FrameBytes(), m_pixelType, static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                            m_streamOffset, dst, records, decoded))
    return false;
  *m_presetMap.GetItem(frame) = decoded;
  preset = decoded;
  return true;
}

bool CRawImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!LoadFrameLocked(frame)) return false;
  uint8_t decoded = 0;
  if (!m_filter->ParseReduceObjects(FrameBytes(), m_pixelType, static_cast<uint16_t>(m_width),
                                    static_cast<uint16_t>(m_height), m_streamOffset, records, decoded))
    return false;
  *m_presetMap.GetItem(frame) = decoded;
  preset = decoded;
  return true;
}

// Passes frames on as stored, without decoding pixels. Extract has checked the range and that
// there is a frame, so the last index below cannot wrap.
bool CRawImagerFile::ExtractRawFrames(IImagerFileStream* target, SExtractOptions& options) {
  if (options.decimation == 0) options.decimation = 1;
  if (options.endFrame == 0xFFFFFFFF) options.endFrame = static_cast<uint32_t>(m_frameCount) - 1;
  options.startTime = CDateTime::Now();
  // One count per preset 0..7 and a ninth for frames whose header names any other preset,
  // so an odd header can neither overrun the counts nor drop out of an all-preset copy.
  std::array<uint32_t, 9> counts{};
  const uint64_t total = uint64_t{options.endFrame} - options.startFrame + 1;
  for (uint64_t i = options.startFrame; i <= options.endFrame && !options.abort.load(); ++i) {
    {
      // Taken per frame, so other callers get their turn and the progress callback runs unlocked.
      // PutFrame needs it, as it is given a view of the shared buffer.
      std::lock_guard<std::mutex> lock(m_lock);
      const auto frame = static_cast<unsigned>(i);
      uint8_t preset = 0;
      uint64_t counter = 0;
      CDateTime time;
      if (!LoadFrameLocked(frame) ||
          !m_filter->ParseBasicInfo(FrameBytes(), m_pixelType, static_cast<uint16_t>(m_width),
                                    static_cast<uint16_t>(m_height), preset, counter, time))
        return false;
      if (options.preset == -1 || options.preset == preset) {
        // Counting per preset thins each one separately: with a decimation of 3, the 3rd, 6th and
        // 9th frame of a preset are written.
        uint32_t& count = counts[preset < 8 ? preset : 8];
        if (++count >= options.decimation) {
          count = 0;
          if (!target->PutFrame(Span<const uint8_t>(FrameBytes()), preset, time)) return false;
        }
      }
    }
    // A true result stops the copy as abort does, and the frames written so far are kept as a
    // finished extraction.
    if (options.progress && options.progress(static_cast<unsigned>(i - options.startFrame + 1),
                                             static_cast<unsigned>(total)))
      break;
  }
  options.endTime = CDateTime::Now();
  options.finished = true;
  return true;
}

bool CRawImagerFile::Extract(IFileSystem* fs, std::string path, SExtractOptions& options) {
  if (fs == nullptr || m_frameCount == 0 || options.startFrame >= m_frameCount) return false;
  if (options.endFrame != 0xFFFFFFFF && (options.endFrame >= m_frameCount || options.endFrame < options.startFrame))
    return false;
  CReduceObjectArray records;
  GetReduceObjects(records);
  priv::CStagingFileSystem staging(fs);
  bool ok = false;
  {
    // A null name leaves the choice of format to the factory.
    const char* name = options.preferredFormat.empty() ? nullptr : options.preferredFormat.c_str();
    std::shared_ptr<IImagerFile> target = imagerFileFactory()->CreateImagerFile(&staging, path, records, 0, name);
    if (!target) return false;
    if ((target->GetFlags() & kFileAcceptsRawFrames) == 0) {
      ok = IImagerFile::Extract(this, target.get(), records, options);
    } else {
      // The target takes stored frames, so ExtractRawFrames can hand them over without the general
      // decoding path.
      IImagerFileStream* out = target->stream(0);
      ok = out != nullptr && ExtractRawFrames(out, options);
    }
    // A broken target is dropped unclosed and its staged files thrown away, as are those
    // of a target that could not finish them.
    if (ok) {
      target->Close();
      ok = priv::TargetCompleted(*target, path);
      if (!ok) options.finished = false;
    }
  }
  // ExtractRawFrames has already set finished, so a failed commit must take it back. The block
  // above has let go of the target by now.
  if (ok && !staging.Commit()) {
    options.finished = false;
    return false;
  }
  return ok;
}

}  // namespace zvk::file
