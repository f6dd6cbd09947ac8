// The line-profile CSV file: its header and data lines byte for byte, the path rules, read
// back with python's csv module, and the failures the writer reports.

#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "plots/LineProfileModel.h"
#include "plots/PlotDocuments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace zvk::test {
namespace {

// Saves curves with known values into a temporary folder and compares the raw bytes, so
// separators, quoting, number format and line ends all count. Curve() lets the worker finish
// before it replaces the computed values, since a later answer could overwrite them. Saved()
// writes the model and reads the file back. The unit tokens are checked without a file, on
// documents made for each case.
class LineProfileCsvTest : public TwoDocumentsTest<LineProfileModel> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The second name contains a comma, which separates fields, and a colon, which separates
        // the parts of a column title, so it has to be quoted.
        Open("/fake/csv/scene.seq", "/fake/csv/b,c:d.seq");
    }

    // A curve whose values are set here once its worker has computed it.
    LineProfileItemModel* Curve(DocumentModel& doc, const QString& roiName, int type, int stat, QList<float> values)
    {
        RoiModel* roi = doc.rois()->createRoi(RoiModel::LINE);
        roi->setName(roiName);
        roi->setPoints({QPointF(0, 0), QPointF(3, 0)});
        LineProfileItemModel* item = model->addPlot(&doc, roi, type, stat);
        // EXPECT_TRUE and not ASSERT_TRUE, which can only be used in functions returning void.
        EXPECT_TRUE(Settle(doc));
        {
            // The worker writes to the record under this mutex. The inner block releases it before
            // Update(), which takes the same lock to copy the values into the item.
            QMutexLocker lock(&item->ref()->mutex);
            item->ref()->values = values;
        }
        item->Update();
        return item;
    }

    QByteArray Saved(const QString& name = QStringLiteral("out.csv"))
    {
        EXPECT_TRUE(model->save(dir.filePath(name)));
        // Mirrors the rule that save() adds a missing ending: "grouped" is read back as
        // "grouped.csv". The comparison is case-sensitive, so pass lower-case endings here.
        QFile file(dir.filePath(name.endsWith(QStringLiteral(".csv")) ? name : name + QStringLiteral(".csv")));
        // Opened without the Text flag, so that CRLF reaches the comparison unchanged.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    std::unique_ptr<DocumentModel>& scene = first;
    std::unique_ptr<DocumentModel>& odd = second;
};

TEST_F(LineProfileCsvTest, AModelWithoutCurvesWritesTheHeaderAlone)
{
    EXPECT_EQ(Saved(), QByteArray("Pixel\r\n"));
}

TEST_F(LineProfileCsvTest, HeaderAndValuesAsDocumented)
{
    Curve(*scene, QStringLiteral("Line 1"), 1, LineProfileItemModel::STAT_MEAN, {20.5f, 21.0f});
    scene->setUnit(DocumentModel::TEMPERATURE_FACTORY);  // read at once; the worker's answer waits
    // The unit comes from the document at the time of saving, and the values are written as
    // stored: 20.5 stays 2.050000e+01 under [C].
    EXPECT_EQ(Saved(), QByteArray("Pixel,scene.seq:Line 1 [C]:mean:vert\r\n1,2.050000e+01\r\n2,2.100000e+01\r\n"));
}

