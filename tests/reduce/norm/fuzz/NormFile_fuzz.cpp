// Fuzz target of the norm-table readers: the object load and the caller-buffer loads of
// each type at the size the header names. Whatever loads must hold a map inside the table
// and save to bytes that load to the same table. Under libFuzzer (ZVK_LIBFUZZER) the engine
// calls LLVMFuzzerTestOneInput; otherwise the shared replay main feeds it the seed files.

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/NormFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using zvk::CMemFile;
using zvk::CNormFile;

CMemFile Stream(const uint8_t* data, size_t size) {
  CMemFile file;
  file.Write(data, static_cast<uint32_t>(size));
  file.SeekToBegin();
  return file;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void ObjectForm(const uint8_t* data, size_t size) {
  CMemFile in = Stream(data, size);
  CNormFile table;
  if (!table.Load(&in)) return;
  const uint64_t n = uint64_t{table.xPixels()} * table.yPixels();
  if (const uint32_t* map = table.GetBadPixels().map) {
    for (uint64_t i = 0; i < n; ++i) Check(map[i] < n);
  }
  CMemFile out;
  Check(table.Save(&out));
  out.SeekToBegin();
  CNormFile again;
  Check(again.Load(&out));
  Check(again.GetType() == table.GetType() && again.xPixels() == table.xPixels());
}

// The caller-buffer loads at the header's own size, kept small so the buffers stay cheap.
void BufferForms(const uint8_t* data, size_t size) {
  CMemFile in = Stream(data, size);
  CNormFile::SFileHeader header;
  if (!CNormFile::ReadHeader(&in, header)) return;
  const uint16_t width = header.xPixels;
  const uint16_t height = header.yPixels;
  const size_t n = size_t{width} * height;
  if (n > (1u << 16)) return;
  std::vector<float> gains(n);
  std::vector<int16_t> offsets(n);
  std::vector<uint8_t> flags(n);
  std::vector<uint32_t> map(n);
  in.SeekToBegin();
  CNormFile::LoadGainTable(&in, width, height, gains.data());
  in.SeekToBegin();
  CNormFile::LoadOffsetTable(&in, width, height, offsets.data());
  in.SeekToBegin();
  if (CNormFile::LoadBadPixelTable(&in, width, height, flags.data(), map.data())) {
    for (uint32_t entry : map) Check(entry < n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ObjectForm(data, size);
  BufferForms(data, size);
  return 0;
}
