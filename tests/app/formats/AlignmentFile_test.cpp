// The alignment file: its exact text against the golden files (and python's json), the
// reader's cases, and a write that fails or is replaced.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>

#include "alignment/PythonCheck.h"
#include "formats/AlignmentFile.h"

namespace {

using zvk::ir::AlignmentData;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // The placeholder keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString Golden(const char* name)
{
    // The path is joined by literal concatenation, so ZVK_TESTDATA_DIR has to be defined as a
    // string literal.
    return QStringLiteral(ZVK_TESTDATA_DIR "/app/formats/") + QLatin1String(name);
}

// The three-point record of testdata/app/formats/affine-align.json.
AlignmentData AffineRecord()
{
    AlignmentData a;
    a.pointCount = 3;
    // The record has room for four points whatever the count; the unused fourth one stays zero but
    // is still written to the file and compared.
    const zvk::ir::SAlignmentPoint ir[4] = {{80, 30}, {40, 90}, {120, 90}, {0, 0}};
    const zvk::ir::SAlignmentPoint visible[4] = {{161.5, 60.25}, {80, 181}, {240.125, 180}, {0, 0}};
    // 0.015625 and 1.9990234375 are exact binary fractions, while 0.1 is not. It therefore tests
    // that the written digits are enough to read back the same double. The last matrix row is zero
    // in this three-point record.
    const double m[9] = {2, 0.015625, -3.5, 0, 1.9990234375, 0.1, 0, 0, 0};
    std::memcpy(a.infraredPoints, ir, sizeof ir);
    std::memcpy(a.visiblePoints, visible, sizeof visible);
    std::memcpy(a.transform, m, sizeof m);
    return a;
}

TEST(AlignmentFile, DefaultAndAffineRecordsWriteTheGoldenText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct SCase {
        const char* golden;
        AlignmentData record;
    };
    const SCase cases[] = {{"default-align.json", AlignmentData{}}, {"affine-align.json", AffineRecord()}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString path = dir.filePath(QLatin1String(c.golden));
        ASSERT_TRUE(SaveAlignmentFile(c.record, path));
        EXPECT_EQ(ReadAll(path), ReadAll(Golden(c.golden)));
        AlignmentData back;
        // Spoils one field before loading. Without it, a reader that skipped the matrix would go
        // unnoticed for the default record.
        back.transform[8] = 7;
        ASSERT_TRUE(LoadAlignmentFile(back, path));
        EXPECT_TRUE(back == c.record);
    }
    // Python's json reads the same four keys, and writing what it read with four spaces
    // (whole numbers as integers, as Qt writes them) gives back the very bytes.
    const QString script = QStringLiteral(R"(
import json, sys
for path in sys.argv[1:]:
    text = open(path, encoding='ascii').read()
    doc = json.loads(text)
    assert sorted(doc) == ['irPoints', 'numPoints', 'transformMatrix', 'visiblePoints'], sorted(doc)
    assert len(doc['irPoints']) == 4 and len(doc['visiblePoints']) == 4 and len(doc['transformMatrix']) == 9
    def whole(v):
        if isinstance(v, float) and v.is_integer(): return int(v)
        if isinstance(v, list): return [whole(e) for e in v]
        if isinstance(v, dict): return {k: whole(e) for k, e in v.items()}
        return v
    assert json.dumps(whole(doc), indent=4) + '\n' == text, path
print('ok')
)");
    // A failed assertion in the script ends it before the print, so the output would lack the ok
    // line.
    EXPECT_EQ(RunPython(script, {dir.filePath("default-align.json"), dir.filePath("affine-align.json")}),
        QStringLiteral("ok\n"));
}

TEST(AlignmentFile, NonFiniteNumbersAreWrittenAsNull)
{
    QTemporaryDir dir;
    AlignmentData a = AffineRecord();
    a.transform[6] = std::numeric_limits<double>::quiet_NaN();
    a.infraredPoints[3].y = std::numeric_limits<double>::infinity();
    const QString path = dir.filePath("nan-align.json");
    ASSERT_TRUE(SaveAlignmentFile(a, path));
    const QByteArray text = ReadAll(path);
    // One null for the matrix element and one for the fourth point's y. The reader accepts both
    // and turns them into 0.
    EXPECT_EQ(text.count("null"), 2);
    AlignmentData back;
    ASSERT_TRUE(LoadAlignmentFile(back, path));
    EXPECT_EQ(back.transform[6], 0.0);
    EXPECT_EQ(back.infraredPoints[3].y, 0.0);
}

TEST(AlignmentFile, ReaderTakesWhatItCanAndKeepsTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct SCase {
        const char* name;
        const char* text;  // nullptr: no file at all
        bool opened;
        // What the record (AffineRecord() before reading) then holds.
        void (*expect)(AlignmentData&);
    };
    // An element that is given replaces its slot, a coordinate missing inside it reads as 0, and
    // slots behind the end of a short array keep their earlier values. The count is stricter:
    // missing, fractional, textual or too large, it becomes 0. 4294967299 is 2^32 + 3, so cutting
    // it to 32 bits would give a plausible 3.
    const SCase cases[] = {
        {"two infrared points", R"({"irPoints": [{"x": 1, "y": 2}, {"x": 3}], "numPoints": 3})", true,
            [](AlignmentData& a) { a.infraredPoints[0] = {1, 2}, a.infraredPoints[1] = {3, 0}; }},
        {"twelve matrix numbers", R"({"numPoints": 4, "transformMatrix": [1,2,3,4,5,6,7,8,9,10,11,12]})", true,
            [](AlignmentData& a) {
                // Twelve numbers are given, and those behind the ninth are ignored.
                a.pointCount = 4;
                for (int i = 0; i < 9; ++i)
                    a.transform[i] = i + 1;
            }},
        {"short matrix and odd elements", R"({"numPoints": 3, "transformMatrix": [5, "x"],
            "visiblePoints": [7, {"x": "1", "y": 2.5}, {}, {}, {"x": 9, "y": 9}]})", true,
            [](AlignmentData& a) {
                // The text "x" counts as a number that reads 0, while elements 2 to 8 keep the
                // affine values. Among the visible points the bare 7 and the empty objects become
                // zero points, the textual x becomes 0, and the fifth point is dropped.
                a.transform[0] = 5, a.transform[1] = 0;
                a.visiblePoints[0] = {0, 0}, a.visiblePoints[1] = {0, 2.5};
                a.visiblePoints[2] = a.visiblePoints[3] = {0, 0};
            }},
        {"count 4.0", R"({"numPoints": 4.0})", true, [](AlignmentData& a) { a.pointCount = 4; }},
        {"count 3.5", R"({"numPoints": 3.5})", true, [](AlignmentData& a) { a.pointCount = 0; }},
        {"count as text", R"({"numPoints": "4"})", true, [](AlignmentData& a) { a.pointCount = 0; }},
        {"count past 32 bits", R"({"numPoints": 4294967299})", true, [](AlignmentData& a) { a.pointCount = 0; }},
        {"not JSON", "numPoints = 4\n", true, [](AlignmentData& a) { a.pointCount = 0; }},
        {"an array root", R"([{"numPoints": 4}])", true, [](AlignmentData& a) { a.pointCount = 0; }},
        {"empty file", "", true, [](AlignmentData& a) { a.pointCount = 0; }},
        {"missing file", nullptr, false, [](AlignmentData&) {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("case-align.json"));
        // All cases share one path, so the previous case's file has to go; otherwise the
        // missing-file case would find it.
        QFile::remove(path);
        if (c.text) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        // Both records start from non-zero values, so a field that is kept can be told from one
        // that is reset.
        AlignmentData record = AffineRecord();
        AlignmentData expected = AffineRecord();
        c.expect(expected);
        // The result says whether the file could be opened, not whether it made sense: text that
        // is not JSON still returns true, with the count set to 0.
        EXPECT_EQ(LoadAlignmentFile(record, path), c.opened);
        EXPECT_TRUE(record == expected);
    }
}

