// Copying part of an open ATS file into a new one: a frame range, some or all streams, one
// preset or all, every n-th frame of each preset, with the kept streams renumbered. Frames
// are copied as stored (packets unpacked), never decoded, and the copy is always finished.

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ATSLayout.h"
#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/StagedFile.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

using reduce::SInfoFileBlock;

namespace {

// Opens the staged copy for reading as well as writing, because CloseOpenBlock reads a block
// header back from it before patching its size.
constexpr uint32_t kNewReadWrite = 0x38;
constexpr unsigned kSaveAsMovie = 16;

// One source stream and the state of its copy. `output` has a meaning only when `selected` is set,
// and `first` to `last` is inclusive, with 1 to 0 standing for an empty range.
struct SStreamInfo {
  uint16_t source = 0;
  uint16_t output = 0;
  bool selected = false;
  reduce::SPixelsHeader pixelHeader;
  reduce::SVariablePixelsStreamHeader streamHeader;
  // Position in the list of source blocks, which ties a fixed stream to its own pixel block and
  // all variable streams to the shared one.
  size_t block = 0;
  uint64_t first = 0, last = 0;
  std::array<uint32_t, 8> counts{};
  // Index entries gather in a temporary file while frames are appended to the copy. The index
  // block can only follow once the open pixel block has been closed.
  std::unique_ptr<IFile> index;
  bool indexPending = true;
};

// Carries over only the clock and time zone fields; the rest of the header keeps its defaults. It
// writes from position 0, so it has to run before any entry is added.
bool WriteIndexHeader(IFile* index, const reduce::SIndexBlockHeader& from) {
  reduce::SIndexBlockHeader header;
  header.clock = from.clock;
  header.timeZoneType = from.timeZoneType;
  header.timeZoneBiasPresent = from.timeZoneBiasPresent;
  header.timeZoneBias = from.timeZoneBias;
  index->SeekToBegin();
  return header.Write(index);
}

// Fills in the size of a block that was written as open. The end of the file is taken as the end
// of the block, so this must run before anything else is appended. It leaves the position at the
// end, ready for the next block.
bool CloseOpenBlock(IFile* out, uint64_t headerPosition) {
  SInfoFileBlock block;
  const int64_t end = out->GetSize();
  out->SetPosition(static_cast<int64_t>(headerPosition));
  if (!reduce::ReadInfoFileBlock(out, block)) return false;
  block.size = static_cast<uint64_t>(end) - (headerPosition + reduce::kInfoFileBlockHeaderSize);
  out->SetPosition(static_cast<int64_t>(headerPosition));
  const bool ok = reduce::WriteInfoFileBlock(out, block);
  out->SeekToEnd();
  return ok;
}

// On the local file system links and "." or ".." steps are resolved too.
bool SamePath(IFileSystem* fs, const std::string& a, const std::string& b) {
  if (path::IsSamePath(fs->GetFullPath(a), fs->GetFullPath(b))) return true;
  // The standard library can resolve only local paths, so for another file system the comparison
  // of full names is final.
  if (fs != fileSystem()) return false;
  std::error_code error;
  const auto ca = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto cb = std::filesystem::weakly_canonical(b, error);
  return !error && ca == cb;
}

}  // namespace

bool CATSImagerFile::Extract(IFileSystem* fs, std::string path, SExtractOptions& options) {
  if (fs == nullptr || !m_file) return false;
  if (!ascii_case_ends_with(path, ".ats")) path += ".ats";
  // Creating the copy over its own source would truncate the frames it is about to read.
  if (!m_path.empty() && fs == m_fs && SamePath(fs, path, m_path)) {
    logger().WriteLine(Format("CATSImagerFile::Extract: {} is the source itself", path));
    return false;
  }
  // The target is committed only when the whole extraction succeeded; any failure, a failed block
  // write included, discards the staged file.
  CStagedFile staged;
  std::unique_ptr<IFile> output = staged.Open(fs, path, kNewReadWrite);
  if (!output) return false;
  if (!Extract(output.get(), options)) {
    staged.Discard(std::move(output));
    return false;
  }
  return staged.Commit(std::move(output));
}

