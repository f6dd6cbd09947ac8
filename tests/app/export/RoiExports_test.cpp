// What an export writes about the ROIs: the statistics companion text (cells, units, Sum
// by unit, positions counted from 1), the mask images beside an export (names kept inside
// the export's folder), and the colour-bar value texts.

#include "export/engine/RoiExports.h"

#include <zvk/File.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zvk::reduce::CRoiList;

// Splitting a text that ends in a line end leaves one empty last piece. Checking and removing it
// makes the size of the result the number of lines.
QStringList rowsOf(const std::string& text)
{
    QStringList rows = QString::fromStdString(text).split("\r\n");
    EXPECT_EQ(rows.takeLast(), "");  // the text ends with a line end
    return rows;
}

// A 64 x 48 list with a rectangle whose statistics the test sets.
CRoiList listWithRectangle(const std::string& name)
{
    CRoiList rois;
    rois.SetImageSize(64, 48);
    // A fresh list already holds the whole image as entry 0, so this rectangle becomes entry 1.
    // The list and rect share one ROI, which is why statistics set after add() still appear in the
    // list.
    zvk::reduce::TRoiPtr rect = zvk::reduce::CreateRectRoi(name, {10, 4, 20, 16});
    rois.add(rect);
    auto& s = rect->stats;
    s.mean = 301.256;
    s.sum = 45678.25;
    s.standardDeviation = 1.234;
    // The centre is printed as stored, while the maximum and minimum are pixel indices from 0 and
    // are printed one higher: {0, 0} becomes (1, 1) and {11, 5} becomes (12, 6).
    s.centerPosition = {9.5f, 14.5f};
    s.centerValue = 300.5;
    s.maxPosition = {0, 0};
    s.maxValue = 305.0;
    s.minPosition = {11, 5};
    s.minValue = 299.0;
    s.numPixels = 120;
    return rois;
}

TEST(RoiExportsTest, TheWholeImageAloneGivesEightRowsOfOneValueColumn)
{
    const QStringList rows = rowsOf(exportengine::StatisticsText(CRoiList(), zvk::COUNTS, zvk::Celsius));
    ASSERT_EQ(rows.size(), 8);
    // A negative field width pads on the right. A row with one value column is a space, 30
    // characters, a space and 30 more, which gives the 62 checked for every row below.
    EXPECT_EQ(rows[0], QString(" %1 %2").arg("Statistic [units]", -30).arg("Image", -30));
    const QStringList labels = {"Statistic [units]", "Mean [counts]", "Sum [counts]", "Std. Dev. [counts]",
        "Center [counts]", "Maximum [counts]", "Minimum [counts]", "Number of Pixels"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(rows[i].startsWith(QString(" %1 ").arg(labels[i], -30))) << rows[i].toStdString();
        EXPECT_EQ(rows[i].size(), 62) << rows[i].toStdString();
    }
}

TEST(RoiExportsTest, CellsFollowTheUnitAndCountPositionsFromOne)
{
    const CRoiList rois = listWithRectangle("Spot 1");
    const QStringList kelvin = rowsOf(exportengine::StatisticsText(rois, zvk::TEMPERATURE_USER, zvk::Kelvin));
    // The label and the Image column fill the first 62 characters, so mid(62) is the rectangle's
    // cell with its leading space. The mean 301.256 is rounded to two decimals.
    EXPECT_EQ(kelvin[1].mid(62).trimmed(), "301.26");
    EXPECT_TRUE(kelvin[1].startsWith(" Mean [K] "));
    // A sum of temperatures has no meaning, so the row stays in place but loses its unit suffix
    // and shows N/A in each column.
    EXPECT_EQ(kelvin[2], QString(" %1 %2 %3").arg("Sum", -30).arg("N/A", -30).arg("N/A", -30));
    EXPECT_EQ(kelvin[3].mid(62).trimmed(), "1.23");
    EXPECT_EQ(kelvin[4].mid(62).trimmed(), "(9.5, 14.5) 300.50");
    EXPECT_EQ(kelvin[5].mid(62).trimmed(), "(1, 1) 305.00");
    EXPECT_EQ(kelvin[6].mid(62).trimmed(), "(12, 6) 299.00");
    EXPECT_EQ(kelvin[7].mid(62).trimmed(), "120");

    const QStringList counts = rowsOf(exportengine::StatisticsText(rois, zvk::COUNTS, zvk::Celsius));
    EXPECT_TRUE(counts[2].startsWith(QString(" %1 ").arg("Sum [counts]", -30)));
    // Counts print the sum with one decimal. 45678.25 is exact in binary and halfway between two
    // results, and the tie goes to the even digit, 45678.2. Object signal below keeps two
    // decimals.
    EXPECT_EQ(counts[2].mid(62).trimmed(), "45678.2");
    const QStringList radiance = rowsOf(exportengine::StatisticsText(rois, zvk::RADIANCE_FACTORY, zvk::Celsius));
    EXPECT_TRUE(radiance[1].startsWith(" Mean [W/(sr-cm²)] "));
    // Cut from the row's end: the last 31 characters are a separator and one 30-wide cell. This
    // holds however the padding counts the ² in the label, which takes two bytes in UTF-8.
    EXPECT_EQ(radiance[1].mid(radiance[1].size() - 31).trimmed(), "3.0126e+02");
    const QStringList signal = rowsOf(exportengine::StatisticsText(rois, zvk::OBJECT_SIGNAL, zvk::Celsius));
    EXPECT_TRUE(signal[2].startsWith(" Sum [OS] "));
    EXPECT_EQ(signal[2].mid(62).trimmed(), "45678.25");
}

