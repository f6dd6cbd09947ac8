// The imagery view module object: what it takes from its document and options, the
// captions of the preset in force, the colour-bar limits it prints, the temporary palette
// switch, and how renames and closing documents reach it.

#include "modules/ImageryViewModule.h"

#include "OstrixModel.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/RoiListModel.h"
#include "imageview/IsothermsModel.h"
#include "imageview/RecordDestinationsModel.h"
#include "settings/AppSettingsModel.h"
#include "usercal/UserCalibrationWindowModel.h"
#include "usercal/UserCorrectionWindowModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Holds one document in a registry of its own and builds the module only when a test calls make(),
// so that a test can first change the options or the stored settings that the constructor reads.
class ImageryViewModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        registry = std::make_unique<OstrixModel>();
        document = registry->createDocument();
        options.setHasAppSettingsModel(true);
        options.setAppSettingsModel(&settings);
    }
    void TearDown() override
    {
        // The module goes before the registry whose document it was given. Deletions put off with
        // deleteLater are then carried out by hand, as no event loop runs here.
        module.reset();
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    // The default identity is an encoded file URL, from which the module takes "run 42.fts" as its
    // name: the last part of the path with %20 turned into a space. A further call builds the new
    // module before the old one is destroyed, and pointers from earlier calls are then no longer
    // valid.
    ImageryViewModule* make(const QString& identity = QStringLiteral("file:///data/run%2042.fts"))
    {
        module = std::make_unique<ImageryViewModule>(document, identity, &options);
        return module.get();
    }
    // The worker's reports reach the document as they do from the worker thread.
    void report(const std::function<void(DocumentModelWorker*)>& emitOnWorker)
    {
        // The signal is emitted from the test's own thread; sending the posted events then
        // delivers queued connections before report() returns, so tests can check the document
        // straight away.
        emitOnWorker(document->worker());
        QCoreApplication::sendPostedEvents();
    }

    AppSettingsModel settings;
    ModuleOptions options{nullptr};
    std::unique_ptr<OstrixModel> registry;
    DocumentModel* document = nullptr;
    std::unique_ptr<ImageryViewModule> module;
};

TEST_F(ImageryViewModuleTest, ConstructionTakesTheNameTheDocumentAndTheOptions)
{
    options.setHasSliderDisplayUnit(true);
    ImageryViewModule* m = make();
    EXPECT_EQ(m->kind(), ModuleKind::IMAGERY_VIEW);
    EXPECT_EQ(m->qmlSourceFile(), "qrc:/modules/ImageryViewModule.qml");
    EXPECT_EQ(m->name(), "run 42.fts");
    EXPECT_EQ(m->sourceCameraIdentity(), "run 42.fts");
    EXPECT_EQ(document->moduleName(), "run 42.fts");
    EXPECT_EQ(m->documentModel(), document);
    EXPECT_EQ(m->roiListModel(), document->rois());
    EXPECT_EQ(m->lastFilename(), "N/A");
    EXPECT_TRUE(m->canRespondToHotkeys());
    EXPECT_FALSE(m->roiAnalysisCanBeAdded());
    EXPECT_FALSE(m->analysisOnlyAcceptsDocsAndNoRois());
    EXPECT_EQ(m->options()->appSettingsModel(), &settings);
    EXPECT_TRUE(m->options()->hasSliderDisplayUnit());
    EXPECT_EQ(m->effectivePresetNumber(), -1);
    EXPECT_TRUE(m->effectivePresetOrAllText().isEmpty());
    EXPECT_TRUE(m->cameraModeText().isEmpty());
    EXPECT_TRUE(m->filterNamesTxCopy().isEmpty());
    // These helper models must have the module as their QObject parent, which ties their lifetime
    // to it: Qt deletes children along with their parent.
    const QObject* children[] = {m->recordDestinationsModel(), m->spatialCalibrationModel(),
        m->userCorrectionWindowModel(), m->userCalibrationWindowModel(), m->isothermsModel()};
    for (const QObject* child : children) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), m);
    }
}

