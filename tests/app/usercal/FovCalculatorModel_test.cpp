// The field-of-view calculator: its five methods against a Python reference, the line
// ROI it follows, the document's values, and when its results count as set.
#include "usercal/FovCalculatorModel.h"
#include "usercal/UserCalibrationModel.h"

#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "zvk/reduce/FOVReduceObject.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Fov = FovCalculatorModel;

// The formulas written out again in Python, one result per line.
std::vector<double> pythonFov(const char* expressions)
{
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
                 {QStringLiteral("-c"), QStringLiteral("from math import sqrt\nfor v in [%1]: print('%.10f' % v)")
                                            .arg(QString::fromLatin1(expressions))});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<double> values;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            values.push_back(line.toDouble());
    return values;
}

void report(DocumentModel& document, bool valid, double ih, double iv, bool autoValid, double autoIh, double autoIv)
{
    zvk::reduce::CFOVReduceObject fov;
    fov.valid = valid;
    fov.ihFov = ih;
    fov.ivFov = iv;
    fov.autoFovValid = autoValid;
    fov.useAutoFov = true;
    fov.autoIhFov = autoIh;
    fov.autoIvFov = autoIv;
    document.fovModel()->fovUpdatedWorker(fov);
}

// The document's first ROI stands for the whole image and is never listed: one is made
// before the first line.
RoiModel* lineRoi(DocumentModel& document, QPointF from, QPointF to)
{
    if (document.rois()->rois()->size() == 0)
        document.rois()->createRoi(RoiModel::RECT);
    RoiModel* roi = document.rois()->createRoi(RoiModel::LINE);
    roi->setPoints({from, to});
    return roi;
}

TEST(FovCalculator, ANewCalculatorEntersManuallyWithNothingSet)
{
    UserCalibrationModel calibration;
    Fov* fov = calibration.fovCalculatorModel();
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(fov->ucModel(), &calibration);
    EXPECT_EQ(fov->selectedMethodIndex(), Fov::SCM_ENTER_MANUALLY);
    EXPECT_TRUE(fov->lineRoiStringList().isEmpty());
    EXPECT_EQ(fov->selectedLineRoiIndex(), -1);
    EXPECT_EQ(fov->resultingIhFov(), 1.0);
    EXPECT_EQ(fov->resultingIvFov(), 1.0);
    EXPECT_FALSE(fov->resultsAreSet());
    EXPECT_EQ(fov->methodStringList().size(), 5);
    EXPECT_EQ(fov->measureUnitStringList().at(Fov::SCM_MEASURE_ROI_INCHES), QStringLiteral("inches"));
}

TEST(FovCalculator, MethodsMatchTheReference)
{
    const std::vector<double> reference = pythonFov(
        "20 / 57.2958 / 640 * 1e6, 15 / 50 * 1000, 0.03 / 57.2958 * 1e6, 0.5 * 1000, 0.75 / 640 * 1e6,"
        "sqrt(1**2 / (1e-12 * 10**2 * (100**2 + 1**2))),"
        "sqrt(3.28**2 / (1.07584e-11 * (32.8 * 0.3048)**2 * (100**2 + 1**2)))");
    ASSERT_EQ(reference.size(), 7u);

    Fov fov;
    fov.setFpaWidthInPixels(640);
    fov.setHorizontalFov(20);
    fov.setSelectedHorizontalFovUnitIndex(Fov::SCM_HORIZ_FOV_DEGREES);
    fov.setSelectedMethodIndex(Fov::SCM_CALC_FROM_FOV);
    EXPECT_NEAR(fov.resultingIhFov(), reference[0], 1e-6);
    EXPECT_NEAR(fov.resultingIhFov(), 545.4152, 5e-5);
    EXPECT_EQ(fov.resultingIvFov(), fov.resultingIhFov());
    EXPECT_TRUE(fov.resultsAreSet());
    fov.setHorizontalFov(0.75);
    fov.setSelectedHorizontalFovUnitIndex(Fov::SCM_HORIZ_FOV_RADIANS);
    EXPECT_NEAR(fov.resultingIhFov(), reference[4], 1e-6);

    fov.setSelectedMethodIndex(Fov::SCM_CALC_FROM_FOCAL_LENGTH);
    fov.setPixelPitchInMicrons(15);
    fov.setFocalLengthInMillimeters(50);
    EXPECT_NEAR(fov.resultingIhFov(), reference[1], 1e-9);
    EXPECT_NEAR(fov.resultingIvFov(), 300, 1e-9);

    fov.setSelectedMethodIndex(Fov::SCM_ENTER_MANUALLY);
    fov.setSelectedManualFovUnitIndex(Fov::SCM_MANUAL_FOV_DEGREES);
    fov.setManualIhFov(0.03);
    fov.setManualIvFov(0.03);
    EXPECT_NEAR(fov.resultingIhFov(), reference[2], 1e-6);
    EXPECT_NEAR(fov.resultingIvFov(), 523.5986, 5e-5);
    fov.setSelectedManualFovUnitIndex(Fov::SCM_MANUAL_FOV_MILLIRADIANS);
    fov.setManualIhFov(0.5);
    EXPECT_NEAR(fov.resultingIhFov(), reference[3], 1e-9);
    EXPECT_NEAR(fov.resultingIvFov(), 30, 1e-9);
    fov.setSelectedManualFovUnitIndex(Fov::SCM_MANUAL_FOV_MICRORADIANS);
    EXPECT_EQ(fov.resultingIhFov(), 0.5);

    UserCalibrationModel calibration;
    DocumentModel document;
    calibration.setDocument(&document);
    Fov* roiFov = calibration.fovCalculatorModel();
    RoiModel* line = lineRoi(document, {10, 20}, {109, 20});
    ASSERT_EQ(roiFov->lineRoiStringList(), QStringList{line->name()});
    ASSERT_EQ(roiFov->selectedLineRoiIndex(), 0);
    roiFov->setMeasuredDistance(10);
    roiFov->setSelectedMethodIndex(Fov::SCM_MEASURE_FROM_ROI);
    EXPECT_NEAR(roiFov->resultingIhFov(), reference[5], 1e-6);
    EXPECT_NEAR(roiFov->resultingIhFov(), 999.9500, 5e-5);
    roiFov->setSelectedDistanceUnitIndex(Fov::SCM_MEASURE_ROI_FEET);
    roiFov->setSelectedLineRoiLengthUnitIndex(Fov::SCM_MEASURE_ROI_FEET);
    roiFov->setMeasuredDistance(32.8);
    roiFov->setMeasuredLineRoiLength(3.28);
    EXPECT_NEAR(roiFov->resultingIhFov(), reference[6], 1e-6);
    EXPECT_NEAR(roiFov->resultingIvFov(), 1000.2061, 5e-5);
    // The ROI is followed: moving its end recomputes.
    line->setPoints({QPointF(10, 20), QPointF(59, 20)});
    EXPECT_GT(roiFov->resultingIhFov(), 1900);
}

