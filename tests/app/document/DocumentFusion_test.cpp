// Fusion and alignment on the worker: what a recording with fusion support announces on
// open, the picture-in-picture window's form, coalesced fusion requests, the alignment
// preview and the alignment file beside the recording, written on apply and read back at
// open.

#include "WorkerFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/AlignmentFile.h"
#include "document/FusionCalibration.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/reduce/NorrvikReduceObjects.h"

namespace zvk::test {
namespace {

using zvk::ir::EKfxFusionMode;

// Parsing has no failure result: empty text and a null pointer both give Thermal. In the other
// direction a value outside the known modes gives the text "Error" instead of a null pointer.
TEST(KfxFusionModeText, NamesAndParsingIgnoreCase)
{
    EXPECT_STREQ(zvk::ir::KfxFusionModeToString(EKfxFusionMode::PIP), "PIP");
    EXPECT_STREQ(zvk::ir::KfxFusionModeToString(static_cast<EKfxFusionMode>(6)), "Error");
    EXPECT_EQ(zvk::ir::ParseKfxFusionMode("pip"), EKfxFusionMode::PIP);
    EXPECT_EQ(zvk::ir::ParseKfxFusionMode("visible"), EKfxFusionMode::Visible);
    EXPECT_EQ(zvk::ir::ParseKfxFusionMode(""), EKfxFusionMode::Thermal);
    EXPECT_EQ(zvk::ir::ParseKfxFusionMode(nullptr), EKfxFusionMode::Thermal);
}

// Both records are required, and their order in the array is not tied to the order of the results.
// The fusion record carries preset 3 to show that the lookup is not bound to preset 0.
TEST(FusionCalibration, ComesFromTheFusionAndCameraRecordsOfAnyPreset)
{
    auto fusion = std::make_shared<zvk::reduce::CNorrvikFusionCalReduceObject>();
    fusion->distanceOffset = 0.5f;
    fusion->parallaxX = 12.0f;
    fusion->scaleDistance = 7.0f;
    fusion->scale = 1.25f;
    fusion->preset = 3;
    auto camera = std::make_shared<zvk::reduce::CNorrvikCameraInfoReduceObject>();
    const float distance = 4.5f;
    // The distance is a float at byte 1116 of the camera's raw block. Copying its bytes avoids
    // reading a float through a pointer that may not be aligned for one.
    std::memcpy(camera->basicData.bytes + 1116, &distance, sizeof distance);

    zvk::reduce::CReduceObjectArray both, fusionOnly, cameraOnly;
    both.Add(camera);
    both.Add(fusion);
    fusionOnly.Add(fusion);
    cameraOnly.Add(camera);
    const auto calibration = FusionCalibrationOf(both);
    ASSERT_TRUE(calibration);
    // The coefficient order is not the order of the assignments above: c[0] is the distance
    // offset, c[1] the horizontal parallax, c[5] the scale and c[6] the scale distance. Elements 2
    // to 4 belong to fields left at their defaults.
    const float expected[7] = {0.5f, 12.0f, 0, 0, 0, 1.25f, 7.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(calibration->c[i], expected[i]) << i;
    EXPECT_EQ(calibration->distance, 4.5f);
    EXPECT_FALSE(FusionCalibrationOf(fusionOnly));
    EXPECT_FALSE(FusionCalibrationOf(cameraOnly));
    EXPECT_FALSE(FusionCalibrationOf(zvk::reduce::CReduceObjectArray{}));
}

class WorkerFusionTest : public WorkerTest {
protected:
    // Opens a recording of w x h with or without fusion support, with spies attached first.
    void OpenFused(const std::string& path, uint32_t w, uint32_t h, bool fusion)
    {
        // The fusion flag has to be set before the recording is opened, since support is announced
        // during opening.
        AddFakeRecording(path, 4, w, h)->at(0).kfxFusion = fusion;
        Open(path);
        // Going to frame 0 and draining leaves a current frame and no queued work, so signals
        // counted later belong to the test's own requests.
        worker.JumpTo(0);
        Drain(&worker);
    }
};

TEST_F(WorkerFusionTest, ARecordingWithFusionAnnouncesItsModesOptionsAndTheDefaultWindow)
{
    // The spies are connected before the recording opens, because a spy records nothing that was
    // emitted before it existed.
    QSignalSpy available(&worker, &DocumentModelWorker::kfxFusionAvailableChanged);
    QSignalSpy modes(&worker, &DocumentModelWorker::availableKFXFusionModesChanged);
    QSignalSpy mode(&worker, &DocumentModelWorker::kfxFusionModeChanged);
    QSignalSpy pip(&worker, &DocumentModelWorker::kfxFusionPIPWindowChanged);
    OpenFused("/fake/fused.rec", 640, 480, true);
    ASSERT_EQ(available.count(), 1);
    EXPECT_TRUE(available.at(0).at(0).toBool());
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<QList<EKfxFusionMode>>(),
        (QList<EKfxFusionMode>{EKfxFusionMode::Thermal, EKfxFusionMode::Blending, EKfxFusionMode::Fusion,
            EKfxFusionMode::PIP, EKfxFusionMode::KFX, EKfxFusionMode::Visible}));
    EXPECT_EQ(mode.count(), 1);
    ASSERT_EQ(pip.count(), 1);
    // The width 399 is right minus left, 519 - 120, and the height 299 is 389 - 90. This differs
    // from Qt's own right(), which is x + width - 1 and would give 518 here.
    EXPECT_EQ(pip.at(0).at(0).toRect(), QRect(120, 90, 399, 299));
    const auto window = worker.pipeline()->kfxFusionPip();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->right, 519);
    EXPECT_EQ(window->bottom, 389);

