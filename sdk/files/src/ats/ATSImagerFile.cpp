// The ATS format behind the imager-file contract: recognition, registration, opening
// (walking the blocks, setting up the streams and their indexes), closing and the records
// of the recording.

#include <algorithm>
#include <cstring>

#include "ATSLayout.h"
#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/StagedFile.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

using reduce::SInfoFileBlock;

namespace {

// One switch for the whole process: while it is off, recognition and both Open overloads refuse,
// but a file that is already open stays usable.
bool s_enabled = true;
constexpr uint32_t kReadExisting = 0x312;

// Reads from wherever the file stands and leaves it just past the name and the GUID, so the caller
// has to position the file first and rewind it before parsing.
bool IsHeaderBlock(IFile* file) {
  char name[reduce::kInfoFileNameSize + 1] = {};
  SGuid type{};
  if (!file->ReadBytes(name, reduce::kInfoFileNameSize) || !file->GetGUID(type)) return false;
  // The whole 32-byte field must be the name and zero padding.
  static_assert(sizeof(reduce::kInfoFileName) <= reduce::kInfoFileNameSize + 1);
  // The zero-filled array supplies the padding, so a field that starts with the right name but
  // carries stray bytes behind it does not match.
  char expected[reduce::kInfoFileNameSize] = {};
  std::memcpy(expected, reduce::kInfoFileName, sizeof(reduce::kInfoFileName) - 1);
  return std::memcmp(name, expected, reduce::kInfoFileNameSize) == 0 && type == reduce::guidFileID;
}

}  // namespace

bool CATSImagerFile::enabled() { return s_enabled; }
void CATSImagerFile::setEnabled(bool enabled) { s_enabled = enabled; }

// The static callbacks let the factory test a path or an open stream without constructing an
// object. They take part in the registration under the name "ATS".
bool CATSImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CATSImagerFile::CanOpen;
  extra.CanOpenFile = &CATSImagerFile::CanOpenFile;
  extra.CanCreate = &CATSImagerFile::CanCreate;
  extra.GetDefaultExtension = &CATSImagerFile::GetDefaultExtension;
  extra.GetFileSet = &CATSImagerFile::GetFileSet;
  return imagerFileFactory()->Register<CATSImagerFile>("ATS", extra);
}

// Does no seek of its own: recognition starts at the current position, and the stream is left
// advanced, whatever the answer.
bool CATSImagerFile::CanOpenFile(IFile* file, unsigned) {
  if (!s_enabled || file == nullptr) return false;
  return IsHeaderBlock(file);
}

// The file is opened only for the test. The local unique_ptr destroys it on return, so a later
// Open has to open the path again.
bool CATSImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (!s_enabled || fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kReadExisting);
  return file && IsHeaderBlock(file.get());
}

std::string CATSImagerFile::GetDefaultExtension(CReduceObjectArray&, unsigned) { return ".ats"; }

// A recording is a single file here, so the set is the path itself. It is appended, and what the
// caller already collected stays in the vector.
bool CATSImagerFile::GetFileSet(std::vector<std::string>& files, IFileSystem*, const std::string& path, unsigned) {
  files.push_back(path);
  return true;
}

CATSImagerFile::CATSImagerFile() = default;

CATSImagerFile::~CATSImagerFile() { Close(); }

// The pointer is still owned by m_streams and dies with the next Close or Open. An index past the
// end gives null.
IImagerFileStream* CATSImagerFile::stream(uint16_t index) {
  return index < m_streams.size() ? m_streams[index].get() : nullptr;
}

// Shifts the loaded records along with the offset, because lookups add m_streamOffset to a
// stream's own index. Moving the records alone, or the offset alone, would break the match.
void CATSImagerFile::setStreamOffset(uint16_t offset) {
  // The difference wraps in 16 bits, so lowering the offset works too. From 5 to 2 it is 65533,
  // and a record of stream 6 becomes 65539, which truncates to 3.
  const uint16_t difference = static_cast<uint16_t>(offset - m_streamOffset);
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    if (auto record = m_records.GetAt(i)) record->stream = static_cast<uint16_t>(record->stream + difference);
  }
  m_streamOffset = offset;
}

