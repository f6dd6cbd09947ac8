// Fuzz target of the legacy include-file import: the input is an ".inc" file beside a
// calibration file, a background image and tables it may name. Whatever imports is
// written as a legacy set again.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "LegacyFiles.h"
#include "zvk/File.h"
#include "zvk/reduce/KeloFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (zvk::fuzz::LegacyFolder().empty()) return 0;
  const std::string path = zvk::fuzz::WriteInput("input.inc", data, size);
  zvk::CKeloFile cal;
  if (cal.Import(zvk::fileSystem(), path)) {
    cal.Export(zvk::fileSystem(), zvk::fuzz::LegacyFolder() + "/out/again", false);
  }
  return 0;
}
