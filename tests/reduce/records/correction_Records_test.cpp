// The correction, correction-configuration and merge-configuration records: table
// management, bodies in every stored form, and refusal of corrupt bodies.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvk/MemFile.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/NucFile.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {
namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
void Put(Bytes& b, size_t at, T v) {
  if (b.size() < at + sizeof(T)) b.resize(at + sizeof(T));
  std::memcpy(b.data() + at, &v, sizeof(T));
}

Bytes SavedBody(IReduceObject& record, uint32_t flags = 0) {
  CMemFile file;
  EXPECT_TRUE(record.Save(&file, flags));
  return Bytes(file.data(), file.data() + file.size());
}

bool LoadBody(IReduceObject& record, Bytes body, uint32_t version) {
  CMemFile file;
  if (!body.empty()) file.Attach(body.data(), body.size(), false);
  const bool ok = record.Load(&file, version, 0);
  file.Detach();
  return ok;
}

// A current-form correction body of w x h with the given table bits; tables neutral.
Bytes CorrectionBody(uint32_t w, uint32_t h, uint8_t bits, uint32_t headerSize = 32, uint32_t version = 0x10001) {
  Bytes b(32, 0);
  Put(b, 0, headerSize);
  Put(b, 4, version);
  Put(b, 8, w);
  Put(b, 12, h);
  b[16] = bits;
  const size_t n = size_t{w} * h;
  if (n > 1u << 20) return b;  // hostile sizes carry no tables
  if (bits & 1)
    for (size_t i = 0; i < n; ++i) Put(b, b.size(), 1.0f);
  if (bits & 2) b.resize(b.size() + 2 * n, 0);
  if (bits & 4) {
    b.resize(b.size() + n, 0);
    for (size_t i = 0; i < n; ++i) Put(b, b.size(), static_cast<uint32_t>(i));
  }
  return b;
}

TEST(CorrectionRecord, RegisteredKindsAndDefaults) {
  EXPECT_EQ(std::string(reduceObjectFactory()->CreateByTypeID(CCorrectionReduceObject::typeID)->GetName()),
            "Correction");
  EXPECT_EQ(std::string(reduceObjectFactory()->CreateByTypeID(CAbateCfgReduceObject::typeID)->GetName()), "AbateCfg");
  CCorrectionCfgReduceObject cfg;
  EXPECT_FALSE(cfg.ShouldPersist(0));
  cfg.applyNUC = cfg.applyBP = cfg.clamp = false;
  cfg.clampMin = 5;
  cfg.clampMax = 7;
  cfg.Default();
  EXPECT_TRUE(cfg.applyNUC && cfg.applyBP && cfg.clamp && cfg.valid);
  EXPECT_EQ(cfg.clampMin, 0.0);
  EXPECT_EQ(cfg.clampMax, 16383.0);
  CMemFile sink;
  EXPECT_FALSE(cfg.Save(&sink, 0));
}

TEST(CorrectionRecord, CreateKeepsOrDiscardsTablesBySize) {
  CCorrectionReduceObject rec;
  rec.Create(0, 480, 0, 7);
  EXPECT_EQ(rec.tables, 0);
  EXPECT_EQ(rec.preset, 0xFF);
  rec.Create(640, 480, 2, 1);
  ASSERT_EQ(rec.gains.size(), 640u * 480);
  rec.gains[17] = 2.5f;
  rec.Create(640, 480, 2, 6);
  EXPECT_EQ(rec.tables, 7);
  EXPECT_EQ(rec.gains[17], 2.5f);
  EXPECT_EQ(rec.offsets[17], 0);
  EXPECT_EQ(rec.badPixelMap[17], 17u);
  rec.Create(320, 240, 2, 1);
  EXPECT_EQ(rec.tables, 1);
  EXPECT_EQ(rec.gains.size(), 320u * 240);
  EXPECT_EQ(rec.gains[17], 1.0f);
  EXPECT_TRUE(rec.offsets.empty() && rec.badPixelMap.empty());
  rec.gains[3] = 9.0f;
  rec.Init(7);
  EXPECT_EQ(rec.gains[3], 1.0f);
  EXPECT_TRUE(rec.offsets.empty());
}

