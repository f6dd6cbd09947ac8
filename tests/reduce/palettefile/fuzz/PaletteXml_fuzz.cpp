// Fuzz target of the "qzrPalette" element reader: an element that loads is written and
// read again to the same colours and lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/PaletteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CXMLFile doc;
  if (doc.LoadFromString(std::string(reinterpret_cast<const char*>(data), size)) && doc.Root()) {
    zvk::reduce::CPalette palette;
    if (palette.LoadXml(doc)) {
      zvk::CXMLFile out;
      if (!palette.SaveXml(out)) std::abort();
      zvk::reduce::CPalette again;
      if (!again.LoadXml(out)) std::abort();
      if (std::memcmp(again.colors(), palette.colors(), 768) != 0) std::abort();
      if (again.specialColors().size() != palette.specialColors().size()) std::abort();
      if (again.tags().size() != palette.tags().size()) std::abort();
    }
  }
  zvk::logger().Clear();
  return 0;
}