TEST_F(ImageryViewModuleTest, TheSliderStartsInTheStoredDefaultUnit)
{
    struct Case {
        int stored;
        AppSettingsModel::QSettingPlaybackSliderDisplayUnit expected;
    } const cases[] = {
        {0, AppSettingsModel::SLIDER_DISPLAY_FRAME},
        {2, AppSettingsModel::SLIDER_DISPLAY_ABS_TIME},
        {7, AppSettingsModel::SLIDER_DISPLAY_FRAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Has to be stored before make(), because the unit is read during construction. The value
        // 7 matches no unit and falls back to frames.
        QSettings().setValue("ivmPlaybackSliderDisplayUnit", c.stored);
        EXPECT_EQ(make()->sliderDisplayUnit(), c.expected);
        QSignalSpy changed(module.get(), &ImageryViewModule::sliderDisplayUnitChanged);
        // Setting the unit already in force must stay silent. Relative time differs from the
        // expected unit of each case, so only the second call signals and the count is 1.
        module->setSliderDisplayUnit(c.expected);
        module->setSliderDisplayUnit(AppSettingsModel::SLIDER_DISPLAY_REL_TIME);
        EXPECT_EQ(changed.count(), 1);
    }
    // Without settings nothing is read and the slider shows frames.
    QSettings().setValue("ivmPlaybackSliderDisplayUnit", 1);
    ImageryViewModule bare(document, QStringLiteral("bare.fts"), nullptr);
    EXPECT_EQ(bare.sliderDisplayUnit(), AppSettingsModel::SLIDER_DISPLAY_FRAME);
    EXPECT_TRUE(bare.precisionPrintedLevelAndSpanMax().isEmpty());
}

TEST_F(ImageryViewModuleTest, RenamesReachTheDocumentAndTheLastFileNameSignalsOnlyOnChange)
{
    ImageryViewModule* m = make();
    m->setName(QStringLiteral("Left view"));
    EXPECT_EQ(document->moduleName(), "Left view");

    QSignalSpy changed(m, &ImageryViewModule::lastFilenameChanged);
    // Three calls give two signals: the repeated name is ignored, while "Shot.png" counts as a
    // change because the comparison is case-sensitive.
    m->setLastFilename(QStringLiteral("shot.png"));
    m->setLastFilename(QStringLiteral("shot.png"));
    m->setLastFilename(QStringLiteral("Shot.png"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(m->lastFilename(), "Shot.png");
}

TEST_F(ImageryViewModuleTest, TextHelpersNameThePresetInForceAndTheMode)
{
    struct Case {
        const char* what;
        // Bit n stands for preset n: 0x02 gives preset 1, 0x04 preset 2 and 0x08 preset 3. 0x11
        // has bits 0 and 4 set and yields no single preset.
        uchar available;
        bool sequencing;
        bool superframing;
        // Counts only while sequencing or superframing. Without either, the mask alone decides:
        // 0x08 with active 0 gives preset 3, and an empty mask with active 2 gives -1. While
        // sequencing, 2 is taken as it is, but 5 lies beyond preset 3 and gives -1.
        int active;
        int number;
        const char* presetText;
        // Depends on the preset found as well as on the flags: sequencing with preset 2 in force
        // reads as single preset mode, and only without a definite preset as sequencing mode.
        // Superframing keeps its own text in both cases.
        const char* modeText;
    } const cases[] = {
        {"one preset", 0x02, false, false, 0, 1, "Preset 1", "Single Preset Mode"},
        {"only preset 3", 0x08, false, false, 0, 3, "Preset 3", "Single Preset Mode"},
        {"only the high bits count", 0x11, false, false, 0, -1, "All Available Presets", "Single Preset Mode"},
        {"superframing, active 3", 0x0F, false, true, 3, 3, "Preset 3", "Superframing Mode"},
        {"superframing, all", 0x0F, false, true, -1, -1, "All Available Presets", "Superframing Mode"},
        {"sequencing, active 2", 0x0F, true, false, 2, 2, "Preset 2", "Single Preset Mode"},
        {"sequencing, active beyond 3", 0xFF, true, false, 5, -1, "All Available Presets", "Preset Sequencing Mode"},
        {"no preset", 0x00, false, false, 2, -1, "All Available Presets", "Single Preset Mode"},
    };
    ImageryViewModule* m = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report([&](DocumentModelWorker* w) {
            emit w->initActivePreset(c.active);
            emit w->sequencingUpdated(c.sequencing, c.superframing);
            emit w->availablePresetsUpdated(c.available);
        });
        // Whatever signal came last, the helpers were recomputed from the whole state.
        QSignalSpy changed(m, &ImageryViewModule::textHelpersChanged);
        // The state has not changed since the reports, yet the call signals once:
        // updateTextHelpers does not compare old and new texts.
        m->updateTextHelpers();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(m->effectivePresetNumber(), c.number);
        EXPECT_EQ(m->effectivePresetOrAllText(), c.presetText);
        EXPECT_EQ(m->cameraModeText(), c.modeText);
    }
}

TEST_F(ImageryViewModuleTest, DocumentSignalsRecomputeTheTextHelpers)
{
    ImageryViewModule* m = make();
    QSignalSpy changed(m, &ImageryViewModule::textHelpersChanged);
    report([](DocumentModelWorker* w) { emit w->availablePresetsUpdated(0x04); });
    // At least one and not exactly one, since a single report may set off more than one
    // recomputation. The explicit update call is left out on purpose, so the texts below can only
    // come from the document's signal.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(m->effectivePresetNumber(), 2);
    EXPECT_EQ(m->effectivePresetOrAllText(), "Preset 2");
}

TEST_F(ImageryViewModuleTest, ColourBarLimitsFollowTheUnitGroupWithoutGroupSeparators)
{
    ImageryViewModule* m = make();
    // The lower limit comes first. Both have more decimals than any case prints, so rounding
    // shows: with 0 digits they become -1235 and 123457, with 2 digits -1234.57 and 123456.79,
    // apart from the locale's decimal sign.
    report([](DocumentModelWorker* w) { emit w->levelAndSpanUpdated(-1234.5678, 123456.789); });
    // The colour bar's precisions of an empty store: counts and colours 0, radiance 3 (in
    // exponential notation), temperature and object signal 2.
    struct Case {
        zvk::EUnit unit;
        char format; // 0: empty text
        int digits;
    } const cases[] = {
        {zvk::COUNTS, 'f', 0},
        {zvk::RADIANCE_FACTORY, 'e', 3},
        {zvk::RADIANCE_USER, 'e', 3},
        {zvk::TEMPERATURE_FACTORY, 'f', 2},
        {zvk::OBJECT_SIGNAL, 'f', 2},
        {zvk::RED_CHANNEL, 'f', 0},
        {zvk::RGB_AVERAGE, 'f', 0},
        {zvk::RGB_24_BIT, 0, 0},
        {zvk::RGB_48_BIT, 0, 0},
        {zvk::UNIT_ERROR, 0, 0},
    };
    // The expected text is made with the system locale too, so the test does not depend on the
    // machine's language. Where that locale groups digits, as in 123,457, the separator has to be
    // gone from the result.
    const QString separator = QLocale::system().groupSeparator();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.unit));
        report([&](DocumentModelWorker* w) { emit w->initUnit(c.unit, zvk::Celsius); });
        // Fatal on purpose: if the unit did not reach the document, the limits below would be
        // compared under the previous case's unit.
        ASSERT_EQ(int(document->unit()), int(c.unit));
        const QString max = m->precisionPrintedLevelAndSpanMax();
        const QString min = m->precisionPrintedLevelAndSpanMin();
        if (c.format == 0) {
            EXPECT_TRUE(max.isEmpty());
            EXPECT_TRUE(min.isEmpty());
        } else {
            EXPECT_EQ(max, QLocale::system().toString(123456.789, c.format, c.digits).remove(separator));
            EXPECT_EQ(min, QLocale::system().toString(-1234.5678, c.format, c.digits).remove(separator));
        }
    }
}

