// The spatial calibration model of an imagery view over a real document: each method's
// results beside python's, the round trip of a commit through the worker, a deleted line
// ROI, workspace methods and a workspace's impossible optics.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>

#include "PythonCheck.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "document/models/RoiListModel.h"
#include "modules/ImageryViewModule.h"
#include "plots/PlotDocuments.h"
#include "zvk/reduce/FOVReduceObject.h"

namespace zvk::test {
namespace {

using Model = SpatialCalibrationModel;

// Each test gets a fake recording opened as a document and an imagery view on it; model is that
// view's calibration model, the object under test.
class SpatialCalibrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddFakeRecording("/fake/spatial/a.rec", 3);
        document = OpenFakeDocument("/fake/spatial/a.rec");
        module = std::make_unique<ImageryViewModule>(document.get(), QStringLiteral("a"), nullptr);
        model = module->spatialCalibrationModel();
    }
    void TearDown() override
    {
        // The view was given a raw pointer to the document, so it goes first. Objects handed to
        // deleteLater die only when their event is delivered, and no event loop is running here,
        // so the events are sent by hand before the catalogue is emptied for the next test.
        module.reset();
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FakeCatalogue().clear();
    }

    // A line ROI whose integer bounds cover 101 x 1 pixels.
    RoiModel* Line101()
    {
        RoiModel* roi = document->rois()->createRoi(RoiModel::LINE);
        roi->setPoints({QPointF(0, 0), QPointF(100, 0)});
        return roi;
    }

    // Hands the document's field-of-view model a record as the worker would.
    void Report(bool valid, double ih, double iv)
    {
        reduce::CFOVReduceObject fov;
        fov.valid = valid;
        fov.useAutoFov = false;
        fov.ihFov = ih;
        fov.ivFov = iv;
        // Called directly on the test's thread; the tests check the calibration model right after
        // Report returns, with no waiting.
        document->fovModel()->fovUpdatedWorker(fov);
    }

    std::unique_ptr<DocumentModel> document;
    std::unique_ptr<ImageryViewModule> module;
    // Borrowed from the module, and dangling once TearDown has reset it.
    Model* model = nullptr;
};