// Holds the mutex for the whole copy, since the file position and the streams' frame buffers are
// shared with ordinary reading. Code below therefore uses the `Impl` methods, and the progress
// callback runs with the mutex held.
bool CATSImagerFile::Extract(IFile* output, SExtractOptions& options) {
  if (output == nullptr || !m_file || m_streams.empty()) return false;
  std::lock_guard lock(m_mutex);
  return ExtractLocked(output, options);
}

bool CATSImagerFile::ExtractLocked(IFile* out, SExtractOptions& options) {
  // A count that starts at 1 would never equal 0, so without this no frame would be copied.
  if (options.decimation == 0) options.decimation = 1;
  const uint64_t frames0 = m_streams[0]->m_numFrames;
  if (options.endFrame == 0xFFFFFFFFu) options.endFrame = frames0 == 0 ? 0 : static_cast<uint32_t>(frames0 - 1);
  CReduceObjectArray records;
  std::vector<SInfoFileBlock> blocks;
  m_file->SeekToBegin();
  if (!reduce::LoadInfoFile(m_file.get(), records, blocks, 0) || blocks.empty()) return false;
  // The source is only read: an open last block is sized in memory.
  const uint64_t fileSize = static_cast<uint64_t>(std::max<int64_t>(m_file->GetSize(), 0));
  // Only the last block can be sized from the file length, as anything after it would be counted
  // in.
  if (blocks.back().size == reduce::kInfoFileAllOnes) blocks.back().size = fileSize - blocks.back().dataPosition;

  std::vector<SStreamInfo> streams;
  // A file holds either one pixel block per stream or a single variable block with all streams.
  // This flag and the checks on it refuse a mixture or a second variable block.
  bool sawVar = false;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const SInfoFileBlock& block = blocks[b];
    if (block.type == reduce::guidPixels) {
      if (sawVar) return false;
      SStreamInfo info;
      info.source = static_cast<uint16_t>(streams.size());
      info.block = b;
      m_file->SetPosition(static_cast<int64_t>(block.dataPosition));
      if (!reduce::ReadPixelsHeader(m_file.get(), block.version, info.pixelHeader)) return false;
      info.streamHeader.Init(info.pixelHeader);
      for (auto& entry : info.streamHeader.entries) {
        // Checked before the resize, so a damaged entry cannot ask for more memory than the size
        // its block claims.
        if (entry.dataSize > block.size) return false;
        entry.data.resize(entry.dataSize);
        if (!m_file->ReadBytes(entry.data.data(), entry.dataSize)) return false;
      }
      streams.push_back(std::move(info));
    } else if (block.type == reduce::guidVarPixels) {
      if (sawVar || !streams.empty()) return false;
      sawVar = true;
      reduce::SVariablePixelsHeader header;
      m_file->SetPosition(static_cast<int64_t>(block.dataPosition));
      if (!header.Read(m_file.get())) return false;
      for (uint16_t i = 0; i < header.offsets.size(); ++i) {
        SStreamInfo info;
        info.source = i;
        info.block = b;
        // An unfinished file's stream headers are not yet placed.
        if (header.offsets[i] >= block.size) return false;
        m_file->SetPosition(static_cast<int64_t>(block.dataPosition + header.offsets[i]));
        if (!info.streamHeader.Read(m_file.get())) return false;
        streams.push_back(std::move(info));
      }
    } else if (block.type == reduce::guidIndexBlock && block.stream >= std::max<size_t>(streams.size(), 1)) {
      return false;
    }
  }
  // `source` is used below as an index into `m_streams`, so both lists must agree in length.
  if (streams.empty() || streams.size() != m_streams.size()) return false;
  for (auto& s : streams)
    if (!records.GetSourceInfoForStream(s.source, false)) return false;

  // Ranges and selection.
  const uint64_t end0 = std::min<uint64_t>(options.endFrame, frames0 == 0 ? 0 : frames0 - 1);
  uint16_t nextOutput = 0;
  uint64_t total = 0;
  // Stream 0 is cut by frame number. When the range stops short of its last frame, the other
  // streams are cut by time: the frames nearest to stream 0's first and last times become their
  // limits.
  for (auto& s : streams) {
    CATSImagerFileStream& src = *m_streams[s.source];
    s.selected = options.stream == -1 || options.stream == s.source;
    if (s.source == 0) {
      s.first = options.startFrame;
      s.last = end0;
    } else if (end0 + 1 >= frames0) {
      s.first = 0;
      s.last = src.m_numFrames == 0 ? 0 : src.m_numFrames - 1;
    } else {
      const int64_t a = src.GetNearestFrameToTimeImpl(m_streams[0]->GetTimeImpl(options.startFrame));
      const int64_t z = src.GetNearestFrameToTimeImpl(m_streams[0]->GetTimeImpl(end0));
      s.first = static_cast<uint64_t>(std::max<int64_t>(a, 0));
      s.last = static_cast<uint64_t>(std::max<int64_t>(z, 0));
    }
    // An empty range becomes 1 to 0, so that `last + 1 - first` gives 0 for the total and the copy
    // loop does not run.
    if (src.m_numFrames == 0 || s.first > s.last) {
      s.first = 1;
      s.last = 0;
    }
    // An unselected stream keeps output number 0. Its records have to go before the renumbering
    // below, or they would end up among those of the first copied stream.
    if (!s.selected) {
      records.RemoveAllObjectsForStream(s.source);
      continue;
    }
    // Output numbers are dense and follow source order: choosing only stream 2 makes it stream 0
    // of the copy.
    s.output = nextOutput++;
    s.index = fileSystem()->CreateTempFile();
    if (!s.index) return false;
    // Counts frames to examine, not frames to write: 10 frames with a decimation of 5 still add
    // 10, though at most 2 are copied.
    total += s.last + 1 - s.first;
  }
  // Reached when the requested stream does not exist; nothing has been written to the output yet.
  if (nextOutput == 0) return false;
  for (uint32_t i = 0; i < records.GetSize(); ++i) {
    auto record = records.GetAt(i);
    if (record && record->stream < streams.size()) record->stream = streams[record->stream].output;
  }
  out->SeekToBegin();
  if (!reduce::SaveInfoFile(out, records, kSaveAsMovie)) return false;
  options.startTime = CDateTime::Now();

  uint64_t examined = 0;
  // Appends the chosen frames of one stream at the output's position and notes each in the
  // stream's temporary index. `bodyStart` is the origin of the index offsets. Being stopped by
  // `abort` or the progress callback returns true, so the blocks are still closed and the index
  // written; false means a failed read or write.
  const auto copyFrames = [&](SStreamInfo& s, uint64_t bodyStart, bool variable) {
    CATSImagerFileStream& src = *m_streams[s.source];
    std::array<uint32_t, 8> seen{};
    for (uint64_t n = s.first; n <= s.last && !options.abort.load(); ++n) {
      reduce::SIndexBlockEntry entry;
      // The second call makes sure the buffers hold frame n again after the index lookup. When the
      // frame is still cached it returns at once.
      if (!src.GetFrameImpl(n) || !src.GetAndUpdateFrameIndexBlockEntryImpl(n, entry) || !src.GetFrameImpl(n))
        return false;
      const uint8_t p = entry.preset;
      // Presets of 8 and above are skipped, as `seen` and `counts` have eight places. Each preset
      // is counted apart: with a decimation of 3, its 3rd, 6th and 9th matching frames are copied.
      if (p < 8 && (options.preset == -1 || options.preset == p) && ++seen[p] == options.decimation) {
        seen[p] = 0;
        if (s.indexPending) {
          if (!WriteIndexHeader(s.index.get(), src.m_indexHeader)) return false;
          s.indexPending = false;
        }
        reduce::SIndexBlockEntry copy;
        copy.preset = p;
        copy.time = entry.time;
        // Taken before the record is written, so it points at the record's first byte. In a fixed
        // block the pixels header and configuration come first, so the first offset is not 0.
        copy.offset = static_cast<uint64_t>(out->GetPosition()) - bodyStart;
        s.index->SeekToEnd();
        if (!copy.Write(s.index.get())) return false;
        bool ok = true;
        if (variable) {
          // The size must cover every block and the pixels, each with its 4-byte length; blocks of
          // 17 and 100 bytes add 21 and 104. ReadVariableRecord deducts the lengths from it and
          // refuses a record that exceeds it.
          uint32_t size = src.m_recordPixelBytes + 28 + 4;
          for (uint32_t i = 0; i < src.m_blockCount; ++i)
            size += 4 + static_cast<uint32_t>(src.m_blockBuffers[i].size());
          ok = out->PutGUID(reduce::guidVariablePixelsFrameHeader) && out->PutDWORD(size) && out->PutWORD(s.output) &&
               out->PutWORD(static_cast<uint16_t>(src.m_blockCount));
          for (uint32_t i = 0; ok && i < src.m_blockCount; ++i)
            ok = out->PutDWORD(static_cast<uint32_t>(src.m_blockBuffers[i].size())) &&
                 out->WriteBytes(src.m_blockBuffers[i].data(), static_cast<uint32_t>(src.m_blockBuffers[i].size()));
          ok = ok && out->PutDWORD(src.m_recordPixelBytes);
        } else {
          // Fixed records carry no lengths: blocks and pixels lie back to back and every record
          // must take the same number of bytes, which is why the whole `m_frameSize` is written
          // below.
          for (uint32_t i = 0; ok && i < src.m_blockCount; ++i)
            if (!src.m_blockBuffers[i].empty())
              ok = out->WriteBytes(src.m_blockBuffers[i].data(), static_cast<uint32_t>(src.m_blockBuffers[i].size()));
        }
        if (!ok || !out->WriteBytes(src.m_frameBuffer.data(), variable ? src.m_recordPixelBytes : src.m_frameSize))
          return false;
        ++s.counts[p];
      }
      // Called for skipped frames too, and with the count before this frame: a total of 10 is
      // reported as 0 to 9. The count runs on across streams.
      const bool stop = options.progress && options.progress(static_cast<unsigned>(examined), static_cast<unsigned>(total));
      ++examined;
      if (stop) break;
    }
    return true;
  };

  // Follows the order of the source blocks but acts on pixel blocks alone. The records were saved
  // above and the index blocks are built anew at the end.
  for (size_t b = 0; b < blocks.size(); ++b) {
    const SInfoFileBlock& block = blocks[b];
    if (block.type == reduce::guidPixels) {
      for (auto& s : streams) {
        if (s.block != b || !s.selected) continue;
        CATSImagerFileStream& src = *m_streams[s.source];
        reduce::SPixelsHeader header = s.pixelHeader;
        uint32_t blockBytes = 0, configBytes = 0;
        for (const auto& slot : header.frameBlocks) blockBytes += slot.size, configBytes += slot.configSize;
        header.structSize = 512;
        header.structVersion = 0x00010001;
        header.headerBytes = 512 + configBytes;
        // GetFrameImpl has already taken frames out of their packets, so the copy declares no
        // packets and the packet takes the shape of a frame.
        header.numFramesPerPacket = 0;
        header.packetWidth = header.frameWidth;
        header.packetHeight = header.frameHeight;
        header.pixelBytes = src.m_frameSize;
        // The length of one whole record: 640 by 512 pixels of 2 bytes and a 17-byte block give
        // 655360 + 17 = 655377.
        header.frameBytes = header.pixelBytes + blockBytes;
        ats::SetFrameBlockBytes(header, blockBytes);
        ats::SetConfigBytes(header, configBytes);
        const uint64_t headerPosition = static_cast<uint64_t>(out->GetPosition());
        // The size is still unknown, so the block is written as open and its position kept for
        // CloseOpenBlock.
        if (!reduce::WritePixelsInfoFileBlock(out, s.output, reduce::kInfoFileAllOnes) ||
            !out->WriteBytes(&header, sizeof(header)))
          return false;
        for (const auto& entry : s.streamHeader.entries)
          if (!out->WriteBytes(entry.data.data(), static_cast<uint32_t>(entry.data.size()))) return false;
        if (!copyFrames(s, headerPosition + reduce::kInfoFileBlockHeaderSize, false) ||
            !CloseOpenBlock(out, headerPosition))
          return false;
      }
    } else if (block.type == reduce::guidVarPixels) {
      const uint64_t headerPosition = static_cast<uint64_t>(out->GetPosition());
      const uint64_t bodyStart = headerPosition + reduce::kInfoFileBlockHeaderSize;
      reduce::SVariablePixelsHeader header;
      header.numStreams = nextOutput;
      // Placeholders that reserve the room. The header is written again over itself once the
      // offsets are known, which works because the number of entries stays the same.
      header.offsets.assign(nextOutput, reduce::kInfoFileAllOnes);
      if (!reduce::WriteVarPixelsInfoFileBlock(out, reduce::kInfoFileAllOnes) || !header.Write(out)) return false;
      for (auto& s : streams) {
        if (!s.selected) continue;
        // Offsets count from the start of the block's data, the same origin from which the
        // source's stream headers were located.
        header.offsets[s.output] = static_cast<uint64_t>(out->GetPosition()) - bodyStart;
        reduce::SVariablePixelsStreamHeader streamHeader = s.streamHeader;
        streamHeader.stream = s.output;
        streamHeader.numFramesPerPacket = 0;
        if (!streamHeader.Write(out) || !copyFrames(s, bodyStart, true)) return false;
      }
      out->SetPosition(static_cast<int64_t>(bodyStart));
      if (!header.Write(out) || !CloseOpenBlock(out, headerPosition)) return false;
    }
  }

  // Sized once and not changed afterwards, because `spans` points into its arrays until the file
  // is finished.
  std::vector<std::array<unsigned, 8>> counts(nextOutput);
  std::vector<std::span<unsigned>> spans;
  bool ok = true;
  for (auto& s : streams) {
    if (!s.selected) continue;
    // No frame of this stream was copied, so no header was taken from the source. One with the
    // current clock is written instead, and the stream still gets an index block.
    if (s.indexPending) {
      reduce::SIndexBlockHeader now;
      const CDateTime time = CDateTime::Now();
      now.clock = time.clock();
      now.timeZoneType = time.timeZoneType();
      ok = ok && WriteIndexHeader(s.index.get(), now);
    }
    SInfoFileBlock block;
    std::strcpy(block.name, "Index");
    block.type = reduce::guidIndexBlock;
    block.version = 0x10000;
    block.flags = 1;
    block.stream = s.output;
    block.size = static_cast<uint64_t>(s.index->GetSize());
    out->SeekToEnd();
    ok = ok && reduce::WriteInfoFileBlock(out, block) && IFileSystem::Copy(s.index.get(), out);
    for (int k = 0; k < 8; ++k) counts[s.output][k] = s.counts[k];
  }
  for (auto& c : counts) spans.emplace_back(c);
  ok = ok && reduce::FinishATSFile(out, std::span<std::span<unsigned>>(spans), true);
  if (!ok) return false;
  // Set on success alone, so a caller can tell a finished copy by `finished`; a stopped copy that
  // was closed properly counts as finished too.
  options.endTime = CDateTime::Now();
  options.finished = true;
  return true;
}

}  // namespace zvk::file
