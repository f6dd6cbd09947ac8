/*
 * Feeds ImageEnhancementModel the reports a worker would send, by calling its "Worker" methods
 * directly, and checks the stored values, the indexes and strings derived from them, and the
 * signals. The model is built on a null pointer, so the tests need no document or recording. Many
 * reports are sent twice, which tells the properties that compare before announcing from those
 * that announce every time. Within a test the model keeps its state and the spies keep counting,
 * so each step depends on the ones before it.
 */
#include "imageview/ImageEnhancementModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using zvk::ir::EKfxFusionMode;
using zvk::ir::ELevelAndSpan;
using zvk::ir::EScaleMode;
using M = ImageEnhancementModel;

// googletest builds a new fixture for each test, so every test starts from the model's defaults.
class ImageEnhancementModelTest : public testing::Test {
protected:
    ImageEnhancementModel model{nullptr};
};

// Five modes are reported and four are offered: Custom is dropped from both the mode list and the
// texts, which closes the gap, so LDX moves from position 3 to 2.
TEST_F(ImageEnhancementModelTest, AvailableScaleModesLeaveOutTheCustomScale)
{
    QSignalSpy modes(&model, &M::availableScaleModesChanged);
    QSignalSpy mode(&model, &M::scaleModeChanged);
    model.availableScaleModesChangedWorker(
        {EScaleMode::PE, EScaleMode::Linear, EScaleMode::Custom, EScaleMode::LDX, EScaleMode::APE});
    EXPECT_EQ(model.availableScaleModes(), (QList<M::ESCALE_MODE>{M::SCALE_PE, M::SCALE_LINEAR, M::SCALE_LDX,
                                               M::SCALE_APE}));
    EXPECT_EQ(model.availableScaleModeStrings(),
        (QStringList{"PE Scale", "Linear Scale", "LDX Scale", "APE Scale"}));
    EXPECT_EQ(modes.count(), 1);
    // The mode itself is still PE; the signal is sent because scaleModeIndex() depends on the list
    // and must be read again.
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(model.scaleModeIndex(), 0);

    model.availableScaleModesChangedWorker(
        {EScaleMode::PE, EScaleMode::Linear, EScaleMode::Custom, EScaleMode::LDX, EScaleMode::APE});
    // An equal list is not announced again.
    EXPECT_EQ(modes.count(), 1);

    // A value outside the enumeration keeps its place but has no text.
    model.availableScaleModesChangedWorker({EScaleMode::Linear, static_cast<EScaleMode>(42), EScaleMode::None});
    // The two lists can differ in length: None is entry 2 of the modes but entry 1 of the texts.
    EXPECT_EQ(model.availableScaleModes().size(), 3);
    EXPECT_EQ(model.availableScaleModeStrings(), (QStringList{"Linear Scale", "None"}));
    // The current mode stays even when it is no longer offered.
    EXPECT_EQ(model.scaleMode(), M::SCALE_PE);
    // PE is not among Linear, 42 and None, so the index is -1; code using it must allow for that.
    EXPECT_EQ(model.scaleModeIndex(), -1);
}

TEST_F(ImageEnhancementModelTest, ARunningReportNeverOverwritesAManualRange)
{
    QSignalSpy minChanged(&model, &M::levelAndSpanMinChanged);
    model.levelAndSpanUpdatedWorker(1.0, 2.0);
    EXPECT_EQ(model.levelAndSpanMin(), 1.0);
    EXPECT_EQ(model.levelAndSpanMax(), 2.0);

    QSignalSpy modeChanged(&model, &M::levelAndSpanChanged);
    // Only the first call changes the mode, so the repeat adds no signal.
    model.initLevelAndSpanModeWorker(ELevelAndSpan::Manual);
    model.initLevelAndSpanModeWorker(ELevelAndSpan::Manual);
    EXPECT_EQ(modeChanged.count(), 1);
    EXPECT_EQ(model.levelAndSpan(), M::LS_MANUAL);
    EXPECT_EQ(model.levelAndSpanIndex(), 2);

    // In Manual mode this report is dropped whole: 1 and 2 stay, and no signal is sent.
    model.levelAndSpanUpdatedWorker(5.0, 6.0);
    EXPECT_EQ(model.levelAndSpanMin(), 1.0);
    EXPECT_EQ(model.levelAndSpanMax(), 2.0);
    // The init report is taken in Manual mode too, and a minimum of 5 above a maximum of 2 is not
    // refused or swapped. It makes the second minimum signal, after the one for 1.0.
    model.initLevelAndSpanWorker(5.0, 2.0);
    EXPECT_EQ(model.levelAndSpanMin(), 5.0);
    EXPECT_EQ(minChanged.count(), 2);
    EXPECT_EQ(model.levelAndSpanStrings(), (QStringList{"From Image", "From Active ROI", "Manual"}));
}

