// Fuzz target of the tag dictionary's two forms. Whatever loads is saved in both forms,
// and the binary form must load again to as many entries.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/TagFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CMemFile input;
  input.Write(data, static_cast<uint32_t>(size));
  input.SeekToBegin();
  zvk::CTagFile dict;
  if (!dict.Load(&input)) return 0;
  unsigned index = 0;
  for (unsigned i = 0; i < dict.nTagEntries() && i < 64; ++i) {
    const std::string name = dict[i].GetName();
    if (dict.FindTag(name, index)) {
      std::vector<int> values;
      dict.GetVars(name, index, values);
    }
  }
  zvk::CMemFile binary;
  Check(dict.Save(&binary));
  binary.SeekToBegin();
  zvk::CTagFile again;
  Check(again.LoadBinary(&binary) && again.nTagEntries() == dict.nTagEntries());
  zvk::CMemFile xml;
  dict.SaveXML(&xml);
  return 0;
}