TEST(CorrectionRecord, BodyRoundTripAndOldForm) {
  CCorrectionReduceObject rec;
  rec.Create(4, 3, 1, 7);
  rec.gains[2] = 1.5f;
  rec.offsets[5] = -10;
  rec.badPixelMap[7] = 8;
  rec.badPixelFlags[7] = 1;
  const Bytes body = SavedBody(rec);
  EXPECT_EQ(body.size(), 32u + 12 * (4 + 2 + 1 + 4));
  CCorrectionReduceObject back;
  back.preset = 1;
  ASSERT_TRUE(LoadBody(back, body, 0x10001));
  EXPECT_EQ(back.gains, rec.gains);
  EXPECT_EQ(back.offsets, rec.offsets);
  EXPECT_EQ(back.badPixelMap, rec.badPixelMap);
  EXPECT_EQ(back.badPixelFlags, rec.badPixelFlags);
  EXPECT_EQ(back.tables, 7);

  // Header-less form: width, height, bits, then the tables.
  Bytes old;
  Put(old, 0, uint32_t{2});
  Put(old, 4, uint32_t{1});
  old.push_back(2);
  Put(old, 9, int16_t{-3});
  Put(old, 11, int16_t{4});
  CCorrectionReduceObject fromOld;
  ASSERT_TRUE(LoadBody(fromOld, old, 0x10000));
  EXPECT_EQ(fromOld.tables, 2);
  EXPECT_EQ(fromOld.offsets, (std::vector<int16_t>{-3, 4}));

  auto dup = std::dynamic_pointer_cast<CCorrectionReduceObject>(rec.Duplicate());
  ASSERT_TRUE(dup);
  EXPECT_EQ(dup->gains, rec.gains);
  EXPECT_EQ(dup->badPixelMap, rec.badPixelMap);
  EXPECT_EQ(dup->preset, 1);
}

TEST(CorrectionRecord, CorruptBodiesFail) {
  struct SCase {
    const char* what;
    Bytes body;
    uint32_t version;
  };
  Bytes badMap = CorrectionBody(2, 2, 4);
  Put(badMap, 32 + 4 + 4 * 3, uint32_t{4});  // last map entry names pixel 4 of 4
  Bytes truncated = CorrectionBody(8, 8, 7);
  truncated.resize(truncated.size() - 1);
  Bytes oldHuge;
  Put(oldHuge, 0, uint32_t{0xFFFFFFFF});
  Put(oldHuge, 4, uint32_t{0xFFFFFFFF});
  oldHuge.push_back(7);
  const SCase cases[] = {
      {"empty", {}, 0x10001},
      {"short header", Bytes(31, 0), 0x10001},
      {"header size 28", CorrectionBody(2, 2, 1, 28), 0x10001},
      {"header version 0x20000", CorrectionBody(2, 2, 1, 32, 0x20000), 0x10001},
      {"tables cut short", truncated, 0x10001},
      {"huge size, no tables", CorrectionBody(65535, 65535, 7), 0x10001},
      {"width x height beyond 32 bits", CorrectionBody(0x10000, 0x10000, 1), 0x10001},
      {"map entry past the frame", badMap, 0x10001},
      {"old form truncated", Bytes(5, 0), 0x10000},
      {"old form huge", oldHuge, 0x10000},
  };
  for (const SCase& c : cases) {
    CCorrectionReduceObject rec;
    EXPECT_FALSE(LoadBody(rec, c.body, c.version)) << c.what;
  }
  // A zero size is a valid empty record, not a failure.
  CCorrectionReduceObject empty;
  EXPECT_TRUE(LoadBody(empty, CorrectionBody(0, 480, 7), 0x10001));
  EXPECT_TRUE(empty.gains.empty());
}

TEST(CorrectionRecord, TriplePathsAndNucExchange) {
  std::string g, o, b;
  CCorrectionReduceObject::TriplePaths("/cal/NUC.SCO", g, o, b);
  EXPECT_EQ(g, "/cal/NUC.scg");
  EXPECT_EQ(b, "/cal/NUC.sbp");
  CCorrectionReduceObject::TriplePaths("/cal.d/nuc", g, o, b);
  EXPECT_EQ(o, "/cal.d/nuc.sco");
  CCorrectionReduceObject::TriplePaths("a/nuc.dat", g, o, b);
  EXPECT_EQ(g, "a/nuc.dat.scg");

  CNucFile nuc;
  nuc.Create(3, 2, 4, true, false, true, false);
  nuc.offsets()[1] = 12;
  CCorrectionReduceObject rec;
  rec.CreateFromNucFile(nuc);
  EXPECT_EQ(rec.tables, 2);
  EXPECT_EQ(rec.preset, 4);
  EXPECT_EQ(rec.offsets[1], 12);
  CNucFile out;
  ASSERT_TRUE(rec.WriteToNucFile(out));
  EXPECT_EQ(out.offsets()[1], 12);
  EXPECT_EQ(out.gains(), nullptr);
  CCorrectionReduceObject none;
  EXPECT_FALSE(none.WriteToNucFile(out));
}

