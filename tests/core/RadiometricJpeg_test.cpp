/*
 * Checks that a payload carried in a JPEG's APP1 segments survives writing and reading, and that
 * damaged segments are turned down. Payloads go in by two routes, SaveJPEG while encoding and
 * EmbedRadiometricJpeg into finished bytes, and come out by two, the ExtractRadiometricJpeg
 * scanner and LoadJPEG; the layout tests run both writers against both readers. Many inputs start
 * from one 32 x 24 picture into which the helpers splice hand-built segments. Streams carry a
 * position, so a stream that has to be read again in full is rewound first.
 */
#include "zvk/RadiometricJpeg.h"

#include "ImageTestSupport.h"
#include "JpegTestSupport.h"
#include "zvk/File.h"
#include "zvk/Jpeg.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::PieceBody;
using test::Segment;
using test::SSegment;

// A small plain JPEG: start of image, JFIF APP0, tables, frame, scan.
const std::vector<uint8_t>& PlainJpeg() {
  // Built once and shared: callers get a reference to the same vector each time, which is what
  // lets EmbedFailures form a range from begin() of one call and begin() plus an offset of
  // another.
  static const std::vector<uint8_t> bytes = [] {
    TypedImage image = test::SmoothImage(32, 24);
    return test::EncodedJpeg(image.view());
  }();
  return bytes;
}

// Encodes the same picture as PlainJpeg, with the payload handed to SaveJPEG. A failed save is
// recorded by EXPECT_TRUE but does not stop the test; whatever was written is still returned.
std::vector<uint8_t> ViaCodec(const std::vector<uint8_t>& payload) {
  TypedImage image = test::SmoothImage(32, 24);
  auto source = test::MemFileOf(payload);
  CMemFile out;
  EXPECT_TRUE(SaveJPEG(image.view(), &out, source.get(), {}));
  return test::BytesOf(out);
}

// Passing an earlier result as `jpeg` embeds a second time, which is how replacement is tested. An
// empty payload is allowed and asks for the old pieces to be removed.
std::vector<uint8_t> ViaEmbed(const std::vector<uint8_t>& payload, const std::vector<uint8_t>& jpeg = PlainJpeg()) {
  auto source = test::MemFileOf(payload);
  auto in = test::MemFileOf(jpeg);
  CMemFile out;
  EXPECT_TRUE(EmbedRadiometricJpeg(source.get(), in.get(), &out));
  return test::BytesOf(out);
}

// Selects by signature and not by marker alone, because Exif data uses 0xE1 too. The size test
// comes first so that memcmp stays inside short bodies, and the five bytes compared include the
// literal's closing NUL. Version and index bytes are not looked at.
std::vector<SSegment> RadiometricSegments(const std::vector<uint8_t>& jpeg) {
  std::vector<SSegment> found;
  for (const SSegment& s : test::HeaderSegments(jpeg))
    if (s.code == 0xE1 && s.body.size() >= 5 && std::memcmp(s.body.data(), "VYRA", 5) == 0) found.push_back(s);
  return found;
}

// The payload through each reader: the scanner and the codec.
struct SExtracted {
  // Each flag holds a reader's return value. The byte vectors are filled whatever that value was,
  // so a test can also see what a refused file left in the output.
  bool scanned = false;
  std::vector<uint8_t> byScan;
  bool decoded = false;
  std::vector<uint8_t> byCodec;
};
SExtracted Extract(const std::vector<uint8_t>& jpeg) {
  SExtracted e;
  auto in = test::MemFileOf(jpeg);
  CMemFile out;
  e.scanned = ExtractRadiometricJpeg(in.get(), &out);
  e.byScan = test::BytesOf(out);
  // Both readers share one stream, and the scan has moved its position; the codec has to start at
  // the first byte again.
  in->SeekToBegin();
  TypedImage image;
  CMemFile payload;
  e.decoded = LoadJPEG(in.get(), image, &payload);
  e.byCodec = test::BytesOf(payload);
  return e;
}

// The result is used after the local file is gone, so callers rely on the returned string not
// living inside that file.
const char* TypeOf(const std::vector<uint8_t>& bytes) {
  auto file = test::MemFileOf(bytes);
  return RadiometricJpegType(file.get());
}

