// Fuzz target of the POD table reader: the input is loaded with and without a required
// header from a temporary file, every cell of the first rows is read, edited and read
// back, and the line splitter runs over the raw bytes.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/File.h"
#include "zvk/files/PODFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Table(const std::string& path, bool requireHeader) {
  zvk::CPODFile table;
  if (!table.Load(zvk::fileSystem(), path, requireHeader)) return;
  const unsigned rows = std::min(table.nDPs(), 80u);
  const unsigned columns = std::min(table.nParams(), 8u);
  for (unsigned row = 0; row < rows; ++row) {
    for (unsigned column = 0; column < columns; ++column) {
      const char* value = table.GetValue(column, row);
      Check(value != nullptr && std::strlen(value) < 256);
      table.PutValue(column, row, "e");
    }
  }
  for (unsigned row = 0; row < rows; ++row) {
    for (unsigned column = 0; column < columns; ++column) Check(std::strcmp(table.GetValue(column, row), "e") == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::vector<char*> fields(16);
  const int n = zvk::ScanLine(line.data(), fields.data(), 16);
  Check(n >= 0 && n <= 16);
  const std::string path = zvk::fileSystem()->GetTempFilename();
  if (path.empty()) return 0;
  {
    zvk::CFile file;
    if (file.Open(path, 0x28)) {
      file.Write(data, static_cast<uint32_t>(size));
      file.Close();
    }
  }
  Table(path, true);
  Table(path, false);
  zvk::fileSystem()->RemoveFile(path);
  return 0;
}
