// Fuzz target of the palette file reader (every form): whatever loads must survive
// rasterising and an XML round trip; a refusal must leave the colours as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/PaletteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  for (const char* name : {"fuzz.pal", "fuzz.rpal"}) {
    zvk::CMemFile file;
    file.Attach(bytes.data(), bytes.size(), false);
    zvk::reduce::CPalette palette;
    zvk::SRGB before[256];
    std::memcpy(before, palette.colors(), sizeof(before));
    if (!palette.Load(&file, name)) {
      if (std::memcmp(before, palette.colors(), sizeof(before)) != 0) std::abort();
      if (!palette.stops().empty() || !palette.tags().empty()) std::abort();
      continue;
    }
    palette.Rasterize();
    zvk::CXMLFile doc;
    if (!palette.SaveXml(doc)) std::abort();
    zvk::reduce::CPalette again;
    if (!again.LoadXml(doc)) std::abort();
    if (std::memcmp(again.colors(), palette.colors(), 768) != 0) std::abort();
    if (again.stops().size() != palette.stops().size()) std::abort();
  }
  zvk::logger().Clear();
  return 0;
}
