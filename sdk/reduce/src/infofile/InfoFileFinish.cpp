// Finishing an info file: frame counts patched into the saved source information and the
// open last block closed. Also which kinds the calibration flag leaves out.

#include <cstring>
#include <vector>

#include "InfoFileWalk.h"
#include "zvk/Crc32.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace priv {

// Brings a recorded info file up to date in place: frame counts go into the saved source
// information, and an open last block gets its real size. The public functions give Finish a
// callback that picks the counts for a stream; Finish scans the blocks, has PatchSourceInfo
// rewrite the matching ones and lets CloseOpenBlock run last. No body changes length, so the
// scanned positions stay valid throughout. The calibration test is separate and looks its two ids
// up once, on the first call, so a kind registered after that is not recognised.
bool IsCalibrationType(SGuid type) {
  // Looked up by registered name, so the container needs neither kind's class; a kind
  // not registered gives the empty GUID, which must not match free blocks.
  static const SGuid correction = reduceObjectFactory()->GetTypeIDFromName("Correction");
  static const SGuid kelo = reduceObjectFactory()->GetTypeIDFromName("Kelo");
  if (type == SGuid{}) return false;
  return type == correction || type == kelo;
}

}  // namespace priv

namespace {

// The frame counts for the source information of one stream; null when none are given.
using CountsFor = const unsigned int* (*)(const void* context, uint16_t stream);

bool PatchSourceInfo(IFile* file, SInfoFileBlock& block, const unsigned int* counts, bool packing) {
  const int64_t available = file->GetSize() - static_cast<int64_t>(block.dataPosition);
  // An open, overlong or more than 32-bit size is refused before a buffer of that size is
  // allocated.
  if (block.size == kInfoFileAllOnes || available < 0 || block.size > static_cast<uint64_t>(available) ||
      block.size > UINT32_MAX) {
    logger().WriteLine(Format("FinishATSFile: source information at {} has a corrupt size", block.headerPosition));
    return false;
  }
  const uint32_t length = static_cast<uint32_t>(block.size);
  std::vector<uint8_t> body(length);
  if (file->Seek(static_cast<int64_t>(block.dataPosition), 1) < 0 || !file->ReadBytes(body.data(), length)) {
    logger().WriteLine(Format("FinishATSFile: source information at {} cannot be read", block.headerPosition));
    return false;
  }
  CMemFile memory;
  memory.Attach(body.data(), body.size(), false);
  memory.swapBytes = file->swapBytes;
  // Loading proves that the body can be read before anything is overwritten, and supplies the
  // frame dimensions that UpdatePacketing needs.
  CSourceInfoReduceObject loaded;
  const bool readable = loaded.Load(&memory, block.version, 0);
  memory.Detach();
  if (!readable) return false;
  if (counts != nullptr) {
    // Exactly four counts are copied, so `counts` must point to at least four.
    uint32_t frames[4];
    std::memcpy(frames, counts, sizeof(frames));
    CSourceInfoReduceObject::UpdateNumFrames(body.data(), length, frames, 4);
    if (packing)
      CSourceInfoReduceObject::UpdatePacketing(body.data(), length, loaded.frameWidth, loaded.frameHeight, 0);
  }
  // Taken after the edits: the header must carry the CRC of the new body, or LoadRecord would
  // report a mismatch.
  block.crc = CalcBlockCRC32(body.data(), length);
  // The body directly follows its header, so one seek serves both writes.
  if (file->Seek(static_cast<int64_t>(block.headerPosition), 1) < 0 || !WriteInfoFileBlock(file, block) ||
      !file->WriteBytes(body.data(), length)) {
    logger().WriteLine(Format("FinishATSFile: source information at {} cannot be written", block.headerPosition));
    return false;
  }
  return true;
}

// The size is whatever lies between the data position and the end of the file: data at 500 in a
// file of 10500 bytes gives 10000. Only the size changes; the stored CRC stays as it was. Nothing
// to close counts as success.
bool CloseOpenBlock(IFile* file, std::vector<SInfoFileBlock>& blocks) {
  if (blocks.empty() || blocks.back().size != kInfoFileAllOnes) return true;
  SInfoFileBlock& last = blocks.back();
  const int64_t length = file->GetSize();
  last.size = length > static_cast<int64_t>(last.dataPosition) ? static_cast<uint64_t>(length) - last.dataPosition : 0;
  if (file->Seek(static_cast<int64_t>(last.headerPosition), 1) < 0 || !WriteInfoFileBlock(file, last)) {
    logger().WriteLine(Format("FinishATSFile: the open block at {} cannot be closed", last.headerPosition));
    return false;
  }
  return true;
}

// A stream without counts does not stop the work: the other blocks are patched and the last one
// closed, but the result is false. A block that cannot be patched returns at once and leaves the
// last block open.
bool Finish(IFile* file, CountsFor countsFor, const void* context, bool packing) {
  if (file == nullptr) return false;
  std::vector<SInfoFileBlock> blocks;
  if (file->SeekToBegin() != 0 || !ScanInfoFile(file, blocks, 0)) return false;
  bool complete = true;
  for (SInfoFileBlock& block : blocks) {
    if (block.type != CSourceInfoReduceObject::typeID) continue;
    const unsigned int* counts = countsFor(context, block.stream);
    if (counts == nullptr) {
      logger().WriteLine(Format("FinishATSFile: no frame counts for stream {}", block.stream));
      complete = false;
      continue;
    }
    if (!PatchSourceInfo(file, block, counts, packing)) return false;
  }
  return CloseOpenBlock(file, blocks) && complete;
}

}  // namespace

// Every stream gets the same counts; `numFrames` must point to at least four.
bool UpdateInfoFile(IFile* file, unsigned int* numFrames, bool packing) {
  if (numFrames == nullptr) return false;
  auto countsFor = [](const void* context, uint16_t) { return static_cast<const unsigned int*>(context); };
  return Finish(file, countsFor, numFrames, packing);
}

bool FinishATSFile(IFile* file, unsigned int* numFrames, bool packing) {
  return UpdateInfoFile(file, numFrames, packing);
}

bool FinishATSFile(IFile* file, std::span<std::span<unsigned int>> numFramesPerStream, bool packing) {
  auto countsFor = [](const void* context, uint16_t stream) -> const unsigned int* {
    const auto& perStream = *static_cast<const std::span<std::span<unsigned int>>*>(context);
    // With two streams given, a block of stream 2 gets null, as does a stream with fewer than four
    // counts. Finish then logs it and reports failure at the end.
    if (stream >= perStream.size() || perStream[stream].size() < 4) return nullptr;
    return perStream[stream].data();
  };
  return Finish(file, countsFor, &numFramesPerStream, packing);
}

}  // namespace zvk::reduce