bool IsRadiometric(const std::vector<uint8_t>& bytes) {
  auto file = test::MemFileOf(bytes);
  return IsRadiometricJpeg(file.get());
}

// `segments` placed right after the JFIF header of the plain picture.
std::vector<uint8_t> WithSegments(const std::vector<std::vector<uint8_t>>& segments) {
  // Each entry is a complete run of raw bytes, marker included. Nothing is checked here, so a test
  // can pass a malformed segment such as {0xFF, 0xE2, 0x00, 0x01}.
  std::vector<uint8_t> joined;
  for (const auto& s : segments) joined.insert(joined.end(), s.begin(), s.end());
  return test::Spliced(PlainJpeg(), test::OffsetAfter(PlainJpeg(), 0xE0), joined);
}

TEST(RadiometricJpeg, PiecesFollowTheLayout) {
  // The sizes sit on both sides of the piece limit of 65524 bytes: 65525 spills one byte into a
  // second piece, 131048 is exactly two full pieces, and 131049 needs a third.
  struct SCase {
    size_t size;
    std::vector<size_t> pieces;
  } cases[] = {{1, {1}},
               {3865, {3865}},
               {65524, {65524}},
               {65525, {65524, 1}},
               {131048, {65524, 65524}},
               {131049, {65524, 65524, 1}}};
  for (const SCase& c : cases) {
    // Seeding with the size gives each case its own payload and the same one on every run.
    const std::vector<uint8_t> payload = test::RandomBytes(c.size, uint32_t(c.size));
    for (bool codec : {true, false}) {
      SCOPED_TRACE(std::to_string(c.size) + (codec ? " codec" : " embed"));
      const std::vector<uint8_t> jpeg = codec ? ViaCodec(payload) : ViaEmbed(payload);
      const std::vector<SSegment> all = test::HeaderSegments(jpeg);
      ASSERT_GE(all.size(), 2u);
      EXPECT_EQ(all[0].code, 0xE0);  // the pieces follow the JFIF header
      const std::vector<SSegment> found = RadiometricSegments(jpeg);
      ASSERT_EQ(found.size(), c.pieces.size());
      // The first piece is the second segment of the whole header, so nothing stands between it
      // and the JFIF header.
      EXPECT_EQ(found[0].offset, all[1].offset);
      std::vector<uint8_t> joined;
      for (size_t i = 0; i < found.size(); ++i) {
        // The length field counts its own 2 bytes, the 8-byte header and the piece, but not the
        // marker. A full piece gives 65524 + 10 = 65534, a one-byte piece 11.
        EXPECT_EQ(found[i].length, c.pieces[i] + 10);
        // After the five signature bytes come the version, this piece's index and the index of the
        // last piece. Three pieces therefore carry 0, 1 and 2, each beside a constant 2.
        EXPECT_EQ(found[i].body[5], 1);
        EXPECT_EQ(found[i].body[6], i);
        EXPECT_EQ(found[i].body[7], c.pieces.size() - 1);
        joined.insert(joined.end(), found[i].body.begin() + 8, found[i].body.end());
      }
      EXPECT_EQ(joined, payload);
      const SExtracted e = Extract(jpeg);
      EXPECT_TRUE(e.scanned);
      EXPECT_EQ(e.byScan, payload);
      EXPECT_TRUE(e.decoded);
      EXPECT_EQ(e.byCodec, payload);
      EXPECT_TRUE(IsRadiometric(jpeg));
      // The payload is found but starts with none of the signatures listed in PayloadKinds, so its
      // kind is reported as unknown.
      EXPECT_STREQ(TypeOf(jpeg), "jpeg+unk");
    }
  }
}