// Results count as set only when the method had what it needs and gave finite numbers;
// otherwise the previous results stay, marked not set.
TEST(FovCalculator, ResultsAreSetOnlyForRealResults)
{
    UserCalibrationModel calibration;
    DocumentModel document;
    Fov* fov = calibration.fovCalculatorModel();
    fov->setManualIhFov(2);  // 2000, set
    ASSERT_TRUE(fov->resultsAreSet());
    const double previous = fov->resultingIhFov();

    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"unknown manual unit", [&] { fov->setSelectedManualFovUnitIndex(7); }},
        {"method out of range", [&] { fov->setSelectedMethodIndex(9); }},
        {"no line ROI", [&] { fov->setSelectedMethodIndex(Fov::SCM_MEASURE_FROM_ROI); }},
        {"zero detector width",
         [&] {
             fov->setFpaWidthInPixels(0);
             fov->setSelectedMethodIndex(Fov::SCM_CALC_FROM_FOV);
         }},
        {"zero focal length",
         [&] {
             fov->setFocalLengthInMillimeters(0);
             fov->setSelectedMethodIndex(Fov::SCM_CALC_FROM_FOCAL_LENGTH);
         }},
        {"NaN input",
         [&] {
             fov->setSelectedMethodIndex(Fov::SCM_ENTER_MANUALLY);
             fov->setManualIvFov(std::numeric_limits<double>::quiet_NaN());
         }},
        {"automatic without a document", [&] { fov->setSelectedMethodIndex(Fov::SCM_AUTO_READ_FROM_CAMERA); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fov->setSelectedMethodIndex(Fov::SCM_ENTER_MANUALLY);
        fov->setSelectedManualFovUnitIndex(Fov::SCM_MANUAL_FOV_MILLIRADIANS);
        fov->setManualIvFov(2);
        fov->setDocModel(nullptr);
        ASSERT_TRUE(fov->resultsAreSet());
        c.arrange();
        EXPECT_FALSE(fov->resultsAreSet());
        EXPECT_EQ(fov->resultingIhFov(), previous);
    }
    // A document whose recording has no values of its own: the manual ones it reports
    // stay, not set.
    fov->setDocModel(&document);
    report(document, true, 5, 6, false, 7, 8);
    ASSERT_TRUE(fov->resultsAreSet());
    fov->setSelectedMethodIndex(Fov::SCM_AUTO_READ_FROM_CAMERA);
    EXPECT_FALSE(fov->resultsAreSet());
    EXPECT_EQ(fov->resultingIhFov(), 5);

    report(document, true, 5, 6, true, 7, 8);
    fov->setSelectedMethodIndex(Fov::SCM_AUTO_READ_FROM_CAMERA);
    fov->calculateResults();
    EXPECT_TRUE(fov->resultsAreSet());
    EXPECT_EQ(fov->resultingIhFov(), 7);
    EXPECT_EQ(fov->resultingIvFov(), 8);
}

