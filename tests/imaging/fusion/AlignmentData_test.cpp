// The alignment file: its JSON text and where it may be written.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>
#include <string>

#include "zvk/imaging/FusionRenderer.h"

namespace zvk::ir {
namespace {

TEST(AlignmentData, FilePathStaysBesideWhatTheUserOpened) {
  struct SCase {
    const char* recording;
    const char* package;
    const char* expected;
  };
  const SCase cases[] = {
      {"/data/run/rec.seq", "", "/data/run/rec-align.json"},
      {"/data/run/rec.tar.gz", "", "/data/run/rec.tar-align.json"},
      {"/data/run/../rec.seq", "", "/data/rec-align.json"},
      {"/rec.seq", "", "/rec-align.json"},
      // Inside a package the entry name is someone else's text: only the package counts.
      {"../../etc/cron.d/job", "/data/pkg/study.qzr", "/data/pkg/study-align.json"},
      {"/etc/passwd", "/data/pkg/study.qzr", "/data/pkg/study-align.json"},
      {"rec.seq", "/data/pkg/study.qzr", "/data/pkg/study-align.json"},
      // No folder to stand in, or no name to take.
      {"relative/rec.seq", "", ""},
      {"rec.seq", "", ""},
      {"/data/run/..", "", ""},
      {"/data/run/", "", ""},
      {"", "", ""},
      {"/data/x.seq", "pkg/study.qzr", ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.recording) + " | " + c.package);
    EXPECT_EQ(AlignmentFilePath(c.recording, c.package), c.expected);
  }
}

TEST(AlignmentData, SaveWritesEveryFieldAndFailsCleanly) {
  AlignmentData a;
  a.pointCount = 4;
  a.infraredPoints[1] = {10.5, 0.1};
  a.visiblePoints[3] = {-2, 1e-7};
  a.transform[2] = 0.1;
  a.transform[6] = std::numeric_limits<double>::quiet_NaN();
  a.infraredWindow = SRect(1, 2, 30, 40);
  a.visibleWindow = SRect(-5, 0, 7, 9);
  const auto dir = std::filesystem::temp_directory_path() / "zvk_alignment_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "rec-align.json").string();
  ASSERT_TRUE(a.save(path));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "{\n"
            "  \"pointCount\": 4,\n"
            "  \"infraredPoints\": [[0, 0], [10.5, 0.1], [0, 0], [0, 0]],\n"
            "  \"visiblePoints\": [[0, 0], [0, 0], [0, 0], [-2, 1e-07]],\n"
            "  \"transform\": [1, 0, 0.1, 0, 1, 0, 0, 0, 1],\n"
            "  \"infraredWindow\": [1, 2, 30, 40],\n"
            "  \"visibleWindow\": [-5, 0, 7, 9]\n"
            "}\n");
  EXPECT_FALSE(a.save((dir / "missing" / "x.json").string()));
  EXPECT_FALSE(a.save(dir.string()));  // a folder, not a file
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zvk::ir
