// "File Subtraction" over real FITS recordings and over a registered test format that
// carries temperatures and superframes: its states and their recovery, the arithmetic of
// each element-type pair, tiny and padded frames, unit changes, the absolute method, the
// settings with the relative path and with paths that are no regular file, the stored
// chain of every filter, and a subtraction file written by astropy checked against numpy.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <tuple>
#include <vector>

#include "../../core/FsTestSupport.h"
#include "FilterTestSupport.h"
#include "zvk/File.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/imaging/FileSubtractionFilter.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using test::At;
using test::View;

using zvk::test::CScratchDir;

/// A uint16 FITS recording written by our writer; pixel i of frame f is value(f, i).
bool WriteFits(const std::string& path, uint32_t w, uint32_t h, uint32_t frames,
               const std::function<uint16_t(uint32_t, uint32_t)>& value) {
  reduce::CReduceObjectArray records;
  auto info = records.GetSourceInfo(true);
  info->dataType = UInt16;
  info->pixelType = pixelUInt16;
  info->imageWidth = static_cast<uint16_t>(w);
  info->imageHeight = static_cast<uint16_t>(h);
  file::CFITSImagerFile writer;
  if (!writer.Create(fileSystem(), path, records, 0)) return false;
  std::vector<uint16_t> pixels(size_t{w} * h);
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint32_t i = 0; i < w * h; ++i) pixels[i] = value(f, i);
    if (!writer.PutFrame(View(pixels, w, h), 0, records)) return false;
  }
  writer.Close();
  return true;
}

// ---- A registered test format: temperatures, superframes -----------------------------

/// What a test recording holds; the file names it by index ("FSUB" and a 32-bit index).
struct SScenario {
  uint32_t w = 4;
  uint32_t h = 3;
  EDataType type = UInt16;
  EUnit base = COUNTS;
  ETempType baseTemp = Celsius;
  bool superframing = false;
  bool abated = false;
  std::vector<uint8_t> presets = {0};
  /// Pixel i of frame f.
  std::function<double(uint32_t, uint32_t)> pixel;
};

std::vector<SScenario>& scenarios() {
  static std::vector<SScenario> all;
  return all;
}

