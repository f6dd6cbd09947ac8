// CSV fields as RFC 4180 writes them: quoted only when a separator, a quote or a line end
// would otherwise split the record, quotes inside doubled.

#include "zvk/CsvField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CsvField, QuotesWhatWouldSplitARecordAndDoublesQuotes) {
  struct SCase {
    std::string_view text;
    bool always;
    const char* field;
  };
  const SCase cases[] = {
      {"", false, ""},
      {"", true, "\"\""},
      {"Units = Counts", false, "Units = Counts"},
      {"a:b|c; d\t", false, "a:b|c; d\t"},
      {"a,b", false, "\"a,b\""},
      {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
      {"\"", false, "\"\"\"\""},
      {"two\nlines", false, "\"two\nlines\""},
      {"cr\ronly", false, "\"cr\ronly\""},
      {"crlf\r\n", false, "\"crlf\r\n\""},
      {"plain", true, "\"plain\""},
      {"x\"y", true, "\"x\"\"y\""},
      {"\xC2\xB0" "C, \xE2\x80\x9Cq\xE2\x80\x9D", false, "\"\xC2\xB0" "C, \xE2\x80\x9Cq\xE2\x80\x9D\""},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(zvk::CsvField(c.text, c.always), c.field) << c.text;
    if (!c.always) {
      EXPECT_EQ(zvk::CsvNeedsQuotes(c.text), std::string_view(c.field) != c.text) << c.text;
    }
  }
  // A NUL inside the text is copied like any other byte.
  EXPECT_EQ(zvk::CsvField(std::string_view("a\0,b", 4)), std::string("\"a\0,b\"", 6));
}

}  // namespace