TEST(RadiometricJpeg, IndicesWrapBeyond256Pieces) {
  // 256 full pieces and 5 bytes over make 257 pieces, one more than a one-byte index can number.
  const std::vector<uint8_t> payload = test::RandomBytes(256 * size_t(65524) + 5, 11);
  for (bool codec : {true, false}) {
    SCOPED_TRACE(codec ? "codec" : "embed");
    const std::vector<uint8_t> jpeg = codec ? ViaCodec(payload) : ViaEmbed(payload);
    const std::vector<SSegment> found = RadiometricSegments(jpeg);
    ASSERT_EQ(found.size(), 257u);
    EXPECT_EQ(found[255].body[6], 255);
    EXPECT_EQ(found[256].body[6], 0);
    EXPECT_EQ(found[0].body[7], 0);  // 256 = 257 - 1 modulo 256
    EXPECT_EQ(found[256].length, 15u);
    // The first piece now carries index 0 and last index 0, exactly like the only piece of a small
    // payload. Readers must therefore go on to the following segments and count modulo 256 instead
    // of stopping at the first match.
    const SExtracted e = Extract(jpeg);
    EXPECT_TRUE(e.scanned && e.byScan == payload);
    EXPECT_TRUE(e.decoded && e.byCodec == payload);
  }
}

// PIL lists the APP1 segments, decodes the picture and joins the pieces; the joined bytes
// are compared with the payload file.
TEST(RadiometricJpeg, OutsideToolsSeeTheSegmentsAndThePicture) {
  // For each piece the script prints version.index.last:size, where size leaves out the 8 header
  // bytes. The final word tells whether the joined pieces equal the file named by the second
  // argument.
  static const char* kScript = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
apps = [data for name, data in im.applist if name == 'APP1' and data[:5] == b'VYRA\0']
heads = ' '.join('%d.%d.%d:%d' % (d[5], d[6], d[7], len(d) - 8) for d in apps)
same = b''.join(d[8:] for d in apps) == open(sys.argv[2], 'rb').read()
print(im.format, im.mode, im.size[0], im.size[1], heads, same)
)";
  test::CTempDir dir;
  const std::vector<uint8_t> payload = test::RandomBytes(150000, 5);
  const std::string payloadPath = dir.file("payload.bin");
  ASSERT_TRUE(test::WriteFileBytes(payloadPath, payload));
  for (bool codec : {true, false}) {
    SCOPED_TRACE(codec ? "codec" : "embed");
    const std::string path = dir.file(codec ? "codec.jpg" : "embed.jpg");
    ASSERT_TRUE(test::WriteFileBytes(path, codec ? ViaCodec(payload) : ViaEmbed(payload)));
    const test::SCommandResult pil = test::RunPython(kScript, {path, payloadPath});
    // 150000 bytes split into 65524 + 65524 + 18952, so the indices run 0 to 2 and the last index
    // is 2 throughout.
    EXPECT_EQ(pil.output, "JPEG RGB 32 24 1.0.2:65524 1.1.2:65524 1.2.2:18952 True\n");
    const test::SCommandResult id = test::Run(std::string(test::kIdentify) + " -format '%m %w %h' " + test::Quote(path));
    EXPECT_EQ(id.output, "JPEG 32 24");
    // With -s3 exiftool prints the bare value and a newline, while the identify format above ends
    // without one; hence the different expected endings.
    const test::SCommandResult exif = test::Run("/usr/bin/exiftool -q -q -ImageSize -s3 " + test::Quote(path));
    EXPECT_EQ(exif.output, "32x24\n");
  }
}

TEST(RadiometricJpeg, FixtureMadeByHandIsRead) {
  const std::vector<uint8_t> jpeg = test::ReadFileBytes(std::string(ZVK_TESTDATA_DIR) + "/core/jpeg/radiometric.jpg");
  ASSERT_FALSE(jpeg.empty());
  // Four signature bytes and the values 0 to 35 make a payload of 40 bytes, small enough for a
  // single piece.
  std::vector<uint8_t> payload = {'V', 'F', 'F', 0};
  for (uint8_t i = 0; i < 36; ++i) payload.push_back(i);
  const SExtracted e = Extract(jpeg);
  EXPECT_TRUE(e.scanned && e.byScan == payload);
  EXPECT_TRUE(e.decoded && e.byCodec == payload);
  EXPECT_STREQ(TypeOf(jpeg), "jpeg+vff");
  // 40 bytes are far too few for a recording.
  auto in = test::MemFileOf(jpeg);
  CMemFile out;
  EXPECT_FALSE(RadiometricJPEG(in.get(), &out));
  // A false result here means "too small", not "nothing found": the payload is still delivered to
  // the output.
  EXPECT_EQ(test::BytesOf(out), payload);
}