TEST(RoiExportsTest, ARoiWithoutAValidPixelGivesNoValueAndNoPosition)
{
    // The numbers of an earlier frame stay in the record; a count of 0 says they are gone.
    CRoiList rois = listWithRectangle("Background");
    rois.at(1)->stats.numPixels = 0;
    for (const zvk::EUnit unit : {zvk::COUNTS, zvk::TEMPERATURE_USER}) {
        const QStringList rows = rowsOf(exportengine::StatisticsText(rois, unit, zvk::Celsius));
        ASSERT_EQ(rows.size(), 8);
        // Mean, sum, deviation, maximum and minimum disappear with the last valid pixel. The
        // centre row is left out because its position comes from the ROI's shape and remains; only
        // the start of that cell is checked.
        for (const int row : {1, 2, 3, 5, 6})
            EXPECT_EQ(rows[row].mid(62).trimmed(), "N/A") << unit << ' ' << rows[row].toStdString();
        EXPECT_TRUE(rows[4].mid(62).trimmed().startsWith("(9.5, 14.5) ")) << rows[4].toStdString();
        EXPECT_EQ(rows[7].mid(62).trimmed(), "0");
    }
    // A ROI that holds no pixel at all has no centre either.
    rois.at(1)->stats.centerValue = std::nan("");
    const QStringList rows = rowsOf(exportengine::StatisticsText(rois, zvk::COUNTS, zvk::Celsius));
    EXPECT_EQ(rows[4].mid(62).trimmed(), "N/A") << rows[4].toStdString();
}

TEST(RoiExportsTest, UnitSuffixesFollowUnitAndScale)
{
    using zvk::EUnit;
    // Only a temperature unit looks at the scale. The other rows pass one as well, to show that it
    // has no effect on their suffix.
    const std::tuple<EUnit, zvk::ETempType, const char*> cases[] = {
        {zvk::TEMPERATURE_USER, zvk::Celsius, " [C]"}, {zvk::TEMPERATURE_FACTORY, zvk::Fahrenheit, " [F]"},
        {zvk::TEMPERATURE_USER, zvk::Kelvin, " [K]"}, {zvk::TEMPERATURE_USER, zvk::Rankine, " [R]"},
        {zvk::TEMPERATURE_USER, zvk::TempTypeNone, ""}, {zvk::RADIANCE_USER, zvk::Celsius, " [W/(sr-cm²)]"},
        {zvk::OBJECT_SIGNAL, zvk::Kelvin, " [OS]"}, {zvk::RGB_24_BIT, zvk::Kelvin, " [counts]"},
        {zvk::COUNTS, zvk::Kelvin, " [counts]"},
    };
    for (const auto& [unit, scale, suffix] : cases)
        EXPECT_EQ(exportengine::StatisticsUnitSuffix(unit, scale), suffix) << unit;
}

TEST(RoiExportsTest, ALongRoiNameWidensItsCellAndShiftsLaterColumns)
{
    const std::string longName(40, 'L');
    CRoiList rois = listWithRectangle(longName);
    rois.add(zvk::reduce::CreateRectRoi("After", {1, 1, 3, 3}));
    const QStringList rows = rowsOf(exportengine::StatisticsText(rois, zvk::COUNTS, zvk::Celsius));
    // The name is 40 characters, 10 more than its column. It is written uncut and unpadded, so the
    // column behind it starts 10 characters further right than in the other rows.
    EXPECT_EQ(rows[0], QString(" %1 %2 %3 %4")
                           .arg("Statistic [units]", -30)
                           .arg("Image", -30)
                           .arg(QString::fromStdString(longName))
                           .arg("After", -30));
}