    // A window the interface sends back arrives unchanged.
    worker.SetKfxFusionPipWindow(QRect(10, 20, 30, 40));
    // The new window is a posted request, so the pipeline may be read only after the queue is
    // drained.
    Drain(&worker);
    const auto moved = worker.pipeline()->kfxFusionPip();
    ASSERT_TRUE(moved);
    // PipRect turns the stored edges back into position and size; an offset of one in either
    // direction of the conversion would show here.
    EXPECT_EQ(PipRect(*moved), QRect(10, 20, 30, 40));
}

// The lack of support is itself announced, once and with false, while the mode list and the window
// stay silent.
TEST_F(WorkerFusionTest, ARecordingWithoutFusionSaysSoAndNothingElse)
{
    QSignalSpy available(&worker, &DocumentModelWorker::kfxFusionAvailableChanged);
    QSignalSpy modes(&worker, &DocumentModelWorker::availableKFXFusionModesChanged);
    QSignalSpy pip(&worker, &DocumentModelWorker::kfxFusionPIPWindowChanged);
    OpenFused("/fake/plain.rec", 100, 50, false);
    ASSERT_EQ(available.count(), 1);
    EXPECT_FALSE(available.at(0).at(0).toBool());
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(pip.count(), 0);
}

TEST_F(WorkerFusionTest, ABurstOfFusionOptionsRendersOnceWithTheLastValues)
{
    OpenFused("/fake/burst.rec", 16, 12, true);
    // Connected after opening so that the pictures rendered while opening are not counted.
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);
    // Nothing is drained between the three requests, so they wait together: one picture is
    // rendered, and mode, blend and alpha are taken from the last call rather than mixed from
    // several.
    worker.SetKfxFusionOptions(EKfxFusionMode::Blending, 0.2, 1.0);
    worker.SetKfxFusionOptions(EKfxFusionMode::PIP, 0.3, 1.5);
    worker.SetKfxFusionOptions(EKfxFusionMode::KFX, 0.4, 3.0);
    Drain(&worker);
    EXPECT_EQ(images.count(), 1);
    EXPECT_EQ(worker.pipeline()->kfxFusionMode(), EKfxFusionMode::KFX);
    EXPECT_DOUBLE_EQ(worker.pipeline()->kfxFusionBlend(), 0.4);
    EXPECT_DOUBLE_EQ(worker.pipeline()->kfxFusionHcfAlpha(), 3.0);
}

TEST_F(WorkerFusionTest, ThePreviewNeedsBothPicturesAndGetsCopies)
{
    OpenFused("/fake/preview.rec", 16, 12, true);
    int calls = 0;
    // The sink counts deliveries through a reference to a local variable, and it is therefore
    // taken off again at the end of the test.
    worker.alignmentImageSink = [&](QImage infrared, QImage) {
        ++calls;
        EXPECT_FALSE(infrared.isNull());
    };
    worker.setWantVisible(true);
    Drain(&worker);
    // Switching a wanted picture on may deliver a preview by itself; resetting the counter leaves
    // just the explicit request to be counted.
    calls = 0;
    worker.QueueUpdateAlignmentPreview();
    Drain(&worker);
    EXPECT_EQ(calls, 0) << "only the visible picture is wanted";
    worker.setWantIR(true);
    Drain(&worker);
    calls = 0;
    worker.QueueUpdateAlignmentPreview();
    worker.QueueUpdateAlignmentPreview();
    Drain(&worker);
    EXPECT_EQ(calls, 1) << "coalesced";
    // The worker belongs to the fixture and outlives this function, so a sink left in place would
    // refer to a counter that no longer exists.
    worker.alignmentImageSink = {};
}