bool CATSImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  Close();
  if (!s_enabled || fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kReadExisting);
  if (!file) return false;
  // Path and file system are stored before OpenImpl runs, and after the Close above, which clears
  // both.
  m_path = path;
  m_fs = fs;
  if (OpenImpl(file, openFlags)) return true;
  // OpenImpl can fail with streams and records half built; this Close drops them. By then m_file
  // has been handed back, so the file itself is not touched here.
  Close();
  return false;
}

// Opens a stream the caller already has, so m_path stays empty and m_fs null. On failure the
// caller's pointer holds the file again, because OpenImpl works on that same reference.
bool CATSImagerFile::Open(std::unique_ptr<IFile>&& file, unsigned openFlags) {
  Close();
  if (!s_enabled || !file) return false;
  if (OpenImpl(file, openFlags)) return true;
  Close();
  return false;
}

void CATSImagerFile::Close() {
  // Has to come first: the streams, records and file that the steps below release are still in
  // place at this point.
  FinishFile();
  m_streams.clear();
  m_records.Reset();
  m_pending.clear();
  // Copied out because m_finishFailed is reset at the end of Close, while m_closeFailed has to
  // outlive it to report the result.
  m_closeFailed = m_finishFailed;
  if (m_staged && m_file) {
    // A file created by path replaces the one there only once it is complete.
    if (m_finishFailed) {
      // A recording that could not be finished is thrown away, so the file already at that path is
      // left as it was.
      m_staged->Discard(std::move(m_file));
    } else if (!m_staged->Commit(std::move(m_file))) {
      logger().WriteLine(Format("CATSImagerFile::Close: {} could not be put in place", m_path));
      m_closeFailed = true;
    }
  } else if (m_file) {
    m_file->Close();
  }
  m_file.reset();
  m_staged.reset();
  // Runs after the file has been released, and before the path, the new name and the file system
  // are cleared.
  if (!m_finishFailed) PerformRename();
  m_path.clear();
  m_newName.clear();
  m_fs = nullptr;
  m_created = m_renamePending = m_rawFrames = m_variable = m_createdByPath = m_finishFailed = false;
  m_varHeader = reduce::SVariablePixelsHeader();
}

// Finishes the recording and passes ownership of the open file to the caller. The result is null
// when no file was open, or when the file was staged.
std::unique_ptr<IFile> CATSImagerFile::ReleaseFile() {
  FinishFile();
  if (m_staged) {
    // A file created by path is put in place, not handed out.
    Close();
    return {};
  }
  // Moved out before Close, which then finds m_file empty and so neither closes nor commits the
  // file being handed over.
  std::unique_ptr<IFile> file = std::move(m_file);
  m_created = false;
  Close();
  return file;
}