TEST(RadiometricJpeg, EmbedReplacesOldSegmentsAndKeepsExifInFront) {
  std::vector<uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
  // The Exif segment has the same marker as the pieces, so embedding must tell them apart by
  // signature or it would drop the metadata with the old payload.
  const std::vector<uint8_t> withExif = test::Spliced(PlainJpeg(), test::OffsetAfter(PlainJpeg(), 0xE0), Segment(0xE1, exif));
  // 70000 bytes take two pieces (65524 + 4476) and 5000 take one. Finding a single piece after the
  // second embedding shows that both old ones were removed.
  const std::vector<uint8_t> first = test::RandomBytes(70000, 1);
  const std::vector<uint8_t> second = test::RandomBytes(5000, 2);
  const std::vector<uint8_t> once = ViaEmbed(first, withExif);
  const std::vector<uint8_t> twice = ViaEmbed(second, once);
  const std::vector<SSegment> segments = test::HeaderSegments(twice);
  ASSERT_GE(segments.size(), 4u);
  EXPECT_EQ(segments[0].code, 0xE0);
  EXPECT_EQ(segments[1].body, exif);
  EXPECT_EQ(RadiometricSegments(twice).size(), 1u);
  EXPECT_EQ(segments[2].body[6], 0);
  EXPECT_EQ(segments[3].code, 0xDB);
  const SExtracted e = Extract(twice);
  EXPECT_TRUE(e.scanned && e.byScan == second);
  // An empty payload takes the old pieces out and leaves the picture as it was.
  const std::vector<uint8_t> cleared = ViaEmbed({}, once);
  // Equality over the whole file: removal must restore every byte from before the first embedding,
  // Exif segment included.
  EXPECT_EQ(cleared, withExif);
  EXPECT_FALSE(IsRadiometric(cleared));
  EXPECT_FALSE(Extract(cleared).scanned);
  EXPECT_STREQ(TypeOf(cleared), "jpeg");
}

// 0xFF fill bytes belong to the marker they pad: dropped with an old piece, kept with a
// kept segment, and never left behind to form a marker with the bytes that follow.
TEST(RadiometricJpeg, EmbedKeepsFillBytesWithTheirMarker) {
  const std::vector<uint8_t> a(10, 'a');
  std::vector<uint8_t> paddedPiece = {0xFF, 0xFF};
  const std::vector<uint8_t> piece = Segment(0xE1, PieceBody(0, 0, a));
  paddedPiece.insert(paddedPiece.end(), piece.begin(), piece.end());
  const std::vector<uint8_t> payload = test::RandomBytes(300, 6);
  // If only the piece were cut, its two fill bytes would stay behind and this comparison with a
  // clean embedding would fail.
  EXPECT_EQ(ViaEmbed(payload, WithSegments({paddedPiece})), ViaEmbed(payload));

  // An old piece between a lone 0xFF and bytes that would read as a new piece.
  const std::vector<uint8_t> lookalike = Segment(0xE1, PieceBody(0, 0, a));
  std::vector<uint8_t> tricky = {0xFF};
  tricky.insert(tricky.end(), piece.begin(), piece.end());
  // The copy goes in without its leading 0xFF and so begins with 0xE1. Cutting just the real piece
  // would bring the lone 0xFF up against it and complete a new APP1 marker.
  tricky.insert(tricky.end(), lookalike.begin() + 1, lookalike.end());
  std::vector<uint8_t> jpeg = PlainJpeg();
  jpeg.insert(jpeg.end() - 2, tricky.begin(), tricky.end());  // among the scan's bytes
  const SExtracted e = Extract(ViaEmbed(payload, jpeg));
  EXPECT_TRUE(e.scanned && e.byScan == payload);

  const size_t dqt = test::OffsetOf(PlainJpeg(), 0xDB);
  const std::vector<uint8_t> paddedTable = test::Spliced(PlainJpeg(), dqt, {0xFF, 0xFF});
  const std::vector<uint8_t> out = ViaEmbed(payload, paddedTable);
  // `offset` points at the marker and `length` leaves the marker out, so 2 is added to reach the
  // first byte behind the last piece. From there on, the output must equal the input from the
  // table's fill bytes onward.
  const size_t after = RadiometricSegments(out).back().offset + 2 + RadiometricSegments(out).back().length;
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(after), out.end()),
            std::vector<uint8_t>(paddedTable.begin() + long(dqt), paddedTable.end()));
}

