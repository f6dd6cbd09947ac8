// Where the alignment file may be written.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zvk::ir
