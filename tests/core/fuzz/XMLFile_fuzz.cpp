// Fuzz target of the XML reader. Under libFuzzer (clang with -fsanitize=fuzzer and
// ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput; otherwise the shared replay
// main feeds it the files named on the command line, as ctest does with the seeds.

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/XMLFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Loads the input with and without text nodes; whatever loads is written and read again,
// so the writer and the cursor see every tree the reader can build.
void Exercise(const std::string& input, bool textNodes) {
  zvk::CXMLFile doc;
  doc.textNodes = textNodes;
  if (!doc.LoadFromString(input)) return;
  for (bool more = doc.Root(); more; more = doc.Next()) {
    (void)doc.GetAttribute("id");
    (void)doc.Curr()->NumChildren("x");
  }
  zvk::CXMLFile again;
  again.LoadFromString(doc.SaveToString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Exercise(input, false);
  Exercise(input, true);
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
