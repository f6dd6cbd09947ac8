// Fuzz target of the SEQ-VFF reader: the input is a whole file. The container header, the
// record scan, the basic data, every pixel form, the visual image and the extra blocks
// are read; whatever opens must give its records and frames without a fault.

#include <cstdint>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/files/VFFFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto memory = zvk::CMemFile::Create();
  memory->WriteBytes(data, static_cast<uint32_t>(size));
  memory->SeekToBegin();
  {
    zvk::CVFFFile probe;
    probe.ReadHeader(memory.get());
    memory->SeekToBegin();
  }
  zvk::file::CSEQVFFImagerFile seq;
  if (!seq.Open(std::unique_ptr<zvk::IFile>(std::move(memory)), 0)) return 0;
  zvk::file::CReduceObjectArray records;
  seq.GetReduceObjects(records);
  std::vector<uint16_t> px(size_t{seq.width()} * seq.height());
  const zvk::TypedImageView view{zvk::UInt16, px.data(), seq.width(), seq.height(), 1, uint64_t{seq.width()} * 2,
                                 uint64_t{seq.width()} * 2 * seq.height()};
  for (unsigned f = 0; f < seq.numFrames() && f < 8; ++f) {
    uint8_t preset = 0;
    seq.GetFrame(view, f, preset, records);
    seq.GetReduceObjectsForFrame(f, preset, records);
  }
  return 0;
}
