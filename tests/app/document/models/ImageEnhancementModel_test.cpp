/*
 * Exercises ImageEnhancementModel from its two sides: the functions whose names end in Worker
 * bring in reports, while the setters and reset() make changes that also go out to the pipeline.
 * The plain fixture gives the model no document, so its tests see stored values and signals. The
 * posting fixture builds a whole DocumentModel and reads the pipeline back on the worker thread,
 * which shows what was sent and what was held back. Several getters are derived from other state,
 * such as an index into the offered modes or a fraction of the image range, and so they move when
 * that state does.
 */
#include "document/models/ImageEnhancementModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/models/SegmentationModel.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using zvk::ir::EKfxFusionMode;
using zvk::ir::ELevelAndSpan;
using zvk::ir::EScaleMode;
using M = ImageEnhancementModel;

// The null argument leaves the model without a document, so reports and setters have to work with
// nothing to post to.
class ImageEnhancementModelTest : public testing::Test {
protected:
    ImageEnhancementModel model{nullptr};
};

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
    // The mode is still PE, but its signal is sent with the new list because scaleModeIndex is a
    // position in that list and may have moved.
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(model.scaleModeIndex(), 0);

    model.availableScaleModesChangedWorker(
        {EScaleMode::PE, EScaleMode::Linear, EScaleMode::Custom, EScaleMode::LDX, EScaleMode::APE});
    // The same list a second time is no change.
    EXPECT_EQ(modes.count(), 1);

    // A value outside the enumeration keeps its place but has no text.
    model.availableScaleModesChangedWorker({EScaleMode::Linear, static_cast<EScaleMode>(42), EScaleMode::None});
    EXPECT_EQ(model.availableScaleModes().size(), 3);
    EXPECT_EQ(model.availableScaleModeStrings(), (QStringList{"Linear Scale", "None"}));
    // The current mode stays even when it is no longer offered.
    EXPECT_EQ(model.scaleMode(), M::SCALE_PE);
    // -1 stands for a current mode that is missing from the offered list.
    EXPECT_EQ(model.scaleModeIndex(), -1);
}

