// The temporal plot's CSV file: the header and the lines merged on absolute time byte for
// byte, names with separators and quotes, a file of two recordings read back with Python,
// and the failures the writer reports.

#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "plots/PlotDocuments.h"
#include "plots/TemporalPlotModel.h"

#include <QFile>
#include <QUrl>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace zvk::test {
namespace {

// Saves temporal plots to CSV files in a temporary folder and compares the text byte for byte, or
// reads it back with Python. Curve() lets a worker build a real curve and then replaces its
// samples with chosen times and values, so the expected lines can be written out by hand. Saved()
// writes the plot and returns the file's content. The tests rely on two file layouts: one
// recording gives a single frame column, two recordings give one frame column each and lines
// merged on absolute time.
class TemporalPlotCsvTest : public TwoDocumentsTest<TemporalPlotModel> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The second name holds a comma and a colon on purpose: the comma forces quotes around the
        // field and the colon has to be escaped.
        Open("/fake/csv/scene.seq", "/fake/csv/b,c:d.seq");
    }

    // A curve built by its worker whose samples are then set here: `ticks` after `base`.
    TemporalPlotItemModel* Curve(DocumentModel& doc, const QString& roiName, int stat, uint64_t base,
        QList<uint64_t> ticks, QList<float> values)
    {
        RoiModel* roi = doc.rois()->createRoi(RoiModel::RECT);
        roi->setName(roiName);
        TemporalPlotItemModel* item = model->addPlot(&doc, roi, stat);
        // The samples set below go into the record the worker fills, so the build must be over and
        // its updates delivered first. EXPECT is used because ASSERT needs a function returning
        // void.
        EXPECT_TRUE(WaitUntil([&] { return !item->building(); }));
        EXPECT_TRUE(Settle(doc));
        QCoreApplication::processEvents();
        // Drops the built samples; ref() is read only afterwards, so the new ones go into the
        // record the curve keeps.
        item->reset();
        {
            QMutexLocker lock(&item->ref()->mutex);
            item->ref()->baseTime = base;
            item->ref()->times = ticks;
            item->ref()->values = values;
            item->ref()->frameNumbers.clear();
            // Frames are numbered 0, 1, 2 and so on by position, whatever their times are.
            for (qsizetype i = 0; i < ticks.size(); ++i)
                item->ref()->frameNumbers.append(uint64_t(i));
        }
        model->temporalPlotUpdated(&doc, item->ref());
        return item;
    }

    // The name is given without its suffix, which save() adds. The file is read in binary mode so
    // that the line ends stay as written, and a failed save is reported here but does not stop the
    // test.
    std::string Saved(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(model->save(path));
        QFile file(path + ".csv");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    QTemporaryDir dir;
    // References to the base fixture's documents under shorter names; they own nothing and see the
    // reset in TearDown().
    std::unique_ptr<DocumentModel>& a = first;
    std::unique_ptr<DocumentModel>& b = second;
};

constexpr uint64_t kT = kFakeFirstTicks;  // 2024-01-01 00:00:00 UTC
// Ticks in a millisecond: 10,000 of 100 ns each.
constexpr uint64_t kMs = 10000;

TEST_F(TemporalPlotCsvTest, NoCurvesOrOnlyEmptyOnesGiveTheHeaderAlone)
{
    EXPECT_EQ(Saved("empty"), std::string("frame,abstime,reltime\r\n"));
    // Two reasons to be left out: the first curve has no samples, the second has one but is marked
    // as building.
    Curve(*a, "R", 2, kT, {}, {});
    TemporalPlotItemModel* building = Curve(*a, "S", 2, kT, {0}, {1.0f});
    building->setBuilding(true);
    EXPECT_TRUE(model->building());
    EXPECT_EQ(Saved("skipped"), std::string("frame,abstime,reltime\r\n"));
}

