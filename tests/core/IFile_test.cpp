/*
 * Checks the stream base class through a disk and a memory test stream. Typed values are written
 * in both byte orders, decoded by a Python script that works only from a text manifest, and read
 * back from the script's own encoding, so a mistake shared by the Put and Get sides cannot cancel
 * itself out. The memory stream logs the size of each transfer and can be told to fall short,
 * which lets the later tests check how data moves as well as what arrives. The fixture list is
 * walked in the same order for writing, for the manifest and for reading, because no offsets are
 * stored anywhere.
 */
#include "zvk/IFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "IFileTestStreams.h"

namespace {

using zvk::IFile;
using zvk::SGuid;
using zvk::test::Bytes;
using zvk::test::CTestDiskStream;
using zvk::test::CTestMemoryStream;
using zvk::test::kTestGuid;
using zvk::test::Letters;

// The text form of a string for one manifest line: "ab" becomes 6162. The script splits lines on
// white space, so an empty string needs a visible word, and "-" is turned back into no bytes
// there.
std::string Hex(const std::string& s) {
  if (s.empty()) return "-";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Taken as unsigned, because a negative char shifted right would index before the digit table.
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// ---- The typed fixture checked by python's struct module -------------------------------

struct SFixtureCase {
  std::string manifest;                  // what the value is, for the independent decoder
  // Both functions run at the stream's current position and must leave it just after the value,
  // where the next case starts.
  std::function<bool(IFile&)> put;       // writes it
  std::function<bool(IFile&)> readBack;  // reads it from python's encoding and compares
};

std::string ValueText(bool v) { return v ? "1" : "0"; }
// Printed unsigned to match the script's "B" code: the char 0xC8 gives 200 whether or not plain
// char is signed.
std::string ValueText(char v) { return std::to_string(static_cast<unsigned char>(v)); }
std::string ValueText(signed char v) { return std::to_string(v); }
// Hexadecimal floating point loses no bits and is what float.fromhex reads; it also keeps the sign
// of -0.0 and gives "inf" for infinity.
std::string ValueText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}
// Every float is exact as a double, so widening it changes nothing the script could notice.
std::string ValueText(float v) { return ValueText(static_cast<double>(v)); }
// Takes the types without an overload of their own, such as short, int and the unsigned ones; the
// exact non-template matches above win for the others.
template <class T>
std::string ValueText(T v) { return std::to_string(v); }

// Comparing bits tells -0.0 from 0.0, which == would treat as equal.
template <class T>
bool SameBits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// All four members of one name X: the out-parameter Get, the value Get and Skip are each
// checked against python's bytes.
template <class T>
SFixtureCase TypedCase(const char* code, T v, bool (IFile::*put)(T), bool (IFile::*get)(T&),
                       T (IFile::*value)(), bool (IFile::*skip)()) {
  // The lambdas capture the value and the member pointers by copy, since they run long after this
  // call has returned.
  SFixtureCase c{std::string(code) + " " + ValueText(v), [=](IFile& f) { return (f.*put)(v); }, {}};
  // Reads the same bytes three times, going back to the starting position between the reads. Skip
  // comes last and is checked to move by exactly sizeof(T), so the next case begins in the right
  // place.
  c.readBack = [=](IFile& f) {
    const int64_t at = f.GetPosition();
    T got{};
    if (!(f.*get)(got) || !SameBits(got, v)) return false;
    f.SetPosition(at);
    if (!SameBits((f.*value)(), v)) return false;
    f.SetPosition(at);
    return (f.*skip)() && f.GetPosition() == at + static_cast<int64_t>(sizeof(T));
  };
  return c;
}
// Get##X names two overloads. Passing it twice works because the parameter types of TypedCase,
// with T given outright, select the out-parameter form first and the value form second.
#define ZVK_TYPED(X, T, code, v) \
  TypedCase<T>(code, v, &IFile::Put##X, &IFile::Get##X, &IFile::Get##X, &IFile::Skip##X)

// Mostly edge values: the ends of the integer ranges, the smallest subnormal and the largest
// float, infinities and a negative zero. The patterns with differing bytes, such as 0x12345678,
// are the ones that reveal a wrong byte order.
std::vector<SFixtureCase> FixtureCases() {
  constexpr float fmax = std::numeric_limits<float>::max();
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<SFixtureCase> cases = {
      ZVK_TYPED(Char, char, "B", 'A'), ZVK_TYPED(Char, char, "B", static_cast<char>(0xC8)),
      ZVK_TYPED(Int8, signed char, "b", -128), ZVK_TYPED(Int8, signed char, "b", 127),
      ZVK_TYPED(BYTE, unsigned char, "B", 0xFE), ZVK_TYPED(UInt8, unsigned char, "B", 0x01),
      ZVK_TYPED(Short, short, "h", -2), ZVK_TYPED(Int16, short, "h", 0x1234),
      ZVK_TYPED(WORD, unsigned short, "H", 0xFFFE), ZVK_TYPED(UInt16, unsigned short, "H", 0xABCD),
      ZVK_TYPED(Int32, int, "i", std::numeric_limits<int>::min()),
      ZVK_TYPED(Int32, int, "i", -123456789), ZVK_TYPED(DWORD, unsigned int, "I", 0x12345678u),
      ZVK_TYPED(UInt32, unsigned int, "I", 0xFFFFFFFEu), ZVK_TYPED(Float, float, "f", 0.1f),
      ZVK_TYPED(Float, float, "f", -0.0f), ZVK_TYPED(Flt32, float, "f", fmax),
      ZVK_TYPED(Flt32, float, "f", 1e-45f), ZVK_TYPED(Flt32, float, "f", static_cast<float>(inf)),
      ZVK_TYPED(Double, double, "d", 0.1), ZVK_TYPED(Double, double, "d", -2.5e300),
      ZVK_TYPED(Flt64, double, "d", 5e-324), ZVK_TYPED(Flt64, double, "d", -inf),
      ZVK_TYPED(Int64, int64_t, "q", std::numeric_limits<int64_t>::min()),
      ZVK_TYPED(Int64, int64_t, "q", -1), ZVK_TYPED(QWORD, uint64_t, "Q", 0x0123456789ABCDEFull),
      ZVK_TYPED(UInt64, uint64_t, "Q", ~0ull), ZVK_TYPED(Bool, bool, "bool", true),
      ZVK_TYPED(Bool, bool, "bool", false), ZVK_TYPED(BOOL, int, "i", 7),
  };
  // The manifest splits the GUID as the script unpacks it, into one 32-bit and two 16-bit numbers
  // that follow the byte order and eight bytes that do not.
  cases.push_back({"guid 00112233 4455 6677 8899aabbccddeeff",
                   [](IFile& f) { return f.PutGUID(kTestGuid); },
                   [](IFile& f) { return f.GetGUID() == kTestGuid; }});
  // Values on both sides of the length changes: 0x7FF takes two bytes and 0x800 three, 0xFFFF
  // three and 0x10000 four. 0xD800 is a surrogate, which Python encodes only with its
  // surrogatepass handler.
  for (char32_t cp : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0xD800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(cp));
    cases.push_back({std::string("utf8 ") + hex, [=](IFile& f) { return f.PutUTF8Character(cp); },
                     [=](IFile& f) { return f.GetUTF8Character() == cp; }});
  }
  // The length goes in front as 32 bits. 300 does not fit in one byte, so its prefix also depends
  // on the byte order: 2C 01 00 00 or 00 00 01 2C.
  for (size_t n : {0, 5, 300}) {
    const std::string text = Letters(n);
    cases.push_back({"lps " + Hex(text), [=](IFile& f) { return f.PutString(text); },
                     [=](IFile& f) { return f.GetString() == text; }});
  }
  // Lengths on both sides of each change of prefix. 254 is the single byte FE; 255 becomes FF and
  // a 16-bit 255; 65534 still fits that form; 65535 becomes FF, FF FF and a 32-bit length.
  for (size_t n : {0, 254, 255, 65534, 65535, 70000}) {
    const std::string text = Letters(n);
    cases.push_back({"arc " + Hex(text), [=](IFile& f) { return f.PutArchiveString(text.c_str()); },
                     [=](IFile& f) { return f.GetArchiveString() == text; }});
  }
  // One text that is cut, one that is padded and one that is all padding: "abcdefgh" at width 4 is
  // stored as "abcd", and "ab" at width 1000 gets 998 zero bytes.
  for (auto [text, width] : {std::pair<const char*, uint32_t>{"abcdefgh", 4}, {"ab", 1000}, {"", 3}}) {
    const std::string t = text;
    cases.push_back({"fixed " + std::to_string(width) + " " + Hex(t),
                     [=](IFile& f) { return f.PutFixedLengthString(t.c_str(), width); },
                     [=](IFile& f) {
                       std::string s;
                       // The string read back keeps its padding, so the expected text has it too.
                       // Limiting the size to the width keeps the unsigned subtraction from
                       // wrapping: for eight letters at width 4 it gives 4 - 4 = 0 zeros.
                       return f.GetFixedLengthString(s, width) &&
                              s == (t.substr(0, width) + std::string(width - std::min<size_t>(t.size(), width), '\0'));
                     }});
  }
  return cases;
}
#undef ZVK_TYPED

// Decodes the fixture with struct (and python's own UTF-8 codec) against the manifest,
// then encodes the same values independently for the reverse direction.
constexpr const char* kStructCheck = R"PY(
import math, struct, sys
manifest, written, out_path = sys.argv[1:4]
data = open(written, 'rb').read()
off, order, out, errors = 0, '<', bytearray(), []
def take(fmt):
    global off
    size = struct.calcsize(order + fmt)
    if off + size > len(data):
        sys.exit('short data at %d' % off)
    values = struct.unpack_from(order + fmt, data, off)
    off += size
    return values
def text(arg):
    return b'' if arg == '-' else bytes.fromhex(arg)
def archive(t):
    n = len(t)
    if n <= 254: return struct.pack(order + 'B', n) + t
    if n <= 65534: return struct.pack(order + 'BH', 255, n) + t
    return struct.pack(order + 'BHI', 255, 65535, n) + t
for line in open(manifest):
    code, *args = line.split()
    if code == 'order':
        order = args[0]
        continue
    if code in ('b', 'B', 'h', 'H', 'i', 'I', 'q', 'Q'):
        want = int(args[0]); ok = take(code)[0] == want; enc = struct.pack(order + code, want)
    elif code in ('f', 'd'):
        want = float.fromhex(args[0]); got = take(code)[0]
        ok = got == want and math.copysign(1, got) == math.copysign(1, want)
        enc = struct.pack(order + code, want)
    elif code == 'bool':
        want = int(args[0]); ok = take('B')[0] == want; enc = bytes([want])
    elif code == 'guid':
        want = (int(args[0], 16), int(args[1], 16), int(args[2], 16), bytes.fromhex(args[3]))
        ok = take('IHH8s') == want; enc = struct.pack(order + 'IHH8s', *want)
    else:
        if code == 'utf8':
            enc = chr(int(args[0], 16)).encode('utf-8', 'surrogatepass')
        elif code == 'lps':
            enc = struct.pack(order + 'I', len(text(args[0]))) + text(args[0])
        elif code == 'arc':
            enc = archive(text(args[0]))
        elif code == 'fixed':
            width = int(args[0]); enc = text(args[1])[:width].ljust(width, b'\0')
        ok = data[off:off + len(enc)] == enc
        off += len(enc)
    out += enc
    if not ok:
        errors.append('%s %s mismatch' % (code, ' '.join(a[:40] for a in args)))
if off != len(data):
    errors.append('%d bytes left over' % (len(data) - off))
open(out_path, 'wb').write(out)
sys.exit('\n'.join(errors) if errors else 0)
)PY";

