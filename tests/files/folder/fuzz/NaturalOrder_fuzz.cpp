// Fuzz target of the image-folder reader's ordering: the input, split at its first zero
// byte, gives two names; the comparison must be a strict weak order on them with and
// without ICU (a sort with anything else is undefined behaviour).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzReplayMain.h"
#include "zvk/files/FolderImagerFile.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zvk::file::CNaturalOrder bytewise("libzvk-no-such-icu.so.72", "_72");
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string a = input.substr(0, zero);
  const std::string b = zero == std::string::npos ? std::string() : input.substr(zero + 1);
  for (const auto less : {+[](const std::string& x, const std::string& y) { return zvk::file::StringCompareNaturalLess(x, y); },
                          +[](const std::string& x, const std::string& y) { return bytewise.Less(x, y); }}) {
    Check(!less(a, a));
    Check(!(less(a, b) && less(b, a)));
  }
  return 0;
}
