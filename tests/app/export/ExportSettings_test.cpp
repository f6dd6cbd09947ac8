// The export vocabulary and the naming of output files: extensions kept or appended by
// format, frame numbers placed before the file's own extension, stored names and parsing.

#include "export/ExportModel.h"
#include "export/engine/ExportSettings.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using M = ExportModel;

// Fills the four fields that decide a file name; the others keep their defaults.
ExportSettings named(M::EEXPORT_FORMAT format, const QString& dir, const QString& name, const QString& ext)
{
    ExportSettings settings;
    settings.exportFormat = format;
    settings.outputDir = dir;
    settings.outputName = name;
    settings.outputExtension = ext;
    return settings;
}

TEST(ExportSettingsTest, ADefaultRecordIsARadiometricJpegOfTheCurrentImageInTheDocumentsFolder)
{
    const ExportSettings settings;
    EXPECT_EQ(settings.exportMode, M::MODE_CURRENT_IMAGE);
    EXPECT_EQ(settings.exportFormat, M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_FLOAT_EQ(settings.exportFrameRate, 30.0f);
    EXPECT_FLOAT_EQ(settings.exportQuality, 90.0f);
    EXPECT_FLOAT_EQ(settings.scaleFactor, 1.0f);
    EXPECT_FALSE(settings.snapshot);
    EXPECT_TRUE(settings.drawRoiSettings.showRois);
    // The default name is empty, so nothing but the format's extension is left.
    EXPECT_EQ(settings.outputNameWithExtension(), ".jpg");
    // The expected path is built with forward slashes, whatever separators the platform reports.
    const QString docs = QDir::fromNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    ASSERT_FALSE(docs.isEmpty());
    // Frame -1 stands for no frame number, so the result is the folder, a slash and ".jpg".
    EXPECT_EQ(settings.GetFilenameForFrame(-1), (docs + "/.jpg").toStdString());
}

TEST(ExportSettingsTest, TheNameKeepsAnAcceptedEndingAndOtherwiseGainsTheDefaultExtension)
{
    struct Case {
        M::EEXPORT_FORMAT format;
        const char* ext;
        const char* expected;
    };
    // An ending the format accepts stays as typed; any other becomes part of the name and the
    // default is added. For PNG, "scan" with ".jpeg" gives "scan.jpeg" and then "scan.jpeg.png".
    // The last two rows lie outside the formats 0 to 14 and have no default to add: 15 keeps ".x"
    // and -1 gives the bare name.
    const Case cases[] = {
        {M::FORMAT_JPEG, "", "scan.jpg"},
        {M::FORMAT_TIFF_DATA_COUNTS, "", "scan.tif"},
        {M::FORMAT_QZR, "", "scan.qzr"},
        {M::FORMAT_WEBM, "", "scan.webm"},
        {M::FORMAT_CSV, "", "scan.csv"},
        {M::FORMAT_AVI, "", "scan.avi"},
        {M::FORMAT_JPEG, ".jpeg", "scan.jpeg"},
        {M::FORMAT_PNG, ".jpeg", "scan.jpeg.png"},
        {M::FORMAT_JPEG, ".JPG", "scan.JPG"},
        {M::FORMAT_RADIOMETRIC_JPEG, ".JPEG", "scan.JPEG"},
        {M::FORMAT_TIFF, ".TIFF", "scan.TIFF"},
        {M::FORMAT_TIFF_DATA, ".Tif", "scan.Tif"},
        // Only the PNG test keeps case.
        {M::FORMAT_PNG, ".PNG", "scan.PNG.png"},
        {M::FORMAT_PNG_DATA_COUNTS, ".png", "scan.png"},
        {M::FORMAT_PNG_DATA_SCALED, ".Png", "scan.Png.png"},
        {M::FORMAT_BMP, ".BMP", "scan.BMP"},
        {static_cast<M::EEXPORT_FORMAT>(15), ".x", "scan.x"},
        {static_cast<M::EEXPORT_FORMAT>(-1), "", "scan"},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since the loop runs the same check for them all.
        SCOPED_TRACE(std::string(c.expected));
        EXPECT_EQ(named(c.format, "/data", "scan", c.ext).outputNameWithExtension(), QString(c.expected));
    }
}

TEST(ExportSettingsTest, AFrameNumberGoesBeforeTheFileNamesOwnExtension)
{
    struct Case {
        const char* dir;
        const char* name;
        long frame;
        const char* expected;
        // The pattern does not depend on the frame, so even a row with frame -1, whose file has no
        // number, expects "_*".
        const char* pattern;
    };
    // Only -1 drops the number; -2 is written out like any other. A folder already ending in a
    // slash or backslash gets no second separator, and an empty folder gets none. "scan.PNG" is no
    // accepted PNG ending, so it first becomes "scan.PNG.png", and the number goes before the last
    // extension: "scan.PNG_5.png".
    const Case cases[] = {
        {"/data", "run7", -1, "/data/run7.png", "/data/run7_*.png"},
        {"/data", "run7", 0, "/data/run7_0.png", "/data/run7_*.png"},
        {"/data", "run7", 129, "/data/run7_129.png", "/data/run7_*.png"},
        {"/data", "run7", -2, "/data/run7_-2.png", "/data/run7_*.png"},
        {"/data/", "scan", 3, "/data/scan_3.png", "/data/scan_*.png"},
        {"", "scan", 3, "scan_3.png", "scan_*.png"},
        {"C:\\out\\", "scan", 1, "C:\\out\\scan_1.png", "C:\\out\\scan_*.png"},
        // A dot in a folder name is no extension.
        {"/data/run.1", "scan", 5, "/data/run.1/scan_5.png", "/data/run.1/scan_*.png"},
        {"/data/run.1", "scan.PNG", 5, "/data/run.1/scan.PNG_5.png", "/data/run.1/scan.PNG_*.png"},
        {"/data/ü", "späť", 2, "/data/ü/späť_2.png", "/data/ü/späť_*.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected));
        // The table holds UTF-8 text and the results are compared as UTF-8 bytes, so the accented
        // row fails if a path passes through another encoding.
        const ExportSettings settings = named(M::FORMAT_PNG, QString::fromUtf8(c.dir), QString::fromUtf8(c.name), "");
        EXPECT_EQ(settings.GetFilenameForFrame(c.frame), std::string(c.expected));
        EXPECT_EQ(settings.GetMultipleFilenamePatternForDisplay(), std::string(c.pattern));
    }
}

TEST(ExportSettingsTest, FormatsClassifyAsTheirTableSaysAndNothingOutsideIt)
{
    // RadiometricJpeg stands in both lists, as a picture that also carries data; Qzr stands in
    // neither.
    const QString data = "RadiometricJpeg Png16 Png16Scaled Tiff16 Tiff16Scaled Tiff32 Csv";
    const QString rendered = "Jpeg RadiometricJpeg Png Tiff Mp4 WebM Bmp Avi";
    // The position in this list is the format's numeric value, so the test also pins the order of
    // the enumerators. The extensions below follow the same order.
    const QStringList stored = {"Jpeg", "RadiometricJpeg", "Png", "Png16", "Png16Scaled", "Tiff", "Tiff16",
        "Tiff16Scaled", "Tiff32", "Csv", "Mp4", "WebM", "Qzr", "Bmp", "Avi"};
    const QStringList extensions = {".jpg", ".jpg", ".png", ".png", ".png", ".tif", ".tif", ".tif", ".tif",
        ".csv", ".mp4", ".webm", ".qzr", ".bmp", ".avi"};
    for (int i = 0; i < 15; ++i) {
        const auto format = static_cast<M::EEXPORT_FORMAT>(i);
        SCOPED_TRACE(stored[i].toStdString());
        EXPECT_EQ(ExportFormatToString(format), stored[i]);
        EXPECT_EQ(ParseExportFormat(stored[i]), format);
        EXPECT_EQ(M::DefaultExtension(format), extensions[i]);
        // The list is split into words before the search; in the unsplit text "Png" would be found
        // inside "Png16".
        EXPECT_EQ(M::IsDataFormat(format), data.split(' ').contains(stored[i]));
        EXPECT_EQ(M::IsRenderedFormat(format), rendered.split(' ').contains(stored[i]));
    }
    // The values next to either end of the valid range 0 to 14.
    for (int outside : {15, -1}) {
        const auto format = static_cast<M::EEXPORT_FORMAT>(outside);
        EXPECT_FALSE(M::IsDataFormat(format));
        EXPECT_FALSE(M::IsRenderedFormat(format));
        EXPECT_EQ(ExportFormatToString(format), "Unk");
        EXPECT_EQ(M::DefaultExtension(format), "");
    }
}

TEST(ExportSettingsTest, StoredNamesParseWithCaseAndFallBackToTheirDefaults)
{
    // Parsing is sensitive to case: "png16" is not "Png16" and yields the default, just as an
    // empty name does.
    EXPECT_EQ(ParseExportFormat("png16"), M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_EQ(ParseExportFormat(""), M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_EQ(ParseTimestampLocation("Append"), M::TIMESTAMP_APPEND);
    EXPECT_EQ(ParseTimestampLocation("MergeWithClassification"), M::TIMESTAMP_MERGE_WITH_CLASSIFICATION);
    // A mere beginning of a stored name does not match, so "Merge" falls back to the overlay.
    EXPECT_EQ(ParseTimestampLocation("Merge"), M::TIMESTAMP_OVERLAY);
    EXPECT_EQ(ParseColorBarLocation("Append"), M::COLORBAR_APPEND);
    EXPECT_EQ(ParseColorBarLocation("append"), M::COLORBAR_OVERLAY);
    EXPECT_EQ(ParseColorBarLocation("Overlay"), M::COLORBAR_OVERLAY);
    EXPECT_EQ(TimestampLocationToString(M::TIMESTAMP_MERGE_WITH_CLASSIFICATION), "MergeWithClassification");
    // Turning a value into text has no default to fall back on: a value outside the enumeration
    // becomes "Unk".
    EXPECT_EQ(TimestampLocationToString(static_cast<M::ETIMESTAMP_LOCATION>(3)), "Unk");
    EXPECT_EQ(ColorBarLocationToString(M::COLORBAR_APPEND), "Append");
    EXPECT_EQ(ColorBarLocationToString(static_cast<M::ECOLORBAR_LOCATION>(-1)), "Unk");
}

TEST(ExportSettingsTest, AFileEndingNamesItsFormatAndAnythingElseIsPng)
{
    // Endings match in any case here, unlike the PNG test in file naming. ".jpg" means the plain
    // JPEG and ".tif" the rendered TIFF, though radiometric and data formats share those
    // extensions. The "a.PNG" row gives PNG whether it matches or falls through to the default.
    const std::pair<const char*, M::EEXPORT_FORMAT> cases[] = {
        {"movie.MP4", M::FORMAT_MP4}, {"a.JPEG", M::FORMAT_JPEG}, {"a.jpg", M::FORMAT_JPEG},
        {"a.png", M::FORMAT_PNG}, {"a.TIFF", M::FORMAT_TIFF}, {"a.tif", M::FORMAT_TIFF},
        {"a.Csv", M::FORMAT_CSV}, {"a.webm", M::FORMAT_WEBM}, {"a.QZR", M::FORMAT_QZR},
        {"a.bmp", M::FORMAT_BMP}, {"a.AVI", M::FORMAT_AVI}, {"image.gif", M::FORMAT_PNG},
        {"", M::FORMAT_PNG}, {"a.PNG", M::FORMAT_PNG},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(M::FormatFromExtension(name), format) << name;
}

}  // namespace