// Owns a fresh folder and deletes it with its content. Tests must check ok() first, since File()
// on a failed folder would name a path directly under the root.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. On failure
    // path_ stays empty, which is what ok() and the destructor test.
    std::string pattern = ::testing::TempDir() + "zvk_streams_XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char* name) const { return path_ + "/" + name; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Runs in two halves: the streams write and Python decodes, then Python encodes and the streams
// read.
TEST(IFileTyped, FixtureMatchesPythonStructBothWays) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  const auto cases = FixtureCases();
  std::string manifest;
  {
    // The writer lives in an inner scope, so it is destroyed before the script opens the same
    // file.
    CTestDiskStream f(tmp.File("written.bin"), "wb");
    ASSERT_TRUE(f.isOpen());
    // Both byte orders share one file. The "order" line put in front of each pass makes the script
    // switch between < and > at the same point.
    for (bool swapped : {false, true}) {
      f.swapBytes = swapped;
      manifest += swapped ? "order >\n" : "order <\n";
      for (const auto& c : cases) {
        // Stops at the first failure, as everything after it would be at the wrong offset. The
        // message is cut to 60 characters because the longest string alone takes 140000 hex
        // digits.
        ASSERT_TRUE(c.put(f)) << c.manifest.substr(0, 60);
        manifest += c.manifest + "\n";
      }
    }
  }
  // Each temporary stream closes at the end of its statement, so both files are complete before
  // the command runs.
  std::ofstream(tmp.File("manifest.txt")) << manifest;
  std::ofstream(tmp.File("check.py")) << kStructCheck;
  const std::string command = std::string(ZVK_PYTHON3) + " '" + tmp.File("check.py") + "' '" +
                              tmp.File("manifest.txt") + "' '" + tmp.File("written.bin") + "' '" +
                              tmp.File("python.bin") + "'";
  // The script ends with a text when anything differs, which Python prints and turns into a
  // nonzero exit status.
  ASSERT_EQ(std::system(command.c_str()), 0) << "python's decoding disagrees";

  // This file was encoded by the script from the manifest, not copied from the bytes the streams
  // wrote.
  CTestDiskStream f(tmp.File("python.bin"), "rb");
  ASSERT_TRUE(f.isOpen());
  for (bool swapped : {false, true}) {
    f.swapBytes = swapped;
    // A case that reads too much or too little makes the following ones fail as well, so the first
    // failure reported is the one to look at.
    for (const auto& c : cases)
      EXPECT_TRUE(c.readBack(f)) << (swapped ? "swapped " : "") << c.manifest.substr(0, 60);
  }
  EXPECT_EQ(f.GetRemaining(), 0);
}

