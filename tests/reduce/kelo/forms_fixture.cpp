/*
 * Builds the calibration that the tests share, moves it through memory streams and compares two
 * calibrations with exact equality. The builder first writes two text curves to disk, loads them
 * through the calibration's own calls and then fills two contrasting pages, the first before the
 * second because the pages are addressed by index. The comparison descends from the file to its
 * pages, and from there to tags, images and points. For the binary form, a Python script decodes a
 * saved file into a map of text fields; the byte positions in that map tell the patch helpers
 * where to overwrite a saved string.
 */
#include "forms_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "zvk/MemFile.h"
#include "zvk/TypedBuffer.h"

namespace zvk::test {

namespace {

// The temporary stream is closed at the end of the statement, so the content is on disk before the
// caller opens the file. Binary mode keeps line ends as given.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A filter that passes 90 % at 3 um, falling to 70 % at 5 um.
std::string FilterCurve() {
  std::string text = "# wavelength transmission\n";
  // The 13 samples run from 2.8 to 5.2, a little past both ends of the 3 to 5 tophat. Computing x
  // from the integer i avoids the error that repeated adding of 0.2 would build up.
  for (int i = 0; i <= 12; ++i) {
    const double x = 2.8 + 0.2 * i;
    text += std::to_string(x) + " " + std::to_string(0.9 - 0.1 * (x - 3.0)) + "\n";
  }
  return text;
}

// Wavenumber rows from 1950 to 3400 1/cm (about 2.9 to 5.1 um).
std::string AtmosphereTable() {
  std::string text = " made for the tests\n FREQ TOT_TRANS PTH_THRML\n";
  // These are 30 rows. Rising wavenumbers mean falling wavelengths (10000 / 1950 is about 5.13 um,
  // 10000 / 3400 about 2.94 um), so the table runs opposite to the filter curve. The third column
  // is as small as 0.00195, which the six decimals of to_string still show in full.
  for (int k = 1950; k <= 3400; k += 50) {
    text += " " + std::to_string(k) + ".0 " + std::to_string(0.7 + 0.0001 * (k - 1950)) + " " +
            std::to_string(1e-6 * k) + "\n";
  }
  return text + " -9999.\n";
}

// Fills a ramp: 1000 with step 7 and count 12 gives 1000, 1007 up to 1077. T must be the element
// type that `type` stands for, because the buffer is written through an unchecked cast.
template <typename T>
std::shared_ptr<ITypedBuffer> Image(EDataType type, uint32_t count, T first, T step) {
  auto buffer = AllocTypedBuffer(type, count);
  T* values = static_cast<T*>(buffer->data());
  for (uint32_t i = 0; i < count; ++i) values[i] = static_cast<T>(first + step * static_cast<T>(i));
  return buffer;
}

// Addresses its page as index 0, so it must run on a file that has no pages yet.
void FillFirstPage(CKeloFile& file) {
  auto page = file.AddPage();
  page->SetLookup(0, 100, 5, 0.98);
  // The short overload names no reflected kind; with the constant and the calculated point below,
  // the page covers all three.
  page->AddPoint(20, 0.98, 1200.5, true);
  page->AddPoint(50, 0.97, 2400.25, CKeloFile::ReflectedConstant, 1, 0, 0.125, true);
  page->AddPoint(80, 0.96, 4100, CKeloFile::ReflectedCalculate, 0.9, 22.5, 0, true);
  // This point is disabled and comes after the one at 80, so the points are not added in order of
  // temperature.
  page->AddPoint(65, 0.95, 3300, false);
  page->setPolyOrder(2);
  page->radiance = false;
  page->areaUnits = 3;
  page->distanceUnits = 1;
  page->checkCounts = 2000;
  page->checkRadiance = 0.75;
  page->checkTemperature = 41.5;
  page->checkLookup = 0.625;
  // The call passes an order and an array but no count, so the array must have the length the
  // order implies: two values for order -1, four for order 3 below.
  const double line[2] = {0.5, 1e-5};
  file.SetOverrideCoefficients(0, -1, line, true);
  const double cubic[4] = {-40, 120.5, -3.25, 0.0625};
  // Stored as not valid, so a form that drops the values of an inactive override is noticed.
  file.SetOverrideTempCoefficients(0, 3, cubic, false);
  file.SetTPFact(0, 0.95, true);
  file.SetBackgroundType(0, CKeloFile::BackgroundFile);
  file.SetBackgroundValue(0, 123.25);
  // The element count must equal width times height: 4 x 3 is 12 here, 2 x 2 is 4 below. The XML
  // test checks the Base64 text of the first pixels, so changing 1000 or 7 breaks it.
  file.AddBackgroundFile(0, 4, 3, Image<uint16_t>(UInt16, 12, 1000, 7));
  file.AddBackgroundFile(0, 2, 2, Image<float>(Flt32, 4, -1.5f, 0.25f));
  // The Note tag has CR LF inside its value. XML parsers turn a literal CR LF into LF, so this
  // pair comes back intact only if the writer escapes it.
  file.SetTag(0, "Preset", "PS0");
  file.SetTag(0, "Note", "line one\r\nline two");
}

// Uses index 1, so the first page must already exist. Both of its points are disabled.
void FillSecondPage(CKeloFile& file) {
  auto page = file.AddPage();
  page->SetLookup(10, 50, 2, 1);
  page->AddPoint(30, 1, 1500, false);
  page->AddPoint(60, 1, 3000, false);
  // The limits 30 to 60 and 1500 to 3000 are those of the two points above.
  page->SetManualRange(30, 60, 0.5, 1.5, 1500, 3000);
  page->areaUnits = 4;
  page->distanceUnits = 2;
  file.SetBackgroundType(1, CKeloFile::BackgroundValue);
  file.SetBackgroundValue(1, -7.5);
}

}  // namespace

std::unique_ptr<CKeloFile> MakeRichCalibration(const std::string& curveDir) {
  const std::string filter = curveDir + "/filter.xy";
  const std::string atmosphere = curveDir + "/atmosphere.tp7";
  WriteText(filter, FilterCurve());
  WriteText(atmosphere, AtmosphereTable());
  auto file = std::make_unique<CKeloFile>();
  file->SetSpectralResponseTophat(3, 5, 0.01);
  // A curve file that could not be written shows up here as a status other than loaded. The
  // atmosphere is tried only after the filter has loaded.
  if (file->AddAdditionalResponse(filter, true) != CKeloFile::StatusLoaded ||
      file->SetModtranFile(atmosphere, CKeloFile::ModtranTotalTrans) != CKeloFile::StatusLoaded) {
    return nullptr;
  }
  file->SetOverrideBandpass(3.1, 4.9, true);
  file->SetRange(12.5, true);
  file->SetFOV(24, 18, true);
  // Holds the characters that XML has to escape: ampersand, angle brackets and quotes.
  file->SetTag("Operator", "A & B <lab> \"one\"");
  file->SetTag("Lens", "25 mm");
  FillFirstPage(*file);
  FillSecondPage(*file);
  return file;
}

std::string SaveToString(CKeloFile& file, unsigned flags) {
  CMemFile stream;
  if (!file.Save(&stream, flags)) return {};
  // The length is passed along, so zero bytes of the binary form do not cut the string short.
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

bool LoadFromString(CKeloFile& file, const std::string& bytes, unsigned flags) {
  CMemFile stream;
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Writing leaves the position at the end; without the rewind Load would find nothing to read.
  stream.SeekToBegin();
  return file.Load(&stream, flags);
}

namespace {

void ExpectSameCurve(const CKeloFile::SResponse& a, const CKeloFile::SResponse& b, const char* what) {
  EXPECT_EQ(a.wavelengths, b.wavelengths) << what;
  EXPECT_EQ(a.values, b.values) << what;
}

// Order counts. The ASSERT on the sizes keeps the loop within both vectors, but it leaves only
// this helper, and the caller goes on.
void ExpectSameTags(const std::vector<SNameValuePair>& a, const std::vector<SNameValuePair>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].value, b[i].value);
  }
}

