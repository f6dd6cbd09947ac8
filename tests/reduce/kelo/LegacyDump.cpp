// Writes the files of the python check of background images and legacy sets:
//   zvk_reduce_kelo_legacy_dump OUTDIR
// For each element type 0 to 9 and each of gain, offset and both: a random 640 x 480
// image "in_<type>_<mode>.bgimg" naming the tables, the image as read and corrected
// "out_<type>_<mode>.bgimg", and once the tables themselves (norm files and raw arrays
// "gain.f32", "offset.i16"). Then the legacy set "cal7.*" of a two-page calibration, with
// the calibration's values printed as "key value" lines.

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/BackgroundFile.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/SAFFile.h"

namespace {

// One size serves both tables and all the images, 640 * 480 = 307200 elements; the braces at each
// use widen the count to size_t or uint32_t.
constexpr uint16_t kW = 640;
constexpr uint16_t kH = 480;

// A single generator with a fixed seed feeds the tables and then each image in turn, so adding,
// removing or reordering a draw changes everything generated after it. Returns false at the first
// table or image step that reports failure, leaving the files written so far.
bool Images(const std::string& dir) {
  std::mt19937_64 rng(50);
  std::vector<float> gains(size_t{kW} * kH);
  std::vector<int16_t> offsets(gains.size());
  std::uniform_real_distribution<float> gain(0.25f, 2.5f);
  std::uniform_int_distribution<int> offset(-3000, 3000);
  for (size_t i = 0; i < gains.size(); ++i) {
    gains[i] = gain(rng);
    offsets[i] = static_cast<int16_t>(offset(rng));
  }
  // The tables come before the loop because the images name them and are corrected on import
  // there.
  if (!zvk::CNormFile::SaveGainTable(zvk::fileSystem(), dir + "/gain.scg", kW, kH, 0, gains.data()) ||
      !zvk::CNormFile::SaveOffsetTable(zvk::fileSystem(), dir + "/offset.sco", kW, kH, 0, offsets.data()))
    return false;
  // Raw values in the machine's byte order with no header, 307200 * 4 = 1228800 bytes. The
  // temporary stream closes at the end of the statement.
  std::ofstream(dir + "/gain.f32", std::ios::binary)
      .write(reinterpret_cast<const char*>(gains.data()), static_cast<std::streamsize>(gains.size() * 4));
  std::ofstream(dir + "/offset.i16", std::ios::binary)
      .write(reinterpret_cast<const char*>(offsets.data()), static_cast<std::streamsize>(offsets.size() * 2));
  const char* const modes[3] = {"gain", "offset", "both"};
  for (uint32_t t = 0; t < 10; ++t) {
    const auto type = static_cast<zvk::EDataType>(t);
    for (int m = 0; m < 3; ++m) {
      auto image = zvk::AllocTypedBuffer(type, uint32_t{kW} * kH);
      auto* bytes = static_cast<uint8_t*>(image->data());
      // One draw per byte, of which the low 8 bits are kept, so integer elements can take any bit
      // pattern.
      for (uint32_t i = 0; i < image->size() * zvk::DataTypeWidth(type); ++i) bytes[i] = static_cast<uint8_t>(rng());
      // Random bits can form a NaN or an infinity, so both floating types are overwritten with
      // normal values. The byte fill has already advanced rng for them too.
      if (type == zvk::Flt32) {
        std::normal_distribution<float> value(0, 1000);
        for (uint32_t i = 0; i < image->size(); ++i) image->flt32()[i] = value(rng);
      } else if (type == zvk::Flt64) {
        std::normal_distribution<double> value(0, 1e6);
        for (uint32_t i = 0; i < image->size(); ++i) image->flt64()[i] = value(rng);
      }
      const std::string in = zvk::Format("{}/in_{}_{}.bgimg", dir, t, modes[m]);
      if (!zvk::ExportBGFile(zvk::fileSystem(), in, kW, kH, image)) return false;
      // The export takes no table names, so the finished file is reopened as a tagged header and
      // saved again before the import reads it.
      zvk::CSAFFile header;
      if (!header.Load(in)) return false;
      // Mode 0 gets the gain tag, mode 1 the offset tag and mode 2 both.
      if (m != 1) header.SetTagValue("CGFile", "gain.scg");
      if (m != 0) header.SetTagValue("COFile", "offset.sco");
      if (!header.Save()) return false;
      unsigned short w = 0;
      unsigned short h = 0;
      std::shared_ptr<zvk::ITypedBuffer> corrected;
      // The import fills w, h and corrected, and || runs the export only once it has succeeded.
      if (!zvk::ImportBGFile(zvk::fileSystem(), in, w, h, corrected) ||
          !zvk::ExportBGFile(zvk::fileSystem(), zvk::Format("{}/out_{}_{}.bgimg", dir, t, modes[m]), w, h, corrected))
        return false;
    }
  }
  return true;
}

// Formatting through zvk::Format avoids the six digits printf would give a double by default.
void Print(const char* key, double value) { std::printf("%s %s\n", key, zvk::Format("{}", value).c_str()); }

// The two pages differ on purpose in background: page 0 has an image and a factor, page 1 a plain
// value and a tag.
bool Legacy(const std::string& dir) {
  zvk::CKeloFile cal;
  cal.SetFOV(24, 18, true);
  cal.SetRange(12.5, true);
  cal.SetTag("Operator", "lab one");
  for (int p = 0; p < 2; ++p) {
    auto page = cal.AddPage();
    page->SetLookup(0, 100, 5, 1);
    // Adding p keeps the pages' fits apart: the first point is 1200.5 on page 0 and 1201.5 on page
    // 1. Three points determine a polynomial of order 2 exactly.
    page->AddPoint(20, 1, 1200.5 + p, true);
    page->AddPoint(50, 1, 2400.25 + p, true);
    page->AddPoint(80, 1, 4100 + p, true);
    page->setPolyOrder(2);
  }
  // The 12 elements match the 4 x 3 size passed below and hold 1000 to 1011.
  auto image = zvk::AllocTypedBuffer(zvk::UInt16, 12);
  for (uint32_t i = 0; i < 12; ++i) image->uint16()[i] = static_cast<uint16_t>(1000 + i);
  cal.AddBackgroundFile(0, 4, 3, image);
  cal.SetBackgroundType(0, zvk::CKeloFile::BackgroundFile);
  cal.SetTPFact(0, 0.95, true);
  cal.SetBackgroundType(1, zvk::CKeloFile::BackgroundValue);
  cal.SetBackgroundValue(1, -7.5);
  cal.SetTag(1, "Preset", "PS1");
  if (!cal.Export(zvk::fileSystem(), dir + "/cal7.any", false)) return false;
  double low = 0;
  double high = 0;
  // Everything printed comes from the model in memory, not from the exported files.
  cal.GetBandpass(low, high);
  Print("SBPLo", low);
  Print("SBPUp", high);
  for (int p = 0; p < 2; ++p) {
    int order = 0;
    std::vector<double> c;
    cal.GetPolyOrder(p, order);
    cal.GetCoefficients(p, c);
    std::printf("page%d.PolyOrder %d\n", p, order);
    // The number of lines follows the list returned, not the order printed above.
    for (size_t j = 0; j < c.size(); ++j) Print(zvk::Format("page{}.Coeff{}", p, j).c_str(), c[j]);
    cal.GetTempPolyOrder(p, order);
    cal.GetTempCoefficients(p, c);
    std::printf("page%d.TempPolyOrder %d\n", p, order);
    for (size_t j = 0; j < c.size(); ++j) Print(zvk::Format("page{}.TempCoeff{}", p, j).c_str(), c[j]);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zvk_reduce_kelo_legacy_dump OUTDIR\n");
    return 2;
  }
  // Legacy runs only if Images succeeded. Messages go to stderr, which keeps stdout to the key
  // lines; status 1 means a failed write, 2 a wrong argument count.
  if (!Images(argv[1]) || !Legacy(argv[1])) {
    std::fprintf(stderr, "writing failed\n");
    return 1;
  }
  return 0;
}