TEST(AbateCfgRecord, SavedBodyLayout) {
  CAbateCfgReduceObject cfg;
  const uint8_t order[8] = {3, 1, 0, 2, 4, 5, 6, 7};
  std::memcpy(cfg.presetOrder, order, 8);
  cfg.highThresholds[3] = 12345;
  Bytes body = SavedBody(cfg);
  ASSERT_EQ(body.size(), 288u);
  EXPECT_EQ(body[8], 0);
  EXPECT_EQ(body[10], 8);
  EXPECT_EQ(body[32 + 4], 3);
  uint16_t high = 0;
  std::memcpy(&high, &body[32 + 7], 2);
  EXPECT_EQ(high, 12345);
  EXPECT_EQ(SavedBody(cfg, 0x10)[8], 1);

  CAbateCfgReduceObject back;
  ASSERT_TRUE(LoadBody(back, body, 0x20000));
  EXPECT_EQ(std::memcmp(back.presetOrder, order, 8), 0);
  EXPECT_EQ(back.highThresholds[3], 12345);
}

TEST(AbateCfgRecord, OlderFormsAndRefusals) {
  CAbateCfgReduceObject src;
  Bytes body = SavedBody(src);
  // 160-byte form: four entries; entries 4..7 take their defaults.
  Bytes shortBody(body.begin(), body.begin() + 160);
  Put(shortBody, 0, uint32_t{160});
  Put(shortBody, 4, uint32_t{0x10001});
  shortBody[10] = 4;
  Put(shortBody, 32 + 32 * 1 + 5, uint16_t{77});
  shortBody[32 + 32 * 1 + 4] = 9;  // preset byte above 7: taken as 7
  CAbateCfgReduceObject rec;
  rec.presetOrder[5] = 0;
  ASSERT_TRUE(LoadBody(rec, shortBody, 0x10001));
  EXPECT_EQ(rec.presetOrder[1], 7);
  EXPECT_EQ(rec.lowThresholds[7], 1000);  // entry 7 defaults after entry 1 wrote 77 there
  EXPECT_EQ(rec.presetOrder[5], 5);

  // Stream form: 22 bytes, first four presets only.
  Bytes stream = {1, 1};
  for (int i = 0; i < 4; ++i) {
    Put(stream, stream.size(), uint16_t(100 + i));
    Put(stream, stream.size(), uint16_t(200 + i));
  }
  for (uint8_t p : {3, 2, 1, 12}) stream.push_back(p);
  CAbateCfgReduceObject fromStream;
  fromStream.lowThresholds[6] = 5;
  ASSERT_TRUE(LoadBody(fromStream, stream, 0x10000));
  EXPECT_TRUE(fromStream.enabled);
  EXPECT_EQ(fromStream.highThresholds[2], 202);
  EXPECT_EQ(fromStream.presetOrder[3], 7);
  EXPECT_EQ(fromStream.lowThresholds[6], 5);

  const Bytes refused[] = {Bytes(body.begin(), body.begin() + 287),
                           [&] { Bytes b = body; Put(b, 4, uint32_t{0x30000}); return b; }(),
                           [&] { Bytes b = body; b[10] = 4; return b; }(),
                           [&] { Bytes b = body; Put(b, 32 + 32 * 7, uint32_t{31}); return b; }()};
  for (const Bytes& b : refused) {
    CAbateCfgReduceObject keep;
    keep.lowThresholds[0] = 42;
    EXPECT_FALSE(LoadBody(keep, b, 0x20000));
    EXPECT_EQ(keep.lowThresholds[0], 42);
  }
  CAbateCfgReduceObject truncatedStream;
  EXPECT_FALSE(LoadBody(truncatedStream, Bytes(stream.begin(), stream.begin() + 21), 0x10000));
}

TEST(AbateCfgRecord, SortByKeyThenLongerIntegration) {
  std::vector<SAbateSortHelper> entries = {{0, 20.0f, 1.0}, {1, 10.0f, 2.0}, {2, 10.0f, 5.0}};
  SAbateSortHelper::Sort(entries);
  EXPECT_EQ(entries[0].preset, 2);
  EXPECT_EQ(entries[1].preset, 1);
  EXPECT_EQ(entries[2].preset, 0);
}

}  // namespace
}  // namespace zvk::reduce