// EXPECT_EQ on doubles allows no rounding, so a form passes only if it keeps each bit that
// matters. A NaN would fail even against itself.
void ExpectSamePoint(const CKeloFile::SCalPoint& a, const CKeloFile::SCalPoint& b) {
  EXPECT_EQ(a.temperature, b.temperature);
  EXPECT_EQ(a.emissivity, b.emissivity);
  EXPECT_EQ(a.area, b.area);
  EXPECT_EQ(a.distance, b.distance);
  EXPECT_EQ(a.measurement, b.measurement);
  EXPECT_EQ(a.reflectedRadianceType, b.reflectedRadianceType);
  EXPECT_EQ(a.reflectedEmissivity, b.reflectedEmissivity);
  EXPECT_EQ(a.reflectedTemperature, b.reflectedTemperature);
  EXPECT_EQ(a.reflectedRadiance, b.reflectedRadiance);
  EXPECT_EQ(a.enabled, b.enabled);
  EXPECT_EQ(a.radiance, b.radiance);
}

void ExpectSameImages(const CKeloFile::SCalPage& a, const CKeloFile::SCalPage& b) {
  ASSERT_EQ(a.backgroundFiles.size(), b.backgroundFiles.size());
  for (size_t i = 0; i < a.backgroundFiles.size(); ++i) {
    const auto& x = a.backgroundFiles[i];
    const auto& y = b.backgroundFiles[i];
    EXPECT_EQ(x.width, y.width);
    EXPECT_EQ(x.height, y.height);
    EXPECT_EQ(x.xOffset, y.xOffset);
    EXPECT_EQ(x.yOffset, y.yOffset);
    // Missing data or different sizes must stop the comparison here, since memcmp reads as many
    // bytes as x has from both buffers.
    ASSERT_TRUE(x.data && y.data);
    EXPECT_EQ(x.data->type(), y.data->type());
    ASSERT_EQ(x.data->sizeInBytes(), y.data->sizeInBytes());
    EXPECT_EQ(std::memcmp(x.data->data(), y.data->data(), x.data->sizeInBytes()), 0);
  }
}