class CScenarioRecording : public file::IImagerFile, public file::IImagerFileStream {
 public:
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
    std::unique_ptr<IFile> file = fs->OpenFile(path, 0x12);
    return file && CanOpenFile(file.get(), 0);
  }
  static bool CanOpenFile(IFile* file, unsigned) {
    char magic[4] = {};
    return file->ReadBytes(magic, 4) && std::string(magic, 4) == "FSUB";
  }
  static void EnsureRegistered() {
    static const bool registered =
        file::imagerFileFactory()->Register<CScenarioRecording>("FSubTest", {&CanOpen, &CanOpenFile});
    ASSERT_TRUE(registered);
  }
  /// Writes a file naming a new scenario.
  static std::string Write(const std::string& path, SScenario s) {
    scenarios().push_back(std::move(s));
    const uint32_t index = uint32_t(scenarios().size() - 1);
    std::ofstream out(path, std::ios::binary);
    out.write("FSUB", 4);
    out.write(reinterpret_cast<const char*>(&index), 4);
    return path;
  }

  const char* GetName() override { return "FSubTest"; }
  std::string GetFilename(int) override { return {}; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned) override {
    std::unique_ptr<IFile> file = fs->OpenFile(path, 0x12);
    char magic[4] = {};
    uint32_t index = 0;
    if (!file || !file->ReadBytes(magic, 4) || !file->ReadBytes(&index, 4) || index >= scenarios().size())
      return false;
    m_s = &scenarios()[index];
    return true;
  }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  void Close() override { m_s = nullptr; }
  IImagerFileStream* stream(uint16_t index) override { return index == 0 && m_s ? this : nullptr; }
  bool GetReduceObjects(reduce::CReduceObjectArray& records) override {
    auto info = std::make_shared<reduce::CSourceInfoReduceObject>();
    info->dataType = m_s->type;
    info->imageWidth = uint16_t(m_s->w);
    info->imageHeight = uint16_t(m_s->h);
    info->baseUnit = m_s->base;
    info->baseTempType = m_s->baseTemp;
    info->pixelType = m_s->type == UInt16 ? pixelUInt16 : pixelFlt32;
    for (int p = 0; p < 8; ++p) info->presets[p].available = Available(p);
    return records.Add(info);
  }

  EDataType dataType() override { return m_s->type; }
  EUnit baseUnit() override { return m_s->base; }
  ETempType baseTempType() override { return m_s->baseTemp; }
  unsigned width() override { return m_s->w; }
  unsigned height() override { return m_s->h; }
  unsigned numFrames() override { return unsigned(m_s->presets.size()); }
  int GetPreset(unsigned frame) override { return frame < numFrames() ? m_s->presets[frame] : -1; }
  bool IsSuperframing() override { return m_s->superframing; }
  bool IsAbated() override { return m_s->abated; }
  bool GetAvailablePresets(file::Span<bool> flags) override {
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = i < 8 && Available(int(i));
    return true;
  }
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, reduce::CReduceObjectArray&) override {
    if (frame >= numFrames() || !Fill(dst, frame)) return false;
    preset = m_s->presets[frame];
    return true;
  }
  /// The superframe of frames 2k and 2k + 1 holds both.
  bool GetSuperframe(file::Span<TypedImageView> views, unsigned frame, file::Span<bool> valid,
                     reduce::CReduceObjectArray&) override {
    if (frame >= numFrames() || views.size() < 8 || valid.size() < 8) return false;
    for (bool& v : valid) v = false;
    for (unsigned f = frame / 2 * 2; f < frame / 2 * 2 + 2 && f < numFrames(); ++f) {
      if (!Fill(views[m_s->presets[f]], f)) return false;
      valid[m_s->presets[f]] = true;
    }
    return true;
  }

 private:
  bool Available(int preset) const {
    for (uint8_t p : m_s->presets)
      if (p == preset) return true;
    return false;
  }
  bool Fill(TypedImageView dst, unsigned frame) {
    if (dst.data == nullptr || dst.type != m_s->type || dst.width != m_s->w || dst.height != m_s->h) return false;
    for (uint32_t i = 0; i < m_s->w * m_s->h; ++i) {
      const double v = m_s->pixel(frame, i);
      if (m_s->type == UInt16) static_cast<uint16_t*>(dst.data)[i] = uint16_t(v);
      else static_cast<float*>(dst.data)[i] = float(v);
    }
    return true;
  }

  const SScenario* m_s = nullptr;
};

// ---- Tests -----------------------------------------------------------------------------

TEST(FileSubtractionFilter, NoFileFailsOnceTheChainSetsAUnitAndRecoversWithAFile) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "sub.fts", 4, 3, 1, [](uint32_t, uint32_t i) { return uint16_t(100 + i); }));
  CFileSubtractionImageFilter filter;
  std::vector<uint16_t> doc(12, 1000);
  EXPECT_EQ(filter.Process(View(doc, 4, 3), nullptr).data, doc.data());
  EXPECT_EQ(filter.status(), 0);
  filter.SetUnit(COUNTS, Celsius);
  EXPECT_EQ(filter.Process(View(doc, 4, 3), nullptr).data, doc.data());
  EXPECT_EQ(filter.status(), 2);

  int notified = 0;
  filter.changed().push_back([&] { ++notified; });
  filter.setFile(dir / "sub.fts");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(filter.status(), 1);
  const TypedImageView out = filter.Process(View(doc, 4, 3), nullptr);
  EXPECT_EQ(filter.status(), 0);
  ASSERT_EQ(out.type, Flt32);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(At(out, i), 900.0f - float(i)) << i;
  EXPECT_DOUBLE_EQ(filter.fileMean(), 105.5);
  // Choosing the same file again changes nothing and tells nobody.
  filter.setFile(dir / "sub.fts");
  EXPECT_EQ(notified, 1);

  // A file that cannot be opened fails; the same path again does not retry.
  filter.setFile(dir / "missing.fts");
  filter.Process(View(doc, 4, 3), nullptr);
  EXPECT_EQ(filter.status(), 2);
  filter.setFile(dir / "missing.fts");
  EXPECT_EQ(filter.status(), 2);
}