TEST(AlignmentFile, AFailedWriteLeavesTheEarlierFileAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("rec-align.json");
    ASSERT_TRUE(SaveAlignmentFile(AffineRecord(), path));
    const QByteArray before = ReadAll(path);
    // A folder that takes no new file: the staged copy cannot be made, the old file stays.
    // (Where permissions do not hold, as for root, only the other cases run.)
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The probe tries the permission directly. If it can be created, the folder is writable in
    // spite of its mode, and the save would rightly succeed.
    if (!QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) {
        EXPECT_FALSE(SaveAlignmentFile(AlignmentData{}, path));
    }
    // Both the probe and the mode are undone here, since the later save needs a writable folder
    // and the last check expects a single file in it.
    QFile::remove(dir.filePath("probe"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadAll(path), before);
    // Three targets that cannot be created under any user's rights: below a missing folder, the
    // folder itself, and below a regular file.
    EXPECT_FALSE(SaveAlignmentFile(AlignmentData{}, dir.filePath("missing/x-align.json")));
    EXPECT_FALSE(SaveAlignmentFile(AlignmentData{}, dir.path()));  // a folder, not a file
    EXPECT_FALSE(SaveAlignmentFile(AlignmentData{}, path + "/below-a-file.json"));
    EXPECT_EQ(ReadAll(path), before);
    // A successful write replaces the file whole.
    ASSERT_TRUE(SaveAlignmentFile(AlignmentData{}, path));
    EXPECT_EQ(ReadAll(path), ReadAll(Golden("default-align.json")));
    // The listing also shows that neither the failed saves nor the successful one left a staged
    // copy behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rec-align.json"});
}

}  // namespace
