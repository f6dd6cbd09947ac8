/*
 * Covers an ordered list of named values that are kept as text. Indexing by name or position
 * yields a handle; assigning to it formats the value into the list, and converting it to a number
 * or pointer parses the current text. Because parsing happens on reading, bad or missing text
 * shows up there as an exception and not when it is stored. The tests fix how names match, how
 * handles behave and which text each conversion writes, accepts or rejects.
 */
#include "zvk/PropertyArray.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace zvk {
namespace {

TEST(NameValuePair, HoldsTwoTexts) {
  const SNameValuePair empty;
  EXPECT_TRUE(empty.name.empty() && empty.value.empty());
  SNameValuePair p("unit", "K");
  SNameValuePair q = p;
  // Changing the copy must leave the original at "K" until it is assigned over.
  q.value = "C";
  EXPECT_EQ(p.value, "K");
  p = q;
  EXPECT_EQ(p.name, "unit");
  EXPECT_EQ(p.value, "C");
}

TEST(PropertyArray, NamesMatchAsciiCaseInsensitivelyAndKeepFirstSpelling) {
  CPropertyArray props;
  props.SetValue("quality", "80");
  props.SetValue("Other", "x");
  props.SetValue("Quality", "95");
  EXPECT_EQ(props.nValues(), 2);
  // Setting "Quality" updated the entry added as "quality" in place, so the count stays at 2 and
  // the position at 0.
  EXPECT_EQ(props.FindValue("QUALITY"), 0);
  EXPECT_EQ(props.GetValue("quality"), "95");
  EXPECT_EQ(props[0].value(), "95");
  EXPECT_EQ(props.FindValue("missing"), -1);
  EXPECT_EQ(props.GetValue("missing"), "");

  // Non-ASCII bytes match only byte for byte; the empty name is an ordinary name.
  props.SetValue("Gr\xC3\xB6\xC3\x9F" "e", "1");
  // The upper-case form of the accented letter has different bytes and so does not match, while
  // the next line differs only in ASCII letters and does. The literal is split before the E
  // because a hex escape would take it as another digit.
  EXPECT_EQ(props.FindValue("GR\xC3\x96\xC3\x9F" "E"), -1);
  EXPECT_EQ(props.FindValue("gR\xC3\xB6\xC3\x9F" "E"), 2);
  // Asking through a handle does not add the name, so the entry exists only after the next line.
  EXPECT_FALSE(props[""].exists());
  props.SetValue("", "blank");
  EXPECT_EQ(props.GetValue(""), "blank");
  EXPECT_EQ(props.nValues(), 4);

  props.Clear();
  EXPECT_EQ(props.nValues(), 0);
  EXPECT_FALSE(props["quality"].exists());
}

TEST(PropertyArray, HandlesAddOnlyWhenAssignedAndSeeLaterChanges) {
  CPropertyArray props;
  // The handle can be made before the entry exists. It keeps working once the entry is added,
  // whichever way the value is set.
  auto handle = props["BackgroundColor"];
  EXPECT_FALSE(handle.exists());
  EXPECT_EQ(props.nValues(), 0);
  handle = 0x102030;
  EXPECT_TRUE(handle.exists());
  EXPECT_EQ(static_cast<int>(handle), 0x102030);
  // Sets the value past the handle and in another case. A handle that cached its number would
  // still give 0x102030.
  props.SetValue("backgroundcolor", "7");
  EXPECT_EQ(static_cast<int>(handle), 7);

  props["a"] = std::string("1");
  props["b"] = props["a"];  // copies the value, does not rebind the handle
  EXPECT_EQ(props.GetValue("b"), "1");
  (props["c"] = 5) = std::string("chained");
  // Assignment returns the handle, so a second one can follow. An entry has no fixed type: text
  // simply replaces the 5.
  EXPECT_EQ(props.GetValue("c"), "chained");

  // An index outside the list gives a handle with the empty name.
  EXPECT_FALSE(props[99].exists());
  EXPECT_FALSE(props[-1].exists());
  props.SetValue("", "e");
  // The list has only five entries, yet index 99 now exists, because its handle carries the empty
  // name that was just added.
  EXPECT_TRUE(props[99].exists());
  EXPECT_EQ(props[99].value(), "e");
}

TEST(PropertyArray, TypedAssignmentFormats) {
  CPropertyArray props;
  props["i"] = -12;
  // Too large for 32 bits, so it shows that the value is not cut to int on the way. This relies on
  // a 64-bit long.
  props["l"] = 9000000000L;
  props["d"] = 90.0;
  props["f"] = 0.1;
  int local = 0;
  props["p"] = static_cast<void*>(&local);
  props["z"] = static_cast<void*>(nullptr);
  EXPECT_EQ(props.GetValue("i"), "-12");
  EXPECT_EQ(props.GetValue("l"), "9000000000");
  // Doubles are written in a short form, without trailing zeros or the extra digits of the binary
  // value of 0.1.
  EXPECT_EQ(props.GetValue("d"), "90");
  EXPECT_EQ(props.GetValue("f"), "0.1");
  EXPECT_EQ(props.GetValue("z"), "0");
  const std::string address = props.GetValue("p");
  // Addresses are upper-case hexadecimal with no prefix and no leading zeros; a null pointer is
  // the single digit 0.
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
  EXPECT_NE(address[0], '0');
  EXPECT_EQ(static_cast<void*>(props["p"]), static_cast<void*>(&local));
}

TEST(PropertyArray, IntReadsFollowStoi) {
  CPropertyArray props;
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // is no decimal digit. "3.9" therefore gives 3, and "0x1A" gives 0 because it stops at the x.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"12abc", 12}, {"3.9", 3},  {"  42", 42}, {"\t-7", -7},       {"+8", 8},
      {"0x1A", 0},   {"007", 7},  {"-0", 0},    {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    props["v"] = std::string(c.text);
    EXPECT_EQ(static_cast<int>(props["v"]), c.expected) << c.text;
  }
  // None of these has a digit where the number must start, so there is nothing to return.
  for (const char* text : {"abc", "", " ", "-", "+-1", "- 1", ".5"}) {
    props["v"] = std::string(text);
    EXPECT_THROW(static_cast<void>(static_cast<int>(props["v"])), std::invalid_argument) << text;
  }
  // A missing entry reads as empty text, so it throws and does not quietly give 0.
  EXPECT_THROW(static_cast<void>(static_cast<int>(props["missing"])), std::invalid_argument);
  // 2147483648 and -2147483649 lie one step outside the range of int. They must throw, not wrap or
  // clamp.
  for (const char* text : {"3000000000", "2147483648", "-2147483649", "99999999999999999999999"}) {
    props["v"] = std::string(text);
    EXPECT_THROW(static_cast<void>(static_cast<int>(props["v"])), std::out_of_range) << text;
  }
}

TEST(PropertyArray, LongAndAddressReads) {
  CPropertyArray props;
  props["v"] = std::string("3000000000");
  EXPECT_EQ(static_cast<long>(props["v"]), 3000000000L);
  props["v"] = std::string("-9223372036854775808");
  EXPECT_EQ(static_cast<long>(props["v"]), std::numeric_limits<long>::min());
  props["v"] = std::string("9223372036854775808");
  EXPECT_THROW(static_cast<void>(static_cast<long>(props["v"])), std::out_of_range);

  // Addresses are read as hexadecimal with an optional 0x prefix. In "0xg" no digit follows the
  // prefix, so only the leading 0 counts. A minus sign wraps around, which turns "-1" into the
  // largest address.
  struct Case {
    const char* text;
    uintptr_t expected;
  } cases[] = {
      {"ff", 255}, {"0x1A", 26}, {"0X1a", 26}, {" FFz", 255}, {"0xg", 0}, {"0x", 0}, {"0", 0},
      {"-1", std::numeric_limits<uintptr_t>::max()}, {"ffffffffffffffff", std::numeric_limits<uintptr_t>::max()},
  };
  for (const auto& c : cases) {
    props["p"] = std::string(c.text);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(static_cast<void*>(props["p"])), c.expected) << c.text;
  }
  for (const char* text : {"", "xyz", "x1", "-"}) {
    props["p"] = std::string(text);
    EXPECT_THROW(static_cast<void>(static_cast<void*>(props["p"])), std::invalid_argument) << text;
  }
  // A 1 with 16 zeros is 2 to the power of 64, one more than a 64-bit address can hold.
  props["p"] = std::string("10000000000000000");
  EXPECT_THROW(static_cast<void>(static_cast<void*>(props["p"])), std::out_of_range);
}