TEST(FileSubtractionFilter, FramesOfAnotherSizePassUnsubtractedAndAreNotReportedReady) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "sub.fts", 4, 3, 1, [](uint32_t, uint32_t) { return uint16_t(7); }));
  CFileSubtractionImageFilter filter;
  filter.SetUnit(COUNTS, Celsius);
  filter.setFile(dir / "sub.fts");
  std::vector<uint16_t> doc(12, 9);
  EXPECT_EQ(At(filter.Process(View(doc, 4, 3), nullptr), 11), 2.0f);
  EXPECT_EQ(filter.ProcessSingle(10.0f), 3.0f);
  for (auto [w, h] : {std::pair{5u, 3u}, {4u, 2u}, {3u, 4u}, {1u, 1u}}) {
    std::vector<uint16_t> other(size_t(w * h), 9);
    EXPECT_EQ(filter.Process(View(other, w, h), nullptr).data, other.data()) << w << "x" << h;
    EXPECT_EQ(filter.status(), 1) << w << "x" << h;
    // Nothing was subtracted from this frame, so single values keep theirs as well.
    EXPECT_EQ(filter.ProcessSingle(10.0f), 10.0f) << w << "x" << h;
    EXPECT_DOUBLE_EQ(filter.fileMean(), 7.0);
  }
  // The recording suits the next frame again: no reload, ready, subtracting.
  EXPECT_EQ(At(filter.Process(View(doc, 4, 3), nullptr), 0), 2.0f);
  EXPECT_EQ(filter.status(), 0);
  EXPECT_EQ(filter.ProcessSingle(10.0f), 3.0f);
}

TEST(FileSubtractionFilter, FrameBeyondTheEndFailsAndANewFrameNumberRecovers) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "sub.fts", 4, 3, 2, [](uint32_t f, uint32_t) { return uint16_t(100 * (f + 1)); }));
  CFileSubtractionImageFilter filter;
  filter.SetUnit(COUNTS, Celsius);
  filter.setFile(dir / "sub.fts");
  filter.setFrameNumber(5);
  std::vector<uint16_t> doc(12, 1000);
  EXPECT_EQ(filter.Process(View(doc, 4, 3), nullptr).data, doc.data());
  EXPECT_EQ(filter.status(), 2);
  filter.setFrameNumber(1);
  EXPECT_EQ(filter.status(), 1);
  EXPECT_EQ(At(filter.Process(View(doc, 4, 3), nullptr), 0), 800.0f);
  EXPECT_EQ(filter.status(), 0);
  EXPECT_EQ(filter.frameNumber(), 1u);
  EXPECT_EQ(filter.ProcessSingle(1000.0f), 800.0f);
  // A failed read keeps the last mean, but frames now pass, and single values with them.
  filter.setFrameNumber(9);
  EXPECT_EQ(filter.Process(View(doc, 4, 3), nullptr).data, doc.data());
  EXPECT_EQ(filter.status(), 2);
  EXPECT_DOUBLE_EQ(filter.fileMean(), 200.0);
  EXPECT_EQ(filter.ProcessSingle(1000.0f), 1000.0f);
}

TEST(FileSubtractionFilter, CountsDifferenceIsSignedAndSingleValuesFollowTheMean) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "sub.fts", 4, 3, 1, [](uint32_t, uint32_t) { return uint16_t(700); }));
  CFileSubtractionImageFilter filter;
  filter.SetUnit(COUNTS, Celsius);
  filter.setFile(dir / "sub.fts");
  std::vector<uint16_t> doc(12, 500);
  const TypedImageView out = filter.Process(View(doc, 4, 3), nullptr);
  ASSERT_EQ(filter.status(), 0);
  EXPECT_EQ(out.width, 4u);
  EXPECT_EQ(out.rowStride, 16u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(At(out, i), -200.0f);
  EXPECT_EQ(filter.ProcessSingle(500.0f), -200.0f);
  EXPECT_EQ(filter.ReverseSingle(-200.0f), 500.0f);
  EXPECT_FALSE(filter.isReversable());
  // A float document frame minus the uint16 file frame.
  std::vector<float> docF(12, 0.5f);
  EXPECT_EQ(At(filter.Process(View(docF, 4, 3), nullptr), 3), -699.5f);
}