TEST_F(WorkerFusionTest, TheAlignmentIsAdoptedAndWrittenBesideTheRecordingOrReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The name has two dots on purpose: the last suffix alone is replaced, giving
    // flight.take-align.json and not flight-align.json.
    const std::string recording = folder.path().toStdString() + "/flight.take.seq";
    OpenFused(recording, 16, 12, true);
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);
    QSignalSpy messages(&worker, &DocumentModelWorker::workspaceMessage);

    zvk::ir::AlignmentData alignment;
    alignment.pointCount = 3;
    alignment.transform[2] = 4.0;
    // No drain follows: the file, the renderer's state and the new picture are all there when the
    // call returns.
    worker.setAlignment(alignment);
    EXPECT_TRUE(QFile::exists(folder.path() + "/flight.take-align.json"));
    EXPECT_TRUE(worker.pipeline()->imageRenderer().fusion().alignmentSet());
    EXPECT_EQ(worker.pipeline()->imageRenderer().fusion().alignment().transform[2], 4.0);
    EXPECT_EQ(images.count(), 1);
    EXPECT_EQ(messages.count(), 0);

    // A folder that cannot take the file: the alignment still counts, the user is told.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::remove(folder.path() + "/flight.take-align.json");
    // Permission bits do not bind every user, root for example. The probe finds out whether
    // writing really fails here, and the failure part is skipped when it does not.
    const bool writable = QFile(folder.path() + "/probe").open(QIODevice::WriteOnly);
    if (!writable) {
        worker.setAlignment(alignment);
        EXPECT_EQ(messages.count(), 1);
        // The second picture shows that the alignment is applied even though saving it failed.
        EXPECT_EQ(images.count(), 2);
    }
    // Write permission is given back so that the temporary folder can delete its content when it
    // goes out of scope.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The file beside a recording at its next open: a usable alignment goes to the renderer
// and to the wizard; a damaged or unusable one, or none, leaves both without.
TEST_F(WorkerFusionTest, TheSavedAlignmentIsRestoredAtOpenWhenItIsUsable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    zvk::ir::AlignmentData usable;
    usable.pointCount = 3;
    usable.transform[0] = 2.0;
    usable.transform[2] = 4.0;
    usable.transform[4] = 2.0;
    usable.infraredPoints[1] = {7.0, 5.0};
    zvk::ir::AlignmentData singular = usable;
    // Differs from the usable alignment in one element, so the file parses well and is turned down
    // for its values, unlike the damaged one.
    singular.transform[4] = 0.0;
    const struct {
        const char* name;
        const char* text; ///< file content; null: the record `usable` as saved, "": no file
        bool restored;
    } cases[] = {{"saved on apply", nullptr, true}, {"no file", "", false}, {"not JSON", "{ nonsense", false},
        {"singular", "singular", false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own base name, take0, take1 and so on, so a file saved for one case is
        // not found by the next.
        const QString base = folder.path() + QString("/take%1").arg(index++);
        // The null test has to come first, because the later branches read the text. An empty text
        // matches no branch and leaves the folder without a file.
        if (!c.text) {
            ASSERT_TRUE(SaveAlignmentFile(usable, base + "-align.json"));
        } else if (QString(c.text) == "singular") {
            ASSERT_TRUE(SaveAlignmentFile(singular, base + "-align.json"));
        } else if (*c.text) {
            QFile file(base + "-align.json");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        // A new worker for each case keeps an alignment restored earlier from being mistaken for
        // one restored now.
        DocumentModelWorker fresh;
        QSignalSpy restored(&fresh, &DocumentModelWorker::initAlignment);
        AddFakeRecording((base + ".seq").toStdString(), 4, 16, 12)->at(0).kfxFusion = true;
        fresh.Open(base + ".seq");
        Drain(&fresh);
        EXPECT_EQ(fresh.pipeline()->imageRenderer().fusion().alignmentSet(), c.restored);
        // Fatal on a mismatch, since the next lines index the first recorded signal.
        ASSERT_EQ(restored.count(), c.restored ? 1 : 0);
        if (c.restored) {
            EXPECT_TRUE(restored[0][0].value<zvk::ir::AlignmentData>() == usable);
            EXPECT_TRUE(fresh.pipeline()->imageRenderer().fusion().alignment() == usable);
        }
    }
}

}  // namespace
}  // namespace zvk::test
