/*
 * Tests single modules (name, text size, source identity), the options for new modules, the
 * numbering of default names, and the loading and deletion of a module's QML view. Simple cases
 * use a free-standing FileModule; the view tests attach one to a frame whose container is a real
 * QML item and point it at a file written for that test. A view may load asynchronously, so those
 * tests ask for it once, wait for viewLoaded and then ask again. Its deletion is deferred and
 * completes when the posted events are flushed.
 */
#include "LayoutFixture.h"

#include "layout/ModuleNamingUtility.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using ModuleTest = LayoutFixture;

// A module shown by a QML file of the test's choosing.
class FileModule : public Module {
public:
    FileModule(const QString& name, const QString& source) : Module(ModuleKind::STATS, name), m_source(source) {}
    QString qmlSourceFile() const override { return m_source; }

private:
    QString m_source;
};

TEST_F(ModuleTest, TheNameIsTheLastPathSegmentOfWhatItIsGiven)
{
    struct Case {
        const char* given;
        const char* name;
    };
    // A file URL is also percent-decoded: in "run%2012.ats" the escape is "%20", a space, and the
    // "12" after it belongs to the name.
    for (const Case c : {Case{"Statistics 1", "Statistics 1"}, Case{"a/b/c.seq", "c.seq"},
             Case{"file:///data/run%2012.ats", "run 12.ats"}, Case{"", ""}}) {
        FileModule module(c.given, "");
        EXPECT_EQ(module.name().toStdString(), c.name);
        EXPECT_EQ(module.defaultName().toStdString(), c.name);
    }
}

TEST_F(ModuleTest, PixelSizeAndTextSizeFollowEachOther)
{
    FileModule module("m", "");
    EXPECT_EQ(module.pixelSize(), 16u);
    QSignalSpy pixel(&module, &Module::pixelSizeChanged);
    QSignalSpy text(&module, &Module::textSizeChanged);
    struct Case {
        unsigned size;
        TextSize::TextSizeEnum textSize;
    };
    // Neighbouring cases always differ in pixel size (16, 18, 21, 26, 16), which gives four
    // changes. Ending at the starting value lets the call after the loop test that a repeated size
    // is silent.
    for (const Case c : {Case{18, TextSize::SMALL}, Case{21, TextSize::MEDIUM}, Case{26, TextSize::LARGE},
             Case{16, TextSize::SMALL}}) {
        module.setPixelSize(c.size);
        EXPECT_EQ(module.textSize(), c.textSize);
    }
    EXPECT_EQ(pixel.count(), 4);
    EXPECT_EQ(text.count(), 4);
    module.setPixelSize(16);
    EXPECT_EQ(pixel.count(), 4);
    // Setting the text size does not move the pixel size by itself; updatePixelSizeFromTextSize()
    // has to be called to take it over, here 26 for LARGE.
    module.setTextSize(TextSize::LARGE);
    EXPECT_EQ(module.pixelSize(), 16u);
    module.updatePixelSizeFromTextSize();
    EXPECT_EQ(module.pixelSize(), 26u);
    EXPECT_EQ(pixel.count(), 5);
}

TEST_F(ModuleTest, SourceIdentityKeepsTheLastSegmentAndSignalsOnAChange)
{
    FileModule module("m", "");
    EXPECT_EQ(module.sourceCameraIdentity(), "");
    // A null QString also compares equal to an empty one, so being non-null needs its own check.
    EXPECT_FALSE(module.sourceCameraIdentity().isNull());
    QSignalSpy spy(&module, &Module::sourceCameraIdentityChanged);
    module.setSourceCameraIdentity("cams/front");
    // Only the last segment is compared: "other/front" shortens to the stored "front" and is no
    // change.
    module.setSourceCameraIdentity("other/front");
    EXPECT_EQ(module.sourceCameraIdentity(), "front");
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ModuleTest, ClearingOptionsKeepsTheStatisticAndTheSettingsPair)
{
    ModuleOptions options;
    AppSettingsModel settings;
    options.setStatistic(TemporalPlotItemModel::STAT_MAX);
    options.setHasStatistic(true);
    options.setHasAppSettingsModel(true);
    options.setAppSettingsModel(&settings);
    options.setThickProfileType(LineProfileItemModel::TYPE_HORZ);
    options.setPlotAllRois(true);
    // Created after the option was set, so it counts only the signal from clear().
    QSignalSpy plotAll(&options, &ModuleOptions::plotAllRoisChanged);
    options.clear();
    // The statistic keeps its value and loses only its flag, whereas the settings model keeps
    // both. The thick profile type goes back to TYPE_VERT.
    EXPECT_EQ(options.statistic(), TemporalPlotItemModel::STAT_MAX);
    EXPECT_FALSE(options.hasStatistic());
    EXPECT_TRUE(options.hasAppSettingsModel());
    EXPECT_EQ(options.appSettingsModel(), &settings);
    EXPECT_EQ(options.thickProfileType(), LineProfileItemModel::TYPE_VERT);
    EXPECT_FALSE(options.plotAllRois());
    EXPECT_EQ(plotAll.count(), 1);

    ModuleOptions copy;
    QSignalSpy hasStatistic(&copy, &ModuleOptions::hasStatisticChanged);
    copy.copyFrom(&options);
    EXPECT_EQ(copy.statistic(), TemporalPlotItemModel::STAT_MAX);
    // The settings flag is not copied although the source has it set.
    EXPECT_FALSE(copy.hasAppSettingsModel());
    // The signal comes although the source's flag is false at this point, so a receiver has to
    // read the flag rather than assume it was set.
    EXPECT_EQ(hasStatistic.count(), 1);
}