void ExpectSamePage(const CKeloFile::SCalPage& a, const CKeloFile::SCalPage& b) {
  EXPECT_EQ(a.radiance, b.radiance);
  EXPECT_EQ(a.areaUnits, b.areaUnits);
  EXPECT_EQ(a.distanceUnits, b.distanceUnits);
  EXPECT_EQ(a.autoRange, b.autoRange);
  EXPECT_EQ(a.minCounts, b.minCounts);
  EXPECT_EQ(a.maxCounts, b.maxCounts);
  EXPECT_EQ(a.minRadiance, b.minRadiance);
  EXPECT_EQ(a.maxRadiance, b.maxRadiance);
  EXPECT_EQ(a.minTemperature, b.minTemperature);
  EXPECT_EQ(a.maxTemperature, b.maxTemperature);
  EXPECT_EQ(a.polyOrder, b.polyOrder);
  EXPECT_EQ(a.coeffs, b.coeffs);
  EXPECT_EQ(a.coeffR2, b.coeffR2);
  EXPECT_EQ(a.tempPolyOrder, b.tempPolyOrder);
  EXPECT_EQ(a.tempCoeffs, b.tempCoeffs);
  EXPECT_EQ(a.tempCoeffR2, b.tempCoeffR2);
  EXPECT_EQ(a.overrideCoeffsValid, b.overrideCoeffsValid);
  EXPECT_EQ(a.overrideOrder, b.overrideOrder);
  EXPECT_EQ(a.overrideCoeffs, b.overrideCoeffs);
  EXPECT_EQ(a.overrideTempCoeffsValid, b.overrideTempCoeffsValid);
  EXPECT_EQ(a.overrideTempOrder, b.overrideTempOrder);
  EXPECT_EQ(a.overrideTempCoeffs, b.overrideTempCoeffs);
  EXPECT_EQ(a.tpFact, b.tpFact);
  EXPECT_EQ(a.tpFactValid, b.tpFactValid);
  EXPECT_EQ(a.backgroundType, b.backgroundType);
  EXPECT_EQ(a.backgroundValue, b.backgroundValue);
  EXPECT_EQ(a.checkCounts, b.checkCounts);
  EXPECT_EQ(a.checkRadiance, b.checkRadiance);
  EXPECT_EQ(a.checkTemperature, b.checkTemperature);
  EXPECT_EQ(a.checkLookup, b.checkLookup);
  EXPECT_EQ(a.lookupStart, b.lookupStart);
  EXPECT_EQ(a.lookupEnd, b.lookupEnd);
  EXPECT_EQ(a.lookupIncrement, b.lookupIncrement);
  EXPECT_EQ(a.lookupEmissivity, b.lookupEmissivity);
  EXPECT_EQ(a.lookupRadiance, b.lookupRadiance);
  EXPECT_EQ(a.lookupTemperature, b.lookupTemperature);
  ExpectSameTags(a.tags, b.tags);
  ExpectSameImages(a, b);
  ASSERT_EQ(a.pointCount(), b.pointCount());
  for (size_t i = 0; i < a.pointCount(); ++i) {
    // Together with the page trace of the caller, a failure names both the page and the point.
    SCOPED_TRACE("point " + std::to_string(i));
    ExpectSamePoint(*a.point(i), *b.point(i));
  }
}

}  // namespace