TEST(FileSubtractionFilter, ChangingTheScaleConvertsTheFileAgainAndTheMeanFollows) {
  CScenarioRecording::EnsureRegistered();
  CScratchDir dir;
  SScenario s;
  s.type = Flt32;
  s.base = TEMPERATURE_FACTORY;
  s.pixel = [](uint32_t, uint32_t i) { return 20.0 + i; };
  CFileSubtractionImageFilter filter;
  filter.setFile(CScenarioRecording::Write(dir / "temp.fsub", s));
  filter.SetUnit(TEMPERATURE_FACTORY, Celsius);
  std::vector<float> doc(12, 100.0f);
  TypedImageView out = filter.Process(View(doc, 4, 3), nullptr);
  ASSERT_EQ(filter.status(), 0);
  EXPECT_EQ(At(out, 5), 75.0f);
  EXPECT_DOUBLE_EQ(filter.fileMean(), 25.5);

  filter.SetUnit(TEMPERATURE_FACTORY, Fahrenheit);
  EXPECT_EQ(filter.status(), 1);
  std::vector<float> docF(12, 212.0f);
  out = filter.Process(View(docF, 4, 3), nullptr);
  ASSERT_EQ(filter.status(), 0);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_NEAR(At(out, i), 212.0 - ((20.0 + i) * 1.8 + 32.0), 1e-4) << i;
  EXPECT_NEAR(filter.fileMean(), 25.5 * 1.8 + 32.0, 1e-4);

  // A unit the file has no converter for fails; a later unit it has recovers.
  filter.SetUnit(RADIANCE_FACTORY, TempTypeNone);
  EXPECT_EQ(filter.Process(View(docF, 4, 3), nullptr).data, docF.data());
  EXPECT_EQ(filter.status(), 2);
  filter.SetUnit(TEMPERATURE_FACTORY, Kelvin);
  filter.Process(View(docF, 4, 3), nullptr);
  EXPECT_EQ(filter.status(), 0);
  EXPECT_NEAR(filter.fileMean(), 25.5 + 273.15, 1e-4);
}

TEST(FileSubtractionFilter, AbsoluteMethodShiftsToZeroFromEightPixelsOn) {
  CScratchDir dir;
  auto value = [](uint32_t, uint32_t i) { return uint16_t(1000 + 37 * (i % 5) + 3 * i); };
  ASSERT_TRUE(WriteFits(dir / "big.fts", 4, 3, 1, value));
  ASSERT_TRUE(WriteFits(dir / "small.fts", 7, 1, 1, value));
  for (auto [name, w, h, shifted] : {std::tuple{"big.fts", 4u, 3u, true}, {"small.fts", 7u, 1u, false}}) {
    SCOPED_TRACE(name);
    CFileSubtractionImageFilter filter;
    filter.SetUnit(COUNTS, Celsius);
    filter.setIsAbsolute(true);
    filter.setFile(dir / name);
    std::vector<float> doc(size_t(w * h));
    for (size_t i = 0; i < doc.size(); ++i) doc[i] = 2000.0f + float(i * i);
    const TypedImageView out = filter.Process(View(doc, w, h), nullptr);
    ASSERT_EQ(filter.status(), 0);
    float lowest = At(out, 0);
    double plainMin = 1e300;
    for (uint32_t i = 0; i < w * h; ++i) {
      lowest = std::min(lowest, At(out, i));
      plainMin = std::min(plainMin, double(doc[i]) - value(0, i));
    }
    if (shifted) {
      EXPECT_EQ(lowest, 0.0f);
      EXPECT_EQ(filter.absoluteShift(), plainMin);
    } else {
      EXPECT_EQ(double(lowest), plainMin);
      EXPECT_EQ(filter.absoluteShift(), 0.0);
    }
    const float x = 5000.0f;
    EXPECT_EQ(filter.ProcessSingle(x), float(double(x) - (filter.fileMean() + filter.absoluteShift())));
  }
}

TEST(FileSubtractionFilter, SuperframingAndAbatedFilesAreMerged) {
  CScenarioRecording::EnsureRegistered();
  CScratchDir dir;
  for (bool abated : {false, true}) {
    SCOPED_TRACE(abated ? "abated" : "superframing");
    SScenario s;
    s.superframing = !abated;
    s.abated = abated;
    s.presets = {0, 1, 0, 1};
    // Preset 0 is saturated (above the merge's 15000) in the first six pixels, so the
    // merge takes preset 1 there.
    s.pixel = [](uint32_t f, uint32_t i) {
      if (f % 2 == 0) return i < 6 ? 20000.0 : 100.0 + i + 10 * f;
      return 700.0 + i + 10 * f;
    };
    CFileSubtractionImageFilter filter;
    filter.SetUnit(COUNTS, Celsius);
    filter.setFile(CScenarioRecording::Write(dir / (abated ? "a.fsub" : "s.fsub"), s));
    filter.setFrameNumber(3);
    std::vector<uint16_t> doc(12, 2000);
    const TypedImageView out = filter.Process(View(doc, 4, 3), nullptr);
    ASSERT_EQ(filter.status(), 0);
    for (uint32_t i = 0; i < 12; ++i) {
      const double merged = i < 6 ? 730.0 + i : 120.0 + i;  // frames 3 and 2
      EXPECT_EQ(At(out, i), float(2000.0 - merged)) << i;
    }
  }
}