TEST_F(ModuleTest, NamesCountPerKindAndStartAgainAfterAReset)
{
    ModuleNamingUtility naming;
    // Asking for a name does not use it up; only incrementModuleNameSuffix() advances the number.
    // After three increments the next name ends in 4.
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::STATS), "Statistics 1");
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::STATS), "Statistics 1");
    for (int i = 0; i < 3; ++i)
        naming.incrementModuleNameSuffix(ModuleKind::STATS);
    naming.incrementModuleNameSuffix(ModuleKind::IMAGERY_VIEW);
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::STATS), "Statistics 4");
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::METADATA), "Metadata 1");
    // Imagery views have no numbered default name, so they answer "Unknown" even after an
    // increment, just like a number that is no known kind.
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::IMAGERY_VIEW), "Unknown");
    EXPECT_EQ(naming.getNextModuleName(static_cast<ModuleKind::ModuleKindEnum>(12)), "Unknown");
    // A negative last suffix gives the bare name without a number.
    naming.setMeasFuncLastUsedSuffix(-5);
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::MEASUREMENT_FUNCTIONS), "Measurement Functions");
    naming.resetModuleNumbering();
    EXPECT_EQ(naming.getNextModuleName(ModuleKind::STATS), "Statistics 1");
    EXPECT_EQ(naming.measFuncLastUsedSuffix(), 0);
}

// Adds a QML engine and a 100 x 100 container item for frame 0. The other frames get no container,
// which the last test relies on.
class ViewTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 100; height: 100 }", QUrl());
        container.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(container);
        tab->frameAt(0)->setContainer(container.get());
    }
    void TearDown() override
    {
        // The backend goes first, together with its queued deletes, so that modules and views are
        // taken down while their container and engine still exist.
        LayoutFixture::TearDown();
        container.reset();
    }
    QString writeQml(const QByteArray& text)
    {
        // A new file name for each call keeps the engine from answering with a component it cached
        // under an earlier URL. The QFile closes on return, so the text is on disk before a module
        // loads it.
        const QString path = folder.filePath(QString("view%1.qml").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QUrl::fromLocalFile(path).toString();
    }

    // Declared before the container, and therefore destroyed after it: an engine has to outlive
    // the items it created.
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> container;
    QTemporaryDir folder;
    int files = 0;
};

// A Qt message handler is a plain function without a context argument, so the list it fills is
// reached through this pointer. While it is null, messages are dropped.
QStringList* capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedMessages)
        capturedMessages->append(text);
}