TEST(FovCalculator, LineRoiNamesFollowTheSelection)
{
    UserCalibrationModel calibration;
    DocumentModel document;
    calibration.setDocument(&document);
    Fov* fov = calibration.fovCalculatorModel();
    RoiModel* a = lineRoi(document, {0, 0}, {9, 0});
    RoiModel* b = lineRoi(document, {0, 0}, {0, 9});
    EXPECT_EQ(fov->lineRoiStringList(), (QStringList{a->name(), b->name()}));
    fov->setSelectedLineRoiIndex(1);
    document.rois()->removeRoi(a);
    EXPECT_EQ(fov->lineRoiStringList(), QStringList{b->name()});
    EXPECT_EQ(fov->selectedLineRoiIndex(), 0);  // followed to its new place
    b->setName(QStringLiteral("renamed"));
    EXPECT_EQ(fov->selectedLineRoiIndex(), -1);
    EXPECT_EQ(fov->getSelectedLineRoiModel(), nullptr);
}

TEST(FovCalculator, ADestroyedLineRoiFallsBackToManual)
{
    UserCalibrationModel calibration;
    DocumentModel document;
    calibration.setDocument(&document);
    Fov* fov = calibration.fovCalculatorModel();
    RoiModel* line = lineRoi(document, {10, 20}, {109, 20});
    fov->setSelectedMethodIndex(Fov::SCM_MEASURE_FROM_ROI);
    ASSERT_TRUE(fov->resultsAreSet());
    report(document, true, 400, 410, false, 0, 0);
    fov->setSelectedMethodIndex(Fov::SCM_MEASURE_FROM_ROI);  // fovUpdated chose manual; choose the ROI again
    ASSERT_EQ(fov->selectedMethodIndex(), Fov::SCM_MEASURE_FROM_ROI);
    document.rois()->removeRoi(line);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the list deletes later
    EXPECT_EQ(fov->selectedMethodIndex(), Fov::SCM_ENTER_MANUALLY);
    EXPECT_EQ(fov->selectedManualFovUnitIndex(), Fov::SCM_MANUAL_FOV_MICRORADIANS);
    EXPECT_EQ(fov->manualIhFov(), 400);
    EXPECT_EQ(fov->manualIvFov(), 410);
    EXPECT_TRUE(fov->resultsAreSet());
    EXPECT_EQ(fov->resultingIvFov(), 410);
}

TEST(FovCalculator, TheDocumentsValuesAndTheSnapshot)
{
    DocumentModel document;
    report(document, true, 120, 130, false, 0, 0);
    UserCalibrationModel calibration;
    Fov* fov = calibration.fovCalculatorModel();
    fov->setSelectedMethodIndex(Fov::SCM_CALC_FROM_FOV);
    calibration.setDocument(&document);
    EXPECT_EQ(fov->docModel(), &document);
    EXPECT_EQ(fov->selectedMethodIndex(), Fov::SCM_ENTER_MANUALLY);
    EXPECT_EQ(fov->selectedManualFovUnitIndex(), Fov::SCM_MANUAL_FOV_MICRORADIANS);
    EXPECT_EQ(fov->resultingIhFov(), 120);
    EXPECT_EQ(fov->resultingIvFov(), 130);

    // The recording's own values, when it says to use them, win.
    report(document, true, 120, 130, true, 140, 150);
    EXPECT_EQ(fov->selectedMethodIndex(), Fov::SCM_AUTO_READ_FROM_CAMERA);
    EXPECT_EQ(fov->resultingIhFov(), 140);
    EXPECT_TRUE(fov->resultsAreSet());

    fov->copyOriginalValues();
    fov->setSelectedMethodIndex(Fov::SCM_CALC_FROM_FOCAL_LENGTH);
    fov->setFocalLengthInMillimeters(80);
    fov->setUserMadeChanges(true);
    QSignalSpy method(fov, &Fov::selectedMethodIndexChanged);
    fov->cancel();
    EXPECT_FALSE(fov->userMadeChanges());
    EXPECT_EQ(fov->selectedMethodIndex(), Fov::SCM_AUTO_READ_FROM_CAMERA);
    EXPECT_EQ(fov->focalLengthInMillimeters(), 28.0);
    EXPECT_EQ(method.count(), 1);
    EXPECT_TRUE(fov->destinationExpectsDocModel() == false);
    fov->setCalcDestination(Fov::QZR_USER_CAL_FOV);
    EXPECT_TRUE(fov->destinationExpectsDocModel());
}

}  // namespace