TEST(FileSubtractionFilter, OtherElementTypesPassAndKeepTheLoadPending) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "sub.fts", 4, 3, 1, [](uint32_t, uint32_t) { return uint16_t(1); }));
  CFileSubtractionImageFilter filter;
  filter.SetUnit(COUNTS, Celsius);
  filter.setFile(dir / "sub.fts");
  std::vector<int16_t> i16(12, -5);
  const TypedImageView v{Int16, i16.data(), 4, 3, 1, 8, 24};
  EXPECT_EQ(filter.Process(v, nullptr).data, i16.data());
  EXPECT_EQ(filter.status(), 1);
  std::vector<uint16_t> doc(12, 3);
  EXPECT_EQ(At(filter.Process(View(doc, 4, 3), nullptr), 0), 2.0f);
  EXPECT_EQ(filter.status(), 0);
  EXPECT_EQ(filter.ProcessSingle(5.0f), 4.0f);
  EXPECT_EQ(filter.Process(v, nullptr).data, i16.data());
  EXPECT_EQ(filter.ProcessSingle(5.0f), 5.0f);
}

// Frames of one pixel, of two columns, and with rows wider than the frame: every pixel is
// subtracted, nothing outside the frame is read (the padding holds values that would
// show) and the output is packed. Under the address sanitizer a copy of height x row
// stride bytes into a packed buffer would also be caught.
TEST(FileSubtractionFilter, TinyAndPaddedFramesStayInsideTheFrame) {
  struct Case {
    uint32_t w, h;
    uint32_t padding;  // elements after each row
    EDataType type;
    bool absolute;
  };
  const Case cases[] = {
      {1, 1, 0, UInt16, false}, {1, 1, 0, Flt32, true},  {2, 1, 0, UInt16, true},  {2, 3, 0, Flt32, true},
      {1, 7, 0, UInt16, true},  {2, 4, 0, Flt32, true},  {2, 4, 0, UInt16, true},  {1, 1, 5, UInt16, false},
      {2, 5, 3, UInt16, false}, {3, 4, 2, Flt32, true},  {2, 9, 1, UInt16, true},
  };
  auto subValue = [](uint32_t, uint32_t i) { return uint16_t(300 + (i * 37) % 101); };
  auto docValue = [](uint32_t i) { return 1000.0 - 29.0 * i + (i % 3) * 0.5; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " padding " + std::to_string(c.padding) +
                 (c.type == UInt16 ? " uint16" : " float") + (c.absolute ? " absolute" : ""));
    CScratchDir dir;
    ASSERT_TRUE(WriteFits(dir / "sub.fts", c.w, c.h, 1, subValue));
    CFileSubtractionImageFilter filter;
    filter.SetUnit(COUNTS, Celsius);
    filter.setIsAbsolute(c.absolute);
    filter.setFile(dir / "sub.fts");

    const uint32_t n = c.w * c.h, stride = c.w + c.padding;
    std::vector<double> expected(n);
    std::vector<uint16_t> u16(size_t(stride) * c.h, 0xFFFF);
    std::vector<float> f32(size_t(stride) * c.h, 1e30f);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t at = size_t(i / c.w) * stride + i % c.w;
      u16[at] = uint16_t(docValue(i));
      f32[at] = float(docValue(i));
      expected[i] = (c.type == UInt16 ? double(u16[at]) : double(f32[at])) - subValue(0, i);
    }
    const std::vector<uint16_t> u16Before = u16;
    const std::vector<float> f32Before = f32;
    const uint64_t elem = c.type == UInt16 ? 2 : 4;
    void* data = c.type == UInt16 ? static_cast<void*>(u16.data()) : static_cast<void*>(f32.data());
    const TypedImageView in{c.type, data, c.w, c.h, 1, stride * elem, stride * elem * c.h};

    const TypedImageView out = filter.Process(in, nullptr);
    ASSERT_EQ(filter.status(), 0);
    ASSERT_EQ(out.type, Flt32);
    EXPECT_EQ(out.width, c.w);
    EXPECT_EQ(out.height, c.h);
    EXPECT_EQ(out.rowStride, uint64_t(c.w) * 4);
    const double shift = c.absolute && n > 7 ? *std::min_element(expected.begin(), expected.end()) : 0.0;
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(At(out, i), float(expected[i] - shift)) << i;
    EXPECT_EQ(filter.absoluteShift(), shift);
    EXPECT_EQ(u16, u16Before);
    EXPECT_EQ(f32, f32Before);
  }
}