TEST_F(ViewTest, AViewIsCreatedWithTheModuleAndTheRootObjectAsInitialProperties)
{
    // The view has to declare these four properties, since they are set as initial properties when
    // it is created.
    const QString source = writeQml("import QtQuick\nItem { property var model; property var moduleModel; "
                                    "property var backend; property var ostrixModel }");
    auto* module = new FileModule("m", source);
    tab->frameAt(0)->attachModule(module, true);
    QSignalSpy loaded(module, &Module::viewLoaded);
    QSignalSpy created(backend.get(), &Backend::viewCreated);
    // The first call starts the loading. The signal may already have come when it returns, hence
    // the count before the wait.
    module->view();
    ASSERT_TRUE(loaded.count() == 1 || loaded.wait(5000));
    QQuickItem* view = module->view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(module->qmlLoaderDone());
    EXPECT_FALSE(module->viewLoading());
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(view->property("moduleModel").value<QObject*>(), module);
    EXPECT_EQ(view->property("model").value<QObject*>(), module);
    EXPECT_EQ(view->property("backend").value<QObject*>(), backend.get());
    EXPECT_EQ(view->property("ostrixModel").value<QObject*>(), backend->ostrixModel());

    QSignalSpy destroyed(backend.get(), &Backend::destroyView);
    const QPointer<QQuickItem> shown(view);
    tab->frameAt(0)->deleteModule(module);
    // The backend announces the view during deleteModule() itself, before the deferred delete is
    // flushed.
    ASSERT_EQ(destroyed.count(), 1);
    EXPECT_EQ(destroyed.at(0).at(0).value<QQuickItem*>(), view);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

// A view the script no longer holds, its frame's view gone too, is deleted while a handler
// inside it runs a collection: the collector must leave the view to its delete, whichever
// way its module goes.
TEST_F(ViewTest, AViewBeingDeletedIsNotTheCollectorsToTakeApart)
{
    // The inner item's handler forces a garbage collection in the middle of the view's
    // destruction.
    const QString source = writeQml("import QtQuick\nRectangle { property var model; property var moduleModel; "
                                    "property var backend; property var ostrixModel\n"
                                    "Item { Component.onDestruction: gc() } }");
    for (const bool outright : {false, true}) {
        SCOPED_TRACE(outright ? "the module deleted outright" : "the module deleted by its frame");
        // A body of the engine's root context, as the program's window is: the view's
        // handlers run when it is deleted, not when the body goes.
        auto* body = new QQuickItem;
        QQmlEngine::setContextForObject(body, engine.rootContext());
        tab->frameAt(0)->setContainer(body);
        auto* module = new FileModule("m", source);
        tab->frameAt(0)->attachModule(module, true);
        QSignalSpy loaded(module, &Module::viewLoaded);
        module->view();
        ASSERT_TRUE(loaded.count() == 1 || loaded.wait(5000));
        const QPointer<QQuickItem> view(module->view());
        ASSERT_FALSE(view.isNull());
        // The wrapper a script would have made, dropped at once.
        engine.newQObject(view.data());
        if (outright) {
            // Detached first, because the frame must not keep a pointer to a module that is
            // deleted directly.
            tab->frameAt(0)->detachModule(module);
            delete module;
        } else {
            tab->frameAt(0)->deleteModule(module);
        }
        delete body;
        // The view must be gone after this flush in both passes, although its container was
        // deleted before it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull());
    }
    // The last body is already deleted, so the frame gets the fixture's container back before
    // TearDown.
    tab->frameAt(0)->setContainer(container.get());
}

TEST_F(ViewTest, AViewThatFailsToLoadIsReportedOnceAndNeverRetried)
{
    // The property has no value, so the file does not compile.
    auto* module = new FileModule("m", writeQml("import QtQuick\nItem { nonsense: }"));
    tab->frameAt(0)->attachModule(module, true);
    QStringList messages;
    capturedMessages = &messages;
    QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    EXPECT_EQ(module->view(), nullptr);
    // Taken after the first call only; the total has to be the same after two more, which shows
    // that they reported nothing again.
    const qsizetype reported = messages.size();
    EXPECT_EQ(module->view(), nullptr);
    EXPECT_EQ(module->view(), nullptr);
    // Restored before the first ASSERT, which leaves the function on failure and would otherwise
    // leave the handler with a pointer to a dead local list.
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;
    ASSERT_GE(reported, 2);
    EXPECT_TRUE(messages.first().startsWith("Failed to load component: ")) << messages.first().toStdString();
    EXPECT_EQ(messages.size(), reported);
    // A failed load leaves the same two flags as one still running, so they alone do not tell a
    // caller that loading failed.
    EXPECT_TRUE(module->viewLoading());
    EXPECT_FALSE(module->qmlLoaderDone());
}

TEST_F(ViewTest, WithoutAContainerNoViewIsMadeYet)
{
    auto* module = new FileModule("m", writeQml("import QtQuick\nItem {}"));
    tab->frameAt(1)->attachModule(module, true);
    EXPECT_EQ(module->view(), nullptr);
    // Without a container the loading is not even started, unlike the failed load above, where
    // this flag stays true.
    EXPECT_FALSE(module->viewLoading());
}

} // namespace
