#pragma once
// The SEQ reader tests' fixture folder, written once per program by seq_fixtures.py, and
// the numpy check of the frames a reader delivers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::test {

/// The bytes of `path` with `bytes` written over them at `at`, or cut to `keep` bytes.
inline std::string Edited(const std::string& path, size_t at, const std::string& bytes, size_t keep = 0) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!bytes.empty()) b.replace(at, bytes.size(), bytes);
  if (keep != 0) b.resize(keep);
  return b;
}

class SeqFixtures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new std::string(fileSystem()->CreateTempDirectory());
    ASSERT_EQ(std::system(Script("write " + *s_dir).c_str()), 0);
  }
  static void TearDownTestSuite() {
    fileSystem()->RemoveDir(*s_dir, true);
    delete s_dir;
  }
  static std::string Script(const std::string& args) {
    return std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/seq/seq_fixtures.py " + args;
  }
  static std::string Path(const std::string& name) { return *s_dir + "/" + name; }
  /// The values of one line of expected.txt.
  static std::vector<long long> Expected(const std::string& key) {
    std::ifstream in(Path("expected.txt"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string name;
      words >> name;
      if (name != key) continue;
      std::vector<long long> values;
      long long v = 0;
      while (words >> v) values.push_back(v);
      return values;
    }
    return {};
  }
  /// Reads every frame of `stream` and has the python fixture compare them with `name`.
  static void CheckFrames(file::IImagerFileStream* stream, const std::string& name) {
    TypedImage image;
    ASSERT_TRUE(image.Allocate(UInt16, stream->width(), stream->height()));
    const std::string out = Path(name + ".frames");
    std::FILE* f = std::fopen(out.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    file::CReduceObjectArray records;
    for (unsigned n = 0; n < stream->numFrames(); ++n) {
      uint8_t preset = 9;
      ASSERT_TRUE(stream->GetFrame(image.view(), n, preset, records)) << n;
      std::fwrite(image.data, 2, stream->width() * stream->height(), f);
    }
    std::fclose(f);
    EXPECT_EQ(std::system(Script("check " + name + " " + out).c_str()), 0);
  }
  static std::string* s_dir;
};
inline std::string* SeqFixtures::s_dir = nullptr;

}  // namespace zvk::test