// The `filters` document holding `filter`'s element, saved with `base`.
std::string SaveElement(IImageFilter& filter, const std::string& base) {
  CXMLFile xml;
  xml.Insert(new CXMLFile::CNode("filters"), true);
  xml.Child(true);
  EXPECT_TRUE(filter.SaveXml(xml, base));
  return xml.SaveToString();
}

// Loads the first `filter` element of a `filters` document into `filter` with `base`.
void LoadElement(IImageFilter& filter, const std::string& text, const std::string& base) {
  CXMLFile xml;
  ASSERT_TRUE(xml.LoadFromString(text));
  xml.Root();
  ASSERT_TRUE(xml.FindFirstChild("filter"));
  EXPECT_TRUE(filter.LoadXml(xml, base));
}

TEST(FileSubtractionFilter, SettingsFollowARecordingMovedWithItsSubtractionFile) {
  CScratchDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir / "A/sub");
  ASSERT_TRUE(WriteFits(dir / "A/sub/s.fts", 4, 3, 2, [](uint32_t f, uint32_t) { return uint16_t(10 + f); }));

  auto made = CreateImageFilterByName("FILE SUBTRACTION");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "File Subtraction");
  auto& saved = static_cast<CFileSubtractionImageFilter&>(*made);
  EXPECT_EQ(saved.file(), "");
  EXPECT_EQ(saved.frameNumber(), 0u);
  EXPECT_FALSE(saved.isAbsolute());
  saved.setFile(dir / "A/sub/s.fts");
  saved.setFrameNumber(1);
  saved.setIsAbsolute(true);
  const std::string element = SaveElement(saved, dir / "A");
  EXPECT_NE(element.find("fileRelative=\"sub/s.fts\" file=\"" + dir / "A/sub/s.fts" +
                         "\" frameNumber=\"1\" isAbsolute=\"true\""),
            std::string::npos)
      << element;

  fs::rename(dir / "A", dir / "B");
  CFileSubtractionImageFilter moved;
  LoadElement(moved, element, dir / "B");
  EXPECT_EQ(moved.file(), dir / "B/sub/s.fts");
  EXPECT_EQ(moved.frameNumber(), 1u);
  EXPECT_TRUE(moved.isAbsolute());
  moved.setIsAbsolute(false);
  moved.SetUnit(COUNTS, Celsius);
  std::vector<uint16_t> doc(12, 20);
  EXPECT_EQ(At(moved.Process(View(doc, 4, 3), nullptr), 0), 9.0f);
  EXPECT_EQ(moved.status(), 0);

  // Where the relative form leads to no file, the stored path is taken as it is.
  CFileSubtractionImageFilter elsewhere;
  LoadElement(elsewhere, element, dir / "C");
  EXPECT_EQ(elsewhere.file(), dir / "A/sub/s.fts");
  elsewhere.Process(View(doc, 4, 3), nullptr);
  EXPECT_EQ(elsewhere.status(), 2);

  // Without a file: an empty `file`, and loading it leaves the filter without one.
  CFileSubtractionImageFilter none;
  const std::string empty = SaveElement(none, dir / "B");
  EXPECT_NE(empty.find("file=\"\""), std::string::npos) << empty;
  CFileSubtractionImageFilter loaded;
  LoadElement(loaded, empty, dir / "B");
  EXPECT_EQ(loaded.file(), "");
  EXPECT_EQ(loaded.status(), 0);
}