TEST_F(ImageEnhancementModelTest, ARunningReportNeverOverwritesAManualRange)
{
    QSignalSpy minChanged(&model, &M::levelAndSpanMinChanged);
    // The model does not start in manual mode, so a running report is accepted here.
    model.levelAndSpanUpdatedWorker(1.0, 2.0);
    EXPECT_EQ(model.levelAndSpanMin(), 1.0);
    EXPECT_EQ(model.levelAndSpanMax(), 2.0);

    QSignalSpy modeChanged(&model, &M::levelAndSpanChanged);
    model.initLevelAndSpanModeWorker(ELevelAndSpan::Manual);
    // The repeated mode must not signal again.
    model.initLevelAndSpanModeWorker(ELevelAndSpan::Manual);
    EXPECT_EQ(modeChanged.count(), 1);
    EXPECT_EQ(model.levelAndSpan(), M::LS_MANUAL);
    EXPECT_EQ(model.levelAndSpanIndex(), 2);

    // In manual mode the running report is dropped and 1 to 2 stays.
    model.levelAndSpanUpdatedWorker(5.0, 6.0);
    EXPECT_EQ(model.levelAndSpanMin(), 1.0);
    EXPECT_EQ(model.levelAndSpanMax(), 2.0);
    // The init report is different: it sets the range in manual mode too. The minimum has then
    // changed twice, from its start to 1 and from 1 to 5, which is the count checked below.
    model.initLevelAndSpanWorker(5.0, 2.0);
    EXPECT_EQ(model.levelAndSpanMin(), 5.0);
    EXPECT_EQ(minChanged.count(), 2);
    // LS_FROM_SEGMENTATION has no text in this list, although the mode can be set.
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
    // Plateau 2, sharpness 5, ignore 0 and no logarithm equal what a fresh model holds, so of the
    // six signals just the mode and the lock are sent.
    EXPECT_EQ(model.scaleMode(), M::SCALE_LDX);
    EXPECT_TRUE(model.lockScale());
    for (const QSignalSpy* spy : {&mode, &lock})
        EXPECT_EQ(spy->count(), 1);
    for (const QSignalSpy* spy : {&plateau, &sharpness, &ignore, &log})
        EXPECT_EQ(spy->count(), 0);

    // Now the mode and the lock repeat and the other four differ, which brings each of the six
    // spies to exactly one.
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
    // With a range of 0 to 1 a bound and its fraction are the same number.
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMinScaled(), 0.25);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 0.5);

    // The fraction is the bound's distance from the low end divided by the width of the range: 75
    // in 0 to 100 gives 0.75, and -10 gives -0.1.
    model.imageRangeUpdatedWorker(0.0, 100.0);
    model.kfxFusionLevelAndSpanUpdatedWorker(-10.0, 75.0);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 0.75);
    // Not clamped into 0..1.
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMinScaled(), -0.1);

    QSignalSpy minScaled(&model, &M::kfxFusionLevelAndSpanMinScaledChanged);
    QSignalSpy maxScaled(&model, &M::kfxFusionLevelAndSpanMaxScaledChanged);
    QSignalSpy maxChanged(&model, &M::kfxFusionLevelAndSpanMaxChanged);
    // A range without width would mean dividing by zero, so the fractions become 0 and 1 instead.
    // They were -0.1 and 0.75, hence one signal each.
    model.imageRangeUpdatedWorker(50.0, 50.0);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMinScaled(), 0.0);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 1.0);
    EXPECT_EQ(minScaled.count(), 1);
    EXPECT_EQ(maxScaled.count(), 1);
    // The bounds themselves follow only the worker's fusion report.
    EXPECT_EQ(model.kfxFusionLevelAndSpanMax(), 75.0);
    EXPECT_EQ(maxChanged.count(), 0);
    // The fractions are 0 and 1 already, so the same empty range again is silent.
    model.imageRangeUpdatedWorker(50.0, 50.0);
    EXPECT_EQ(minScaled.count(), 1);
}

