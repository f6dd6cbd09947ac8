// Fuzz target of the info-file block walk: the input is a whole file. It is loaded into a
// record array, scanned, its pixel and index block heads read, and finished in a
// writable copy, which is then loaded again.

#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/InfoFileBlocks.h"
#include "zvk/reduce/ReduceObject.h"

namespace {

using namespace zvk::reduce;

void ReadBlockHeads(zvk::IFile& file, const std::vector<SInfoFileBlock>& blocks) {
  for (const SInfoFileBlock& block : blocks) {
    if (file.SetPosition(static_cast<int64_t>(block.dataPosition)) < 0) continue;
    if (block.type == guidPixels) {
      SPixelsHeader header;
      ReadPixelsHeader(&file, block.version, header);
    } else if (block.type == guidVarPixels) {
      SVariablePixelsHeader header;
      if (!header.Read(&file)) continue;
      SVariablePixelsStreamHeader stream;
      stream.Read(&file);
    } else if (block.type == guidIndexBlock) {
      SIndexBlockHeader header;
      if (!header.Read(&file)) continue;
      SIndexBlockEntry entry;
      entry.Read(&file, header.entrySize);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CMemFile file;
  if (size != 0 && file.Write(data, static_cast<uint32_t>(size)) != size) return 0;
  file.SeekToBegin();
  CReduceObjectArray array;
  std::vector<SInfoFileBlock> blocks;
  LoadInfoFile(&file, array, blocks, 0);
  file.SeekToBegin();
  LoadInfoFile(&file, array, blocks, kInfoFileSkipCalibration);
  file.SeekToBegin();
  if (ScanInfoFile(&file, blocks, 0)) ReadBlockHeads(file, blocks);

  unsigned int counts[4] = {5, 0, 2, 1};
  FinishATSFile(&file, counts, true);
  file.SeekToBegin();
  LoadInfoFile(&file, array, blocks, 0);
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
