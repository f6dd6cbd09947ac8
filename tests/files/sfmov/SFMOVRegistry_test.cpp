// SFMOV movies made through the format registry, as the application and the registry's
// extraction make them, and opened again through the registry.

#include <gtest/gtest.h>

#include "SFMOVWriterSupport.h"
#include "zvk/files/ImagerFileFactory.h"

namespace zvk::file::test {
namespace {

using namespace zvk::reduce;

// Every frame of a recording's first stream back to back; empty when one fails.
std::string Frames(IImagerFile& recording, std::vector<int>* presets = nullptr) {
  IImagerFileStream* stream = recording.stream(0);
  if (stream == nullptr) return {};
  // Widened before the multiplication so that the product is formed in 64 bits. The rows are
  // packed, which lets frames from recordings of different formats be compared byte for byte.
  const uint64_t row = uint64_t{stream->width()} * DataTypeWidth(stream->dataType());
  std::string all;
  std::string frame(row * stream->height(), '\0');
  for (unsigned f = 0; f < stream->numFrames(); ++f) {
    CReduceObjectArray records;
    uint8_t preset = 0;
    const TypedImageView view{stream->dataType(), frame.data(), stream->width(), stream->height(), 1, row, 0};
    // One failed frame discards those already read, so a caller never compares a shortened
    // recording. A preset is recorded only for a frame that was read.
    if (!stream->GetFrame(view, f, preset, records)) return {};
    if (presets != nullptr) presets->push_back(preset);
    all += frame;
  }
  return all;
}

TEST(SFMOVRegistry, CreatedThroughTheRegistryAndReopened) {
  CScratchDir dir;
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, 6, 4, 2, true);
  std::string extension;
  ASSERT_TRUE(imagerFileFactory()->GetDefaultExtension(extension, records, 0, "SFMOV"));
  EXPECT_EQ(extension, ".sfmov");
  auto created = imagerFileFactory()->CreateImagerFile(fileSystem(), dir / "made", records, 0, "SFMOV");
  ASSERT_TRUE(created);
  EXPECT_STREQ(created->GetName(), "SFMOV");
  std::string written;
  for (unsigned i = 0; i < 4; ++i) {
    SetFrameTime(records, i * 1000);
    auto bytes = FrameBytes(UInt16, 6, 4, i);
    // The frames go to presets 0 and 1 in turn, with rising times, and `written` keeps them in the
    // order they were put.
    ASSERT_TRUE(created->stream(0)->PutFrame(View(UInt16, 6, 4, bytes), static_cast<uint8_t>(i % 2), records));
    written.append(bytes.begin(), bytes.end());
  }
  // The movie is closed before it is opened again, so the second reader sees finished files.
  created->Close();
  auto opened = imagerFileFactory()->OpenImagerFile(fileSystem(), dir / "made-PS0.sfmov", kOpenPresetSet);
  ASSERT_TRUE(opened);
  EXPECT_STREQ(opened->GetName(), "SFMOV");
  std::vector<int> presets;
  // The frames lie in two files, so equality with `written` also proves that reading interleaves
  // the presets in the order of recording.
  EXPECT_EQ(Frames(*opened, &presets), written);
  EXPECT_EQ(presets, (std::vector<int>{0, 1, 0, 1}));
  std::vector<std::string> files;
  ASSERT_TRUE(imagerFileFactory()->GetFileSet(files, fileSystem(), dir / "made-PS0.sfmov", kOpenPresetSet));
  EXPECT_NE(std::find(files.begin(), files.end(), dir / "made-PS1.sfmov"), files.end());
  // Asking for one file of the set has to name its companions too: the other preset's movie and
  // the `.inc` file, which carries the base name without a preset.
  EXPECT_NE(std::find(files.begin(), files.end(), dir / "made.inc"), files.end());
}

TEST(SFMOVRegistry, ExtractionOfTheFitsSampleGivesAnSfmovMovie) {
  CScratchDir dir;
  for (const char* sample : {"uint16.fits", "float32.fits"}) {
    auto source = imagerFileFactory()->OpenImagerFile(fileSystem(), std::string(ZVK_TESTDATA_DIR) + "/files/fits/" + sample, 0);
    ASSERT_TRUE(source) << sample;
    IImagerFile::SExtractOptions options;
    // ATS, registered first, scores as high for plain records, so SFMOV is asked for.
    options.preferredFormat = "SFMOV";
    // The base keeps the `.fits` of the sample, and the extension is added behind it:
    // `extracted-uint16.fits` becomes `extracted-uint16.fits.sfmov`.
    const std::string base = dir / (std::string("extracted-") + sample);
    ASSERT_TRUE(IImagerFile::Extract(source.get(), fileSystem(), base, options)) << sample;
    auto movie = imagerFileFactory()->OpenImagerFile(fileSystem(), base + ".sfmov", 0);
    ASSERT_TRUE(movie) << sample;
    EXPECT_STREQ(movie->GetName(), "SFMOV");
    EXPECT_EQ(movie->stream(0)->dataType(), source->stream(0)->dataType()) << sample;
    EXPECT_EQ(movie->stream(0)->numFrames(), source->stream(0)->numFrames()) << sample;
    const std::string frames = Frames(*movie);
    // `Frames` returns an empty string on failure, so two failed reads would compare equal below
    // without this check.
    EXPECT_FALSE(frames.empty()) << sample;
    EXPECT_EQ(frames, Frames(*source)) << sample;
  }
}

}  // namespace
}  // namespace zvk::file::test