TEST_F(ImageEnhancementModelTest, FusionReportsAreStoredAsReceived)
{
    QSignalSpy mode(&model, &M::kfxFusionModeChanged);
    model.kfxFusionModeChangedWorker(EKfxFusionMode::PIP);
    model.kfxFusionModeChangedWorker(EKfxFusionMode::PIP);
    EXPECT_EQ(model.kfxFusionMode(), M::KFX_FUSION_PICTURE_IN_PICTURE);
    // The reported mode is kept apart from the current one, because reset() returns to it after
    // the user has chosen another.
    EXPECT_EQ(model.workerKfxFusionMode(), M::KFX_FUSION_PICTURE_IN_PICTURE);
    EXPECT_EQ(mode.count(), 1);

    model.availableKFXFusionModesChangedWorker({EKfxFusionMode::Thermal, EKfxFusionMode::PIP, EKfxFusionMode::Visible});
    EXPECT_EQ(model.availableKFXFusionModeStrings(), (QStringList{"Thermal", "PIP", "Visual"}));
    // PIP is second among the offered modes, so its index is 1 whatever its number in the
    // enumeration. The new list sends the mode's signal too, as the index depends on it.
    EXPECT_EQ(model.kfxFusionModeIndex(), 1);
    EXPECT_EQ(mode.count(), 2);

    QSignalSpy window(&model, &M::kfxFusionPIPWindowChanged);
    // The second corner lies left of and above the first, so width and height are negative. A
    // report keeps the rectangle like that; the setter normalises it.
    const QRect reversed(QPoint(40, 30), QPoint(10, 5));
    model.kfxFusionPIPWindowChangedWorker(reversed);
    model.kfxFusionPIPWindowChangedWorker(reversed);
    EXPECT_EQ(window.count(), 1);
    EXPECT_EQ(model.kfxFusionPIPWindow(), reversed);

    QSignalSpy blend(&model, &M::kfxFusionBlendChanged);
    // 0.5 is the blend the model starts with, so this is no change.
    model.kfxFusionBlendChangedWorker(0.5);
    EXPECT_EQ(blend.count(), 0);
    // NaN is unequal even to itself, so the comparison with the stored value finds a change both
    // times.
    model.kfxFusionBlendChangedWorker(std::numeric_limits<double>::quiet_NaN());
    model.kfxFusionBlendChangedWorker(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(blend.count(), 2);
}

TEST_F(ImageEnhancementModelTest, TheScaleTableIsReplacedOnEveryReport)
{
    QSignalSpy scale(&model, &M::scaleChanged);
    QSignalSpy nearMin(&model, &M::segmentationMinScaledNearIndexChanged);
    // Without a table the lookup falls back to index 0.
    EXPECT_EQ(model.findNearestScaleValueIndex(5.0), 0);
    model.scaleUpdatedWorker({0.0, 10.0, 20.0, 30.0}, {0, 1, 2});
    model.scaleUpdatedWorker({0.0, 10.0, 20.0, 30.0}, {0, 1, 2});
    // Unlike the lists of modes, the table is not compared with the stored one: two equal reports
    // give two signals, and the nearest segmentation index is announced along with them.
    EXPECT_EQ(scale.count(), 2);
    EXPECT_EQ(nearMin.count(), 2);
    EXPECT_EQ(model.scaleStatus(), (QList<quint8>{0, 1, 2}));

    // The table is 0, 10, 20, 30. A value halfway between two entries goes to the upper one, so 5
    // gives 1 and 25 gives 3. Values beyond either end take the end's index, and NaN takes 0.
    const struct {
        double value;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {5, 1}, {10, 1}, {25, 3}, {30, 3}, {31, 3},
        {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(model.findNearestScaleValueIndex(c.value), c.index) << c.value;

    // Without a document there is no segmentation to place on the table.
    EXPECT_EQ(model.segmentationMinScaledNearIndex(), 0);
}

TEST(ImageEnhancementSegmentationTest, ScaleIndexesSetTheSegmentationBoundsClampedIntoTheTable)
{
    // A whole document is needed here because the bounds are stored in its segmentation model, not
    // in the enhancement model.
    DocumentModel document;
    ImageEnhancementModel& model = *document.imageEnhancement();
    SegmentationModel& segmentation = *document.segmentation();
    // With no table, index 2 has no value to look up, so the segmentation must stay untouched.
    model.setSegmentationMaxScaledNearIndex(2);
    EXPECT_EQ(segmentation.maxValue(), 0.0) << "nothing without a scale table";

    model.scaleUpdatedWorker({0.0, 10.0, 20.0, 30.0}, {0, 0, 0});
    // Index 1 stands for 10. Index 9 is past the last entry, so it is clamped to 3, which stands
    // for 30.
    model.setSegmentationMinScaledNearIndex(1);
    model.setSegmentationMaxScaledNearIndex(9);
    EXPECT_EQ(segmentation.minValue(), 10.0);
    EXPECT_EQ(segmentation.maxValue(), 30.0);
    // Reading the index goes the other way: the segmentation's bound is looked up in the table, so
    // the clamped 9 comes back as 3.
    EXPECT_EQ(model.segmentationMinScaledNearIndex(), 1);
    EXPECT_EQ(model.segmentationMaxScaledNearIndex(), 3);
    model.setSegmentationMinScaledNearIndex(-4);
    EXPECT_EQ(segmentation.minValue(), 0.0);
}

TEST_F(ImageEnhancementModelTest, EachSetterAnnouncesOnlyAChange)
{
    // Each case names a signal, a change and a check of the stored value. The cases share one
    // model and run in order, so a value must differ from what the model holds by then:
    // levelAndSpan and levelAndSpanIndex change the same mode and therefore use different ones.
    const struct {
        const char* name;
        void (M::*signal)();
        std::function<void()> set;
        std::function<bool()> stored;
    } cases[] = {
        {"scaleMode", &M::scaleModeChanged, [&] { model.setScaleMode(M::SCALE_APE); },
            [&] { return model.scaleMode() == M::SCALE_APE; }},
        {"plateauP", &M::plateauPChanged, [&] { model.setPlateauP(9); }, [&] { return model.plateauP() == 9; }},
        {"ldxSharpness", &M::ldxSharpnessChanged, [&] { model.setLdxSharpness(1); },
            [&] { return model.ldxSharpness() == 1; }},
        {"linearIgnore", &M::linearIgnoreChanged, [&] { model.setLinearIgnore(-2); },
            [&] { return model.linearIgnore() == -2; }},
        {"useLog", &M::useLogChanged, [&] { model.setUseLog(true); }, [&] { return model.useLog(); }},
        {"lockScale", &M::lockScaleChanged, [&] { model.setLockScale(true); }, [&] { return model.lockScale(); }},
        {"levelAndSpan", &M::levelAndSpanChanged, [&] { model.setLevelAndSpan(M::LS_FROM_ACTIVE_ROI); },
            [&] { return model.levelAndSpan() == M::LS_FROM_ACTIVE_ROI; }},
        // The index is the mode's number, unchecked against the texts.
        {"levelAndSpanIndex", &M::levelAndSpanChanged, [&] { model.setLevelAndSpanIndex(3); },
            [&] { return model.levelAndSpan() == M::LS_FROM_SEGMENTATION && model.levelAndSpanIndex() == 3; }},
        {"kfxFusionMode", &M::kfxFusionModeChanged, [&] { model.setkfxFusionMode(M::KFX_FUSION_THERMAL_KFX); },
            [&] { return model.kfxFusionMode() == M::KFX_FUSION_THERMAL_KFX; }},
        {"kfxFusionBlend", &M::kfxFusionBlendChanged, [&] { model.setkfxFusionBlend(0.25); },
            [&] { return model.kfxFusionBlend() == 0.25; }},
        {"kfxFusionHcfAlpha", &M::kfxFusionHcfAlphaChanged, [&] { model.setkfxFusionHcfAlpha(3.5); },
            [&] { return model.kfxFusionHcfAlpha() == 3.5; }},
        {"typeinsVisibleForFusionMinMax", &M::typeinsVisibleForFusionMinMaxChanged,
            [&] { model.setTypeinsVisibleForFusionMinMax(true); },
            [&] { return model.typeinsVisibleForFusionMinMax(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case counts from zero, so signals from earlier cases do not add up.
        QSignalSpy spy(&model, c.signal);
        c.set();
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(spy.count(), 1);
        c.set();
        EXPECT_EQ(spy.count(), 1) << "the same value again changes nothing";
    }
}

TEST_F(ImageEnhancementModelTest, ABoundTypedOutsideTheManualModeIsStoredButNotAnnounced)
{
    QSignalSpy minChanged(&model, &M::levelAndSpanMinChanged);
    QSignalSpy maxChanged(&model, &M::levelAndSpanMaxChanged);
    // The model is not in manual mode yet, so the numbers are stored without a signal.
    model.setLevelAndSpanMin(3.0);
    model.setLevelAndSpanMax(9.0);
    EXPECT_EQ(model.levelAndSpanMin(), 3.0);
    EXPECT_EQ(model.levelAndSpanMax(), 9.0);
    EXPECT_EQ(minChanged.count() + maxChanged.count(), 0);
    // The worker's next running report replaces it.
    model.levelAndSpanUpdatedWorker(1.0, 2.0);
    EXPECT_EQ(model.levelAndSpanMin(), 1.0);

    // Switching to manual mode makes the setters announce what they store.
    model.setLevelAndSpanIndex(M::LS_MANUAL);
    model.setLevelAndSpanMin(4.0);
    model.setLevelAndSpanMax(8.0);
    model.setLevelAndSpanMax(8.0);
    // For the minimum the two are the report's 1 and the typed 4; for the maximum, the report's 2
    // and the first 8. Typing 8 again adds nothing.
    EXPECT_EQ(minChanged.count(), 2);
    EXPECT_EQ(maxChanged.count(), 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    model.setLevelAndSpanMin(nan);
    model.setLevelAndSpanMin(nan);
    EXPECT_EQ(minChanged.count(), 4) << "a NaN always counts as a change";
}

TEST_F(ImageEnhancementModelTest, TheScaleModeIndexSelectsAmongTheOfferedModes)
{
    // PE, the current mode, is offered last, so the index starts at 2 and not at the mode's own
    // number.
    model.availableScaleModesChangedWorker({EScaleMode::LDX, EScaleMode::APE, EScaleMode::PE});
    QSignalSpy mode(&model, &M::scaleModeChanged);
    // The valid indexes are 0 to 2; anything else leaves the mode alone and sends no signal.
    for (int ignored : {-1, 3, 100})
        model.setScaleModeIndex(ignored);
    EXPECT_EQ(mode.count(), 0);
    EXPECT_EQ(model.scaleModeIndex(), 2);
    model.setScaleModeIndex(1);
    EXPECT_EQ(model.scaleMode(), M::SCALE_APE);
    EXPECT_EQ(model.scaleModeIndex(), 1);
    EXPECT_EQ(mode.count(), 1);
}

TEST_F(ImageEnhancementModelTest, ResetPicksTheModeTheSourceRendersBestWithAndTheDefaultOptions)
{
    // RGB is chosen whenever it is offered, even when None stands before it in the list. Without
    // RGB, None is chosen, and with neither the choice is PE, which the third list does not even
    // offer.
    const struct {
        const char* name;
        QList<EScaleMode> offered;
        M::ESCALE_MODE chosen;
    } cases[] = {
        {"colour image", {EScaleMode::PE, EScaleMode::None, EScaleMode::RGB}, M::SCALE_RGB},
        {"no scale", {EScaleMode::LDX, EScaleMode::None}, M::SCALE_NONE},
        {"neither", {EScaleMode::LDX, EScaleMode::Linear}, M::SCALE_PE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.availableScaleModesChangedWorker(c.offered);
        // Moves the options away from their defaults first; otherwise a reset that did nothing
        // would pass.
        model.initScaleOptionsWorker(EScaleMode::Linear, 40, 9, 3, true, true);
        model.initLevelAndSpanModeWorker(ELevelAndSpan::Manual);
        model.initLevelAndSpanWorker(-4.0, 12.0);
        model.reset();
        EXPECT_EQ(model.scaleMode(), c.chosen);
        EXPECT_EQ(model.plateauP(), 2u);
        EXPECT_EQ(model.ldxSharpness(), 5);
        EXPECT_EQ(model.linearIgnore(), 0);
        EXPECT_FALSE(model.useLog());
        EXPECT_FALSE(model.lockScale());
        EXPECT_EQ(model.levelAndSpan(), M::LS_FROM_IMAGE);
        EXPECT_EQ(model.levelAndSpanMin(), -4.0) << "the range is kept";
        EXPECT_EQ(model.levelAndSpanMax(), 12.0);
    }
}

TEST_F(ImageEnhancementModelTest, TheFusionBoundsAndTheirFractionsOfTheImageRangeFollowEachOther)
{
    model.imageRangeUpdatedWorker(0.0, 100.0);
    QSignalSpy max(&model, &M::kfxFusionLevelAndSpanMaxChanged);
    QSignalSpy maxScaled(&model, &M::kfxFusionLevelAndSpanMaxScaledChanged);
    // Setting the bound works out the fraction, 75 / 100 = 0.75.
    model.setkfxFusionLevelAndSpanMax(75.0);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 0.75);
    // Setting the fraction works out the bound, 0 + 0.5 × 100 = 50. Each of the two calls changes
    // both values, so both spies reach two.
    model.setKfxFusionLevelAndSpanMaxScaled(0.5);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMax(), 50.0);
    EXPECT_EQ(max.count(), 2);
    EXPECT_EQ(maxScaled.count(), 2);

    model.setkfxFusionLevelAndSpanMin(-20.0);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMinScaled(), -0.2) << "not clamped";
    model.setKfxFusionLevelAndSpanMinScaled(0.1);
    EXPECT_DOUBLE_EQ(model.kfxFusionLevelAndSpanMin(), 10.0);

    // An empty image range gives the whole range as fractions, whatever the bounds.
    model.imageRangeUpdatedWorker(0.0, 0.0);
    // The range has no width now, so 30 and 40 give the fallback fractions 0 and 1 instead of a
    // quotient.
    model.setkfxFusionLevelAndSpanMin(30.0);
    model.setkfxFusionLevelAndSpanMax(40.0);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMinScaled(), 0.0);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 1.0);
    // A fraction that maps onto the stored bound changes only the fraction.
    max.clear();
    // In a range from 40 to 40 any fraction maps onto 40, which is already the stored maximum, so
    // 0.3 changes the fraction and not the bound.
    model.imageRangeUpdatedWorker(40.0, 40.0);
    model.setKfxFusionLevelAndSpanMaxScaled(0.3);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMaxScaled(), 0.3);
    EXPECT_EQ(model.kfxFusionLevelAndSpanMax(), 40.0);
    EXPECT_EQ(max.count(), 0);
}

TEST_F(ImageEnhancementModelTest, TheWindowIsNormalisedAndTheFusionIndexSelectsAmongTheOfferedModes)
{
    QSignalSpy window(&model, &M::kfxFusionPIPWindowChanged);
    const QRect reversed(QPoint(40, 30), QPoint(10, 5));
    model.setkfxFusionPIPWindow(reversed);
    EXPECT_EQ(model.kfxFusionPIPWindow(), reversed.normalized());
    EXPECT_GT(model.kfxFusionPIPWindow().width(), 0);
    EXPECT_GT(model.kfxFusionPIPWindow().height(), 0);
    // The reversed rectangle and its normalised form both amount to what is stored. The comparison
    // has to come after normalising, or the reversed one would signal a second time.
    model.setkfxFusionPIPWindow(reversed);
    model.setkfxFusionPIPWindow(model.kfxFusionPIPWindow());
    EXPECT_EQ(window.count(), 1);

    model.availableKFXFusionModesChangedWorker({EKfxFusionMode::Thermal, EKfxFusionMode::Blending});
    QSignalSpy mode(&model, &M::kfxFusionModeChanged);
    // Two modes are offered, so these lie just outside the valid indexes 0 and 1.
    for (int ignored : {-1, 2})
        model.setkfxFusionModeIndex(ignored);
    EXPECT_EQ(mode.count(), 0);
    model.setkfxFusionModeIndex(1);
    EXPECT_EQ(model.kfxFusionMode(), M::KFX_FUSION_THERMAL_BLENDING);
    EXPECT_EQ(model.kfxFusionModeIndex(), 1);

    // Reset returns to the mode the worker reported last.
    model.kfxFusionModeChangedWorker(EKfxFusionMode::PIP);
    // This changes the current mode and leaves the reported one at PIP, so reset() has something
    // to undo.
    model.setkfxFusionMode(M::KFX_FUSION_DIGITAL_IMAGE);
    model.reset();
    EXPECT_EQ(model.kfxFusionMode(), M::KFX_FUSION_PICTURE_IN_PICTURE);
}

// The setters of a document's model post to its worker; what arrives is read back from the
// pipeline on the worker thread, after everything posted before.
class ImageEnhancementPostingTest : public testing::Test {
protected:
    // Holds the five scale options in the order GetScaleOptions fills them; the defaulted
    // comparison lets one check cover them all.
    struct SScaleOptions {
        EScaleMode mode;
        uint32_t p;
        uint8_t s;
        int32_t ignore;
        bool useLog;
        bool operator==(const SScaleOptions&) const = default;
    };

    // Runs the body on the worker thread and blocks until it has finished. The body must return
    // something, because its result is handed on; the ones that just write to the pipeline return
    // true for that reason.
    template <typename F>
    auto OnWorker(F&& body)
    {
        auto future = document.worker()->run(std::forward<F>(body));
        future.waitForFinished();
        // Let the worker's reports land, as they would between user actions.
        QCoreApplication::processEvents();
        return future.result();
    }
    SScaleOptions PipelineScaleOptions()
    {
        // The worker pointer is captured by value, and the pipeline is touched inside the body
        // alone, on the thread that uses it.
        return OnWorker([w = document.worker()] {
            SScaleOptions o{};
            w->pipeline()->GetScaleOptions(o.mode, o.p, o.s, o.ignore, o.useLog);
            return o;
        });
    }
    bool PipelineLock()
    {
        return OnWorker([w = document.worker()] { return w->pipeline()->lockScale(); });
    }
    ELevelAndSpan PipelineLevelAndSpan()
    {
        return OnWorker([w = document.worker()] { return w->pipeline()->levelAndSpan(); });
    }

    // Declared before the reference below, which is initialised from it.
    DocumentModel document;
    M& model = *document.imageEnhancement();
};

TEST_F(ImageEnhancementPostingTest, ChangesReachThePipelineAndUnchangedValuesPostNothing)
{
    model.setScaleMode(M::SCALE_LDX);
    model.setPlateauP(7);
    model.setLdxSharpness(3);
    model.setLinearIgnore(4);
    model.setUseLog(true);
    EXPECT_EQ(PipelineScaleOptions(), (SScaleOptions{EScaleMode::LDX, 7, 3, 4, true}));

    // Put the pipeline back behind the model's back: a setter given its stored value must
    // not post, so the pipeline keeps what it has.
    const SScaleOptions plain{EScaleMode::PE, 2, 5, 0, false};
    // Writes to the pipeline directly, so the model still holds LDX, 7, 3, 4 and the logarithm
    // while the pipeline holds the plain options.
    OnWorker([w = document.worker(), plain] {
        w->pipeline()->SetScaleOptions(plain.mode, plain.p, plain.s, plain.ignore, plain.useLog);
        return true;
    });
    // Each value equals the stored one. Had any of these calls posted, the pipeline would no
    // longer match the plain options.
    model.setScaleMode(M::SCALE_LDX);
    model.setPlateauP(7);
    model.setLdxSharpness(3);
    model.setLinearIgnore(4);
    model.setUseLog(true);
    EXPECT_EQ(PipelineScaleOptions(), plain);

    // The lock travels alone: it leaves the scale options as the pipeline has them.
    model.setLockScale(true);
    EXPECT_TRUE(PipelineLock());
    EXPECT_EQ(PipelineScaleOptions(), plain);
    // The same trick for the lock: off in the pipeline, still on in the model, so setting it on
    // again must send nothing.
    OnWorker([w = document.worker()] {
        w->pipeline()->SetLockScale(false);
        return true;
    });
    model.setLockScale(true);
    EXPECT_FALSE(PipelineLock());

    model.setLevelAndSpanIndex(M::LS_MANUAL);
    EXPECT_EQ(PipelineLevelAndSpan(), ELevelAndSpan::Manual);
    // And for the range mode: the pipeline goes back to the image while the model stays manual, so
    // choosing manual again sends nothing.
    OnWorker([w = document.worker()] {
        w->pipeline()->SetLevelAndSpan(ELevelAndSpan::FromImage, 0.0, 0.0);
        return true;
    });
    model.setLevelAndSpan(M::LS_MANUAL);
    EXPECT_EQ(PipelineLevelAndSpan(), ELevelAndSpan::FromImage);
    // A bound carries the stored mode with it.
    model.setLevelAndSpanMin(5.0);
    EXPECT_EQ(PipelineLevelAndSpan(), ELevelAndSpan::Manual);
}

TEST_F(ImageEnhancementPostingTest, FusionChangesReachThePipelineAndAnInvertedRangeStaysHere)
{
    model.setkfxFusionMode(M::KFX_FUSION_THERMAL_BLENDING);
    model.setkfxFusionBlend(0.3);
    model.setkfxFusionHcfAlpha(1.5);
    const QRect reversed(QPoint(30, 20), QPoint(5, 4));
    model.setkfxFusionPIPWindow(reversed);
    // One call reads all four values, so they come from the same moment on the worker, after the
    // four setters' posts have run.
    const auto [mode, blend, alpha, window] = OnWorker([w = document.worker()] {
        return std::tuple(w->pipeline()->kfxFusionMode(), w->pipeline()->kfxFusionBlend(),
            w->pipeline()->kfxFusionHcfAlpha(), w->pipeline()->kfxFusionPip());
    });
    EXPECT_EQ(mode, EKfxFusionMode::Blending);
    EXPECT_EQ(blend, 0.3);
    EXPECT_EQ(alpha, 1.5);
    // The check stops the test here if there is no window, since the next comparison dereferences
    // it.
    ASSERT_TRUE(window.has_value());
    // The pipeline's window ends at x + width and y + height, as the worker reports it back.
    const QRect posted = reversed.normalized();
    // QRect::right() is x + width - 1, one less than the pipeline's right edge, so the expected
    // edges are computed from the width and height.
    EXPECT_EQ((std::array{window->left, window->top, window->right, window->bottom}),
        (std::array{posted.x(), posted.y(), posted.x() + posted.width(), posted.y() + posted.height()}));

    const auto fusionRange = [this] {
        return OnWorker([w = document.worker()] {
            double minimum = 0.0, maximum = 0.0;
            w->pipeline()->GetKfxFusionLevelAndSpan(minimum, maximum);
            return std::pair(minimum, maximum);
        });
    };
    // Taken before the setters run, to show afterwards that the pipeline kept its range.
    const auto before = fusionRange();
    // The model ends up holding 10 and 5, an inverted pair, and the pipeline must see neither
    // number.
    model.setkfxFusionLevelAndSpanMin(10.0);
    model.setkfxFusionLevelAndSpanMax(5.0);
    EXPECT_EQ(fusionRange(), before) << "a maximum below the minimum is not posted";
    // Now the pair is in order, and the minimum held back earlier travels with the new maximum:
    // the pipeline receives 10 and 20 from this one call.
    model.setkfxFusionLevelAndSpanMax(20.0);
    EXPECT_EQ(fusionRange(), std::pair(10.0, 20.0));
}

TEST_F(ImageEnhancementPostingTest, ResetPostsWhatItChanges)
{
    // None is offered and RGB is not, so None is the mode reset() will pick.
    model.availableScaleModesChangedWorker({EScaleMode::PE, EScaleMode::None});
    // Four settings are moved off their defaults and posted, so the pipeline can return to them
    // only through what reset() posts.
    model.setScaleMode(M::SCALE_LINEAR);
    model.setUseLog(true);
    model.setLockScale(true);
    model.setLevelAndSpan(M::LS_MANUAL);
    model.reset();
    // The plateau of 2 and the sharpness of 5 were not changed by this test; the mode and the
    // logarithm are what reset() had to send.
    EXPECT_EQ(PipelineScaleOptions(), (SScaleOptions{EScaleMode::None, 2, 5, 0, false}));
    EXPECT_FALSE(PipelineLock());
    EXPECT_EQ(PipelineLevelAndSpan(), ELevelAndSpan::FromImage);
}

}  // namespace