// On failure the stream goes back to the caller's pointer, so the registry can offer it
// to the next format.
bool CATSImagerFile::OpenImpl(std::unique_ptr<IFile>& file, unsigned openFlags) {
  m_file = std::move(file);
  std::vector<SInfoFileBlock> blocks;
  // Each failure after this point leaves through this lambda. It restores only the file pointer;
  // clearing the streams and records is left to the Close in both Open overloads.
  const auto giveBack = [&] {
    file = std::move(m_file);
    return false;
  };
  // The header block must be exactly the recogniser's, padding included.
  m_file->SeekToBegin();
  if (!IsHeaderBlock(m_file.get())) return giveBack();
  // The recogniser consumed the header block, and LoadInfoFile has to read it again from the
  // start.
  m_file->SeekToBegin();
  if (!reduce::LoadInfoFile(m_file.get(), m_records, blocks, 0) || blocks.empty()) return giveBack();
  // A negative size is taken as 0, since converted to unsigned it would turn into a huge limit and
  // let block bounds pass.
  const uint64_t fileSize = static_cast<uint64_t>(std::max<int64_t>(m_file->GetSize(), 0));
  if (blocks.back().size == reduce::kInfoFileAllOnes && blocks.back().dataPosition <= fileSize)
    blocks.back().size = fileSize - blocks.back().dataPosition;
  std::vector<size_t> pixelBlocks;
  int varBlock = -1;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const SInfoFileBlock& b = blocks[i];
    const bool pixels = b.type == reduce::guidPixels, varPixels = b.type == reduce::guidVarPixels;
    const bool index = b.type == reduce::guidIndexBlock;
    // Written as a subtraction so that position plus size cannot overflow. With a file of 5000
    // bytes and a block at 4000, a size of 1000 passes and 1001 fails. The open-ended last block
    // got its real size above, before this test.
    if ((pixels || varPixels || index) && (b.dataPosition > fileSize || b.size > fileSize - b.dataPosition))
      return giveBack();
    if (varPixels) {
      // One variable-size pixel block holds the records of all its streams, so a second one makes
      // the file unreadable.
      if (varBlock >= 0) return giveBack();
      varBlock = static_cast<int>(i);
    }
    if (pixels || varPixels) pixelBlocks.push_back(i);
  }
  if (pixelBlocks.empty()) return giveBack();
  m_variable = varBlock >= 0;
  const bool ok = m_variable ? OpenVariable(blocks, blocks[pixelBlocks.back()]) : OpenFixed(blocks, pixelBlocks);
  if (!ok) return giveBack();
  // SetUp needs the stream headers that OpenFixed or OpenVariable filled in, so it runs last. One
  // stream without source info fails the whole file.
  for (auto& stream : m_streams) {
    auto info = m_records.GetSourceInfoForStream(static_cast<uint16_t>(stream->m_index + m_streamOffset), false);
    if (!info || !stream->SetUp(info, openFlags)) return giveBack();
  }
  return true;
}

// Each fixed-size pixel block is one stream, numbered by its order among the pixel blocks. Blocks
// past ats::kMaxStreams are ignored, not treated as an error.
bool CATSImagerFile::OpenFixed(const std::vector<SInfoFileBlock>& blocks, const std::vector<size_t>& pixelBlocks) {
  for (size_t k = 0; k < pixelBlocks.size() && k < ats::kMaxStreams; ++k) {
    const SInfoFileBlock& block = blocks[pixelBlocks[k]];
    auto stream = std::make_unique<CATSImagerFileStream>(this, static_cast<uint16_t>(k));
    reduce::SPixelsHeader header;
    m_file->SetPosition(static_cast<int64_t>(block.dataPosition));
    if (!reduce::ReadPixelsHeader(m_file.get(), block.version, header)) return false;
    // Records are laid out by the header's numbers: a stride of 0 or a first record
    // beyond the block would place frames outside it.
    if (header.frameBytes == 0 || header.headerBytes < header.structSize || header.headerBytes > block.size)
      return false;
    stream->m_streamHeader.Init(header);
    stream->m_streamHeader.stream = static_cast<uint16_t>(k);
    uint64_t configTotal = 0, blockTotal = 0;
    uint32_t used = 0;
    for (auto& entry : stream->m_streamHeader.entries) {
      configTotal += entry.dataSize;
      // Tested as the sum grows and before the resize, so a damaged size cannot trigger a huge
      // allocation or a read beyond the header. The subtraction cannot wrap, as headerBytes was
      // checked against structSize above.
      if (configTotal > header.headerBytes - header.structSize) return false;
      entry.data.resize(entry.dataSize);
      if (!m_file->ReadBytes(entry.data.data(), entry.dataSize)) return false;
    }
    // The per-frame blocks lie inside each frame, and the frames inside the block: their
    // sizes are checked against both before any buffer is sized by them (a recording of no
    // frames yet may still declare blocks up to a small limit).
    constexpr uint64_t kEmptyBlocksLimit = uint64_t{1} << 20;
    // What remains for frames once the header is taken off. The earlier check of headerBytes
    // against block.size keeps this from wrapping.
    const uint64_t body = block.size - header.headerBytes;
    for (const auto& slot : header.frameBlocks) {
      if (ats::IsEmptyGuid(slot.type)) {
        // An unnamed slot with bytes would shift every record behind it.
        if (slot.size != 0 || slot.configSize != 0) return false;
        continue;
      }
      blockTotal += slot.size;
    }
    if (blockTotal > header.frameBytes || blockTotal > std::max(body, kEmptyBlocksLimit)) {
      logger().WriteLine(Format("CATSImagerFile: stream {} declares {} bytes of frame blocks in frames of {} bytes",
                                k, blockTotal, header.frameBytes));
      return false;
    }
    // Buffers are packed without gaps for unnamed slots, because later code pairs buffer i with
    // header entry i.
    for (const auto& slot : header.frameBlocks)
      if (!ats::IsEmptyGuid(slot.type)) stream->m_blockBuffers[used++].resize(slot.size);
    stream->m_blockCount = used;
    stream->m_pixelBlockStart = block.dataPosition;
    stream->m_firstRecord = block.dataPosition + header.headerBytes;
    stream->m_stride = header.frameBytes;
    stream->m_framesPerPacket = header.numFramesPerPacket;
    // Rounds down, so a partly written last frame is not counted: 10500 bytes of frames at a
    // stride of 1000 give 10 frames. The divisor was checked against zero above.
    stream->m_numFrames = (block.size - header.headerBytes) / header.frameBytes;
    if (!stream->UseIndexBlock(blocks)) return false;
    m_streams.push_back(std::move(stream));
  }
  return true;
}