TEST_F(SpatialCalibrationTest, EachMethodGivesWhatPythonComputes)
{
    // The same arithmetic in python, printed to 17 digits, one line per case below.
    const QStringList expected = RunPython(QStringLiteral(R"(
import math
print(repr(0.5 / 640 * 1000000.0))
print(repr(28.6479 / 57.2958 / 640 * 1000000.0))
print(repr(17.0 / 25.0 * 1000.0))
print(repr(1.2 * 1000.0), repr(0.9 * 1000.0))
print(repr(1.0 / (10.0 * math.sqrt(101**2 + 1**2)) * 1e6))
d = 10.0 * 0.3048
print(repr(math.sqrt(1.0 / (101**2 * 1.07584e-11 * d * d + 1.07584e-11 * d * d))))
)")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A python error changes the number of lines; stopping here keeps number() from indexing past
    // the list.
    ASSERT_EQ(expected.size(), 6) << expected.join(QLatin1Char('\n')).toStdString();
    const auto number = [&](int line, int field = 0) { return expected.at(line).split(' ').at(field).toDouble(); };

    model->setSelectedMethodIndex(Model::SCM_CALC_FROM_FOV);
    model->setFpaWidthInPixels(640);
    // 0.5 rad over 640 pixels is 0.00078125 rad, or 781.25 microradians, for each pixel. One width
    // gives both directions, so the vertical result is the same.
    model->setHorizontalFov(0.5);
    EXPECT_TRUE(model->resultsAreSet());
    EXPECT_DOUBLE_EQ(model->resultingIhFov(), 781.25);
    EXPECT_DOUBLE_EQ(model->resultingIvFov(), number(0));
    model->setSelectedHorizontalFovUnitIndex(Model::SCM_HORIZ_FOV_DEGREES);
    model->setHorizontalFov(28.6479);
    EXPECT_DOUBLE_EQ(model->resultingIhFov(), number(1));
    EXPECT_NEAR(model->resultingIhFov(), 781.25, 0.01);

    model->setSelectedMethodIndex(Model::SCM_CALC_FROM_FOCAL_LENGTH);
    model->setPixelPitchInMicrons(17.0);
    model->setFocalLengthInMillimeters(25.0);
    EXPECT_DOUBLE_EQ(model->resultingIhFov(), number(2));
    EXPECT_DOUBLE_EQ(model->resultingIvFov(), 680.0);

    model->setSelectedMethodIndex(Model::SCM_ENTER_MANUALLY);
    model->setSelectedManualFovUnitIndex(Model::SCM_MANUAL_FOV_MILLIRADIANS);
    model->setManualIhFov(1.2);
    model->setManualIvFov(0.9);
    EXPECT_DOUBLE_EQ(model->resultingIhFov(), number(3, 0));
    EXPECT_DOUBLE_EQ(model->resultingIvFov(), number(3, 1));
    EXPECT_DOUBLE_EQ(model->resultingIvFov(), 900.0);
    model->setSelectedManualFovUnitIndex(7);
    EXPECT_DOUBLE_EQ(model->resultingIhFov(), 1200.0) << "an unknown unit keeps the results";
    EXPECT_TRUE(model->resultsAreSet());

    // Measured: 1 m at 10 m; then a length of 1 foot at 10 feet, 3.28 feet to the metre for
    // the length but 0.3048 m to the foot for the distance.
    Line101();
    ASSERT_EQ(model->lineRoiStringList(), QStringList{QStringLiteral("Line 1")});
    EXPECT_EQ(model->selectedLineRoiIndex(), 0) << "the first line ROI is selected";
    model->setSelectedMethodIndex(Model::SCM_MEASURE_FROM_ROI);
    model->setMeasuredDistance(10.0);
    // The line counts as sqrt(101^2 + 1^2) = 101.005 pixels, so each sees 1 / (10 * 101.005) rad,
    // or 990.05 microradians.
    EXPECT_DOUBLE_EQ(model->resultingIhFov(), number(4));
    EXPECT_NEAR(model->resultingIhFov(), 990.05, 0.005);
    // In feet the two factors are not exact inverses: 3.28 * 0.3048 is 0.999744, so the result is
    // about 990.30 and not the 990.05 of metres. The constant 1.07584e-11 in the script is 3.28
    // squared times 1e-12, which brings in both the foot and the microradian.
    model->setSelectedDistanceUnitIndex(Model::SCM_MEASURE_ROI_FEET);
    model->setSelectedLineRoiLengthUnitIndex(Model::SCM_MEASURE_ROI_FEET);
    EXPECT_DOUBLE_EQ(model->resultingIvFov(), number(5));

    model->setSelectedMethodIndex(Model::SCM_DISABLED);
    EXPECT_FALSE(model->resultsAreSet());
    EXPECT_EQ(model->resultingIhFov(), 0.0);
}

TEST_F(SpatialCalibrationTest, ACommitReturnsThroughTheDocumentAsManualEntry)
{
    EXPECT_EQ(model->selectedMethodIndex(), Model::SCM_DISABLED) << "the recording has no field of view";
    model->setSelectedMethodIndex(Model::SCM_CALC_FROM_FOV);
    model->setFpaWidthInPixels(640);
    model->setHorizontalFov(0.5);
    model->setUserMadeChanges(true);
    // The spy is set up before the commit, so an answer cannot be missed; the update comes back
    // from the worker some time after commitToDocModel has returned.
    QSignalSpy updates(document->fovModel(), &FovModel::modelChanged);
    ASSERT_TRUE(model->commitToDocModel());
    EXPECT_FALSE(model->userMadeChanges());
    ASSERT_TRUE(WaitUntil([&] { return updates.size() > 0; }));
    EXPECT_TRUE(document->fovModel()->valid());
    EXPECT_EQ(document->fovModel()->ihFov(), 781.25);
    // The update brings back the two angles as manual entry, so the model leaves the field of view
    // method it was committed with, and 781.25 microradians is now both the input and the result.
    EXPECT_EQ(model->selectedMethodIndex(), Model::SCM_ENTER_MANUALLY);
    EXPECT_EQ(model->selectedManualFovUnitIndex(), Model::SCM_MANUAL_FOV_MICRORADIANS);
    EXPECT_EQ(model->manualIhFov(), 781.25);
    EXPECT_EQ(model->resultingIhFov(), 781.25);
    EXPECT_EQ(model->resultingIvFov(), 781.25);

    // A new model for the calibrated document starts on manual entry with its values.
    ImageryViewModule second(document.get(), QStringLiteral("b"), nullptr);
    EXPECT_EQ(second.spatialCalibrationModel()->selectedMethodIndex(), Model::SCM_ENTER_MANUALLY);
    EXPECT_EQ(second.spatialCalibrationModel()->manualIvFov(), 781.25);
    EXPECT_FALSE(second.spatialCalibrationModel()->userMadeChanges());

    // Off clears the document's field of view.
    model->setSelectedMethodIndex(Model::SCM_DISABLED);
    // Emptied before the second commit, or the first update would satisfy the wait at once.
    updates.clear();
    ASSERT_TRUE(model->commitToDocModel());
    ASSERT_TRUE(WaitUntil([&] { return updates.size() > 0; }));
    EXPECT_FALSE(document->fovModel()->valid());
    EXPECT_EQ(model->selectedMethodIndex(), Model::SCM_DISABLED);
}

TEST_F(SpatialCalibrationTest, ALineCountsThePixelsOfBothItsEnds)
{
    // From (128, 473) to (607, 234): 480 x 240 pixels; 1 m seen at 1 m.
    document->rois()->createRoi(RoiModel::LINE)->setPoints({QPointF(128, 473), QPointF(607, 234)});
    model->setSelectedMethodIndex(Model::SCM_MEASURE_FROM_ROI);
    // 607 - 128 + 1 = 480 and 473 - 234 + 1 = 240 give a diagonal of 536.66 pixels. Without the
    // added end pixels it would be 535.32, and the result about 1868 instead of 1863.39.
    EXPECT_EQ(QString::number(model->resultingIhFov(), 'f', 4), QStringLiteral("1863.3900"));
    EXPECT_DOUBLE_EQ(model->resultingIvFov(), 1e6 / std::sqrt(480.0 * 480.0 + 240.0 * 240.0));
}

TEST_F(SpatialCalibrationTest, ADeletedLineRoiFallsBackToTheDocumentsValues)
{
    // Gives the document values that differ from the measured 990.05, so the fallback at the end
    // can be told apart from a result that was merely kept.
    Report(true, 1200.0, 900.0);
    RoiModel* roi = Line101();
    model->setSelectedMethodIndex(Model::SCM_MEASURE_FROM_ROI);
    model->setMeasuredDistance(10.0);
    ASSERT_NEAR(model->resultingIhFov(), 990.05, 0.005);
    // Moving the ROI recalculates: 50 pixels across, 1 down.
    roi->setPoints({QPointF(0, 0), QPointF(49, 0)});
    EXPECT_NEAR(model->resultingIhFov(), 1.0 / (10.0 * std::sqrt(50.0 * 50.0 + 1.0)) * 1e6, 1e-9);

    document->rois()->removeRoi(roi);
    EXPECT_EQ(model->selectedLineRoiIndex(), -1) << "the rebuilt list no longer holds it";
    // Delivers the pending deferred deletes. The list has already dropped the ROI above; the
    // fallback to manual entry is checked only after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model->selectedMethodIndex(), Model::SCM_ENTER_MANUALLY);
    EXPECT_EQ(model->selectedManualFovUnitIndex(), Model::SCM_MANUAL_FOV_MICRORADIANS);
    EXPECT_EQ(model->resultingIhFov(), 1200.0);
    EXPECT_EQ(model->resultingIvFov(), 900.0);
}

TEST_F(SpatialCalibrationTest, AWorkspaceMethodStaysUnlessItsResultExceedsTheDocuments)
{
    // documentIh is the document's angle in microradians, which the workspace's 680 is compared
    // with: 680 exceeds 679.99995 by 0.00005 and is tolerated, but exceeds 679.9998 by 0.0002 and
    // is not. method is the one expected after the report.
    struct SCase {
        const char* name;
        double documentIh;
        int method;
    };
    // Method 2 with 17 um and 25 mm gives 680 urad.
    const SCase cases[] = {
        {"smaller by more than the tolerance", 680.0002, Model::SCM_CALC_FROM_FOCAL_LENGTH},
        {"equal", 680.0, Model::SCM_CALC_FROM_FOCAL_LENGTH},
        {"larger by less than the tolerance", 679.99995, Model::SCM_CALC_FROM_FOCAL_LENGTH},
        {"larger by more than the tolerance", 679.9998, Model::SCM_ENTER_MANUALLY},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew on each pass, because a case that ends on manual entry would otherwise leak
        // into the next. The workspace's method is handed over before the report, since the report
        // is what keeps or drops it.
        model->setSelectedMethodIndex(Model::SCM_CALC_FROM_FOCAL_LENGTH);
        model->setPixelPitchInMicrons(17.0);
        model->setFocalLengthInMillimeters(25.0);
        model->setMethodIndexFromQzrWorkspace(Model::SCM_CALC_FROM_FOCAL_LENGTH);
        Report(true, c.documentIh, 680.0);
        EXPECT_EQ(model->selectedMethodIndex(), c.method);
    }

    // A restored measured calibration finds its line ROI by name, or falls back to manual.
    Line101();
    document->rois()->createRoi(RoiModel::LINE)->setPoints({QPointF(0, 0), QPointF(3, 3)});
    model->setMethodIndexFromQzrWorkspace(Model::SCM_MEASURE_FROM_ROI);
    model->setLineRoiNameFromQzrWorkspace(QStringLiteral("Line 2"));
    model->setMeasuredDistance(1.0);
    Report(true, 1e9, 1e9);
    EXPECT_EQ(model->selectedMethodIndex(), Model::SCM_MEASURE_FROM_ROI);
    EXPECT_EQ(model->selectedLineRoiIndex(), 1);
    model->setLineRoiNameFromQzrWorkspace(QStringLiteral("line 2"));
    Report(true, 1e9, 1e9);
    EXPECT_EQ(model->selectedMethodIndex(), Model::SCM_ENTER_MANUALLY) << "names compare case-sensitively";
    EXPECT_EQ(model->manualIhFov(), 1e9);
}

TEST_F(SpatialCalibrationTest, ImpossibleOpticsFromAWorkspaceAreNotCommitted)
{
    model->setSelectedMethodIndex(Model::SCM_CALC_FROM_FOV);
    // An angle divided by 0 pixels is infinite in floating point rather than an error, so the
    // commit itself has to refuse it.
    model->setFpaWidthInPixels(0);
    ASSERT_TRUE(std::isinf(model->resultingIhFov()));
    QSignalSpy updates(document->fovModel(), &FovModel::modelChanged);
    model->setUserMadeChanges(true);
    EXPECT_FALSE(model->commitToDocModel());
    EXPECT_TRUE(model->userMadeChanges()) << "the edit is still pending";
    model->setSelectedMethodIndex(Model::SCM_CALC_FROM_FOCAL_LENGTH);
    model->setFocalLengthInMillimeters(0.0);
    EXPECT_FALSE(model->commitToDocModel());
    QCoreApplication::processEvents();
    // That nothing arrives can only be shown by waiting, so the 300 ms are meant to run out. The
    // spy was there before both refused commits and covers the two.
    EXPECT_FALSE(WaitUntil([&] { return updates.size() > 0; }, 300)) << "nothing reached the worker";
    EXPECT_FALSE(document->fovModel()->valid());
}

TEST_F(SpatialCalibrationTest, CancelRestoresTheInputsButNotTheResults)
{
    model->setSelectedMethodIndex(Model::SCM_ENTER_MANUALLY);
    model->setWindowVisible(true);
    // Entered in milliradians, 5.0 recalculates the result to 5000 microradians; cancel puts the
    // input back to 1.0 but does not recalculate.
    model->setManualIhFov(5.0);
    model->setUserMadeChanges(true);
    QSignalSpy manual(model, &Model::manualIvFovChanged);
    model->cancel();
    EXPECT_FALSE(model->userMadeChanges());
    EXPECT_EQ(model->manualIhFov(), 1.0);
    EXPECT_EQ(manual.size(), 1) << "every input is announced, changed or not";
    EXPECT_EQ(model->resultingIhFov(), 5000.0) << "until the next recalculation";
}

TEST(SpatialCalibrationAlone, AModelWithoutADocumentRefusesToCommit)
{
    Model model;
    EXPECT_EQ(model.methodStringList().size(), 6);
    EXPECT_EQ(model.measureUnitStringList().at(Model::SCM_MEASURE_ROI_FEET), QStringLiteral("feet"));
    model.setSelectedMethodIndex(Model::SCM_AUTO_READ_FROM_CAMERA);
    EXPECT_FALSE(model.resultsAreSet());
    // With no document behind it the model still has to take this call, and a commit has nowhere
    // to go.
    model.fovUpdated();
    EXPECT_FALSE(model.commitToDocModel());
}

} // namespace
} // namespace zvk::test