TEST(PropertyArray, DoubleReadsRoundTripAndIgnoreTheLocale) {
  CPropertyArray props;
  // Includes numbers that need many digits, two subnormal ones and the largest finite double. The
  // comparison is exact, so the text must keep every bit.
  const double values[] = {90.0, 0.1, -1.0 / 3.0, 1e-310, 5e-324, 1.7976931348623157e308, 123456789.125};
  for (double v : values) {
    props["d"] = v;
    EXPECT_EQ(static_cast<double>(props["d"]), v) << props.GetValue("d");
  }
  // A number too small for a double reads as 0, whereas one too large, tested at the end, throws.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"  2.5x", 2.5}, {"+.5", 0.5}, {"-1e3", -1000.0}, {"7", 7.0}, {"1e-400", 0.0},
  };
  for (const auto& c : cases) {
    props["d"] = std::string(c.text);
    EXPECT_EQ(static_cast<double>(props["d"]), c.expected) << c.text;
  }
  props["d"] = std::string("-inf");
  EXPECT_EQ(static_cast<double>(props["d"]), -std::numeric_limits<double>::infinity());
  props["d"] = std::string("nan");
  // NaN is not equal even to itself, so a plain comparison would fail.
  EXPECT_TRUE(std::isnan(static_cast<double>(props["d"])));
  for (const char* text : {"", "abc", ".", "+-1", "--1", "e5"}) {
    props["d"] = std::string(text);
    EXPECT_THROW(static_cast<void>(static_cast<double>(props["d"])), std::invalid_argument) << text;
  }
  props["d"] = std::string("1e400");
  EXPECT_THROW(static_cast<void>(static_cast<double>(props["d"])), std::out_of_range);
}

TEST(PropertyArray, DecimalCommaLocaleChangesNothing) {
  // The application runs under the user's locale; a decimal comma must not cut "0.5".
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
    // A null result means the locale is not installed and the current one is unchanged. Several
    // names are tried because systems differ in which they have and how they spell them.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = name;
      break;
    }
  }
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  CPropertyArray props;
  props["d"] = 0.5;
  const std::string text = props.GetValue("d");
  const double back = props["d"];
  // The locale belongs to the whole process, so it is restored before the checks and cannot affect
  // their output or later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "0.5") << found;
  EXPECT_EQ(back, 0.5) << found;
}

TEST(PropertyArray, CopiesAreDeep) {
  CPropertyArray a;
  a["x"] = 1;
  CPropertyArray b(a);
  b["x"] = 2;
  b["y"] = 3;
  EXPECT_EQ(a.GetValue("x"), "1");
  EXPECT_EQ(a.nValues(), 1);
  // Assignment replaces the old content, so a now holds both entries of b. Clearing b afterwards
  // shows that the two share no storage.
  a = b;
  b.Clear();
  EXPECT_EQ(a.nValues(), 2);
  EXPECT_EQ(a.GetValue("y"), "3");
}

}  // namespace
}  // namespace zvk