// A curve whose build failed, or whose statistic changed since, holds samples that are not
// its own: the file leaves it out rather than label them as that curve.
TEST_F(TemporalPlotCsvTest, DirtyCurvesAreLeftOutAndBuildingIsTheCurvesAggregate)
{
    TemporalPlotItemModel* kept = Curve(*a, "Kept", 2, kT, {0}, {1.0f});
    TemporalPlotItemModel* failed = Curve(*a, "Failed", 2, kT, {0}, {2.0f});
    QSignalSpy building(model.get(), &TemporalPlotModel::buildingChanged);
    failed->setBuilding(true);
    EXPECT_TRUE(model->building());
    failed->setDirty(true);
    failed->setBuilding(false);
    EXPECT_FALSE(model->building());
    // One change to building and one back; marking the curve dirty in between does not count.
    EXPECT_EQ(building.count(), 2);
    const std::string text = Saved("dirty");
    EXPECT_NE(text.find("Kept"), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed"), std::string::npos) << text;
    // With its last clean curve gone the plot is written like an empty one: the header and no
    // lines.
    kept->setDirty(true);
    EXPECT_EQ(Saved("none"), std::string("frame,abstime,reltime\r\n"));
}

TEST_F(TemporalPlotCsvTest, OneDocumentWritesOneLinePerFrameWithTheStoredFrameNumbers)
{
    Curve(*a, "R1", TemporalPlotItemModel::STAT_MEAN, kT, {0, 10 * kMs, 20 * kMs}, {1.0f, 2.0f, 3.0f});
    Curve(*a, "R2", TemporalPlotItemModel::STAT_MAX, kT, {0, 10 * kMs, 20 * kMs}, {-1.5f, 0.25f, 1e-7f});
    // A column is named file:ROI [unit]:statistic. Both curves share their instants, so three
    // lines hold all six samples; 10 * kMs shows as 0.010000 s.
    EXPECT_EQ(Saved("one"),
        std::string("frame,abstime,reltime,scene.seq:R1 [counts]:mean,scene.seq:R2 [counts]:max\r\n"
                   "0,2024-01-01 00:00:00.000000,0.000000,1.000000e+00,-1.500000e+00\r\n"
                   "1,2024-01-01 00:00:00.010000,0.010000,2.000000e+00,2.500000e-01\r\n"
                   "2,2024-01-01 00:00:00.020000,0.020000,3.000000e+00,1.000000e-07\r\n"));
}

TEST_F(TemporalPlotCsvTest, AGapInACurveIsWrittenAsAnInstantWithoutSample)
{
    // A frame whose ROI kept no valid pixel has no value: an empty field, as elsewhere.
    const float gap = std::numeric_limits<float>::quiet_NaN();
    Curve(*a, "R1", TemporalPlotItemModel::STAT_MEAN, kT, {0, 10 * kMs, 20 * kMs}, {1.0f, gap, 3.0f});
    Curve(*a, "R2", TemporalPlotItemModel::STAT_MAX, kT, {0, 10 * kMs, 20 * kMs}, {gap, gap, 0.5f});
    // The middle line stays although neither curve has a value there: lines come from the curves'
    // times, and a missing value only empties its field.
    EXPECT_EQ(Saved("gaps"),
        std::string("frame,abstime,reltime,scene.seq:R1 [counts]:mean,scene.seq:R2 [counts]:max\r\n"
                   "0,2024-01-01 00:00:00.000000,0.000000,1.000000e+00,\r\n"
                   "1,2024-01-01 00:00:00.010000,0.010000,,\r\n"
                   "2,2024-01-01 00:00:00.020000,0.020000,3.000000e+00,5.000000e-01\r\n"));
}

TEST_F(TemporalPlotCsvTest, AValueThatIsNotFiniteIsWrittenAsAGap)
{
    const float inf = std::numeric_limits<float>::infinity();
    Curve(*a, "R1", TemporalPlotItemModel::STAT_MEAN, kT, {0, 10 * kMs, 20 * kMs}, {inf, -inf, 3.0f});
    // Infinities of either sign leave the field empty, as NaN does, and the line keeps its
    // trailing comma.
    EXPECT_EQ(Saved("infinite"),
        std::string("frame,abstime,reltime,scene.seq:R1 [counts]:mean\r\n"
                   "0,2024-01-01 00:00:00.000000,0.000000,\r\n"
                   "1,2024-01-01 00:00:00.010000,0.010000,\r\n"
                   "2,2024-01-01 00:00:00.020000,0.020000,3.000000e+00\r\n"));
}

TEST_F(TemporalPlotCsvTest, NamesWithSeparatorsAreEscapedAndQuotedAndRepeatedInstantsGiveTwoLines)
{
    Curve(*a, "a,b", TemporalPlotItemModel::STAT_SUM, kT + 5 * kMs, {0, 0}, {1.0f, 2.0f});
    // The two samples share one instant of the same curve and keep a line each. The relative time
    // counts from the earliest sample, so it is 0 although the absolute time is 5 ms past the
    // second.
    EXPECT_EQ(Saved("names"),
        std::string("frame,abstime,reltime,\"scene.seq:a,b [counts]:sum\"\r\n"
                   "0,2024-01-01 00:00:00.005000,0.000000,1.000000e+00\r\n"
                   "1,2024-01-01 00:00:00.005000,0.000000,2.000000e+00\r\n"));
    // The backslash is escaped as well, so that an escaped separator can be told from a backslash
    // that belongs to the name.
    EXPECT_EQ(EscapeCsvName("a:b|c\\d"), "a\\:b\\|c\\\\d");
}

TEST_F(TemporalPlotCsvTest, ANameWithALineBreakOrAQuoteAloneIsQuotedAsACsvField)
{
    Curve(*a, "two\nlines", TemporalPlotItemModel::STAT_MEAN, kT, {0}, {1.0f});
    Curve(*a, "say \"hi\"", TemporalPlotItemModel::STAT_MAX, kT, {0}, {2.0f});
    // Inside a quoted field a quote is doubled and the line break is kept as it is.
    EXPECT_EQ(Saved("breaks"),
        std::string("frame,abstime,reltime,\"scene.seq:two\nlines [counts]:mean\",\"scene.seq:say \"\"hi\"\" [counts]:max\"\r\n"
                    "0,2024-01-01 00:00:00.000000,0.000000,1.000000e+00,2.000000e+00\r\n"));
}

TEST_F(TemporalPlotCsvTest, TwoDocumentsShareTheLinesOfTheirInstants)
{
    Curve(*a, "R1", TemporalPlotItemModel::STAT_MIN, kT, {0, 10 * kMs, 20 * kMs}, {1.0f, 2.0f, 3.0f});
    Curve(*b, "R\"q", TemporalPlotItemModel::STAT_MEAN, kT + 5 * kMs, {0, 10 * kMs}, {4.0f, 5.0f});
    // The second curve starts 5 ms later, so its samples at 5 and 15 ms fall between the first
    // one's at 0, 10 and 20 ms. A recording without a sample at an instant leaves both its frame
    // and its value empty. The frame columns count from 1 here, while the stored numbers start at
    // 0.
    EXPECT_EQ(Saved("two"),
        std::string("abstime,reltime,scene.seq:frame,scene.seq:R1 [counts]:min,"
                   "\"b,c\\:d.seq:frame\",\"b,c\\:d.seq:R\"\"q [counts]:mean\"\r\n"
                   "2024-01-01 00:00:00.000000,0.000000,1,1.000000e+00,,\r\n"
                   "2024-01-01 00:00:00.005000,0.005000,,,1,4.000000e+00\r\n"
                   "2024-01-01 00:00:00.010000,0.010000,2,2.000000e+00,,\r\n"
                   "2024-01-01 00:00:00.015000,0.015000,,,2,5.000000e+00\r\n"
                   "2024-01-01 00:00:00.020000,0.020000,3,3.000000e+00,,\r\n"));
}

TEST_F(TemporalPlotCsvTest, ATwoRecordingFileReadsBackAsTheMergeOfItsCurvesTimes)
{
    // Irregular stamps, with one instant the two recordings share.
    const QList<uint64_t> ticksA{0, 3 * kMs, 40 * kMs, 41 * kMs, 1000 * kMs};
    // Shifted by its base 3 ms later, this curve has samples at 3, 38, 40 and 980 ms. The first
    // has 0, 3, 40, 41 and 1000 ms, so 3 and 40 ms are in both, and nine samples make seven lines.
    const QList<uint64_t> ticksB{0, 35 * kMs, 37 * kMs, 977 * kMs};
    Curve(*a, "R:1", 2, kT, ticksA, {1, 2, 3, 4, 5});
    Curve(*b, "R2", 1, kT + 3 * kMs, ticksB, {6, 7, 8, 9});
    const QString path = dir.filePath("merge");
    // The target is passed as a file URL here, where the other tests pass a plain path; both must
    // work.
    ASSERT_TRUE(model->save(QUrl::fromLocalFile(path).toString()));

    const auto joined = [](const QList<uint64_t>& ticks, uint64_t base) {
        QStringList parts;
        for (const uint64_t t : ticks)
            parts.append(QString::number(base + t));
        return parts.join(',');
    };
    // The expected lines are merged again from the raw ticks, independently of the writer. Of the
    // six columns, 3 and 5 hold the values, each after its recording's frame column. Dates are
    // compared in whole microseconds, hence t // 10.
    const QString script = QStringLiteral(R"(
import csv, datetime, heapq, itertools, sys
path, a, b = sys.argv[1], [int(t) for t in sys.argv[2].split(',')], [int(t) for t in sys.argv[3].split(',')]
with open(path, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
header, rows = rows[0], rows[1:]
assert header[:2] == ['abstime', 'reltime'] and len(header) == 6, header
epoch = datetime.datetime(1601, 1, 1)
# One line per instant; an instant both recordings hold is one line with both values.
merged = heapq.merge([(t, 0) for t in a], [(t, 1) for t in b])
instants = [(t, {c for _, c in group}) for t, group in itertools.groupby(merged, key=lambda e: e[0])]
assert len(rows) == len(instants), (len(rows), len(instants))
for row, (t, curves) in zip(rows, instants):
    when = datetime.datetime.strptime(row[0], '%Y-%m-%d %H:%M:%S.%f')
    assert when == epoch + datetime.timedelta(microseconds=t // 10), (row, t)
    assert abs(float(row[1]) - (t - min(a[0], b[0])) / 1e7) < 1e-6, row
    for curve, column in ((0, 3), (1, 5)):
        assert (row[column] != '') == (curve in curves), (row, curves)
print('ok')
)");
    QProcess python;
    // With -c the script sees "-c" as argv[0], so the path is argv[1] and the two tick lists
    // follow.
    python.start(QStringLiteral(ZVK_PYTHON3),
        {QStringLiteral("-c"), script, path + ".csv", joined(ticksA, kT), joined(ticksB, kT + 3 * kMs)});
    ASSERT_TRUE(python.waitForFinished(30000));
    // A failed assertion in the script ends it before it prints ok, and its message is in the
    // error output.
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("ok")) << python.readAllStandardError().toStdString();
}

TEST_F(TemporalPlotCsvTest, AFileThatCannotBeOpenedOrWrittenGivesFalse)
{
    Curve(*a, "R", 2, kT, {0}, {1.0f});
    // save() must not create the missing folders, which the next line checks.
    EXPECT_FALSE(model->save(dir.filePath("missing/folder/plot")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // A full device reports its write error.
    QFile::link(QStringLiteral("/dev/full"), dir.filePath("full.csv"));
    // The device can be opened but refuses the bytes, so the error shows only when data is written
    // out. The path already ends in .csv and must not get a second suffix, or an ordinary file
    // would be written beside the link.
    EXPECT_FALSE(model->save(dir.filePath("full.csv")));
}

}  // namespace
}  // namespace zvk::test