TEST_F(ImageEnhancementModelTest, ScaleOptionsAnnounceOnlyWhatDiffers)
{
    QSignalSpy mode(&model, &M::scaleModeChanged);
    QSignalSpy plateau(&model, &M::plateauPChanged);
    QSignalSpy sharpness(&model, &M::ldxSharpnessChanged);
    QSignalSpy ignore(&model, &M::linearIgnoreChanged);
    QSignalSpy log(&model, &M::useLogChanged);
    QSignalSpy lock(&model, &M::lockScaleChanged);
    // The defaults, except LDX and the lock.
    model.initScaleOptionsWorker(EScaleMode::LDX, 2, 5, 0, false, true);
    EXPECT_EQ(model.scaleMode(), M::SCALE_LDX);
    EXPECT_TRUE(model.lockScale());
    for (const QSignalSpy* spy : {&mode, &lock})
        EXPECT_EQ(spy->count(), 1);
    for (const QSignalSpy* spy : {&plateau, &sharpness, &ignore, &log})
        EXPECT_EQ(spy->count(), 0);

    // Mode and lock repeat the first call while the other four values differ, so each of the six
    // spies ends at exactly one. The negative ignore value is stored without clamping.
    model.initScaleOptionsWorker(EScaleMode::LDX, 4, 9, -3, true, true);
    EXPECT_EQ(model.plateauP(), 4u);
    EXPECT_EQ(model.ldxSharpness(), 9);
    EXPECT_EQ(model.linearIgnore(), -3);
    EXPECT_TRUE(model.useLog());
    for (const QSignalSpy* spy : {&mode, &plateau, &sharpness, &ignore, &log, &lock})
        EXPECT_EQ(spy->count(), 1);
}

TEST_F(ImageEnhancementModelTest, FusionBoundsAreAlsoKeptAsFractionsOfTheImageRange)
{
    // The starting image range is 0 to 1.
    model.kfxFusionLevelAndSpanUpdatedWorker(0.25, 0.5);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMinScaled(), 0.25);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 0.5);

    model.imageRangeUpdatedWorker(0.0, 100.0);
    // A fraction is (bound - range minimum) / range width: 75 / 100 gives 0.75 and -10 / 100 gives
    // -0.1.
    model.kfxFusionLevelAndSpanUpdatedWorker(-10.0, 75.0);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 0.75);
    // Not clamped into 0..1.
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMinScaled(), -0.1);

    QSignalSpy minScaled(&model, &M::kfxFusionLevelAndSpanMinScaledChanged);
    QSignalSpy maxScaled(&model, &M::kfxFusionLevelAndSpanMaxScaledChanged);
    QSignalSpy maxChanged(&model, &M::kfxFusionLevelAndSpanMaxChanged);
    // A range of zero width would mean dividing by zero, so the fractions become the full span 0
    // and 1 instead. They were -0.1 and 0.75, hence one signal each.
    model.imageRangeUpdatedWorker(50.0, 50.0);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMinScaled(), 0.0);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 1.0);
    EXPECT_EQ(minScaled.count(), 1);
    EXPECT_EQ(maxScaled.count(), 1);
    // The bounds themselves follow only the worker's fusion report.
    EXPECT_EQ(model.kfxFusionLevelAndSpanMax(), 75.0);
    EXPECT_EQ(maxChanged.count(), 0);
    model.imageRangeUpdatedWorker(50.0, 50.0);
    // The fractions come out as 0 and 1 again, so nothing is announced.
    EXPECT_EQ(minScaled.count(), 1);
}