TEST_F(ImageryViewModuleTest, LimitChangesAreRelayedFromUnitPrecisionAndLevelAndSpan)
{
    ImageryViewModule* m = make();
    QSignalSpy maxChanged(m, &ImageryViewModule::precisionPrintedLevelAndSpanMaxChanged);
    QSignalSpy minChanged(m, &ImageryViewModule::precisionPrintedLevelAndSpanMinChanged);
    // Emitted directly, with no precision changed, so it is the signal itself that must be passed
    // on. Each of the three sources adds exactly one to both counters, which therefore go 1, 2, 3.
    emit settings.precisionChanged();
    EXPECT_EQ(maxChanged.count(), 1);
    EXPECT_EQ(minChanged.count(), 1);
    emit document->unitChanged();
    EXPECT_EQ(maxChanged.count(), 2);
    EXPECT_EQ(minChanged.count(), 2);
    report([](DocumentModelWorker* w) { emit w->levelAndSpanUpdated(10.0, 20.0); });
    EXPECT_EQ(maxChanged.count(), 3);
    EXPECT_EQ(minChanged.count(), 3);
}

TEST_F(ImageryViewModuleTest, ATemporaryPaletteSwitchReturnsToThePaletteBeforeIt)
{
    ImageryViewModule* m = make();
    // Switching back without an earlier temporary switch must not jump to some unset index; the
    // document stays at palette 1.
    m->switchBackToPreviousPalette();
    EXPECT_EQ(document->paletteIndex(), 1);

    document->setPaletteIndex(4);
    // The palette in force, 4, is remembered at this point, so switching back goes from 0 to 4 and
    // not to the palette the document started with.
    m->switchToThisPaletteTemporarily(0);
    EXPECT_EQ(document->paletteIndex(), 0);
    m->switchBackToPreviousPalette();
    EXPECT_EQ(document->paletteIndex(), 4);
    // A palette that is not in the list changes nothing but is still remembered from.
    m->switchToThisPaletteTemporarily(100000);
    EXPECT_EQ(document->paletteIndex(), 4);
}

