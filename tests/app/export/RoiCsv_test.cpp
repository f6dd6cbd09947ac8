// The ROI CSV export: the cells over the mask's bounding box (empty outside the mask, a
// ROI's own values in place of the frame's), the checks that refuse a mask the values do
// not cover, and the worker's request with its header, target naming and messages.

#include "export/engine/RoiCsv.h"

#include "document/WorkerFixture.h"

#include <zvk/MemFile.h>
#include <zvk/reduce/RoiList.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using zvk::reduce::SRoi;

// A 6 x 4 float frame whose pixel (x, y) is x + 10 y.
struct SFrame {
    // Row-major store: pixel (x, y) sits at y * 6 + x, so 24 floats hold all 4 rows of 6.
    std::vector<float> pixels = std::vector<float>(24);
    SFrame()
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                pixels[y * 6 + x] = float(x + 10 * y);
    }
    // The last two arguments are strides in bytes: 6 floats make a row step of 24 bytes, and 24
    // floats a whole frame of 96. The view only points into pixels, so the SFrame must outlive it.
    zvk::TypedImageView view() { return {zvk::Flt32, pixels.data(), 6, 4, 1, 6 * sizeof(float), 24 * sizeof(float)}; }
};

// A mask of the frame's size from rows of '#' (inside) and '.' (outside).
void setMask(SRoi& roi, const std::vector<std::string>& rows)
{
    // The width is taken from the first row, so the caller passes at least one row and gives all
    // rows the same length.
    roi.CreateBitmask(uint32_t(rows[0].size()), uint32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            roi.bitmask[y * roi.bitmaskStride + x] = rows[y][x] == '#';
}

std::string rowsOf(const SRoi& roi, zvk::TypedImageView frame, bool* ok = nullptr)
{
    // The rows go to a memory file whose bytes are returned whatever the writer reports. A caller
    // that cares about refusal has to pass ok; without it the result is dropped.
    zvk::CMemFile file;
    const bool written = exportengine::WriteRoiCsvRows(file, roi, frame);
    if (ok)
        *ok = written;
    return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}

TEST(RoiCsvTest, ARingWritesEmptyCellsForItsHoleOverTheMasksBox)
{
    SFrame frame;
    SRoi ring;
    // The inside pixels span columns 1 to 4 and rows 1 to 3, so each line has four cells. Row 2
    // holds 21 and 23: the hole at x = 2 and the outside pixel at x = 4 both become empty cells,
    // and the comma before the trailing empty cell stays.
    setMask(ring, {"......", "..###.", ".#.#..", "..###."});
    bool ok = false;
    EXPECT_EQ(rowsOf(ring, frame.view(), &ok),
        ",1.200000e+01,1.300000e+01,1.400000e+01\r\n"
        "2.100000e+01,,2.300000e+01,\r\n"
        ",3.200000e+01,3.300000e+01,3.400000e+01\r\n");
    EXPECT_TRUE(ok);

    // A mask with no inside pixel has no box: the export succeeds and writes nothing. That differs
    // from a ROI without a mask, tested next.
    SRoi empty;
    setMask(empty, {"......", "......"});
    EXPECT_EQ(rowsOf(empty, frame.view(), &ok), "");
    EXPECT_TRUE(ok);

    SRoi none;  // no mask: the whole frame
    const std::string whole = rowsOf(none, frame.view(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 4);
    EXPECT_TRUE(whole.starts_with("0.000000e+00,1.000000e+00,"));
    EXPECT_TRUE(whole.ends_with(",3.500000e+01\r\n"));
}

TEST(RoiCsvTest, OwnValuesReplaceTheFramesAndMustCoverTheMask)
{
    SFrame frame;
    SRoi roi;
    setMask(roi, {"......", ".##...", ".#...."});
    roi.useOwnValues = true;
    // Own values are consumed in scan order of the inside pixels, not indexed by frame position:
    // 0.5 and 1.5 go to (1, 1) and (2, 1), 2.5 to (1, 2). The frame's own numbers there would have
    // been 11, 12 and 21.
    roi.values = {0.5f, 1.5f, 2.5f};
    bool ok = false;
    EXPECT_EQ(rowsOf(roi, frame.view(), &ok), "5.000000e-01,1.500000e+00\r\n2.500000e+00,\r\n");
    EXPECT_TRUE(ok);
    // One value for three inside pixels: the writer has to report failure when the values run out.
    roi.values = {0.5f};
    rowsOf(roi, frame.view(), &ok);
    EXPECT_FALSE(ok);

    // A mask larger than the frame is refused where it reaches outside.
    SRoi wide;
    // The single inside pixel is (7, 1), while the frame's columns end at 5.
    setMask(wide, {"........", ".......#"});
    rowsOf(wide, frame.view(), &ok);
    EXPECT_FALSE(ok);
}

TEST(RoiCsvTest, UnitsLinesFollowUnitAndScale)
{
    // The temperature scale matters only for temperature units: Kelvin passed with radiance or
    // object signal leaves no trace, and a temperature without a scale drops the bracket. RGB
    // falls back to Counts.
    EXPECT_EQ(exportengine::CsvUnitsLine(zvk::RADIANCE_FACTORY, zvk::Kelvin), "Units = Radiance\r\n");
    EXPECT_EQ(exportengine::CsvUnitsLine(zvk::TEMPERATURE_USER, zvk::Fahrenheit), "Units = Temperature (F)\r\n");
    EXPECT_EQ(exportengine::CsvUnitsLine(zvk::TEMPERATURE_FACTORY, zvk::TempTypeNone), "Units = Temperature\r\n");
    EXPECT_EQ(exportengine::CsvUnitsLine(zvk::OBJECT_SIGNAL, zvk::Kelvin), "Units = ObjectSignal\r\n");
    EXPECT_EQ(exportengine::CsvUnitsLine(zvk::RGB_24_BIT, zvk::Kelvin), "Units = Counts\r\n");
}

class RoiCsvWorkerTest : public zvk::test::WorkerTest {
protected:
    void SetUp() override
    {
        zvk::test::AddFakeRecording("scene.rec", 3);
        Open("scene.rec");
        worker.JumpTo(0);
        zvk::test::Drain(&worker);
    }

    // Runs the request; the message of its one exportDone.
    QString exportCsv(const QString& target, bool header, bool* success)
    {
        // Both spies are attached before the request, since a spy records only what is emitted
        // after its creation. Two isExportingChanged signals mean the flag went on and off again.
        QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
        QSignalSpy exporting(&worker, &DocumentModelWorker::isExportingChanged);
        worker.ExportRoiCSV(target, header);
        zvk::test::Drain(&worker);
        EXPECT_EQ(done.size(), 1);
        EXPECT_EQ(exporting.size(), 2);
        EXPECT_FALSE(worker.isExporting());
        // EXPECT_EQ does not stop the function, so a missing signal has to be caught before
        // indexing; success then keeps the caller's starting value.
        if (done.isEmpty())
            return {};
        *success = done[0][0].toBool();
        return done[0][1].toString();
    }

    QTemporaryDir dir;
};

TEST_F(RoiCsvWorkerTest, TheActiveRoisValuesGoToTheNamedFileWithItsHeader)
{
    const auto roi = worker.CreateRoi(zvk::reduce::ERoiType::Rect);
    worker.UpdateRoi(roi, {QPointF(1, 1), QPointF(3, 1), QPointF(3, 3), QPointF(1, 3)});
    worker.SetActiveRoi(roi);
    zvk::test::Drain(&worker);

    bool success = false;
    // The first target is a file URL without an ending; the message must name the local path with
    // .csv added. The later exports pass plain paths, so both forms are covered.
    const QString url = QUrl::fromLocalFile(dir.filePath("data")).toString();
    EXPECT_EQ(exportCsv(url, true, &success), "ROI CSV Export is complete.\r\n" + dir.filePath("data.csv"));
    EXPECT_TRUE(success);
    QFile file(dir.filePath("data.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("Filename = scene.rec\r\nUnits = Counts\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nFrameNumber = 1\r\n")) << text.toStdString();
    // The first blank line separates the header from the data; the 4 skipped characters are its
    // two line ends.
    const qsizetype body = text.indexOf("\r\n\r\n");
    ASSERT_GT(body, 0);
    const QStringList rows = text.mid(body + 4).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());

    // Python's csv module reads the data rows; every cell is a number, pixel (x, y) of
    // frame 0 being 100 + x + 10 y.
    QProcess python;
    // csv.reader returns an empty list for the blank line, and the data starts after it. float()
    // raises on an empty cell, so a gap inside the rectangle shows up as a non-zero exit code.
    python.start("/usr/bin/python3", {"-c",
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
        "data=rows[[i for i,r in enumerate(rows) if not r][0]+1:]\n"
        "print(';'.join(' '.join(str(int(float(c))) for c in r) for r in data))\n",
        dir.filePath("data.csv")});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString cells = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_TRUE(cells.startsWith("111 112")) << cells.toStdString();
    EXPECT_EQ(cells.split(';').size(), rows.size());

    // Without a header only the rows are written; the ending is compared with case.
    EXPECT_EQ(exportCsv(dir.filePath("DATA.CSV"), false, &success),
        "ROI CSV Export is complete.\r\n" + dir.filePath("DATA.CSV.csv"));
    QFile plain(dir.filePath("DATA.CSV.csv"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // SkipEmptyParts dropped the piece behind the last line end, so it is put back before
    // comparing the whole file.
    EXPECT_EQ(QString::fromUtf8(plain.readAll()), rows.join("\r\n") + "\r\n");
}

TEST_F(RoiCsvWorkerTest, AnUnwritableTargetEndsTheRequestWithTheTwoLineMessage)
{
    // Starts as true so that the false checked below can only have come from the signal.
    bool success = true;
    const QString missing = dir.filePath("no/such/folder/out.csv");
    EXPECT_EQ(exportCsv(missing, false, &success),
        "ROI CSV Export aborted.\r\nSpecified path+file could not be created.\r\n" + missing);
    EXPECT_FALSE(success);
}

TEST_F(RoiCsvWorkerTest, AReadOnlyTargetIsNotWriteable)
{
    const QString locked = dir.filePath("locked.csv");
    {
        // The inner scope closes the file, which flushes it, before its permissions are taken
        // away.
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "the test runs with rights that ignore file permissions";
    bool success = true;
    EXPECT_EQ(exportCsv(locked, false, &success),
        "ROI CSV Export aborted.\r\nSpecified path+file is not writeable.\r\n" + locked);
    EXPECT_FALSE(success);
}

TEST_F(RoiCsvWorkerTest, AFolderInTheTargetsPlaceFailsOnceAndStaysAFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.csv"));
    bool success = true;
    const QString message = exportCsv(dir.filePath("taken.csv"), true, &success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(message.startsWith("ROI CSV Export aborted.\r\n")) << message.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.csv")).isDir());
}

}  // namespace
