// Round-trip fuzz target of the XML document: whatever the reader accepts must save to
// text that loads to the same tree, and saving that tree again must give the same bytes.
// A difference aborts, so the engine (or the ctest replay over the seeds) reports it.

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/XMLFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using CNode = zvk::CXMLFile::CNode;

bool SameNode(const CNode* a, const CNode* b) {
  return a->type == b->type && a->name == b->name && a->value == b->value &&
         a->attributes == b->attributes;
}

// Walks both top-level lists in document order by their links (trees may be deep).
bool SameTree(const CNode* a, const CNode* b) {
  while (a && b) {
    if (!SameNode(a, b)) return false;
    if (a->firstChild || b->firstChild) {
      if (!a->firstChild || !b->firstChild) return false;
      a = a->firstChild;
      b = b->firstChild;
      continue;
    }
    while (!a->next && !b->next && a->parent && b->parent) {
      a = a->parent;
      b = b->parent;
    }
    if (!a->next != !b->next) return false;
    a = a->next;
    b = b->next;
  }
  return a == b;
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "XML round trip: %s\n--- saved text ---\n%s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  zvk::CXMLFile doc;
  if (doc.LoadFromString(input)) {
    const std::string saved = doc.SaveToString();
    zvk::CXMLFile again;
    if (!again.LoadFromString(saved)) Fail("the saved text does not load", saved);
    if (!SameTree(doc.root, again.root)) Fail("the saved text loads to another tree", saved);
    if (again.SaveToString() != saved) Fail("saving the reloaded tree gives other text", saved);
  }
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