TEST(RoiExportsTest, TheStatisticsFileIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const CRoiList rois = listWithRectangle("Spot 1");
    const std::string path = dir.filePath("run.txt").toStdString();
    ASSERT_TRUE(exportengine::WriteStatistics(zvk::fileSystem(), path, rois, zvk::COUNTS, zvk::Celsius));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so the comparison covers the \r\n line ends
    // byte for byte.
    EXPECT_EQ(file.readAll().toStdString(), exportengine::StatisticsText(rois, zvk::COUNTS, zvk::Celsius));

    const std::string missing = dir.filePath("no/such/folder/run.txt").toStdString();
    EXPECT_FALSE(exportengine::WriteStatistics(zvk::fileSystem(), missing, rois, zvk::COUNTS, zvk::Celsius));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
    // A folder in the file's place is never replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.txt"));
    EXPECT_FALSE(exportengine::WriteStatistics(
        zvk::fileSystem(), dir.filePath("taken.txt").toStdString(), rois, zvk::COUNTS, zvk::Celsius));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.txt")).isDir());
}

TEST(RoiExportsTest, MasksAreWrittenBesideTheExportUnderTheirRoisNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    CRoiList rois = listWithRectangle("Spot 1");
    // In the file name each of the three characters ../ turns into an underscore, giving
    // ___escape.
    rois.add(zvk::reduce::CreateRectRoi("../escape", {2, 2, 6, 8}));
    const std::string path = dir.filePath("out/run.png").toStdString();
    ASSERT_TRUE(exportengine::WriteRoiBitmasks(path, rois));

    // The mask's name is the export's path without its ending, then " - ", the ROI's name and
    // .png. The image has the size of the list, not that of the ROI's box.
    const QImage spot(dir.filePath("out/run - Spot 1.png"));
    ASSERT_EQ(spot.size(), QSize(64, 48));
    int inside = 0;
    for (int y = 0; y < spot.height(); ++y) {
        for (int x = 0; x < spot.width(); ++x) {
            const QRgb px = spot.pixel(x, y);
            EXPECT_TRUE(px == qRgb(255, 255, 255) || px == qRgb(0, 0, 0));
            inside += px == qRgb(255, 255, 255);
        }
    }
    // Counts the mask's own set pixels, stepping rows by the stride. The picture must have as many
    // white ones; positions are not compared. The two bounds after it rule out an empty or full
    // mask, for which the equality would say little.
    int masked = 0;
    for (uint32_t y = 0; y < rois[1]->bitmaskHeight; ++y) {
        for (uint32_t x = 0; x < rois[1]->bitmaskWidth; ++x)
            masked += rois[1]->bitmask[y * rois[1]->bitmaskStride + x] != 0;
    }
    EXPECT_EQ(inside, masked);
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 64 * 48);
    // The hostile name stays one component inside the export's folder.
    EXPECT_TRUE(QFile::exists(dir.filePath("out/run - ___escape.png")));
    // The top folder may hold only the out folder. A file here would mean that a ROI name had
    // climbed out of it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(exportengine::RoiMaskFileName("/d/run.png", "a/b\\c"), "/d/run - a_b_c.png");

    // The whole image gets no mask file, so a list without further ROIs is a success with nothing
    // to write.
    EXPECT_TRUE(exportengine::WriteRoiBitmasks(path, CRoiList()));
    EXPECT_FALSE(exportengine::WriteRoiBitmasks(dir.filePath("gone/run.png").toStdString(), rois));
}

TEST(RoiExportsTest, ColourBarValuesFollowTheUnit)
{
    // Temperature and object signal take two decimals, counts and colour channels are rounded to
    // whole numbers, and radiance is written with an exponent and three decimals, one fewer than
    // in the statistics text.
    EXPECT_EQ(exportengine::FormatValue(300.256, zvk::TEMPERATURE_USER), "300.26");
    EXPECT_EQ(exportengine::FormatValue(1234.6, zvk::COUNTS), "1235");
    EXPECT_EQ(exportengine::FormatValue(17.4, zvk::GREEN_CHANNEL), "17");
    EXPECT_EQ(exportengine::FormatValue(0.0012341, zvk::RADIANCE_USER), "1.234e-03");
    EXPECT_EQ(exportengine::FormatValue(36.567, zvk::OBJECT_SIGNAL), "36.57");
}

}  // namespace
