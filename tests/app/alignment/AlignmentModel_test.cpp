// The alignment wizard model over a real document: pages, window rules, setters, the
// preview's results through its own queued signals, applying, and the parallax proposal
// beside a numpy float32 transcription.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PythonCheck.h"
#include "alignment/AlignmentModel.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/WorkerFixture.h"

namespace {

using zvk::test::WaitUntil;

// Each test gets a real document with a fresh wizard model attached to it. `document` has to be
// declared before `model`, whose initialiser takes its address; the constructor body then joins
// the two.
class AlignmentModelTest : public ::testing::Test {
protected:
    AlignmentModelTest() { document.attachAlignment(model); }

    // Both cameras 640 x 480, whole windows, step (1, 1).
    void Sensors640()
    {
        SAlignmentSensor s;
        s.maxSize = QSize(640, 480);
        // QRect counts inclusively, so this window's right() is 639 and its bottom() is 479. The
        // parallax figures below depend on that.
        s.current = QRect(0, 0, 640, 480);
        model->setSensors(s, s);
    }

    DocumentModel document;
    AlignmentModel* model = new AlignmentModel(&document);
};

// Follows a model that was given no sensors, which therefore takes the path for a recording. It
// covers both ends of the page sequence, where a further prev() or next() changes nothing.
TEST_F(AlignmentModelTest, AFreshModelWalksTheRecordingPath)
{
    EXPECT_EQ(document.alignment(), model);
    EXPECT_EQ(model->step(), AlignmentModel::STEP_IR_WINDOW);
    EXPECT_FALSE(model->canPrev());
    EXPECT_TRUE(model->canNext());
    EXPECT_FALSE(model->canFinish());
    EXPECT_EQ(model->numPoints(), 3);
    EXPECT_EQ(model->fusionMode(), AlignmentModel::FUSION_VISIBLE);
    EXPECT_FALSE(model->isLive());

    // The first page with the full window: the window becomes the whole sensor and the
    // visible camera cannot window, so the method page follows.
    model->next();
    // Sensors640() is not called in this test, so the whole sensor is the model's own 4 x 4.
    EXPECT_EQ(model->irWindow(), QRect(0, 0, 4, 4));
    EXPECT_EQ(model->step(), AlignmentModel::STEP_ALIGN_METHOD);
    model->prev();
    model->prev();
    EXPECT_EQ(model->step(), AlignmentModel::STEP_IR_WINDOW);
    model->prev();
    EXPECT_EQ(model->step(), AlignmentModel::STEP_IR_WINDOW);

    // Created only now, so the page changes above are not counted.
    QSignalSpy steps(model, &AlignmentModel::stepChanged);
    // start() leaves the first page by itself and goes straight to the method page.
    model->start();
    EXPECT_EQ(model->step(), AlignmentModel::STEP_ALIGN_METHOD);
    model->next();
    model->next();
    EXPECT_EQ(model->step(), AlignmentModel::STEP_PREVIEW) << "a recording skips the final windows";
    EXPECT_TRUE(model->canFinish());
    EXPECT_FALSE(model->canNext());
    model->next();
    EXPECT_EQ(model->step(), AlignmentModel::STEP_PREVIEW);
    // One change from start() and one from each of the first two next() calls. The third next(),
    // on the last page, reports nothing.
    EXPECT_EQ(steps.count(), 3);
    model->cancel();
    EXPECT_EQ(model->step(), AlignmentModel::STEP_IR_WINDOW);

    // The null window is not valid: without the full window the first page cannot go on.
    model->setIRWindowUseFull(false);
    model->setIRWindow(QRect());
    EXPECT_FALSE(model->canNext());
}

// A window is valid when its edges and sizes are multiples of the increment, it is no smaller than
// the minimum and it ends on the sensor. The last column is x + width - 1, so 2 + 640 - 1 = 641 is
// past a sensor whose last column is 639.
TEST(AlignmentWindowRule, SensorLimitsStepsAndSizes)
{
    const QSize maxSize(640, 480), minSize(4, 4);
    const QPoint increment(2, 2);
    struct SCase {
        QRect window;
        bool valid;
    };
    const SCase cases[] = {
        {QRect(2, 0, 6, 4), true},
        {QRect(2, 0, 5, 4), false},    // width not a multiple of 2
        {QRect(1, 0, 6, 4), false},    // left edge not a multiple of 2
        {QRect(2, 0, 2, 4), false},    // below the minimum width
        {QRect(2, 1, 6, 4), false},    // top edge odd
        {QRect(0, 0, 640, 480), true},  // right edge 639
        {QRect(2, 0, 640, 480), false}, // right edge 641: past the sensor
        {QRect(1, 0, 640, 480), false}, // right edge 640
        {QRect(), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(AlignmentModel::WindowValid(c.window, maxSize, minSize, increment), c.valid)
            << c.window.x() << "," << c.window.y() << " " << c.window.width() << "x" << c.window.height();
    // The limits are inclusive: a window that equals both the minimum and the whole sensor passes.
    EXPECT_TRUE(AlignmentModel::WindowValid(QRect(0, 0, 4, 4), QSize(4, 4), QSize(4, 4), QPoint(1, 1)));
}

// The interface binds to these signals, so a setter that is given the value it already holds must
// stay silent. The spies count what is really emitted.
TEST_F(AlignmentModelTest, SettersChangeOnlyOnADifference)
{
    QSignalSpy points(model, &AlignmentModel::irPointsChanged);
    QSignalSpy count(model, &AlignmentModel::numPointsChanged);
    QSignalSpy dirty(model, &AlignmentModel::manualIRWindowDirtyChanged);
    // Three is the count a fresh model starts with.
    model->setNumPoints(3);
    EXPECT_EQ(count.count(), 0);
    model->setIRPoints({{1, 2}, {3, 4}, {5, 6}});
    // A coordinate that differs by 1e-13 counts as equal, so only the first call is reported.
    model->setIRPoints({{1, 2}, {3, 4 + 1e-13}, {5, 6}});
    EXPECT_EQ(points.count(), 1);
    // A new distance on its own leaves the points alone; they move when a calculation is asked
    // for.
    model->setTargetDistance(7.0);
    EXPECT_EQ(model->irPoints(), (QList<QPointF>{{1, 2}, {3, 4}, {5, 6}}));
    model->setManualIRWindow(QRect(0, 0, 2, 2));
    EXPECT_TRUE(model->manualIRWindowDirty());
    model->revertManualIRWindowToCurrent();
    EXPECT_TRUE(model->manualIRWindowDirty()) << "the reverts do not clear it";
    EXPECT_EQ(dirty.count(), 1);
    QSignalSpy blend(model, &AlignmentModel::fusionBlendChanged);
    model->setFusionBlend(std::nan(""));
    // NaN is unequal even to itself, so a comparison with the stored value finds a difference both
    // times.
    model->setFusionBlend(std::nan(""));
    EXPECT_EQ(blend.count(), 2) << "a NaN always counts as a change";
}

TEST_F(AlignmentModelTest, ThePreviewReachesThePropertiesAndApplyingTakesOnlyAUsableRecord)
{
    QSignalSpy messages(&document, &DocumentModel::sendMessageToUser);
    // Before any preview the record is the default one: nothing is applied, the user is told.
    model->finish();
    // The message does not have to be there when finish() returns, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return messages.count() == 1; }));
    EXPECT_EQ(model->step(), AlignmentModel::STEP_IR_WINDOW);
    EXPECT_FALSE(messages.at(0).at(0).toBool());
    // A tick in the wizard's own thread, as the worker would call it (nothing else runs).
    QImage ir(40, 30, QImage::Format_RGB888), visible(80, 60, QImage::Format_RGB888);
    ir.fill(Qt::gray);
    visible.fill(Qt::white);
    QSignalSpy image(model, &AlignmentModel::alignedImageChanged);
    model->updateFromWorker(ir, visible);
    // The points proposed for a w x h image are (w/2, h/4), (w/4, 3h/4) and (3w/4, 3h/4). For 80 x
    // 60 that gives (40, 15), (20, 45) and (60, 45); the 40 x 30 infrared image gives exactly half
    // of each, so the two sets describe the same places.
    EXPECT_EQ(model->visiblePoints(), (QList<QPointF>{{40, 15}, {20, 45}, {60, 45}}));
    EXPECT_EQ(model->irPoints(), (QList<QPointF>{{20, 7.5}, {10, 22.5}, {30, 22.5}}));
    EXPECT_EQ(model->manualIRWindow(), QRect(0, 0, 40, 30));
    EXPECT_EQ(model->autoVisWindow(), QRect(0, 0, 80, 60));
    EXPECT_TRUE(model->incompleteOverlap());
    EXPECT_EQ(image.count(), 1);
    // The preview has the size of the visible image, not of the infrared one.
    EXPECT_EQ(model->alignedImage().size(), QSize(80, 60));
    // Now the record is the identity: applying reaches the renderer, with no message.
    model->apply();
    DocumentModelWorker* worker = document.worker();
    bool set = false;
    // The renderer is read inside a task handed to the worker. `set` is captured by reference, so
    // waitForFinished() must return before it is used.
    worker->run([&] { set = worker->pipeline()->imageRenderer().fusion().alignmentSet(); }).waitForFinished();
    EXPECT_TRUE(set);
    // Delivers anything still queued, so that a late message would be counted. The one message is
    // the refusal from the start of the test.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.count(), 1);
}

// With the 5 µm pitch and 50 mm focal length that the script below uses, a pixel spans 0.1 mm at 1
// m, so a 50 mm offset shifts the picture by 500 pixels. At 10 m the shift is a tenth of that.
TEST_F(AlignmentModelTest, ParallaxOfA50mmOffsetFallsWithTheDistance)
{
    Sensors640();
    model->setMountOffsetX(50.0);
    ASSERT_TRUE(model->calculateAlignmentForDistance(1.0));
    const QList<QPointF> ir1 = model->irPoints(), vis1 = model->visiblePoints();
    ASSERT_EQ(ir1.size(), 3);
    // The window's last row is 479, so the footprint is 479 rows high: a quarter row off
    // the round figures.
    const QPointF want1[3] = {{70, 120}, {35, 360}, {105, 360}};
    // A shift of 500 leaves 640 - 500 = 140 common columns, at the left of the infrared image. The
    // points stand at a half, a quarter and three quarters of them: 70, 35 and 105. The lower
    // points lie at 3 * 479 / 4 = 359.25, hence the tolerance of 0.76 around 360.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ir1[i].x(), want1[i].x(), 0.26) << i;
        EXPECT_NEAR(ir1[i].y(), want1[i].y(), 0.76) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(vis1[i].x() - ir1[i].x(), 500.0, 1.0) << i;
        EXPECT_NEAR(vis1[i].y(), ir1[i].y(), 0.01) << i;
    }
    ASSERT_TRUE(model->calculateAlignmentForDistance(10.0));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model->visiblePoints()[i].x() - model->irPoints()[i].x(), 50.0, 1.0) << i;

    // Four points come top-left, top-right, bottom-left, bottom-right.
    model->setMountOffsetX(0.0);
    model->setNumPoints(4);
    ASSERT_TRUE(model->calculateAlignment());
    // Without an offset the cameras see the same area, so the points stand at the quarters of the
    // full window and each visible point equals its infrared one.
    const QList<QPointF> four = model->irPoints();
    ASSERT_EQ(four.size(), 4);
    const QPointF want4[4] = {{160, 120}, {480, 120}, {160, 360}, {480, 360}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(four[i].x(), want4[i].x(), 0.76) << i;
        EXPECT_NEAR(four[i].y(), want4[i].y(), 0.76) << i;
        EXPECT_NEAR(model->visiblePoints()[i].x(), four[i].x(), 0.01);
    }

    // The same inputs again post nothing: the lists are unchanged.
    QSignalSpy changed(model, &AlignmentModel::irPointsChanged);
    // The result says that a proposal could be made, not that it differs from the points already
    // there.
    ASSERT_TRUE(model->calculateAlignment());
    EXPECT_EQ(changed.count(), 0);

    // The numpy float32 transcription of the 1 m case with three points.
    model->setNumPoints(3);
    model->setMountOffsetX(50.0);
    ASSERT_TRUE(model->calculateAlignmentForDistance(1.0));
    // The script projects the corners of the visible window, at the target distance, into infrared
    // pixels. It rounds their bounds outwards, clips them to the sensor, places the three points
    // inside and projects those back into the visible image. Values are kept in float32 except for
    // the matrix inverses, which are taken in double and rounded.
    const QString script = QStringLiteral(R"(
import numpy as np
f = np.float32
def persp(fov, w, h, far):
    n = f(0.1); t = np.tan(f(fov) / f(2)); m = np.zeros((4, 4), f)
    m[0, 0] = f(1) / (f(w / h) * t); m[1, 1] = f(1) / t
    m[2, 2] = far / (n - far); m[2, 3] = -(far * n) / (far - n); m[3, 2] = f(-1)
    return m
def inv_vp(p, w, h): return np.array([(p[0] / w - f(0.5)) * f(2), (p[1] / h - f(0.5)) * f(2)], f)
def vp(n, w, h): return np.array([(n[0] + f(1)) * (w * f(0.5)), (n[1] + f(1)) * (h * f(0.5))], f)
def div(v): return v[:3] / v[3]
W, H, d = f(640), f(480), f(1.0)
o = np.array([f(50) * f(0.001), 0, 0], f)
fov = f(5) / f(50) / f(1000) * H
pir = persp(fov, W, H, d); pvis = persp(fov, W, H, d - o[2])
T = np.eye(4, dtype=f); T[:3, 3] = o
V = (pvis @ T).astype(f); Vi = np.linalg.inv(V.astype(np.float64)).astype(f)
us = []
for c in [(0, 0), (639, 0), (639, 479), (0, 479)]:
    n = inv_vp(np.array(c, f), W, H)
    X = div(Vi @ np.array([n[0], n[1], 1, 1], f))
    us.append(vp(div(pir @ np.array([X[0], X[1], X[2], 1], f))[:2], W, H))
us = np.array(us)
lo, hi = us.min(0), us.max(0)
L, T0 = max(np.floor(lo[0]), 0), max(np.floor(lo[1]), 0)
R, B = min(max(np.ceil(hi[0]), 0), 640), min(max(np.ceil(hi[1]), 0), 480)
Wd, Hd = R - L, B - T0
pts = [(L + Wd / 2, T0 + Hd / 4), (L + Wd / 4, T0 + 3 * Hd / 4), (L + 3 * Wd / 4, T0 + 3 * Hd / 4)]
M = (V @ np.linalg.inv(pir.astype(np.float64)).astype(f)).astype(f)
out = []
for p in pts:
    n = inv_vp(np.array(p, f), W, H)
    q = div(M @ np.array([n[0], n[1], 1, 1], f))
    out += [*p, *vp(q[:2], W, H)]
print(' '.join('%.3f' % v for v in out))
)");
    const QStringList numbers = RunPython(script).trimmed().split(' ');
    // Three points with infrared x, y and visible x, y each. The loop reads up to index 11, so a
    // script that failed must stop the test here, with its output shown.
    ASSERT_EQ(numbers.size(), 12) << numbers.join(' ').toStdString();
    for (int i = 0; i < 3; ++i) {
        // The infrared points are fractions of whole-pixel bounds and so agree closely. The
        // visible ones have passed through an inverted matrix and get a wider tolerance.
        EXPECT_NEAR(model->irPoints()[i].x(), numbers[4 * i].toDouble(), 1e-3);
        EXPECT_NEAR(model->irPoints()[i].y(), numbers[4 * i + 1].toDouble(), 1e-3);
        EXPECT_NEAR(model->visiblePoints()[i].x(), numbers[4 * i + 2].toDouble(), 0.05);
        EXPECT_NEAR(model->visiblePoints()[i].y(), numbers[4 * i + 3].toDouble(), 0.05);
    }
}

// Each case spoils one input and must leave the points as they were. A refusal usually explains
// itself in `parallaxMessage`; the unsupported point count returns false without any text.
TEST_F(AlignmentModelTest, ParallaxRefusesGeometryWithoutAnAnswerAndKeepsThePoints)
{
    Sensors640();
    model->setIRPoints({{1, 1}, {2, 2}, {3, 1}});
    const QList<QPointF> before = model->irPoints();
    struct SCase {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and work on the
        // model passed to them.
        void (*set)(AlignmentModel&);
        double distance;
        const char* message; ///< part of `parallaxMessage`, null: none
    };
    // The distance must lie strictly beyond 0.1, so 0.1 itself is refused. NaN needs its own case
    // because it compares false with everything: a test of the form distance <= 0.1 would let it
    // through.
    const SCase cases[] = {
        {"at the near plane", [](AlignmentModel&) {}, 0.1, "beyond 0.1 m"},
        {"inside it", [](AlignmentModel&) {}, 0.05, "beyond 0.1 m"},
        {"not a number", [](AlignmentModel&) {}, std::nan(""), "beyond 0.1 m"},
        {"zero pitch", [](AlignmentModel& m) { m.setIRPixelPitch(0); }, 1.0, "must be positive"},
        {"negative focal length", [](AlignmentModel& m) { m.setVisFocalLength(-50); }, 1.0, "must be positive"},
        {"point count 5", [](AlignmentModel& m) { m.setNumPoints(5); }, 1.0, nullptr},
        // A recording: no sensor sizes or windows.
        {"null windows", [](AlignmentModel& m) { m.setSensors({}, {}); }, 1.0,
            "does not give the sensor sizes and windows"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case changed: the sensors, the pitch, the focal length and the
        // point count. A case that touches another input needs it restored here too.
        AlignmentModelTest::Sensors640();
        model->setIRPixelPitch(5);
        model->setVisFocalLength(50);
        model->setNumPoints(3);
        // This also wipes the message of the previous case, so that the text tested below can only
        // come from this one.
        ASSERT_TRUE(model->calculateAlignmentForDistance(2.0)) << "a proposal clears the message";
        EXPECT_TRUE(model->parallaxMessage().isEmpty());
        // The successful proposal has just replaced the points, so the known ones are put back
        // before the input is spoiled.
        model->setIRPoints(before);
        c.set(*model);
        EXPECT_FALSE(model->calculateAlignmentForDistance(c.distance));
        EXPECT_EQ(model->irPoints(), before);
        if (c.message) {
            EXPECT_TRUE(model->parallaxMessage().contains(c.message)) << model->parallaxMessage().toStdString();
        } else {
            EXPECT_TRUE(model->parallaxMessage().isEmpty());
        }
    }
}

}  // namespace