TEST_F(ImageryViewModuleTest, OnlyItsOwnDocumentClosingRemovesTheView)
{
    ImageryViewModule* m = make();
    // A QPointer turns null when its object is deleted, so the checks below can ask whether the
    // view still exists without touching freed memory.
    QPointer<QQuickItem> view = new QQuickItem;
    m->setView(view);
    DocumentModel* other = registry->createDocument();
    registry->deleteDocument(other);
    // Without this flush the next check would pass even if the view had wrongly been marked for
    // deletion, because deleteLater takes effect only when its event is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view);
    EXPECT_EQ(m->property("view").value<QQuickItem*>(), view.data());

    // Only the signal is sent and the document itself stays alive, so the view's removal follows
    // from the signal and its document argument.
    emit document->closed(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
}

} // namespace

namespace {

// Needs no module, as precisionGroupForUnit is static. The units with group -1 are the ones whose
// limits print as empty text in the colour-bar test above, so a unit added to a group here needs a
// format there as well.
TEST(ImageryViewModulePrecision, ColourChannelsUseTheCountsGroup)
{
    const struct {
        zvk::EUnit unit;
        int group;
    } cases[] = {{zvk::COUNTS, 0}, {zvk::RED_CHANNEL, 0}, {zvk::GREEN_CHANNEL, 0}, {zvk::BLUE_CHANNEL, 0},
        {zvk::RGB_AVERAGE, 0}, {zvk::RADIANCE_USER, 4}, {zvk::RADIANCE_FACTORY, 4}, {zvk::TEMPERATURE_USER, 5},
        {zvk::OBJECT_SIGNAL, 5}, {zvk::TEMPERATURE_FACTORY, 5}, {zvk::RGB_24_BIT, -1}, {zvk::RGB_48_BIT, -1},
        {zvk::UNIT_ERROR, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageryViewModule::precisionGroupForUnit(int(c.unit)), c.group) << int(c.unit);
}

}  // namespace
