#pragma once
// A temporary folder per test and small helpers to read and write whole files.

#include <gtest/gtest.h>

#include <string>

namespace zvk::saftest {

class CTempFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::string m_dir;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace zvk::saftest
