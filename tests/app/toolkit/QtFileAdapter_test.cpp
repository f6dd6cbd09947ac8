/*
 * Drives QtFileAdapter against real files in a temporary folder, plus one palette built into the
 * Qt resources. The fixture seeds files and reads them back through a plain QFile, so the
 * adapter's answers are checked against what is really on disk. Where written bytes matter, the
 * adapter is flushed, closed or destroyed before the contents are compared. Refusals are tested as
 * closely as successes: a rejected seek, write, resize or reopen has to leave both the position
 * and the file as they were.
 */
#include "toolkit/QtFileAdapter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

// These two bits alone decide how the constructor opens the file. The mode table below also passes
// other bits and expects them to change nothing.
constexpr unsigned int kRead = 0x10;
constexpr unsigned int kWrite = 0x20;

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and the
// default name "file.bin" cannot clash between tests.
class QtFileAdapterTest : public testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("file.bin")) const { return folder.filePath(name); }

    // Writes `bytes` to a fresh file and returns its path.
    QString makeFile(const QByteArray& bytes, const QString& name = QStringLiteral("file.bin")) const
    {
        // The local QFile closes on return, which puts the bytes on disk before an adapter opens
        // the path. WriteOnly truncates, so calling this again with the same name replaces the old
        // contents.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

    static QByteArray contents(const QString& filePath)
    {
        QFile file(filePath);
        // The marker text keeps a file that cannot be opened from passing as an empty one, which
        // some expectations ask for.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
    }

    // Up to offset 9 each byte is the digit of its own offset, so a character read back tells
    // where the file stood: '6' comes from position 6.
    static QByteArray twentyBytes() { return QByteArray("0123456789abcdefghij"); }

    // Removes itself and its files when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(QtFileAdapterTest, ChoosesTheOpenModeFromTheReadAndWriteBitsAlone)
{
    struct Case {
        const char* what;
        unsigned int flags;
        bool existing;
        bool open;
        bool readable;
        bool writable;
        const char* after;  // the file's contents once the adapter is gone; null: no file
    };
    // The combined other bits make 0x4F, which holds neither 0x10 nor 0x20, so that row must
    // behave like flags 0. Only write without read empties an existing file, and only a mode with
    // write creates a missing one.
    const Case cases[] = {
        {"read and write keep an existing file", kRead | kWrite, true, true, true, true, "old"},
        {"read alone", kRead, true, true, true, false, "old"},
        {"write alone empties the file", kWrite, true, true, false, true, ""},
        {"neither bit leaves the file closed", 0, true, false, false, false, "old"},
        {"other bits are not looked at", 0x01 | 0x02 | 0x04 | 0x08 | 0x40, true, false, false, false, "old"},
        {"create-always beside read does not empty", kRead | 0x08, true, true, true, false, "old"},
        {"read and write create a missing file", kRead | kWrite, false, true, true, true, ""},
        {"write alone creates a missing file", kWrite, false, true, false, true, ""},
        {"read alone does not create", kRead, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = path();
        // All rows share one path, so what the previous row left has to go before a "missing file"
        // row can mean anything.
        QFile::remove(name);
        if (c.existing)
            makeFile("old");
        {
            // The inner scope destroys the adapter before the file is examined, so the contents
            // seen are those left after closing.
            QtFileAdapter adapter(name, c.flags);
            EXPECT_EQ(adapter.isOpen(), c.open);
            EXPECT_EQ(adapter.canRead(), c.readable);
            EXPECT_EQ(adapter.canWrite(), c.writable);
            EXPECT_FALSE(adapter.swapBytes);
        }
        EXPECT_EQ(QFile::exists(name), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(contents(name), QByteArray(c.after));
        }
    }
}

TEST_F(QtFileAdapterTest, ReadsABuiltInPaletteButNeverOpensItForWriting)
{
    const QString resource = QStringLiteral(":/palettes/Grayscale.rpal");
    const QByteArray expected = contents(QStringLiteral(ZVK_SOURCE_DIR "/qml/palettes/Grayscale.rpal"));
    // Stops here if the source palette could not be opened, since the marker text is far shorter
    // than 768 bytes.
    ASSERT_EQ(expected.size(), 768);

    QtFileAdapter reader(resource, kRead);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_TRUE(reader.canRead());
    EXPECT_FALSE(reader.canWrite());
    EXPECT_EQ(reader.GetSize(), 768);
    // Filled with a pattern so that a read which claims success without delivering the data does
    // not match the palette.
    QByteArray bytes(768, '\xAA');
    EXPECT_TRUE(reader.ReadBytes(bytes.data(), 768));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(reader.GetRemaining(), 0);
    EXPECT_EQ(reader.SetPosition(3), 3);
    // The elements of a QByteArray are plain char, which may be signed. Without the cast a byte of
    // 0x80 or more would compare as a negative number.
    EXPECT_EQ(reader.GetBYTE(), static_cast<unsigned char>(expected[3]));

    // Qt resources are read-only. Asking for read and write together must fail outright and not
    // fall back to a reader.
    for (unsigned int flags : {kWrite, kRead | kWrite}) {
        SCOPED_TRACE(flags);
        QtFileAdapter writer(resource, flags);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_FALSE(writer.canWrite());
    }
}

TEST_F(QtFileAdapterTest, SeeksFromEachOriginAndReportsThePositionAfterTheStep)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // Origin 1 counts from the start, 2 from the current position and 3 from the end. From
    // position 5, {3, 2} gives 8, and {-4, 3} gives 20 - 4 = 16. {-21, 3} would land at -1, so it
    // is refused and the file stays at 5. Any other origin in the table is refused in the same
    // way.
    struct Case {
        int64_t offset;
        uint32_t origin;
        int64_t position;  // both the result and where the file then stands
    };
    // Every seek starts at position 5 of a 20-byte file.
    const Case cases[] = {
        {7, 1, 7},
        {0, 1, 0},
        {25, 1, 25},  // past the end is a position like any other for a file
        {-1, 1, 5},
        {0, 2, 5},
        {3, 2, 8},
        {-5, 2, 0},
        {-6, 2, 5},
        {kMax, 2, 5},  // the sum would overflow
        {0, 3, 20},
        {-4, 3, 16},
        {-21, 3, 5},
        {kMin, 3, 5},
        {10, 0, 5},
        {10, 4, 5},
        {10, 0xFFFFFFFF, 5},
    };
    QtFileAdapter adapter(makeFile(twentyBytes()), kRead);
    ASSERT_TRUE(adapter.isOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Seek(" << c.offset << ", " << c.origin << ")");
        // Puts the file back to 5 even after a row that moved past the end. The assertion stops
        // the test because the refused rows are recognised by that 5.
        ASSERT_EQ(adapter.SetPosition(5), 5);
        EXPECT_EQ(adapter.Seek(c.offset, c.origin), c.position);
        EXPECT_EQ(adapter.GetPosition(), c.position);
    }
    EXPECT_EQ(adapter.SeekToEnd(), 20);
    EXPECT_EQ(adapter.SeekToBegin(), 0);
}

TEST_F(QtFileAdapterTest, CarriesTheTypedHelpersOfTheBaseThroughTheFile)
{
    {
        QtFileAdapter writer(path(), kWrite);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_TRUE(writer.PutInt32(-123456));
        EXPECT_TRUE(writer.PutDouble(2.5));
        EXPECT_TRUE(writer.PutString(std::string("palette")));
        // Switched on only before the last value, so one file holds both byte orders. The reader
        // has to switch at the same point, or it would get 0x3412.
        writer.swapBytes = true;
        EXPECT_TRUE(writer.PutUInt16(0x1234));
        // 4 bytes for the int, 8 for the double, 4 that go with the string's 7 characters, and 2
        // for the short: 25 in total.
        EXPECT_EQ(writer.GetPosition(), 4 + 8 + 4 + 7 + 2);
        EXPECT_EQ(writer.GetSize(), 25);
    }
    const QByteArray bytes = contents(path());
    ASSERT_EQ(bytes.size(), 25);
    // A little-endian host would store 0x1234 as 34 12, so the order 12 34 shows that the swap
    // took place.
    EXPECT_EQ(bytes.right(2), QByteArray("\x12\x34", 2));

    QtFileAdapter reader(path(), kRead);
    EXPECT_EQ(reader.GetInt32(), -123456);
    EXPECT_EQ(reader.GetDouble(), 2.5);
    EXPECT_EQ(reader.GetString(), "palette");
    reader.swapBytes = true;
    EXPECT_EQ(reader.GetUInt16(), 0x1234);
    // At the end a read gets nothing, and a short read reports what it got.
    char byte = 0;
    EXPECT_EQ(reader.Read(&byte, 1), 0u);
    reader.SetPosition(20);
    char tail[16] = {};
    // From position 20 of 25 only 5 bytes are left, though 16 were asked for. That read ends at
    // the end of the file, so the ReadBytes call after it cannot get its 2 bytes and must return
    // false.
    EXPECT_EQ(reader.Read(tail, sizeof tail), 5u);
    EXPECT_FALSE(reader.ReadBytes(tail, 2));
}

TEST_F(QtFileAdapterTest, FailedTransfersNeverReportTheRequestedCount)
{
    const QString name = makeFile(twentyBytes());
    char buffer[8] = {};

    QtFileAdapter readOnly(name, kRead);
    // A failed write answers with the largest 32-bit count, which no caller can mistake for the 3
    // bytes it asked for. A failed read answers 0 instead, as the checks below show.
    EXPECT_EQ(readOnly.Write("xyz", 3), 4294967295u);
    EXPECT_FALSE(readOnly.WriteBytes("xyz", 3));
    EXPECT_FALSE(readOnly.PutInt32(7));

    QtFileAdapter writeOnly(path("other.bin"), kWrite);
    ASSERT_TRUE(writeOnly.isOpen());
    EXPECT_EQ(writeOnly.Read(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(writeOnly.ReadBytes(buffer, sizeof buffer));

    QtFileAdapter closed(name, 0);
    ASSERT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(closed.Write("xyz", 3), 4294967295u);
    EXPECT_EQ(closed.Seek(4, 1), 0);
    // Covers the read-only and the closed adapter together: none of their refused writes may have
    // touched the file.
    EXPECT_EQ(contents(name), twentyBytes());
}

TEST_F(QtFileAdapterTest, LineReadOfAClosedAdapterStaysInsideItsBuffer)
{
    // A read failure that came back as a huge count would send the base's line reader past
    // the end of this buffer; the sanitizer build shows that as a crash.
    QtFileAdapter adapter(makeFile("first line\nsecond\n"), kRead);
    // Allocated on the heap at exactly the size passed to GetLine, so an access past byte 31
    // leaves the allocation and a sanitizer can see it.
    auto line = std::make_unique<char[]>(32);
    ASSERT_TRUE(adapter.GetLine(line.get(), 32));
    EXPECT_STREQ(line.get(), "first line");
    adapter.Close();
    EXPECT_FALSE(adapter.isOpen());
    EXPECT_FALSE(adapter.canRead());
    std::fill_n(line.get(), 32, 'x');  // no line end to stop a scan inside the buffer
    EXPECT_FALSE(adapter.GetLine(line.get(), 32));
}

TEST_F(QtFileAdapterTest, ResizesOnlyAFileOpenForWriting)
{
    const QString name = makeFile(twentyBytes());
    {
        QtFileAdapter adapter(name, kRead | kWrite);
        EXPECT_TRUE(adapter.SetSize(8));
        EXPECT_EQ(adapter.GetSize(), 8);
        // Growing after the shrink shows that the cut bytes do not come back: bytes 8 to 11 read
        // as zeros, not as "89ab".
        EXPECT_TRUE(adapter.SetSize(12));
        EXPECT_EQ(adapter.GetSize(), 12);
    }
    // The explicit length is needed because the literal contains zero bytes; without it the array
    // would end after the 8 digits.
    EXPECT_EQ(contents(name), QByteArray("01234567\0\0\0\0", 12));

    makeFile(twentyBytes());
    QtFileAdapter readOnly(name, kRead);
    EXPECT_FALSE(readOnly.SetSize(4));
    // Having been closed and never having been open are separate states, and a resize must be
    // refused in both.
    readOnly.Close();
    EXPECT_FALSE(readOnly.SetSize(4));
    QtFileAdapter closed(name, 0);
    EXPECT_FALSE(closed.SetSize(0));
    EXPECT_EQ(contents(name), twentyBytes());
}

TEST_F(QtFileAdapterTest, ReopenFailsAndLeavesTheFileAsItWas)
{
    const QString name = makeFile(twentyBytes());
    QtFileAdapter adapter(name, kRead);
    adapter.SetPosition(6);
    // Write alone empties a file when passed to the constructor, so the contents check at the end
    // also proves that no refused call truncated anything.
    for (unsigned int flags : {kRead, kWrite, kRead | kWrite, 0x08u | kWrite})
        EXPECT_FALSE(adapter.Reopen(flags));
    EXPECT_TRUE(adapter.isOpen());
    EXPECT_TRUE(adapter.canRead());
    EXPECT_FALSE(adapter.canWrite());
    EXPECT_EQ(adapter.GetPosition(), 6);
    // Reading on from position 6 shows that the original handle still works, not merely that the
    // flags look right.
    EXPECT_EQ(adapter.GetChar(), '6');
    EXPECT_EQ(contents(name), twentyBytes());
}

TEST_F(QtFileAdapterTest, FlushAndDestructionPutTheBytesInTheFileAndCloseIt)
{
    // Relies on Linux, where /proc/self/fd has an entry for each open descriptor. A new QDir per
    // call avoids a cached listing, and only differences are compared, so entries that appear in
    // every listing cancel out.
    const auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    const QString name = path();
    const auto before = openDescriptors();
    auto adapter = std::make_unique<QtFileAdapter>(name, kWrite);
    ASSERT_TRUE(adapter->isOpen());
    EXPECT_EQ(openDescriptors(), before + 1);

    EXPECT_TRUE(adapter->WriteBytes("abc", 3));
    // QFile buffers writes, so without this call a second handle might not see "abc" yet. The
    // later "def" is not flushed on purpose: destruction has to write it out.
    adapter->Flush();
    EXPECT_EQ(contents(name), QByteArray("abc"));
    EXPECT_TRUE(adapter->WriteBytes("def", 3));
    adapter.reset();
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(contents(name), QByteArray("abcdef"));
}

} // namespace
