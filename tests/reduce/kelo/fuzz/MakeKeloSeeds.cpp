// Writes the seed files of the two Kelo fuzz targets into the directory given as the only
// argument (testdata/reduce/kelo): whole calibrations in both forms from the tests' rich
// calibration, and damaged variants of them. Run from anywhere; the curve files the
// calibration names go to "curves/" inside that directory and are named relative to it.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms_fixture.h"
#include "zvk/reduce/KeloFile.h"

namespace {

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
  std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
}

void PutDword(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where section 0 stores the page count: behind the header, the two archive strings (each
// shorter than 255 bytes here, so with a one-byte length), three BOOLs, the response count
// and the responses.
size_t PageCountOffset(const zvk::CKeloFile& file) {
  size_t offset = 10 + 1 + file.spectralResponseFile.size() + 4 + 1 + file.modtranFile.size() + 4 + 4 + 4;
  for (size_t i = 0; i < file.additionalResponseCount(); ++i) offset += 1 + file.additionalResponse(i)->file.size() + 4;
  return offset;
}

// The end of section 0: the page records behind the page count.
size_t Section0End(const zvk::CKeloFile& file) {
  size_t offset = PageCountOffset(file) + 4;
  for (size_t n = 0; n < file.pageCount(); ++n) {
    const auto page = file.page(n);
    offset += 117 + 41 * page->enabledPointCount() + 16 * page->lookupRadiance.size();
  }
  return offset;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
    return 2;
  }
  std::filesystem::create_directories(std::string(argv[1]) + "/curves");
  if (::chdir(argv[1]) != 0) return 1;
  auto rich = zvk::test::MakeRichCalibration("curves");
  if (!rich) return 1;

  const std::string xml = zvk::test::SaveToString(*rich, zvk::CKeloFile::FlagXml);
  Write("rich.xml", xml);
  Write("rich_noimages.xml",
        zvk::test::SaveToString(*rich, zvk::CKeloFile::FlagXml | zvk::CKeloFile::FlagNoBackgrounds));
  std::string rev0 = xml;
  rev0.erase(rev0.find(" revision=\"8\""), 13);
  Write("rev0.xml", rev0);
  zvk::CKeloFile tagsOnly;
  tagsOnly.SetTag("Site", "roof & <yard>");
  Write("tags_only.xml", zvk::test::SaveToString(tagsOnly, zvk::CKeloFile::FlagXml));
  Write("damaged.xml",
        "<kelo revision=\"8\"><calPages><calPage><coeffs order=\"99\">1,2</coeffs>"
        "<coeffsOverride order=\"-9\" valid=\"true\">1,,x</coeffsOverride><background type=\"file\"><backgroundFiles>"
        "<backgroundFile width=\"2\" height=\"1\" type=\"20\">AAE=</backgroundFile>"
        "<backgroundFile width=\"4294967295\" height=\"4294967295\" type=\"9\">AAE=</backgroundFile>"
        "</backgroundFiles></background><lookup start=\"0\" end=\"1e300\" delta=\"1e-300\">1,2|3</lookup>"
        "</calPage></calPages></kelo>");

  const std::string binary = zvk::test::SaveToString(*rich, 0);
  Write("rich.kelo", binary);
  Write("rev0.kelo", binary.substr(0, Section0End(*rich)));
  Write("truncated.kelo", binary.substr(0, binary.size() / 2));
  std::string hugePages = binary;
  PutDword(hugePages, PageCountOffset(*rich), 0xFFFFFFFFu);
  Write("huge_pages.kelo", hugePages);
  std::string badFormat = binary;
  badFormat[8] = 1;
  Write("bad_format.kelo", badFormat);
  return 0;
}
