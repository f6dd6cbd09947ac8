// Fuzz target of the SEQ-VFF extra blocks: the input becomes the measurement, fusion and
// field-of-view blocks of one sound record, so every input reaches their parsers and the
// workspace built from them.

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/SEQVFFImagerFile.h"

namespace {

void Put32(std::string& s, size_t at, uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
void Put16(std::string& s, size_t at, uint16_t v) { std::memcpy(s.data() + at, &v, 2); }

// A little-endian record of 8 x 4 pixels with the input as entries 33, 42 and 3845.
std::string Record(const uint8_t* data, size_t size) {
  const uint16_t types[] = {33, 42, 3845, 32, 1};
  const uint32_t slots = 5, pixels = 32 + 8 * 4 * 2;
  const uint32_t sizes[] = {static_cast<uint32_t>(size), static_cast<uint32_t>(size), static_cast<uint32_t>(size),
                            2428, pixels};
  std::string r(64 + slots * 32, '\0');
  std::memcpy(r.data(), "VFF", 4);
  Put32(r, 20, 100);
  Put32(r, 24, 64);
  Put32(r, 28, slots);
  Put16(r, 36, 1);
  uint32_t offset = static_cast<uint32_t>(r.size());
  for (uint32_t i = 0; i < slots; ++i) {
    Put16(r, 64 + 32 * i, types[i]);
    Put32(r, 64 + 32 * i + 8, i + 1);
    Put32(r, 64 + 32 * i + 12, offset);
    Put32(r, 64 + 32 * i + 16, sizes[i]);
    offset += sizes[i];
  }
  const std::string block(reinterpret_cast<const char*>(data), size);
  r += block + block + block;
  std::string basic(2428, '\0');
  Put16(basic, 0, 2);
  Put16(basic, 12, 7);
  Put16(basic, 16, 3);
  r += basic + std::string(pixels, '\x01');
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return 0;
  const std::string record = Record(data, size);
  auto memory = zvk::CMemFile::Create();
  memory->WriteBytes(record.data(), static_cast<uint32_t>(record.size()));
  zvk::file::CSEQVFFImagerFile seq;
  if (!seq.Open(std::unique_ptr<zvk::IFile>(std::move(memory)), 0)) std::abort();
  zvk::file::CReduceObjectArray records;
  if (!seq.GetReduceObjects(records)) std::abort();
  return 0;
}