TEST_F(LineProfileCsvTest, ColumnsGroupByDocumentAndShortCurvesLeaveEmptyFields)
{
    Curve(*scene, QStringLiteral("A"), 0, LineProfileItemModel::STAT_MIN, {1, 2, 3});
    Curve(*odd, QStringLiteral("a,b"), 0, LineProfileItemModel::STAT_STD_DEV, {NAN, INFINITY, -0.5f, 4, 5});
    // Added last but written as the second column, beside the other curve of its document. The
    // statistic 9 is out of range and becomes mean.
    Curve(*scene, QStringLiteral("say \"hi\": now"), 1, 9, {7});
    const QByteArray text = Saved(QStringLiteral("grouped"));
    // Quoting happens twice: first for a title part with special characters, then for the whole
    // field. A quote in the ROI name is thus doubled to two and again to four. The longest curve
    // sets the five rows, and shorter ones leave their fields empty so that each row keeps four.
    EXPECT_EQ(text,
        QByteArray("Pixel,scene.seq:A [counts]:min:horz,"
                   "\"scene.seq:\"\"say \"\"\"\"hi\"\"\"\": now [counts]\"\":mean:vert\","
                   "\"\"\"b,c:d.seq\"\":\"\"a,b [counts]\"\":stdDev:horz\"\r\n"
                   "1,1.000000e+00,7.000000e+00,nan\r\n"
                   "2,2.000000e+00,,inf\r\n"
                   "3,3.000000e+00,,-5.000000e-01\r\n"
                   "4,,,4.000000e+00\r\n"
                   "5,,,5.000000e+00\r\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath("grouped.csv"))) << "the ending is added";

    // Python's csv module reads the same rows back, with CRLF line ends and nan as nan.
    const QString script = QStringLiteral(
        "import csv,math,sys\n"
        "raw=open(sys.argv[1],'rb').read()\n"
        "assert raw.count(b'\\r\\n')==6 and raw.count(b'\\n')==6\n"
        "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
        "assert [len(r) for r in rows[1:]]==[4]*5, rows\n"
        "assert rows[0]==['Pixel','scene.seq:A [counts]:min:horz',"
        "'scene.seq:\"say \"\"hi\"\": now [counts]\":mean:vert','\"b,c:d.seq\":\"a,b [counts]\":stdDev:horz'], rows[0]\n"
        "assert math.isnan(float(rows[1][3])) and float(rows[3][3])==-0.5\n"
        "assert [r[0] for r in rows[1:]]==['1','2','3','4','5']\n"
        "print('ok')\n");
    const QString scriptPath = dir.filePath("check.py");
    QFile f(scriptPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    // Closing flushes the buffered script to disk before python opens it.
    f.close();
    // With 2>&1 a failed python assertion ends up in the output, so the comparison with "ok" shows
    // its message.
    const std::string cmd = std::string(ZVK_PYTHON3) + " '" + scriptPath.toStdString() + "' '" +
        dir.filePath("grouped.csv").toStdString() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char out[4096] = {};
    const size_t n = fread(out, 1, sizeof out - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(out, n), "ok\n");
}

TEST_F(LineProfileCsvTest, UnitTokens)
{
    struct Case {
        DocumentModel::EUNIT unit;
        DocumentModel::ETEMPTYPE temp;
        const char* token;
    };
    const Case cases[] = {
        {DocumentModel::COUNTS, DocumentModel::CELSIUS, "counts"},
        {DocumentModel::RADIANCE_USER, DocumentModel::CELSIUS, "radiance"},
        {DocumentModel::RADIANCE_FACTORY, DocumentModel::KELVIN, "radiance"},
        {DocumentModel::OBJECT_SIGNAL, DocumentModel::CELSIUS, "objsignal"},
        {DocumentModel::TEMPERATURE_USER, DocumentModel::FAHRENHEIT, "F"},
        {DocumentModel::TEMPERATURE_FACTORY, DocumentModel::KELVIN, "K"},
        {DocumentModel::TEMPERATURE_FACTORY, DocumentModel::RANKINE, "R"},
        {DocumentModel::TEMPERATURE_FACTORY, DocumentModel::CELSIUS, "C"},
        {DocumentModel::UNIT_ERROR, DocumentModel::CELSIUS, ""},
    };
    for (const Case& c : cases) {
        DocumentModel doc;
        doc.setUnit(c.unit);
        doc.setTempType(c.temp);
        // A leftover text shows that GetUnits() replaces the string, even for UNIT_ERROR, where
        // the token becomes empty.
        std::string token = "stale";
        LineProfileModel::GetUnits(&doc, token);
        EXPECT_EQ(token, c.token) << int(c.unit) << " " << int(c.temp);
    }
}

TEST_F(LineProfileCsvTest, PathsUrlsAndWriteFailures)
{
    Curve(*scene, QStringLiteral("A"), 0, 2, {1});
    // The ending is recognised in any case, so upper.CSV is kept and no second ending is added.
    EXPECT_TRUE(model->save(dir.filePath("upper.CSV")));
    EXPECT_TRUE(QFile::exists(dir.filePath("upper.CSV")));
    EXPECT_FALSE(QFile::exists(dir.filePath("upper.CSV.csv")));
    // A file URL is turned into a local path first, and then gets the ending like a plain path.
    EXPECT_TRUE(model->save(QUrl::fromLocalFile(dir.filePath("url")).toString()));
    EXPECT_TRUE(QFile::exists(dir.filePath("url.csv")));

    EXPECT_FALSE(model->save(dir.filePath("missing/folder/x.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // A full device reports its write error.
    QFile::link(QStringLiteral("/dev/full"), dir.filePath("full.csv"));
    // On Linux /dev/full opens normally but fails each write for lack of space. With so short a
    // text a buffered writer meets that error only when flushing, so the result has to include the
    // flush.
    EXPECT_FALSE(model->save(dir.filePath("full.csv")));

}

}  // namespace
}  // namespace zvk::test
