// Corrupt bodies of every stored form of the three kinds: each must fail with false and,
// for the block forms, leave the record as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zvk/MemFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

using Bytes = std::vector<uint8_t>;

// Saves a default-constructed record and returns its bytes, the valid starting body that the cases
// then damage. The check on Save is an EXPECT because a gtest ASSERT cannot be used in a function
// that returns a value.
template <class T>
Bytes Saved() {
  T record;
  CMemFile file;
  EXPECT_TRUE(record.Save(&file, 0));
  return Bytes(file.data(), file.data() + file.size());
}

// Overwrites four bytes in the machine's own byte order. The body is taken by value, so one saved
// body can serve many cases; offset + 4 must not go past its end.
Bytes Patched(Bytes body, size_t offset, uint32_t value) {
  std::memcpy(body.data() + offset, &value, sizeof(value));
  return body;
}

// Keeps the first `size` bytes. A size above the current one would pad with zeros instead of
// cutting.
Bytes Cut(Bytes body, size_t size) {
  body.resize(size);
  return body;
}

// The oldest source-information form up to its camera text, whose length is `count`.
Bytes TypedSourceInfoHead(uint32_t count, size_t textBytes) {
  CMemFile f;
  f.PutInt32(16);
  f.PutUInt32(count);
  const std::string text(textBytes, 'x');
  f.WriteString(text);
  return Bytes(f.data(), f.data() + f.size());
}

// Builds the 1536-byte form from the start of a current body, then rewrites the two leading
// fields: `size` at offset 0 and version 0x10001 at offset 4. Passing 1536 gives a size field that
// agrees with the body, while 2048 or 0 makes that field the thing to refuse.
Bytes ShortSourceInfo(uint32_t size) {
  Bytes body = Cut(Saved<CSourceInfoReduceObject>(), 1536);
  body = Patched(body, 0, size);
  return Patched(body, 4, 0x10001);
}

// `version` is the one handed to Load from outside. It picks the stored form and is separate from
// the version field inside a block body.
struct SCase {
  const char* what;
  const char* kind;
  Bytes body;
  uint32_t version;
};

// Any name other than the first two gives a frame-information record, so the kind strings in the
// case table must match exactly.
std::unique_ptr<IReduceObject> Make(const std::string& kind) {
  if (kind == "SourceInfo") return std::make_unique<CSourceInfoReduceObject>();
  if (kind == "ObjectParameters") return std::make_unique<CObjectParametersReduceObject>();
  return std::make_unique<CFrameInfoReduceObject>();
}

TEST(RecordKindsCorrupt, EveryBadBodyIsRefused) {
  const Bytes si = Saved<CSourceInfoReduceObject>();
  const Bytes op = Saved<CObjectParametersReduceObject>();
  Bytes manyPresets = si;
  // Only the count byte at offset 464 changes. Size and version fields stay as saved, so the
  // refusal has to come from the count.
  manyPresets[464] = 200;
  const std::vector<SCase> cases = {
      {"empty", "SourceInfo", {}, 0x20000},
      {"truncated by one byte", "SourceInfo", Cut(si, 2047), 0x20000},
      {"half a body", "SourceInfo", Cut(si, 1024), 0x20000},
      {"size field zero", "SourceInfo", Patched(si, 0, 0), 0x20000},
      {"size field huge", "SourceInfo", Patched(si, 0, 0xFFFFFFFF), 0x20000},
      {"version field huge", "SourceInfo", Patched(si, 4, 0xFFFFFFFF), 0x20000},
      {"preset count beyond the slots", "SourceInfo", manyPresets, 0x20000},
      {"short form truncated", "SourceInfo", Cut(ShortSourceInfo(1536), 1535), 0x10001},
      {"short form with the long size", "SourceInfo", ShortSourceInfo(2048), 0x10001},
      {"short form size zero", "SourceInfo", ShortSourceInfo(0), 0x10001},
      {"typed form empty", "SourceInfo", {}, 1},
      {"typed text count huge", "SourceInfo", TypedSourceInfoHead(0xFFFFFFFF, 8), 1},
      {"typed text count past the end", "SourceInfo", TypedSourceInfoHead(100, 99), 1},
      {"typed form cut after the text", "SourceInfo", TypedSourceInfoHead(4, 4), 0},
      {"empty", "ObjectParameters", {}, 0x10001},
      {"truncated", "ObjectParameters", Cut(op, 95), 0x10001},
      {"size field zero", "ObjectParameters", Patched(op, 0, 0), 0x10001},
      {"size field huge", "ObjectParameters", Patched(op, 0, 0xFFFFFFFF), 0x10001},
      {"version field huge", "ObjectParameters", Patched(op, 4, 0xFFFFFFFF), 0x10001},
      {"typed form truncated", "ObjectParameters", Cut(op, 40), 0x10000},
      {"any body", "FrameInfo", si, 0x10000},
  };
  for (const SCase& c : cases) {
    // Names the running case in every failure message, since all cases share the same assertions.
    SCOPED_TRACE(std::string(c.kind) + ": " + c.what);
    auto record = Make(c.kind);
    auto pristine = Make(c.kind);
    CMemFile file;
    file.Write(c.body.data(), static_cast<uint32_t>(c.body.size()));
    // Writing leaves the position at the end, so without the rewind Load would find nothing to
    // read and every case would fail for the wrong reason.
    file.SeekToBegin();
    EXPECT_FALSE(record->Load(&file, c.version, 0));
    // Block forms change nothing on failure; the record saves as a fresh one does.
    if (c.version > 0x10000 && std::string(c.kind) != "FrameInfo") {
      // Versions 0, 1 and 0x10000 are typed forms, which are read value by value and may keep what
      // came before the failure, so they are not compared. Frame information has no saved body and
      // would fail the save assertions.
      CMemFile a;
      CMemFile b;
      ASSERT_TRUE(record->Save(&a, 0));
      ASSERT_TRUE(pristine->Save(&b, 0));
      // Equal sizes are required first, so that memcmp stays inside both buffers.
      ASSERT_EQ(a.size(), b.size());
      EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
    }
  }
}

// The three versions lead to different stored forms, so the null check has to hold whichever form
// is asked for.
TEST(RecordKindsCorrupt, NullStreamsAreRefused) {
  CSourceInfoReduceObject si;
  CObjectParametersReduceObject op;
  for (uint32_t version : {0u, 0x10001u, 0x20000u}) {
    EXPECT_FALSE(si.Load(nullptr, version, 0));
    EXPECT_FALSE(op.Load(nullptr, version, 0));
  }
  EXPECT_FALSE(si.Save(nullptr, 0));
  EXPECT_FALSE(op.Save(nullptr, 0));
}

}  // namespace
}  // namespace zvk::reduce