TEST_F(ImageEnhancementModelTest, FusionReportsAreStoredAsReceived)
{
    QSignalSpy mode(&model, &M::kfxFusionModeChanged);
    model.kfxFusionModeChangedWorker(EKfxFusionMode::PIP);
    model.kfxFusionModeChangedWorker(EKfxFusionMode::PIP);
    EXPECT_EQ(model.kfxFusionMode(), M::KFX_FUSION_PICTURE_IN_PICTURE);
    EXPECT_EQ(model.workerKfxFusionMode(), M::KFX_FUSION_PICTURE_IN_PICTURE);
    EXPECT_EQ(mode.count(), 1);

    model.availableKFXFusionModesChangedWorker({EKfxFusionMode::Thermal, EKfxFusionMode::PIP, EKfxFusionMode::Visible});
    EXPECT_EQ(model.availableKFXFusionModeStrings(), (QStringList{"Thermal", "PIP", "Visual"}));
    EXPECT_EQ(model.kfxFusionModeIndex(), 1);
    // The mode is still PIP; the new list moves its index, so the mode is announced once more.
    EXPECT_EQ(mode.count(), 2);

    QSignalSpy window(&model, &M::kfxFusionPIPWindowChanged);
    // The corners are swapped, giving a width of 10 - 40 + 1 = -29 and a height of 5 - 30 + 1 =
    // -24. The model must keep such a rectangle as it is, not normalize it.
    const QRect reversed(QPoint(40, 30), QPoint(10, 5));
    model.kfxFusionPIPWindowChangedWorker(reversed);
    model.kfxFusionPIPWindowChangedWorker(reversed);
    EXPECT_EQ(window.count(), 1);
    EXPECT_EQ(model.kfxFusionPIPWindow(), reversed);

    QSignalSpy blend(&model, &M::kfxFusionBlendChanged);
    model.kfxFusionBlendChangedWorker(0.5);
    // The blend already stands at 0.5, so this report changes nothing.
    EXPECT_EQ(blend.count(), 0);
    // NaN is unequal even to itself, so the comparison sees a change both times and two signals
    // are sent.
    model.kfxFusionBlendChangedWorker(std::numeric_limits<double>::quiet_NaN());
    model.kfxFusionBlendChangedWorker(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(blend.count(), 2);
}

TEST_F(ImageEnhancementModelTest, TheScaleTableIsReplacedOnEveryReport)
{
    QSignalSpy scale(&model, &M::scaleChanged);
    QSignalSpy nearMin(&model, &M::segmentationMinScaledNearIndexChanged);
    // With an empty table the search gives 0, which is then not a valid position in it.
    EXPECT_EQ(model.findNearestScaleValueIndex(5.0), 0);
    model.scaleUpdatedWorker({0.0, 10.0, 20.0, 30.0}, {0, 1, 2});
    // Unlike the mode lists, an identical table is announced again, together with the index
    // derived from it.
    model.scaleUpdatedWorker({0.0, 10.0, 20.0, 30.0}, {0, 1, 2});
    EXPECT_EQ(scale.count(), 2);
    EXPECT_EQ(nearMin.count(), 2);
    EXPECT_EQ(model.scaleStatus(), (QList<quint8>{0, 1, 2}));

    const struct {
        double value;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {5, 1}, {10, 1}, {25, 3}, {30, 3}, {31, 3},
        {std::numeric_limits<double>::quiet_NaN(), 0}};
    // A value halfway between two entries goes to the upper one: 5 gives index 1 and 25 gives 3.
    // Values beyond the ends take the end entry, and NaN gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(model.findNearestScaleValueIndex(c.value), c.index) << c.value;

    // Without a document there is no segmentation to place on the table.
    EXPECT_EQ(model.segmentationMinScaledNearIndex(), 0);
}

}  // namespace
