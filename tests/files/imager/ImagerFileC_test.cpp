// The flat C interface of extraction options and the registry, driven as a C caller would.

#include "zvk/files/ImagerFileC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestImagerFormat.h"
#include "zvk/MemFile.h"

namespace zvk::file {
namespace {

std::vector<std::string> Strings(zvkStringArrayHandle list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < zvkStringArray_size(list); ++i) {
    char* text = zvkStringArray_at(list, i);
    out.emplace_back(text);
    zvkStrFree(text);
  }
  zvkStringArray_Free(list);
  return out;
}

struct SProgressLog {
  std::vector<std::pair<unsigned, unsigned>> calls;
  unsigned stopAt = 0;
};

bool LogProgress(unsigned done, unsigned total, void* userData) {
  auto* log = static_cast<SProgressLog*>(userData);
  log->calls.emplace_back(done, total);
  return done == log->stopAt;
}

TEST(ImagerFileC, ExtractionOptionsReadAndWrite) {
  zvkfileImagerFileExtractOptionsHandle options = zvkfileImagerFileExtractOptions_Alloc();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_preset(options), -1);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_startFrame(options), 0u);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_endFrame(options), 0xFFFFFFFFu);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_decimation(options), 1u);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_preferredFormat(options), nullptr);

  zvkfileImagerFileExtractOptions_setPreset(options, 3);
  zvkfileImagerFileExtractOptions_setStartFrame(options, 5);
  zvkfileImagerFileExtractOptions_setEndFrame(options, 9);
  zvkfileImagerFileExtractOptions_setDecimation(options, 4);
  zvkfileImagerFileExtractOptions_setPreferredFormat(options, "FITS");
  EXPECT_EQ(zvkfileImagerFileExtractOptions_preset(options), 3);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_startFrame(options), 5u);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_endFrame(options), 9u);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_decimation(options), 4u);
  char* name = zvkfileImagerFileExtractOptions_preferredFormat(options);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "FITS");
  zvkStrFree(name);
  zvkfileImagerFileExtractOptions_setPreferredFormat(options, nullptr);
  EXPECT_EQ(zvkfileImagerFileExtractOptions_preferredFormat(options), nullptr);

  zvkfileImagerFileExtractOptions_Abort(options);
  EXPECT_TRUE(options->abort.load());
  zvkfileImagerFileExtractOptions_Free(options);
  zvkfileImagerFileExtractOptions_Free(nullptr);
}

TEST(ImagerFileC, ProgressCallbackStopsTheExtraction) {
  test::CSyntheticSource source(2, 2, std::vector<uint8_t>(6, 0));
  CReduceObjectArray records;
  ASSERT_TRUE(source.GetReduceObjects(records));
  test::CTestRecording target;
  ASSERT_TRUE(target.Create(CMemFile::Create(), records, 0));

  zvkfileImagerFileExtractOptionsHandle options = zvkfileImagerFileExtractOptions_Alloc();
  SProgressLog log;
  log.stopAt = 2;
  zvkfileImagerFileExtractOptions_setProgressCallback(options, &LogProgress, &log);
  {
    // Copies of the delegate share the caller's pair and outlive the options' own.
    auto copy = options->progress;
    zvkfileImagerFileExtractOptions_setProgressCallback(options, nullptr, nullptr);
    EXPECT_FALSE(options->progress);
    options->progress = copy;
  }
  ASSERT_TRUE(IImagerFile::Extract(&source, &target, records, *options));
  EXPECT_TRUE(options->finished);
  EXPECT_EQ(log.calls, (std::vector<std::pair<unsigned, unsigned>>{{1, 6}, {2, 6}}));
  EXPECT_EQ(target.numFrames(), 2u);
  zvkfileImagerFileExtractOptions_Free(options);
}

TEST(ImagerFileC, RegistryLists) {
  std::vector<std::string> formats;
  imagerFileFactory()->GetFormats(formats);
  EXPECT_EQ(Strings(zvkfileImagerFileFactory_formats()), formats);
  std::vector<std::string> writable;
  imagerFileFactory()->GetWritableFormats(writable);
  EXPECT_EQ(Strings(zvkfileImagerFileFactory_writableFormats()), writable);

  const std::vector<std::string> saved = Strings(zvkfileImagerFileFactory_formatPreference());
  zvkfileImagerFileFactory_setPreferAtsFormat(false);
  EXPECT_FALSE(zvkfileImagerFileFactory_preferAtsFormat());
  EXPECT_EQ(Strings(zvkfileImagerFileFactory_formatPreference()),
            (std::vector<std::string>{"TIFF", "SFMOV", "ATS", "SEQ-IDG"}));
  zvkStringArrayHandle list = zvkStringArray_Alloc();
  zvkStringArray_Add(list, "ATS");
  zvkfileImagerFileFactory_setFormatPreference(list);
  zvkStringArray_Free(list);
  EXPECT_TRUE(zvkfileImagerFileFactory_preferAtsFormat());
  zvkfileImagerFileFactory_setFormatPreference(nullptr);
  EXPECT_EQ(Strings(zvkfileImagerFileFactory_formatPreference()), std::vector<std::string>{});
  imagerFileFactory()->SetFormatPreference(saved);
}

}  // namespace
}  // namespace zvk::file