// Builds the streams of a file whose frames vary in size. Headers are found through stored offsets
// and frames through index blocks; if either is absent for a single stream, the records are walked
// once for the whole block.
bool CATSImagerFile::OpenVariable(const std::vector<SInfoFileBlock>& blocks, const SInfoFileBlock& block) {
  m_file->SetPosition(static_cast<int64_t>(block.dataPosition));
  if (!m_varHeader.Read(m_file.get()) || m_varHeader.numStreams == 0 || m_varHeader.numStreams > ats::kMaxStreams ||
      m_varHeader.offsets.size() != m_varHeader.numStreams)
    return false;
  bool scan = false;
  for (uint16_t i = 0; i < m_varHeader.numStreams; ++i) {
    auto stream = std::make_unique<CATSImagerFileStream>(this, i);
    stream->m_pixelBlockStart = block.dataPosition;
    if (!stream->UseIndexBlock(blocks)) return false;
    // A writable index means the file had no index block for this stream, so its frames are still
    // to be found. Otherwise the number of stored entries is the number of frames.
    if (stream->m_writableIndex)
      scan = true;
    else
      stream->m_numFrames = stream->m_entriesAvailable;
    const uint64_t offset = m_varHeader.offsets[i];
    if (offset == reduce::kInfoFileAllOnes) {
      scan = true;
    } else {
      // Offsets count from the start of the pixel block's data, not from the start of the file.
      if (offset >= block.size) return false;
      m_file->SetPosition(static_cast<int64_t>(block.dataPosition + offset));
      if (!stream->m_streamHeader.Read(m_file.get())) return false;
    }
    // Pushed even when its header is still unread, because the scan looks streams up by number in
    // m_streams.
    m_streams.push_back(std::move(stream));
  }
  if (scan && !ScanVariable(block)) return false;
  // Done after the scan, since that may be what fills in or replaces the stream headers these
  // values come from.
  for (auto& stream : m_streams) {
    const auto& entries = stream->m_streamHeader.entries;
    if (entries.size() > ats::kMaxFrameBlocks) return false;
    stream->m_blockCount = static_cast<uint32_t>(entries.size());
    stream->m_framesPerPacket = stream->m_streamHeader.numFramesPerPacket;
  }
  return true;
}