TEST(RadiometricJpeg, EmbedFailures) {
  const std::vector<uint8_t> payload = test::RandomBytes(1000, 4);
  auto source = test::MemFileOf(payload);
  auto text = test::MemFileOf({'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
  CMemFile out;
  EXPECT_FALSE(EmbedRadiometricJpeg(source.get(), text.get(), &out));
  // The refusal has to come before any output, so the destination is still empty.
  EXPECT_EQ(out.GetSize(), 0);
  // A payload stream not at its start cannot deliver GetSize() bytes.
  source->Seek(10, 1);
  auto in = test::MemFileOf(PlainJpeg());
  EXPECT_FALSE(EmbedRadiometricJpeg(source.get(), in.get(), &out));
  // A complete result takes PlainJpeg().size() + 1012 bytes: the payload's 1000 plus 2 for the
  // marker, 2 for the length and 8 for the header. The largest limit is 12 short of that, so a
  // write error near the end must be reported as well.
  for (uint64_t limit : {uint64_t(0), uint64_t(300), uint64_t(PlainJpeg().size() + 1000)}) {
    SCOPED_TRACE(limit);
    // Both streams are rewound for each limit; otherwise the call could fail because of a stream's
    // position and not because of the destination.
    source->SeekToBegin();
    in->SeekToBegin();
    test::CFailingFile failing(limit);
    EXPECT_FALSE(EmbedRadiometricJpeg(source.get(), in.get(), &failing));
  }
  // Nothing after the application segments: no place for the payload.
  const std::vector<uint8_t> headOnly(PlainJpeg().begin(), PlainJpeg().begin() + long(test::OffsetAfter(PlainJpeg(), 0xE0)));
  source->SeekToBegin();
  auto head = test::MemFileOf(headOnly);
  CMemFile rest;
  EXPECT_FALSE(EmbedRadiometricJpeg(source.get(), head.get(), &rest));
  // The codec form refuses a payload that ends early.
  TypedImage image = test::SmoothImage(8, 8);
  source->Seek(10, 1);
  CMemFile saved;
  EXPECT_FALSE(SaveJPEG(image.view(), &saved, source.get(), {}));
}

TEST(RadiometricJpeg, PayloadKinds) {
  const auto radiometric = [](const std::vector<uint8_t>& start) {
    return WithSegments({Segment(0xE1, PieceBody(0, 0, start))});
  };
  // The length is passed explicitly because the signatures contain NUL bytes, at which a plain C
  // string would end.
  const auto text = [](const char* s, size_t n) { return std::vector<uint8_t>(s, s + n); };
  // A kind is recognised only when its whole signature is there: "PTW" needs two NULs, so five
  // bytes give jpeg+ptw and four give jpeg+unk. A piece behind the frame header or with another
  // version leaves a plain "jpeg", while a broken length ahead of the piece makes the file "unk".
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* type;
  } cases[] = {
      {"VFF", radiometric(text("VFF\0rest", 8)), "jpeg+vff"},
      {"ATS", radiometric(text("Vyra ATS\0\0", 10)), "jpeg+ats"},
      {"AFF", radiometric(text("AFF\0", 4)), "jpeg+aff"},
      {"PTR", radiometric(text("PTR\0\0xx", 7)), "jpeg+ptw"},
      {"PTW", radiometric(text("PTW\0\0", 5)), "jpeg+ptw"},
      {"YRD", radiometric(text("YRD\0\0\0\0\0\0\0\0\0", 12)), "jpeg+ptw"},
      {"other", radiometric(text("XYZ\0", 4)), "jpeg+unk"},
      {"PTW cut short", radiometric(text("PTW\0", 4)), "jpeg+unk"},
      {"VFF cut short", radiometric(text("VF", 2)), "jpeg+unk"},
      {"plain", PlainJpeg(), "jpeg"},
      {"not a JPEG", text("GIF89a", 6), "unk"},
      {"empty", {}, "unk"},
      {"radiometric after the frame header",
       test::Spliced(PlainJpeg(), test::OffsetOf(PlainJpeg(), 0xDA), Segment(0xE1, PieceBody(0, 0, text("VFF\0", 4)))),
       "jpeg"},
      {"corrupt length first", WithSegments({{0xFF, 0xE2, 0x00, 0x01}}), "unk"},
      {"version 2", WithSegments({Segment(0xE1, PieceBody(0, 0, text("VFF\0", 4), 2))}), "jpeg"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(TypeOf(c.bytes), c.type);
  }
  // A null stream yields the string "unk", unlike the by-path form, which returns a null pointer
  // for a file that is not there.
  EXPECT_STREQ(RadiometricJpegType(nullptr), "unk");
}

TEST(RadiometricJpeg, RadiometricJPEGNeedsMoreThan3864Bytes) {
  // The two sizes straddle the limit: 3864 bytes are refused and 3865 accepted, yet the payload is
  // delivered in both cases.
  for (size_t size : {size_t(3864), size_t(3865)}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> payload = test::RandomBytes(size, 9);
    auto in = test::MemFileOf(ViaCodec(payload));
    CMemFile out;
    // Leftover content that must be gone afterwards. The output is also expected back at position
    // 0, ready to be read.
    out.Write("old", 3);
    EXPECT_EQ(RadiometricJPEG(in.get(), &out), size == 3865);
    EXPECT_EQ(out.GetPosition(), 0);
    EXPECT_EQ(test::BytesOf(out), payload);
  }
  auto text = test::MemFileOf({'x'});
  CMemFile out;
  EXPECT_FALSE(RadiometricJPEG(text.get(), &out));
  // What the memory stream held before never passes for the payload of a plain picture.
  auto plain = test::MemFileOf(PlainJpeg());
  auto stale = test::MemFileOf(test::RandomBytes(5000, 3));
  EXPECT_FALSE(RadiometricJPEG(plain.get(), stale.get()));
  EXPECT_EQ(stale->GetSize(), 0);
}

// Segment lengths that cannot hold a body, radiometric segments too short for their
// header and a piece, other versions, and pieces that do not run 0..last in order: the
// file is corrupt and nothing reports a payload.
TEST(RadiometricJpeg, CorruptPiecesAreRefused) {
  const std::vector<uint8_t> a(10, 'a'), b(10, 'b'), c(5, 'c');
  const auto piece = [](unsigned index, unsigned last, const std::vector<uint8_t>& bytes, unsigned version = 1) {
    return Segment(0xE1, PieceBody(index, last, bytes, version));
  };
  const auto shortPiece = [](size_t bodySize) {
    // The full header is 8 bytes, so cutting to 5 keeps the signature alone, 7 loses the
    // last-index byte, and 8 leaves a header with no data behind it.
    std::vector<uint8_t> body = PieceBody(0, 0, {});
    body.resize(bodySize);
    return Segment(0xE1, body);
  };
  // Three valid pieces, as a check on the builders.
  std::vector<uint8_t> whole = a;
  whole.insert(whole.end(), b.begin(), b.end());
  whole.insert(whole.end(), c.begin(), c.end());
  const SExtracted valid = Extract(WithSegments({piece(0, 2, a), piece(1, 2, b), piece(2, 2, c)}));
  EXPECT_TRUE(valid.scanned && valid.byScan == whole);
  EXPECT_TRUE(valid.decoded && valid.byCodec == whole);

  std::vector<uint8_t> truncated = WithSegments({piece(0, 0, a)});
  // Keeps 12 bytes of the piece: marker, length field and header. The length field still announces
  // 20, so the 10 data bytes it promises are absent, and so is the picture.
  truncated.resize(test::OffsetAfter(PlainJpeg(), 0xE0) + 12);
  // libjpeg itself passes over a length below 2, so the codec still finds the piece
  // after it; the scanners stop there.
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // Later faults do not count here: with pieces 0 and 2 of three, the first one is in order and
    // the answer is true, although extraction fails.
    bool firstPieceValid;  // all IsRadiometricJpeg looks at
    bool codecFindsA;      // LoadJPEG delivers the payload "a"
  } cases[] = {
      {"segment length 0", WithSegments({{0xFF, 0xE1, 0x00, 0x00}, piece(0, 0, a)}), false, true},
      {"segment length 1", WithSegments({{0xFF, 0xE4, 0x00, 0x01}, piece(0, 0, a)}), false, true},
      {"signature only", WithSegments({shortPiece(5)}), false, false},
      {"header cut", WithSegments({shortPiece(7)}), false, false},
      {"header without a piece", WithSegments({shortPiece(8)}), false, false},
      {"version 2", WithSegments({piece(0, 0, a, 2)}), false, false},
      {"version 0", WithSegments({piece(0, 0, a, 0)}), false, false},
      {"first index 1", WithSegments({piece(1, 1, a), piece(0, 1, b)}), false, false},
      {"a piece missing", WithSegments({piece(0, 2, a), piece(2, 2, b)}), true, false},
      {"last index changes", WithSegments({piece(0, 1, a), piece(1, 2, b)}), true, false},
      {"last piece missing", WithSegments({piece(0, 1, a)}), true, false},
      {"a piece repeated", WithSegments({piece(0, 1, a), piece(0, 1, a), piece(1, 1, b)}), true, false},
      {"file ends inside a piece", truncated, false, false},
  };
  for (const SCase& cs : cases) {
    SCOPED_TRACE(cs.name);
    const SExtracted e = Extract(cs.bytes);
    EXPECT_FALSE(e.scanned);
    EXPECT_EQ(e.decoded, cs.codecFindsA);
    // Refusal is all or nothing. In "a piece missing" the first piece is valid, but its bytes must
    // not be delivered as a partial payload.
    EXPECT_EQ(e.byCodec, cs.codecFindsA ? a : std::vector<uint8_t>());
    EXPECT_EQ(IsRadiometric(cs.bytes), cs.firstPieceValid);
    // The picture does not depend on the pieces.
    auto file = test::MemFileOf(cs.bytes);
    TypedImage image;
    // Without a payload argument the same corrupt files load; asking for the payload is what makes
    // LoadJPEG fail above. Only the truncated file fails both ways, since its image data is cut
    // off.
    EXPECT_EQ(LoadJPEG(file.get(), image), cs.bytes != truncated);
  }
  // A corrupt length stops embedding as well.
  auto source = test::MemFileOf(a);
  auto in = test::MemFileOf(WithSegments({{0xFF, 0xE4, 0x00, 0x01}}));
  CMemFile out;
  EXPECT_FALSE(EmbedRadiometricJpeg(source.get(), in.get(), &out));
}

TEST(RadiometricJpeg, PathForms) {
  test::CTempDir dir;
  const std::vector<uint8_t> payload = test::RandomBytes(5000, 8);
  const std::string path = dir.file("r.jpg");
  std::vector<uint8_t> jpeg = ViaCodec(payload);
  // A payload that looks like a VFF image.
  std::memcpy(jpeg.data() + RadiometricSegments(jpeg)[0].offset + 12, "VFF\0", 4);
  std::vector<uint8_t> expected = payload;
  std::memcpy(expected.data(), "VFF\0", 4);
  ASSERT_TRUE(test::WriteFileBytes(path, jpeg));
  IFileSystem* fs = fileSystem();
  EXPECT_TRUE(IsRadiometricJpeg(fs, path));
  EXPECT_STREQ(RadiometricJpegType(fs, path), "jpeg+vff");
  CMemFile scanned, decoded;
  EXPECT_TRUE(ExtractRadiometricJpeg(fs, path, &scanned));
  EXPECT_EQ(test::BytesOf(scanned), expected);
  EXPECT_TRUE(RadiometricJPEG(fs, path, &decoded));
  EXPECT_EQ(test::BytesOf(decoded), expected);
  const std::string missing = dir.file("missing.jpg");
  EXPECT_FALSE(IsRadiometricJpeg(fs, missing));
  // Null separates a file that cannot be opened from one that opens but is not a JPEG, which gives
  // "unk".
  EXPECT_EQ(RadiometricJpegType(fs, missing), nullptr);
  EXPECT_FALSE(ExtractRadiometricJpeg(fs, missing, &scanned));
  EXPECT_FALSE(RadiometricJPEG(fs, missing, &decoded));
  // The by-path forms leave the file closed: it can be removed at once.
  EXPECT_TRUE(fs->RemoveFile(path));
}

}  // namespace
}  // namespace zvk