// A path from stored settings that names a FIFO or a device fails like a missing file and
// never blocks. The FIFO is held open for writing, so that a read of it would wait; a
// filter still waiting after a generous deadline is a failure, and closing the writer
// then ends its read so that the test does not hang.
TEST(FileSubtractionFilter, OnlyRegularFilesAreOpened) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "sub.fts", 4, 3, 1, [](uint32_t, uint32_t) { return uint16_t(4); }));
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::filesystem::create_directories(dir / "folder");
  std::vector<uint16_t> doc(12, 10);
  // The status after one chain run, or after the writer had to be closed.
  auto run = [&](CFileSubtractionImageFilter& filter) {
    auto done = std::async(std::launch::async, [&] {
      filter.SetUnit(COUNTS, Celsius);
      return filter.Process(View(doc, 4, 3), nullptr).data == doc.data();
    });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the filter blocked on " << filter.file();
      if (writer >= 0) ::close(writer);
      writer = -1;
    }
    done.get();
    return filter.status();
  };

  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null"), dir / "folder"}) {
    SCOPED_TRACE(path);
    CFileSubtractionImageFilter filter;
    filter.setFile(path);
    EXPECT_EQ(run(filter), 2);
    EXPECT_EQ(filter.file(), path);
  }

  struct Case {
    std::string relative, absolute;
    std::string expectedFile;
    int expectedStatus;
  };
  const Case cases[] = {
      // The relative form names the FIFO: passed over for the stored path, a regular file.
      {"fifo", dir / "sub.fts", dir / "sub.fts", 0},
      {"folder", dir / "sub.fts", dir / "sub.fts", 0},
      // The stored path is a FIFO or a device: kept as the setting, but never opened.
      {"missing.fts", fifo, fifo, 2},
      {"", "/dev/zero", "/dev/zero", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative + " | " + c.absolute);
    CFileSubtractionImageFilter filter;
    LoadElement(filter,
                "<filters><filter name=\"File Subtraction\" active=\"true\"><settings fileRelative=\"" + c.relative +
                    "\" file=\"" + c.absolute + "\" frameNumber=\"0\" isAbsolute=\"false\"/></filter></filters>",
                dir.path());
    EXPECT_EQ(filter.file(), c.expectedFile);
    EXPECT_EQ(run(filter), c.expectedStatus);
  }
  if (writer >= 0) ::close(writer);
}

// One `filter` line per element of a chain document: name, active and the settings
// attributes in order, leaving out `fileRelative`, which depends on the base folder.
std::vector<std::string> Flatten(const std::string& text) {
  std::vector<std::string> lines;
  CXMLFile xml;
  EXPECT_TRUE(xml.LoadFromString(text));
  xml.Root();
  if (!xml.FindFirstChild("filters") || !xml.FindFirstChild("filter")) return lines;
  do {
    const CXMLFile::CNode* node = xml.GetCurr();
    std::string line;
    for (const auto& a : node->attributes) line += a.name + "=" + a.value + " ";
    for (const CXMLFile::CNode* c = node->firstChild; c; c = c->next) {
      line += "<" + c->name + "> ";
      for (const auto& a : c->attributes)
        if (a.name != "fileRelative") line += a.name + "=" + a.value + " ";
    }
    lines.push_back(line);
  } while (xml.FindNext("filter"));
  return lines;
}