// An unfinished file has no index blocks and may lack stream offsets: walk its records.
bool CATSImagerFile::ScanVariable(const SInfoFileBlock& block) {
  const uint64_t end = block.dataPosition + block.size;
  uint64_t position = block.dataPosition;
  // 22 bytes is the smallest record accepted, so a shorter remainder at the end is ignored.
  while (position + 22 <= end) {
    m_file->SetPosition(static_cast<int64_t>(position));
    reduce::SVariablePixelsBaseHeader base;
    if (!base.Read(m_file.get())) break;
    // A smaller total could not cover the base header, and a total of 0 would keep the loop on the
    // same record forever.
    if (base.totalSize < 22) return false;
    if (base.type == reduce::guidVariablePixelsStreamHeader) {
      if (base.stream >= m_varHeader.numStreams) return false;
      m_varHeader.offsets[base.stream] = position - block.dataPosition;
      auto& header = m_streams[base.stream]->m_streamHeader;
      // Reset first, so nothing read earlier through a stored offset is mixed into the header now
      // being read.
      header = reduce::SVariablePixelsStreamHeader();
      if (!header.ReadStarted(m_file.get(), base)) return false;
    } else if (base.type == reduce::guidVariablePixelsFrameHeader) {
      if (base.stream >= m_streams.size()) return false;
      if (!m_streams[base.stream]->AppendScannedFrame(position - block.dataPosition)) return false;
    }
    position += base.totalSize;
  }
  // A stream whose header never turned up cannot have its frames interpreted, so the open fails.
  for (uint64_t offset : m_varHeader.offsets)
    if (offset == reduce::kInfoFileAllOnes) return false;
  return true;
}

// Merges the file's records into the caller's array, then decodes frame 0 of each stream to learn
// which extra values its frames carry. The lock is held throughout because decoding uses the file
// and buffers shared with the other calls.
bool CATSImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  std::lock_guard lock(m_mutex);
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    auto record = m_records.GetAt(i);
    if (!record) continue;
    // Removes a record with the same type, stream and preset first, so calling this again on the
    // same array replaces records and does not duplicate them.
    records.RemoveObjectOfTypeForStream(record->GetTypeID(), record->stream, record->preset);
    records.Add(record);
  }
  for (auto& stream : m_streams) {
    const auto recordStream = static_cast<uint16_t>(stream->m_index + m_streamOffset);
    auto info = records.GetSourceInfoForStream(recordStream, false);
    // A stream without frames has nothing to decode and is skipped; its static records were
    // already added.
    if (!info || stream->m_numFrames == 0) continue;
    CReduceObjectArray scratch;
    uint8_t preset = 0;
    // Decodes into a scratch array, so values that belong to frame 0 alone do not reach the
    // caller's records. The preset comes back by reference and is the key for the lookups below.
    if (!stream->DecodeRecords(0, preset, scratch, nullptr, true)) return false;
    auto first = scratch.GetFrameInfoForStream(recordStream, preset, false);
    if (first) {
      for (int k = 0; k < 8; ++k) {
        if (!info->presets[k].available) continue;
        auto target = records.GetFrameInfoForStream(recordStream, static_cast<uint8_t>(k), true);
        if (!target) continue;
        // Starts past the fixed entries, which each frame info has anyway. Only name, unit and
        // type are copied, so the extra columns exist for each available preset although just one
        // frame was read.
        for (uint32_t v = reduce::CFrameInfoReduceObject::kFixedEntries; v < first->NumEntries(); ++v) {
          const auto entry = first->GetAt(v);
          target->extra.AddPlaceholder(entry.name, entry.unit, entry.type);
        }
      }
    }
    if (auto header = scratch.GetObjectOfTypeForStream(reduce::CFrameHeaderReduceObject::classTypeID(), recordStream,
                                                       preset, false))
      records.Add(header);
  }
  return true;
}

}  // namespace zvk::file