// ---- Typed values: byte order, short reads, arrays --------------------------------------

TEST(IFileTyped, ByteOrderBoolAndShortReads) {
  // The first value is stored low byte first. Setting swapBytes afterwards affects only what is
  // written from then on: the same number comes out high byte first, and so do the first three
  // GUID fields, while its last eight bytes keep their order.
  CTestMemoryStream f;
  EXPECT_TRUE(f.PutDWORD(0x11223344));
  f.swapBytes = true;
  EXPECT_TRUE(f.PutDWORD(0x11223344));
  EXPECT_TRUE(f.PutGUID(kTestGuid));
  EXPECT_EQ(f.bytes, (Bytes{0x44, 0x33, 0x22, 0x11, 0x11, 0x22, 0x33, 0x44, 0x00, 0x11, 0x22, 0x33, 0x44,
                            0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));

  CTestMemoryStream b(Bytes{2, 1, 0});
  // Starts as true so that the false read from the byte 2 shows the argument really was assigned.
  bool flag = true;
  EXPECT_TRUE(b.GetBool(flag));
  EXPECT_FALSE(flag) << "only a byte of exactly 1 reads as true";
  EXPECT_TRUE(b.GetBool());
  EXPECT_TRUE(b.PutBool(true));
  EXPECT_EQ(b.bytes.back(), 1);

  // A short read reports failure, leaves the argument alone, and the value forms give 0.
  CTestMemoryStream s(Bytes{1, 2, 3});
  // A value the three bytes could not produce by accident, to show that a failed read stores
  // nothing.
  int v = 42;
  EXPECT_FALSE(s.GetInt32(v));
  EXPECT_EQ(v, 42);
  // Each attempt starts again from the same three bytes, whatever the failed read before it
  // consumed.
  s.SeekToBegin();
  EXPECT_EQ(s.GetUInt64(), 0u);
  s.SeekToBegin();
  EXPECT_EQ(s.GetGUID(), SGuid{});
  s.SeekToBegin();
  // GetBool returns whether the read worked, not the flag. Three bytes satisfy three calls, so it
  // is the fourth that makes the chain false.
  EXPECT_FALSE(s.GetBool(flag) && s.GetBool(flag) && s.GetBool(flag) && s.GetBool(flag));
}

TEST(IFileBlocks, ZeroCountsTouchNothing) {
  CTestMemoryStream f;
  EXPECT_TRUE(f.ReadBytes(nullptr, 0));
  EXPECT_TRUE(f.WriteBytes(nullptr, 0));
  EXPECT_TRUE(f.ReadArray(nullptr, 0, 4));
  // A zero in either factor makes an empty request, so the null pointer must not be looked at even
  // with a count of 7.
  EXPECT_TRUE(f.WriteArray(nullptr, 7, 0));
  EXPECT_TRUE(f.WriteZeros(0));
  // The stream logs the size of each transfer it is asked for, so empty logs mean that none was
  // made.
  EXPECT_TRUE(f.readSizes.empty() && f.writeSizes.empty());
}

TEST(IFileBlocks, ArraysSwapPerElementAndRefuseOversizedProducts) {
  const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  CTestMemoryStream f;
  f.swapBytes = true;
  ASSERT_TRUE(f.WriteArray(rgb, 2, 3));
  // The bytes are reversed within each 3-byte element, and the elements keep their order.
  EXPECT_EQ(f.bytes, (Bytes{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(rgb[0], 1) << "the caller's data must not change";
  // One entry of 6 means both swapped elements went out in a single transfer.
  EXPECT_EQ(f.writeSizes, std::vector<uint32_t>{6});

  uint16_t words[3] = {};
  CTestMemoryStream r(Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  r.swapBytes = true;
  ASSERT_TRUE(r.ReadArray(words, 3, 2));
  EXPECT_EQ(words[0], 0x1234);
  EXPECT_EQ(words[2], 0x9ABC);
  r.SeekToBegin();
  EXPECT_FALSE(r.ReadArray(words, 4, 2)) << "short read";

  // count x width beyond 32 bits: refused before any transfer.
  CTestMemoryStream big;
  // 0x80000000 * 2 and 0x10000 * 0x10000 are both exactly 2^32, which wraps to 0 in 32 bits. A
  // product taken in 32 bits would look like an empty request and succeed.
  EXPECT_FALSE(big.WriteArray(rgb, 0x80000000u, 2));
  EXPECT_FALSE(big.ReadArray(words, 0x10000u, 0x10000u));
  EXPECT_TRUE(big.writeSizes.empty() && big.readSizes.empty());
}

// ---- UTF-8 -----------------------------------------------------------------------------

TEST(IFileUtf8, EncodesEveryLengthAndDecodesItBack) {
  // The first and last values of the encoded lengths, including the five and six byte forms that
  // lie beyond Unicode's own limit.
  const struct {
    char32_t c;
    Bytes bytes;
  } table[] = {
      {0x00, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0xC2, 0x80}},
      {0xE9, {0xC3, 0xA9}},
      {0x7FF, {0xDF, 0xBF}},
      {0x800, {0xE0, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
      {0x10000, {0xF0, 0x90, 0x80, 0x80}},
      {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
      {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
      {0x3FFFFFF, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x4000000, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
      {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
  };
  for (const auto& row : table) {
    CTestMemoryStream f;
    ASSERT_TRUE(f.PutUTF8Character(row.c));
    EXPECT_EQ(f.bytes, row.bytes) << std::hex << static_cast<uint32_t>(row.c);
    EXPECT_EQ(f.writeSizes, std::vector<uint32_t>(row.bytes.size(), 1u)) << "one Write per byte";
    f.SeekToBegin();
    // No row holds this value, so the row for 0x00 shows a decoded zero and not a variable left
    // alone.
    char32_t back = 0xFFFFFFFF;
    EXPECT_TRUE(f.GetUTF8Character(back));
    EXPECT_EQ(back, row.c);
  }
  // The six byte form carries 1 bit in its lead byte and 6 in each of five more, 31 in all, and
  // this value needs 32. The refusal has to come before the first byte is written.
  CTestMemoryStream wide;
  EXPECT_FALSE(wide.PutUTF8Character(0x80000000)) << "does not fit the 31-bit form";
  EXPECT_TRUE(wide.bytes.empty());
}

TEST(IFileUtf8, RefusesBadLeadBytesAndTruncation) {
  // 0x80 and 0xBF are continuation bytes, and 0xFE and 0xFF cannot start a sequence. The position
  // shows how far the reader went: a bad lead byte costs one byte and leaves the 0x41, while a
  // sequence that is cut short uses up what there is.
  const struct {
    Bytes bytes;
    int64_t consumed;
  } table[] = {{{0x80, 0x41}, 1}, {{0xBF, 0x41}, 1}, {{0xFE, 0x41}, 1},
               {{0xFF, 0x41}, 1}, {{0xC3}, 1},       {{0xE2, 0x82}, 2}, {{}, 0}};
  for (const auto& row : table) {
    CTestMemoryStream f(row.bytes);
    EXPECT_EQ(f.GetUTF8Character(), 0u);
    EXPECT_EQ(f.position, row.consumed);
  }
  // The low five bits of C1 give 1, moved up by six to 0x40, and BF adds 0x3F, which makes 0x7F in
  // two bytes where one would do.
  CTestMemoryStream overlong(Bytes{0xC1, 0xBF});
  EXPECT_EQ(overlong.GetUTF8Character(), 0x7Fu) << "overlong forms are accepted";
}

// ---- Insert and Remove ------------------------------------------------------------------

Bytes Pattern(size_t n) {
  Bytes b(n);
  uint32_t x = 12345;
  // Keeps the top byte of each step, because the low bits of such a generator repeat after a short
  // cycle and could hide a block moved to the wrong place. The start is fixed, so a shorter
  // pattern is a prefix of a longer one.
  for (auto& v : b) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  return b;
}

TEST(IFileEditing, InsertAndRemoveOverManyBlocks) {
  // The odd sizes leave a partial block to move. From position 0 the tail is three 512 KiB blocks
  // and 13 bytes; in the third row it is eight 1 MiB blocks and 5 bytes.
  const struct {
    size_t size;
    int64_t pos;
    uint64_t n;
  } table[] = {
      {1536 * 1024 + 13, 1000, 100},         // overlapping moves, 512 KiB blocks
      {1536 * 1024 + 13, 7, 700 * 1024},     // a gap wider than one block
      {11 * 1024 * 1024 + 5, 3 << 20, 4097}, // 1 MiB blocks
      {1536 * 1024 + 13, 0, 1},
  };
  for (const auto& row : table) {
    const Bytes original = Pattern(row.size);
    CTestMemoryStream f(original);
    ASSERT_TRUE(f.Insert(row.pos, row.n)) << row.size;
    ASSERT_EQ(f.bytes.size(), row.size + row.n);
    const auto p = static_cast<size_t>(row.pos);
    const auto n = static_cast<size_t>(row.n);
    // Insert only moves the tail and does not clear the gap, so the first p + n bytes still match
    // the original. The minimum keeps the comparison inside the original if a gap reaches past its
    // end.
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + std::min(p + n, row.size), f.bytes.begin()))
        << "head and gap keep their old bytes";
    EXPECT_TRUE(std::equal(original.begin() + p, original.end(), f.bytes.begin() + p + n)) << "moved tail";

    ASSERT_TRUE(f.Remove(row.pos, row.n));
    EXPECT_EQ(f.bytes, original) << "removing the gap restores the stream";
    // The first Remove only took out the gap. This one cuts real data, starting one byte further
    // on, and is checked against the same erase done on a vector.
    ASSERT_TRUE(f.Remove(row.pos + 1, row.n));
    Bytes expected = original;
    expected.erase(expected.begin() + p + 1, expected.begin() + p + 1 + n);
    EXPECT_EQ(f.bytes, expected);
  }
}

TEST(IFileEditing, EdgesOfTheStream) {
  CTestMemoryStream f(Pattern(100));
  EXPECT_TRUE(f.Insert(100, 10));
  EXPECT_TRUE(f.Insert(200, 10));
  EXPECT_EQ(f.bytes.size(), 100u) << "insert at or past the end changes nothing";
  EXPECT_TRUE(f.Remove(150, 10));
  EXPECT_EQ(f.bytes.size(), 100u) << "remove past the end neither grows nor shrinks";
  EXPECT_FALSE(f.Insert(-1, 10));
  EXPECT_FALSE(f.Remove(-1, 10));
  // 60 plus this count wraps to 59 in 64 bits, so the end of the range cannot be found by simply
  // adding the two.
  EXPECT_TRUE(f.Remove(60, ~0ull));
  EXPECT_EQ(f.bytes, Bytes(Pattern(60))) << "a range past the end truncates at pos";
  EXPECT_TRUE(f.Remove(0, 60));
  EXPECT_TRUE(f.bytes.empty());
}

TEST(IFileEditing, FailedTransfersAreReportedAndNeverTruncateUnmovedData) {
  constexpr size_t kSize = 1536 * 1024 + 13;
  // Each row has a single cause of failure, and -1 leaves a budget out of play. 600 KiB and 900
  // KiB lie beyond the first 512 KiB block and inside the second, so those rows fail after one
  // block has already moved.
  const struct {
    const char* what;
    int64_t writeBudget, readBudget;
    bool failSetSize, failSeek;
  } table[] = {
      {"write falls short in the first block", 1000, -1, false, false},
      {"write falls short in a later block", 600 * 1024, -1, false, false},
      {"read falls short in the first block", -1, 1000, false, false},
      {"read falls short in a later block", -1, 900 * 1024, false, false},
      {"seek fails", -1, -1, false, true},
      {"resize fails", -1, -1, true, false},
  };
  for (const auto& row : table) {
    for (bool insert : {true, false}) {
      if (insert && row.failSetSize) continue;  // Insert never resizes
      CTestMemoryStream f(Pattern(kSize));
      f.writeBudget = row.writeBudget;
      f.readBudget = row.readBudget;
      f.failSetSize = row.failSetSize;
      f.failSeek = row.failSeek;
      const bool ok = insert ? f.Insert(1000, 100) : f.Remove(1000, 100);
      EXPECT_FALSE(ok) << (insert ? "Insert: " : "Remove: ") << row.what;
      // Remove may shorten the stream only after the whole tail has moved down. Resizing after a
      // failed move would cut off bytes that exist nowhere else, so the size must still be the
      // full one.
      if (!insert) {
        EXPECT_EQ(f.bytes.size(), kSize) << row.what;
      }
    }
  }
}

}  // namespace