// The stored chain of every filter that the factory knows: xmllint accepts it, each
// element reaches its filter, and what the filters save holds the same settings and reads
// back to the same text.
TEST(FilterChainXml, StoredChainOfEveryFilterPassesXmllintAndRoundTrips) {
  const std::string source = std::string(ZVK_SOURCE_DIR) + "/testdata/imaging/filters/all_filters.xml";
  ASSERT_EQ(std::system(("xmllint --noout '" + source + "'").c_str()), 0);
  const std::string text = zvk::test::ReadAll(source);
  const std::string base = "/recordings/site";

  auto loadChain = [&](const std::string& chain) {
    std::vector<std::shared_ptr<IImageFilter>> filters;
    CXMLFile xml;
    EXPECT_TRUE(xml.LoadFromString(chain));
    xml.Root();
    EXPECT_EQ(xml.GetAttribute("enabled"), "true");
    if (!xml.FindFirstChild("filters") || !xml.FindFirstChild("filter")) return filters;
    do {
      auto f = CreateImageFilterByName(xml.GetAttribute("name", "").c_str());
      EXPECT_TRUE(f) << xml.GetAttribute("name", "");
      if (!f) continue;
      EXPECT_TRUE(f->LoadXml(xml, base));
      filters.push_back(f);
    } while (xml.FindNext("filter"));
    return filters;
  };
  auto saveChain = [&](const std::vector<std::shared_ptr<IImageFilter>>& filters) {
    CXMLFile xml;
    xml.Insert(new CXMLFile::CNode("filterChain", {{"enabled", "true"}}), true);
    xml.InsertChild(new CXMLFile::CNode("filters"), false);
    xml.Child(true);
    for (const auto& f : filters) EXPECT_TRUE(f->SaveXml(xml, base));
    return xml.SaveToString();
  };

  const auto filters = loadChain(text);
  std::vector<std::string> names, loadedNames;
  GetImageFilterNames(names);
  for (const auto& f : filters) loadedNames.push_back(f->name());
  std::sort(names.begin(), names.end());
  std::sort(loadedNames.begin(), loadedNames.end());
  EXPECT_EQ(loadedNames, names);

  const std::string saved = saveChain(filters);
  EXPECT_EQ(Flatten(saved), Flatten(text));
  EXPECT_EQ(saveChain(loadChain(saved)), saved);
  const std::string savedPath = testing::TempDir() + "/all_filters_saved.xml";
  zvk::test::WriteAll(savedPath, saved);
  EXPECT_EQ(std::system(("xmllint --noout '" + savedPath + "'").c_str()), 0);
  std::remove(savedPath.c_str());

  // The subtraction file, missing under the base, keeps its stored path; its relative form
  // is written anew against the base and leads back to that path.
  const auto it = std::find_if(filters.begin(), filters.end(), [](auto& f) { return f->name() == "File Subtraction"; });
  ASSERT_NE(it, filters.end());
  const auto& sub = static_cast<const CFileSubtractionImageFilter&>(**it);
  EXPECT_EQ(sub.file(), "/nonexistent/sub.fts");
  EXPECT_EQ(sub.frameNumber(), 2u);
  EXPECT_TRUE(sub.isAbsolute());
  const size_t at = saved.find("fileRelative=\"");
  ASSERT_NE(at, std::string::npos);
  const size_t begin = at + 14;
  const std::string relative = saved.substr(begin, saved.find('"', begin) - begin);
  EXPECT_EQ(path::ExpandRelativePath(base, relative, '/'), "/nonexistent/sub.fts") << relative;
}

bool HavePythonWithAstropy() {
  const std::string probe = std::string(ZVK_PYTHON3) + " -c 'import astropy, numpy' > /dev/null 2>&1";
  return std::filesystem::exists(ZVK_PYTHON3) && std::system(probe.c_str()) == 0;
}

std::vector<float> ReadFloats(const std::string& path, size_t n) {
  std::vector<float> values(n);
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(values.data()), std::streamsize(n * 4));
  return values;
}

TEST(FileSubtractionFilterNumpy, AstropyFileSubtractedAsNumpyDoes) {
  if (!HavePythonWithAstropy()) GTEST_SKIP() << ZVK_PYTHON3 << " with astropy and numpy is not available";
  CScratchDir dir;
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR +
                              "/tests/imaging/filters/file_subtraction.py write " + (dir / "");
  ASSERT_EQ(std::system(command.c_str()), 0);
  const uint32_t w = 9, h = 7;
  std::vector<float> doc = ReadFloats(dir / "doc.f32", w * h);
  std::ifstream meanText(dir / "mean.txt");
  double mean = 0.0;
  meanText >> mean;

  for (bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    const std::vector<float> expected = ReadFloats(dir / (absolute ? "absolute.f32" : "relative.f32"), w * h);
    CFileSubtractionImageFilter filter;
    filter.SetUnit(COUNTS, Celsius);
    filter.setFile(dir / "sub.fits");
    filter.setFrameNumber(2);
    filter.setIsAbsolute(absolute);
    const TypedImageView out = filter.Process(View(doc, w, h), nullptr);
    ASSERT_EQ(filter.status(), 0);
    for (uint32_t i = 0; i < w * h; ++i) EXPECT_EQ(At(out, i), expected[i]) << i;
    EXPECT_NEAR(filter.fileMean(), mean, 1e-9 * mean);
  }
}

}  // namespace
}  // namespace zvk::ir
