/*
 * Gives each test its own temporary folder, removed afterwards, and reads and writes whole files
 * through binary streams, so that line ends and zero bytes pass unchanged.
 */
#include "saf_fixture.h"

#include <fstream>
#include <iterator>

#include "zvk/File.h"

namespace zvk::saftest {

void CTempFolder::SetUp() {
  m_dir = fileSystem()->CreateTempDirectory();
  // A fatal failure here makes GoogleTest skip the test body, so no test runs with an empty folder
  // path.
  ASSERT_FALSE(m_dir.empty());
}

void CTempFolder::TearDown() { fileSystem()->RemoveDir(m_dir, true); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zvk::saftest
