/*
 * Pins down the frame-information record: four fixed entries (time, frame number, preset, time
 * source) backed by members, followed by a list of free named entries in `extra`. Indexes of the
 * record run over both, so an entry at position n of the list is entry n + 4 of the record. Names
 * match without regard to case, and the fixed names are kept out of the list so that a name has
 * one place only. The record has no saved body; copies are made through Duplicate.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "zvk/Guid.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// An index past the end gives an entry whose `exists` is false and whose texts are all empty, so
// callers can read it without a range check.
TEST(FrameInfoRecord, FixedEntriesOfANewRecord) {
  CFrameInfoReduceObject fi;
  EXPECT_EQ(fi.NumEntries(), 4u);
  EXPECT_EQ(fi.frame, 0);
  EXPECT_EQ(fi.preset, 0);
  EXPECT_FALSE(fi.persist);
  EXPECT_TRUE(fi.valid);
  EXPECT_EQ(fi.GetNameAt(0), "Time");
  EXPECT_EQ(fi.GetUnitAt(0), "IRIG");
  EXPECT_EQ(fi.GetTypeAt(0), "ascii");
  EXPECT_EQ(fi.GetValueAt(1), "0");
  EXPECT_EQ(fi.GetTypeAt(1), "int");
  EXPECT_EQ(fi.GetValueAt(2), "0");
  EXPECT_EQ(fi.GetValueAt(3), "Unknown");
  const auto past = fi.GetAt(4);
  EXPECT_FALSE(past.exists);
  EXPECT_EQ(past.name + past.value + past.unit + past.type, "");

  // The preset is printed as a signed byte, so 255 reads as -1. The frame number is wider than 32
  // bits and keeps all its digits.
  fi.preset = 255;
  fi.frame = 1234567890123;
  EXPECT_EQ(fi.GetValueAt(2), "-1");
  EXPECT_EQ(fi.GetValueAt(1), "1234567890123");
  // No saved body.
  CMemFile file;
  EXPECT_FALSE(fi.Save(&file, 0));
  // Save has to refuse before writing, so a container is not left with a partial body.
  EXPECT_EQ(file.GetSize(), 0);
  uint32_t crc = 0;
  uint64_t size = 0;
  EXPECT_FALSE(fi.CalcCRC(crc, size, 0));
  EXPECT_FALSE(fi.ShouldPersist(0));
  EXPECT_EQ(CGUID::ToString(fi.GetTypeID()), "{881933BF-2488-4D97-A1FE-8D98DA688A3A}");
}

// Each call here could create an entry for an unknown name, so each has to turn the fixed names
// away, in any case. An entry that slipped in would be a second one under a name that the record
// already answers from its members.
TEST(FrameInfoExtra, FixedNamesNeverEnterTheList) {
  CFrameInfoExtra extra;
  extra.Add("Time", "1", "u", "t");
  extra.SetUnit("framenumber", "ms");
  extra.AddPlaceholder("TIMESOURCE", "u", "t");
  extra.SetClass("preset", "c");
  extra["Time"] = 5;
  EXPECT_EQ(extra.nValues(), 0);
}

TEST(FrameInfoExtra, NamesMatchWithoutCaseAndKeepTheirFirstSpellingAndPlace) {
  CFrameInfoExtra extra;
  extra.Add("Counter", "1", "", "int");
  extra.Add("FPATemp", "20.5", "deg C", "float");
  extra.Add("fpatemp", "21", "K", "float");
  // The third Add found the existing entry: value and unit are replaced, while the spelling
  // "FPATemp" and position 1 stay.
  ASSERT_EQ(extra.nValues(), 2);
  EXPECT_EQ(extra.FindValue("FPATEMP"), 1);
  EXPECT_EQ(std::string(extra[1]), "21");
  EXPECT_EQ(extra.GetUnit("FpaTemp"), "K");

  CFrameInfoReduceObject fi;
  fi.extra = extra;
  EXPECT_EQ(fi.GetNameAt(5), "FPATemp");
  EXPECT_EQ(fi.GetIndex("preset"), 2);
  EXPECT_EQ(fi.GetIndex("counter"), 4);
  EXPECT_EQ(fi.GetIndex("absent"), -1);
}

// A placeholder has a unit and a type but an empty value, and setting the value later keeps both.
// SetUnit on an unknown name creates an entry with the other texts empty.
TEST(FrameInfoExtra, PlaceholderUnitAndRemove) {
  CFrameInfoExtra extra;
  extra.AddPlaceholder("IntTime", "ms", "int");
  EXPECT_EQ(extra.GetValue("IntTime"), "");
  extra.SetValue("inttime", "42");
  EXPECT_EQ(extra.GetUnit("IntTime"), "ms");
  EXPECT_EQ(extra.GetType("IntTime"), "int");
  EXPECT_EQ(extra.GetValue("IntTime"), "42");

  extra.SetUnit("Voltage", "V");
  EXPECT_EQ(extra.FindValue("Voltage"), 1);
  EXPECT_EQ(extra.GetValue("Voltage"), "");
  EXPECT_EQ(extra.GetType("Voltage"), "");
  EXPECT_EQ(extra.GetUnit("Voltage"), "V");

  extra.Add("Third", "3", "", "int");
  extra.Remove("voltage");
  extra.Remove("never there");
  // "Third" was at position 2 and moves up to 1 when "Voltage" goes, so stored indexes are not
  // valid after a removal. In the record it becomes 1 + 4 = 5.
  EXPECT_EQ(extra.FindValue("Third"), 1);
  CFrameInfoReduceObject fi;
  fi.extra = extra;
  EXPECT_EQ(fi.GetIndex("Third"), 5);
}

TEST(FrameInfoExtra, ProxiesFormatNumbersAndIndexPastTheEnd) {
  CFrameInfoExtra extra;
  extra["a"] = 2.0;
  extra["b"] = 0.1;
  extra["c"] = -7;
  extra["d"] = 3000000000L;
  EXPECT_EQ(extra.GetValue("a"), "2");
  EXPECT_EQ(extra.GetValue("b"), "0.1");
  EXPECT_EQ(extra.GetValue("c"), "-7");
  EXPECT_EQ(extra.GetValue("d"), "3000000000");
  EXPECT_EQ(extra["b"].setClass("cls"), "cls");
  EXPECT_EQ(extra.GetClass("B"), "cls");

  CFrameInfoExtra three;
  three.Add("x", "1", "", "");
  three.Add("y", "2", "", "");
  three.Add("z", "3", "", "");
  // Index 10 is outside the three entries, so it stands for the empty name and the assignment
  // creates that entry. The second assignment finds it again, which is why the count is 4 and not
  // 5.
  three[10] = std::string("first");
  three[10] = std::string("second");
  ASSERT_EQ(three.nValues(), 4);
  EXPECT_EQ(three.GetValue(""), "second");
  EXPECT_TRUE(three[-1].Exists()) << "an index out of range names the empty name, which now exists";
}

// The casts read like std::stoi and its relatives: leading blanks are skipped, reading stops at
// the first character that does not fit, no digits means invalid_argument and too large a value
// means out_of_range. The try forms turn both exceptions into an empty optional.
TEST(FrameInfoExtra, NumericReadingsThrowAsDocumentedAndTheTryFormsDoNot) {
  CFrameInfoExtra extra;
  extra["prefix"] = std::string("  42abc");
  extra["letters"] = std::string("abc");
  extra["big"] = std::string("3000000000");
  extra["real"] = std::string("2.5e3x");
  extra["huge"] = std::string("1e999");
  EXPECT_EQ(static_cast<int>(extra["prefix"]), 42);
  EXPECT_THROW(static_cast<void>(static_cast<int>(extra["letters"])), std::invalid_argument);
  EXPECT_THROW(static_cast<void>(static_cast<int>(extra["absent"])), std::invalid_argument);
  // 3000000000 is above the int maximum of 2147483647 but fits a 64-bit long.
  EXPECT_THROW(static_cast<void>(static_cast<int>(extra["big"])), std::out_of_range);
  EXPECT_EQ(static_cast<long>(extra["big"]), 3000000000L);
  EXPECT_EQ(static_cast<double>(extra["real"]), 2500.0);

  struct SCase {
    const char* name;
    std::optional<int> asInt;
    std::optional<long> asLong;
    std::optional<double> asDouble;
  } cases[] = {
      {"prefix", 42, 42L, 42.0},
      {"letters", std::nullopt, std::nullopt, std::nullopt},
      {"absent", std::nullopt, std::nullopt, std::nullopt},
      {"big", std::nullopt, 3000000000L, 3e9},
      {"huge", 1, 1L, std::nullopt},
  };
  // "1e999" shows that the target type decides: an integer reading stops at the 'e' and gives 1,
  // while a double reading takes the exponent and overflows.
  for (const SCase& c : cases) {
    EXPECT_EQ(extra[c.name].toInt(), c.asInt) << c.name;
    EXPECT_EQ(extra[c.name].toLong(), c.asLong) << c.name;
    EXPECT_EQ(extra[c.name].toDouble(), c.asDouble) << c.name;
  }
}

TEST(FrameInfoRecord, SetValueOfTheFixedEntriesNeverThrows) {
  CFrameInfoReduceObject fi;
  fi.SetValue("timesource", "irig");
  EXPECT_EQ(fi.GetValueAt(3), "IRIG");
  fi.SetValue("TimeSource", "GPS");
  // An unrecognised source replaces the earlier IRIG with Unknown; the old value is not kept.
  EXPECT_EQ(fi.GetValueAt(3), "Unknown");
  fi.SetValue("FrameNumber", "77");
  EXPECT_EQ(fi.frame, 77);
  fi.SetValue("preset", "3");
  EXPECT_EQ(fi.preset, 3);
  // The fields are day of year, hour, minute and seconds: day 123, 04:05:06.789.
  fi.SetValue("Time", "123:04:05:06.789");
  EXPECT_EQ(fi.time.dayInYear(), 123);
  EXPECT_EQ(fi.time.minute(), 5);
  EXPECT_EQ(fi.GetValue("Time"), fi.GetValueAt(0));
  // Setting fixed names wrote to the members and added nothing to the list.
  EXPECT_EQ(fi.NumEntries(), 4u);

  // Text that does not parse gives the parsers' zero or empty results.
  EXPECT_NO_THROW(fi.SetValue("FrameNumber", "not a number"));
  EXPECT_EQ(fi.frame, 0);
  EXPECT_NO_THROW(fi.SetValue("Preset", "99999"));
  EXPECT_NO_THROW(fi.SetValue("Time", "garbage"));
  EXPECT_FALSE(fi.time.ok());

  // A name that is not fixed goes to the list, and is found there in any case.
  fi.SetValue("Gain", "2");
  EXPECT_EQ(fi.GetValue("gain"), "2");
  const auto absent = fi.Get("Missing");
  EXPECT_FALSE(absent.exists);
  // The result for a missing entry still carries the name that was asked for.
  EXPECT_EQ(absent.name, "Missing");
  const auto present = fi.Get("GAIN");
  EXPECT_TRUE(present.exists);
  EXPECT_EQ(std::string(present), "2");
}

TEST(FrameInfoRecord, DefaultKeepsFrameAndPresetAndDuplicateIsIndependent) {
  CFrameInfoReduceObject fi;
  fi.frame = 12;
  fi.preset = 2;
  fi.stream = 3;
  fi.timeSource = TIME_SOURCE_CAMERA;
  fi.frameFlag = false;
  fi.extra.Add("A", "1", "u", "int");
  fi.extra.SetClass("A", "k");
  fi.extra.Add("B", "2", "v", "float");

  auto copy = std::dynamic_pointer_cast<CFrameInfoReduceObject>(fi.Duplicate());
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->NumEntries(), fi.NumEntries());
  for (uint32_t i = 0; i < fi.NumEntries(); ++i) {
    const auto a = fi.GetAt(i);
    const auto b = copy->GetAt(i);
    // Joining the four texts with a separator compares a whole entry at once and shows all of it
    // when a check fails.
    EXPECT_EQ(a.name + "|" + a.value + "|" + a.unit + "|" + a.type, b.name + "|" + b.value + "|" + b.unit + "|" + b.type);
  }
  EXPECT_EQ(copy->extra.GetClass("A"), "k");
  EXPECT_EQ(copy->stream, 3);
  EXPECT_FALSE(copy->frameFlag);
  EXPECT_FALSE(copy->persist);
  // A change in the copy's list must not reach the original, so the list itself has to be copied.
  copy->extra.SetValue("A", "changed");
  EXPECT_EQ(fi.extra.GetValue("A"), "1");

  // Default empties the list and resets the time source and frame flag, but frame 12 and preset 2
  // stay, so a caller that wants them cleared must do so itself.
  fi.Default();
  EXPECT_EQ(fi.frame, 12);
  EXPECT_EQ(fi.preset, 2);
  EXPECT_EQ(fi.NumEntries(), 4u);
  EXPECT_EQ(fi.timeSource, TIME_SOURCE_UNKNOWN);
  EXPECT_TRUE(fi.frameFlag);
  EXPECT_TRUE(fi.time.ok());
}

}  // namespace
}  // namespace zvk::reduce
