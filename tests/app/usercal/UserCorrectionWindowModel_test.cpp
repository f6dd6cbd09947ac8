// The correction and calibration window models: visibility signalled on change only, the
// report's percentages, and the bad-pixel report written as escaped HTML from the camera
// layer's counts.

#include "usercal/UserCalibrationWindowModel.h"
#include "usercal/UserCorrectionWindowModel.h"

#include "cameralayer/CameraRealtime.h"
#include "cameralayer/UserCorrectionModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(UserCorrectionWindowModelTest, PercentInParenthesesHasTwoDecimalsAndNothingForZero)
{
    // text is UTF-8 and empty where no percentage is to be shown.
    struct SCase {
        int numerator, denominator;
        const char* text;
    };
    // It is the zero denominator that gives no text, with or without a numerator. A zero count out
    // of a real total still reads (0.00%), as the report test below shows. A negative numerator
    // keeps its sign.
    const SCase cases[] = {
        {1, 3, "(33.33%)"}, {5, 5, "(100.00%)"}, {0, 0, ""}, {7, 700, "(1.00%)"}, {-1, 4, "(-25.00%)"}, {3, 0, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(UserCorrectionWindowModel::makePercentInParins(c.numerator, c.denominator), QString::fromUtf8(c.text))
            << c.numerator << " / " << c.denominator;
}

TEST(UserCorrectionWindowModelTest, VisibilityIsSignalledOnlyWhenItChanges)
{
    // Declared before both models, so it is destroyed after them and the pointer they were given
    // stays valid throughout.
    QObject module;
    UserCorrectionWindowModel correction(&module);
    UserCalibrationWindowModel calibration(&module);
    EXPECT_EQ(correction.imageryViewModule(), &module);
    QSignalSpy correctionSpy(&correction, &UserCorrectionWindowModel::windowVisibleChanged);
    QSignalSpy calibrationSpy(&calibration, &UserCalibrationWindowModel::windowVisibleChanged);
    // Windows start hidden, so the first false changes nothing. true signals, the second true does
    // not, and the last false does: two signals for four calls.
    for (bool visible : {false, true, true, false}) {
        correction.setWindowVisible(visible);
        calibration.setWindowVisible(visible);
    }
    EXPECT_EQ(correctionSpy.count(), 2);
    EXPECT_EQ(calibrationSpy.count(), 2);
    EXPECT_EQ(correction.totalBadPixelsTxText(), QStringLiteral("Total Bad Pixels"));
    EXPECT_EQ(correction.twinklerPixelsTxText(), QStringLiteral("Twinkler Pixels"));
}

TEST(UserCorrectionWindowModelTest, ReportHoldsTheRunsCountsEscaped)
{
    // The correction model belongs to this object and is used by reference, so it has to live
    // until the end of the test.
    CameraRealtime realtime;
    UserCorrectionModel& run = *realtime.userCorrection();
    run.setProperty("nucType", UserCorrectionModel::TWO_POINT);
    run.detectADBadPixels = true;
    run.detectTwinklingPixels = true;
    // The base of every percentage below: 4 of 400 is 1.00% and 40 of 400 is 10.00%.
    run.numPixels = 400;
    // Each preset becomes a column headed by the number given here. Counts that are not set stay 0
    // and are still printed.
    UserCorrectionPresetEntry* first = run.addPreset(0);
    first->numBadPixels = 4;
    first->numExistingBadPixels = 1;
    first->numFactoryBadPixels = 1;
    first->numNewBadPixels = 2;
    first->numPixelsBelowADMinSrc2 = 3;
    first->numTwinklingPixels = 8;
    run.addPreset(1)->numBadPixels = 40;

    UserCorrectionWindowModel model;
    const QString html = model.badPixelReport(&run, QStringLiteral("Cam <A&B>"));
    EXPECT_TRUE(html.contains(QStringLiteral("Cam &lt;A&amp;B&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<A&B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Preset 0</th><th>Preset 1</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Total Bad Pixels</th><td>4 (1.00%)</td><td>40 (10.00%)</td>")));
    // Two counts are added in this row: 1 existing and 1 factory make 2, or 0.50% of 400.
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Existing + Factory</th><td>2 (0.50%)</td>")));
    // Low and high share one cell. Only the low count was set, so the high one shows 0 (0.00%).
    EXPECT_TRUE(html.contains(QStringLiteral("A/D Count Low/High - Second Source</th><td>3 (0.75%) / 0 (0.00%)</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Twinkler Pixels</th><td>8 (2.00%)</td>")));
    // Only the A/D and twinkler detections were switched on, and rows of a detection that did not
    // run are left out instead of showing zeros.
    EXPECT_FALSE(html.contains(QStringLiteral("Responsivity"))) << "no responsivity detection ran";
    // No run means no rows; a null pointer is accepted.
    EXPECT_TRUE(model.reportRows(nullptr).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    // The target may be a file URL, as here, or a plain path, as in the calls below.
    ASSERT_TRUE(model.saveBadPixelReport(QUrl::fromLocalFile(path).toString(), &run, QStringLiteral("Cam <A&B>")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file is the same text as badPixelReport returns, encoded as UTF-8.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), html);
    // Fails because the folder does not exist and is not created.
    EXPECT_FALSE(model.saveBadPixelReport(dir.filePath(QStringLiteral("missing/report.html")), &run, QString()));
    // The path can be written this time, so the missing run alone makes it fail.
    EXPECT_FALSE(model.saveBadPixelReport(path, nullptr, QString()));
    EXPECT_TRUE(model.generateReportFilename().endsWith(QStringLiteral(".html")));
}

}  // namespace