// The revision is not compared, so a test that cares about it checks it separately. An ASSERT on a
// count ends this function, and the pages after it are then not looked at.
void ExpectSameCalibration(const CKeloFile& a, const CKeloFile& b) {
  EXPECT_EQ(a.spectralResponseFile, b.spectralResponseFile);
  EXPECT_EQ(a.spectralResponseType(), b.spectralResponseType());
  EXPECT_EQ(a.useTophat, b.useTophat);
  EXPECT_EQ(a.tophatStart, b.tophatStart);
  EXPECT_EQ(a.tophatEnd, b.tophatEnd);
  EXPECT_EQ(a.tophatIncrement, b.tophatIncrement);
  ExpectSameCurve(a.spectralResponse, b.spectralResponse, "spectral response");
  ExpectSameCurve(a.adjustedResponse, b.adjustedResponse, "adjusted response");
  EXPECT_EQ(a.modtranFile, b.modtranFile);
  EXPECT_EQ(a.totTransEnabled, b.totTransEnabled);
  EXPECT_EQ(a.pathThrmlEnabled, b.pathThrmlEnabled);
  ExpectSameCurve(a.totalTrans, b.totalTrans, "total transmission");
  ExpectSameCurve(a.pathThermal, b.pathThermal, "path thermal");
  ExpectSameCurve(a.adjustedTotalTrans, b.adjustedTotalTrans, "adjusted total transmission");
  EXPECT_EQ(a.bandpassLow, b.bandpassLow);
  EXPECT_EQ(a.bandpassHigh, b.bandpassHigh);
  EXPECT_EQ(a.bandpassOverride, b.bandpassOverride);
  EXPECT_EQ(a.bandpassOverrideLow, b.bandpassOverrideLow);
  EXPECT_EQ(a.bandpassOverrideHigh, b.bandpassOverrideHigh);
  EXPECT_EQ(a.slantRange, b.slantRange);
  EXPECT_EQ(a.slantRangeValid, b.slantRangeValid);
  EXPECT_EQ(a.fovVert, b.fovVert);
  EXPECT_EQ(a.fovHorz, b.fovHorz);
  EXPECT_EQ(a.fovValid, b.fovValid);
  std::vector<SNameValuePair> tagsA, tagsB;
  a.GetTags(tagsA);
  b.GetTags(tagsB);
  ExpectSameTags(tagsA, tagsB);
  ASSERT_EQ(a.additionalResponseCount(), b.additionalResponseCount());
  for (size_t i = 0; i < a.additionalResponseCount(); ++i) {
    EXPECT_EQ(a.additionalResponse(i)->file, b.additionalResponse(i)->file);
    EXPECT_EQ(a.additionalResponse(i)->enabled, b.additionalResponse(i)->enabled);
    ExpectSameCurve(a.additionalResponse(i)->response, b.additionalResponse(i)->response, "additional response");
    ExpectSameCurve(a.additionalResponse(i)->adjusted, b.additionalResponse(i)->adjusted, "adjusted additional");
  }
  ASSERT_EQ(a.pageCount(), b.pageCount());
  for (size_t n = 0; n < a.pageCount(); ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    ExpectSamePage(*a.page(n), *b.page(n));
  }
}

CScratchDir::CScratchDir() {
  // mkdtemp replaces the X characters in place, so this has to be a writable array. If it fails,
  // m_path stays empty.
  char pattern[] = "/tmp/zvk_kelo_forms_XXXXXX";
  if (mkdtemp(pattern) != nullptr) m_path = pattern;
}

CScratchDir::~CScratchDir() {
  // Passing an error code makes remove_all report a failure instead of throwing out of the
  // destructor. The empty path of a failed constructor is skipped.
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::string CScratchDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = m_path + "/" + name;
  WriteText(path, bytes);
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // These iterators read raw characters and skip no white space. For a file that did not open they
  // are equal at once, which gives the empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> DecodeBinary(const std::string& path) {
  // The quotes keep a path with spaces one argument for the shell. ZVK_SOURCE_DIR has to be a
  // string literal, because it is joined to the text after it at compile time.
  const std::string command =
      std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR "/tests/reduce/kelo/kelo_binary.py '" + path + "'";
  std::map<std::string, std::string> fields;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return fields;
  std::string text;
  char buffer[4096];
  // A chunk may end in the middle of a line, so the whole output is gathered before it is split.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Only the first space splits a line, so "a b c" gives key a and value "b c". Lines without a
    // space are dropped, and a repeated key keeps its last value.
    const size_t space = line.find(' ');
    if (space != std::string::npos) fields[line.substr(0, space)] = line.substr(space + 1);
  }
  return fields;
}

size_t Offset(const std::map<std::string, std::string>& fields, const std::string& key) {
  const auto it = fields.find("offset." + key);
  // The 0 for an unknown key looks the same as a field at the very start of the file.
  return it == fields.end() ? 0 : std::stoul(it->second);
}

void PutDword(std::string& bytes, size_t offset, uint32_t value) {
  // The lowest byte goes first whatever the host's byte order: 0x01020304 is stored as 04 03 02
  // 01. The string must already reach to offset + 4, as nothing is appended.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutDouble(std::string& bytes, size_t offset, double value) { std::memcpy(&bytes[offset], &value, 8); }

}  // namespace zvk::test
