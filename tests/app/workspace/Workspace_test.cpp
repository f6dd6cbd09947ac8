// The workspace: saving the arrangement of work, opening it again in its three phases with
// progress and error log, and the saves that must leave an old file alone.

#include "workspace/Workspace.h"

#include "WorkspaceTestSupport.h"
#include "document/DocumentModelWorker.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "modules/ImageryViewModule.h"
#include "modules/InfoModules.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotModel.h"
#include "modules/MeasurementFunctionsModule.h"
#include "formats/QZRFileSystem.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace wstest;

class WorkspaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("ws");
        QDir(m_dir.path()).mkpath("sibling");
        backend = std::make_unique<Backend>();
    }
    void TearDown() override
    {
        CloseEverything(*backend);
        WaitFor([] { return false; }, 50);
        backend.reset();
    }

    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    Workspace& workspace() { return *backend->workspace(); }
    WorkspaceProgressModel& progress() { return *workspace().progressModel(); }

    DocumentModel* openDocument(const QString& file)
    {
        DocumentModel* document = backend->ostrixModel()->createDocument(Url(file));
        EXPECT_TRUE(WaitFor([&] { return document->filePlayer()->opened(); })) << file.toStdString();
        return document;
    }
    Tab* addTab(const QString& title, int layout)
    {
        auto* tab = new Tab(backend.get(), title);
        backend->tabs()->append(tab);
        tab->setTitle(title);
        tab->setLayoutType(layout);
        return tab;
    }
    ImageryViewModule* addView(Frame* frame, DocumentModel* document, const QString& name)
    {
        ModuleOptions* options = backend->newModuleOptions();
        options->setHasAppSettingsModel(true);
        options->setAppSettingsModel(backend->appSettingsModel());
        auto* module = new ImageryViewModule(document, name, options);
        module->setDefaultName(name);
        frame->attachModule(module, true);
        return module;
    }
    // Opens `url` and answers once phase 3 has run (or the time is up).
    bool openAndFinish(const QString& url)
    {
        const bool opened = workspace().open(url);
        LoadAllViews(*backend);
        return opened && WaitFor([&] { return progress().doneCreatingAnalysisModules(); });
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Backend> backend;
};

TEST_F(WorkspaceTest, ProgressModelSignalsOnlyOnChangesAndTheLogAlways)
{
    WorkspaceProgressModel model;
    QSignalSpy files(&model, &WorkspaceProgressModel::filesOpenedChanged);
    QSignalSpy log(&model, &WorkspaceProgressModel::errorLogChanged);
    model.reset();
    EXPECT_EQ(files.count() + log.count(), 0) << "a fresh model's reset emits nothing";
    model.setFilesOpened(2);
    model.setFilesOpened(2);
    EXPECT_EQ(files.count(), 1);
    model.appendToErrorLog(QString());
    model.appendToErrorLog("a\n");
    EXPECT_EQ(log.count(), 2) << "every append signals, even an empty one";
    EXPECT_EQ(model.errorLog(), "a\n");
    model.reset();
    EXPECT_EQ(model.filesOpened(), 0);
    EXPECT_TRUE(model.errorLog().isEmpty());
}

TEST_F(WorkspaceTest, UrlAndPathRules)
{
    QSignalSpy url(&workspace(), &Workspace::urlChanged);
    QSignalSpy name(&workspace(), &Workspace::filenameOnlyChanged);
    const QString file = path("ws/my work.qzrwsp");
    workspace().setUrl(Url(file));
    workspace().setUrl(Url(file));
    EXPECT_EQ(url.count(), 1);
    EXPECT_EQ(name.count(), 1);
    EXPECT_EQ(workspace().filenameOnly(), "my work.qzrwsp");
    EXPECT_EQ(workspace().nonUrlFullPathFilename(), file);

    const QDir folder(path("ws"));
    EXPECT_EQ(Workspace::makePathRelativeIfPossible(folder, Url(path("ws/a.fits"))), "a.fits");
    EXPECT_EQ(Workspace::makePathRelativeIfPossible(folder, path("sibling/b.fits")), "../sibling/b.fits");
    EXPECT_EQ(Workspace::makePathAbsoluteIfNotAlready(folder, Url(file), "../sibling/b #1.fits"),
        Url(path("sibling/b #1.fits")));
    EXPECT_EQ(Workspace::makePathAbsoluteIfNotAlready(folder, Url(file), "/abs/c.fits"), "/abs/c.fits");
    EXPECT_FALSE(Workspace::temporalAlignmentValid(-1));
    EXPECT_FALSE(Workspace::temporalAlignmentValid(3));
    EXPECT_TRUE(Workspace::stringExistsInList({"Plot 1 - data source missing x"}, "Plot 1", false));
    EXPECT_FALSE(Workspace::stringExistsInList({"Plot 1 - data source missing x"}, "Plot 1", true));
}

TEST_F(WorkspaceTest, SavingIntoAMissingFolderFailsAndKeepsTheFlags)
{
    backend->setWorkspaceDirty(true);
    backend->setWorkspaceUntitled(true);
    workspace().setUrl("file:///before.qzrwsp");
    EXPECT_FALSE(workspace().save(Url(path("missing/x.qzrwsp"))));
    EXPECT_FALSE(workspace().save("not a url"));
    EXPECT_TRUE(backend->workspaceDirty());
    EXPECT_TRUE(backend->workspaceUntitled());
    EXPECT_EQ(workspace().url(), "file:///before.qzrwsp");
    EXPECT_FALSE(QFileInfo::exists(path("missing/x.qzrwsp")));
    EXPECT_FALSE(backend->messageBoxTextToShowImmediately().isEmpty()) << "the user is told";
}

TEST_F(WorkspaceTest, AnEmptyWorkspaceIsWrittenInTheFileFormAndOpensWithoutTabs)
{
    const QString file = path("ws/empty.qzrwsp");
    backend->setWorkspaceDirty(true);
    ASSERT_TRUE(workspace().save(Url(file)));
    EXPECT_FALSE(backend->workspaceDirty());
    EXPECT_FALSE(backend->workspaceUntitled());
    EXPECT_EQ(backend->appSettingsModel()->workspaceFilename(), Url(file));
    const QByteArray text = ReadAll(file);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Please do not modify"));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_TRUE(text.contains("    <tabs>\n        <dimensions>\n            <width>1200</width>"));
    EXPECT_FALSE(workspace().workspaceFileHasAtLeastOneTab(Url(file)));
    EXPECT_FALSE(workspace().workspaceFileHasAtLeastOneTab(Url(path("ws/none.qzrwsp"))));
    EXPECT_TRUE(workspace().open(Url(file)));
    EXPECT_TRUE(progress().doneCreatingAnalysisModules()) << "nothing to wait for: phase 3 runs inside open";
    EXPECT_TRUE(workspace().updateProgressModel());
    EXPECT_TRUE(progress().errorLog().isEmpty());
}

// The writer's form of a workspace without recordings: two tabs in two layouts, a
// measurement-functions module, the running suffixes and two functions, against the golden
// file beside the seeds (see the README there).
TEST_F(WorkspaceTest, AWorkspaceWithoutRecordingsIsWrittenAsTheGoldenFile)
{
    MeasurementFunctionsModel* functions = backend->ostrixModel()->measurementFunctions();
    ASSERT_TRUE(functions->createFunction("second", QColor("#123456"), "first + 1", zvk::StandardUnit::Error));
    ASSERT_TRUE(functions->createFunction("first", QColor("#abcdef"), "2", zvk::StandardUnit(3)));
    addTab("Overview & <notes>", 3);
    Tab* two = addTab("Two", 7);
    ModuleOptions options;
    two->frameAt(1)->attachModule(new MeasurementFunctionsModule("Functions 1", &options), true);
    backend->moduleNamingUtility()->setMeasFuncLastUsedSuffix(1);
    backend->setWindowWidth(1500);
    const QString file = path("ws/golden.qzrwsp");
    ASSERT_TRUE(workspace().save(Url(file), false));
    const QString golden = QStringLiteral(VELMORA_WORKSPACE_TESTDATA "/two_tabs.qzrwsp");
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_WORKSPACE_GOLDEN"))
        WriteAll(golden, ReadAll(file));
    EXPECT_EQ(QString::fromUtf8(ReadAll(file)).toStdString(), QString::fromUtf8(ReadAll(golden)).toStdString());
    functions->removeAllFunctions();
}

// Two tabs over three recordings (one beside the workspace, one in a sibling folder, one
// in a package) with statistics, a delta, a temporal plot of a ROI and of a function,
// metadata, source information and a functions module: saved, cleared, opened and saved
// again, the file is the same byte for byte.
TEST_F(WorkspaceTest, ARoundTripGivesTheSameFile)
{
    ASSERT_TRUE(WriteRecording(path("ws/a.fits")));
    ASSERT_TRUE(WriteRecording(path("sibling/b.raw.fits")));
    ASSERT_TRUE(CQZRFileSystem::Create(path("sibling/b.qzr").toStdString(), {path("sibling/b.raw.fits").toStdString()},
        "b.raw.fits", nullptr, 0, {}));
    ASSERT_TRUE(WriteRecording(path("ws/c.fits")));
    ASSERT_TRUE(CQZRFileSystem::Create(path("ws/c.qzr").toStdString(), {path("ws/c.fits").toStdString()}, "c.fits",
        nullptr, 0, {}));
    DocumentModel* a = openDocument(path("ws/a.fits"));
    DocumentModel* b = openDocument(path("sibling/b.qzr"));
    DocumentModel* c = openDocument(path("ws/c.qzr"));
    ASSERT_TRUE(WaitFor([&] { return a->rois()->imageRoi() && b->rois()->imageRoi() && c->rois()->imageRoi(); }));
    // Each document gets a ROI and a palette of its own; the packages keep them.
    const int palette[] = {3, 4, 5};
    DocumentModel* const documents[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        documents[i]->setPaletteIndex(palette[i]);
        RoiModel* roi = documents[i]->rois()->createRoi(RoiModel::RECT);
        ASSERT_TRUE(roi);
        roi->setName(QString("Spot %1").arg(i));
        roi->setPoints({QPointF(1, 1), QPointF(5, 1), QPointF(5, 4), QPointF(1, 4)});
    }

    MeasurementFunctionsModel* functions = backend->ostrixModel()->measurementFunctions();
    ASSERT_TRUE(functions->createFunction("second", QColor("#123456"), "first + 1", zvk::StandardUnit::Error));
    ASSERT_TRUE(functions->createFunction("first", QColor("#abcdef"), "2", zvk::StandardUnit(3)));

    Tab* one = addTab("One", 2);
    addView(one->frameAt(0), a, "a.fits");
    ModuleOptions options;
    auto* plot = new TemporalPlotModule("Plot 1", a, a->rois()->imageRoi(), &options, backend->ostrixModel());
    one->frameAt(0)->attachModule(plot, false);
    plot->temporalPlotModel()->setFollow(false);
    plot->temporalPlotModel()->setXViewMin(0.1234567891);
    plot->temporalPlotModel()->setXViewMax(1.75);
    one->frameAt(0)->attachModule(new StatsModule("Stats 1", a, nullptr, true, backend->ostrixModel()), false);
    addView(one->frameAt(1), b, "b.qzr");
    one->frameAt(1)->attachModule(new MetadataModule("Metadata 1", b), false);
    addView(one->frameAt(2), c, "c.qzr");
    // A line profile of a line ROI the package keeps.
    RoiModel* line = c->rois()->createRoi(RoiModel::LINE);
    ASSERT_TRUE(line);
    line->setName("Line");
    line->setPoints({QPointF(0, 6), QPointF(15, 6)});
    auto* profile = new LineProfilePlotModule("Profile 1", c, line, &options, backend->ostrixModel());
    one->frameAt(2)->attachModule(profile, false);
    profile->lineProfileModel()->setAutoScale(false);
    profile->lineProfileModel()->setLengthUnitIndex(3);
    one->frameAt(2)->attachModule(new SourceInfoModule("Source 1", c), false);
    one->frameAt(3)->attachModule(new MeasurementFunctionsModule("Functions 1", &options), true);
    one->frameAt(1)->setSelectedModuleIndex(1);

    Tab* two = addTab("Two", 0);
    two->frameAt(0)->attachModule(new TemporalPlotModule("Plot 2", functions->getByName("second"), &options, backend->ostrixModel()), false);
    auto* stats = new StatsModule("Stats 2", b, b->rois()->imageRoi(), false);
    stats->setOstrixModel(backend->ostrixModel());
    stats->addDeltaMeasurement(0, 0, 1, 0, true);
    stats->setShowSum(false);
    stats->setNameColumnWidth(150);
    two->frameAt(0)->attachModule(stats, true);
    backend->moduleNamingUtility()->setStatsModuleLastUsedSuffix(2);

    // The metadata module writes the frame-information fields the document has by then.
    ASSERT_TRUE(WaitFor([&] { return b->frameInfo()->rowCount() > 0; }));
    const QString file = path("ws/round.qzrwsp");
    ASSERT_TRUE(workspace().save(Url(file)));
    ASSERT_TRUE(WaitFor([&] { return workspace().settingsSavesPending() == 0; }));
    const QByteArray first = ReadAll(file);
    EXPECT_TRUE(first.contains("<fileurl>a.fits</fileurl>"));
    EXPECT_TRUE(first.contains("<fileurl>../sibling/b.qzr</fileurl>"));
    EXPECT_TRUE(first.contains("<xviewmin>0.1234567891</xviewmin>")) << "doubles keep every digit";
    EXPECT_TRUE(first.contains("<firstdocidentity>" + Url(path("ws/a.fits")).toUtf8()))
        << "deltas name full file names";

    EXPECT_TRUE(first.contains("<lengthunitindex>3</lengthunitindex>"));
    CloseEverything(*backend);
    functions->removeAllFunctions();
    ASSERT_TRUE(openAndFinish(Url(file)));
    EXPECT_TRUE(progress().errorLog().isEmpty()) << progress().errorLog().toStdString();
    EXPECT_EQ(progress().analysisModulesCreated(), 8);
    EXPECT_EQ(backend->tabs()->size(), 2);
    EXPECT_EQ(backend->moduleNamingUtility()->statsModuleLastUsedSuffix(), 2);
    ASSERT_TRUE(functions->getByName("second"));
    EXPECT_EQ(functions->getByName("second")->expression(), "first + 1");
    EXPECT_FALSE(backend->workspaceDirty());
    // The packages bring back their documents' ROIs and palettes.
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        DocumentModel* document = workspace().findDocumentModelByFilename(
            Url(path(i == 1 ? "sibling/b.qzr" : "ws/c.qzr")));
        ASSERT_TRUE(document);
        EXPECT_TRUE(WaitFor([&] { return document->paletteIndex() == palette[i]; }));
        EXPECT_TRUE(WaitFor([&] {
            const QList<RoiModel*> rois = document->rois()->rois()->toList<RoiModel>();
            return std::any_of(rois.begin(), rois.end(), [&](RoiModel* roi) { return roi->name() == QString("Spot %1").arg(i); });
        }));
    }

    DocumentModel* reopened = workspace().findDocumentModelByFilename(Url(path("sibling/b.qzr")));
    ASSERT_TRUE(reopened && WaitFor([&] { return reopened->frameInfo()->rowCount() > 0; }));
    ASSERT_TRUE(workspace().save(Url(file)));
    EXPECT_EQ(QString::fromUtf8(ReadAll(file)).toStdString(), QString::fromUtf8(first).toStdString());

    // The same file by outside readers: a well-formed document whose relative paths are
    // those os.path.relpath gives.
    EXPECT_EQ(QProcess::execute("/usr/bin/xmllint", {"--noout", file}), 0);
    const QString check = QStringLiteral(
        "import os, sys, xml.etree.ElementTree as E\n"
        "ws = sys.argv[1]; root = E.parse(ws).getroot(); base = os.path.dirname(ws)\n"
        "urls = [e.text for e in root.iter('fileurl')]\n"
        "want = [os.path.relpath(f, os.path.realpath(base)) for f in sys.argv[2:]]\n"
        "sys.exit(0 if urls == want else 1)\n");
    EXPECT_EQ(QProcess::execute("/usr/bin/python3", {"-c", check, file, QFileInfo(path("ws/a.fits")).canonicalFilePath(),
                                                     QFileInfo(path("sibling/b.qzr")).canonicalFilePath(),
                                                     QFileInfo(path("ws/c.qzr")).canonicalFilePath()}),
        0);
}

TEST_F(WorkspaceTest, TwoRecordingsAndAMissingOneSettleWithTheErrorLog)
{
    ASSERT_TRUE(WriteRecording(path("ws/a.fits")));
    ASSERT_TRUE(WriteRecording(path("ws/b.fits")));
    const QString file = path("ws/three.qzrwsp");
    auto module = [](const QString& name, const QString& url) {
        return QString("<module index=\"0\"><name>%1</name><defaultName>%1</defaultName><kind>1</kind>"
                       "<kinddetails><fileurl>%2</fileurl></kinddetails></module>")
            .arg(name, url);
    };
    const QString text = "<?xml version=\"1.0\"?><workspace><tabs><tab index=\"0\"><title>T</title><layouttype>2</layouttype>"
                         "<frames><frame index=\"0\" selectedmoduleindex=\"0\"><modules>"
        + module("a.fits", "a.fits") + module("gone.fits", "gone.fits") + "</modules></frame>"
        + "<frame index=\"1\" selectedmoduleindex=\"0\"><modules>" + module("b.fits", "b.fits")
        + "<module><name>Plot 1</name><defaultName>Plot 1</defaultName><kind>4</kind><kinddetails><data><document>"
          "<sourcetype>file</sourcetype><identity>other.fits</identity><roistracked><roi><index>0</index></roi>"
          "</roistracked></document></data><config><follow>1</follow></config></kinddetails></module>"
          "</modules></frame></frames></tab></tabs></workspace>";
    WriteAll(file, text.toUtf8());

    QSignalSpy opened(&progress(), &WorkspaceProgressModel::filesOpenedChanged);
    QSignalSpy created(&progress(), &WorkspaceProgressModel::analysisModulesCreatedChanged);
    ASSERT_TRUE(workspace().open(Url(file)));
    EXPECT_EQ(progress().totalFilesToOpen(), 3);
    EXPECT_EQ(progress().totalAnalysisModulesToCreate(), 1);
    EXPECT_FALSE(progress().doneCreatingAnalysisModules()) << "the views have not loaded";
    LoadAllViews(*backend);
    ASSERT_TRUE(WaitFor([&] { return progress().doneCreatingAnalysisModules(); }));
    EXPECT_EQ(progress().filesOpened(), 2);
    EXPECT_GE(opened.count(), 1);
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(progress().errorOnFileOpen());
    EXPECT_TRUE(progress().errorOnAnalysisModuleCreation());
    const QString gone = Url(path("ws/gone.fits"));
    EXPECT_EQ(progress().errorLog().toStdString(),
        ("These files failed to open:\nFile not found: " + gone
            + "\n\nThese modules were not completely restored because of missing ROIs, cameras, or files:\n"
              "   - Plot 1 - data source missing "
            + Url(path("ws/other.fits")) + "\n")
            .toStdString());
    EXPECT_TRUE(workspace().updateProgressModel());
    EXPECT_EQ(backend->tabAt(0)->frameAt(1)->moduleCount(), 2) << "the plot is made empty, the layout survives";
}

TEST_F(WorkspaceTest, AFrameComesBackInItsSavedOrderWithItsSelectedModule)
{
    // The kinds are made one after another (functions, plots, statistics, metadata), yet
    // each module takes its place in the file's order.
    auto module = [](const QString& name, int kind) {
        return QString("<module><name>%1</name><defaultName>%1</defaultName><kind>%2</kind><kinddetails/></module>")
            .arg(name)
            .arg(kind);
    };
    const QString text = "<workspace><tabs><tab><title>T</title><layouttype>6</layouttype><frames>"
                         "<frame index=\"0\" selectedmoduleindex=\"1\"><modules>"
        + module("Statistics 1", 3) + module("Measurement Functions 1", 8) + module("Metadata 1", 2)
        + module("Temporal Plot 1", 4) + "</modules></frame><frame index=\"1\" selectedmoduleindex=\"0\"><modules>"
        + module("Source Info 1", 6) + module("Line Profile Plot 1", 5) + "</modules></frame></frames></tab></tabs></workspace>";
    const QString file = path("ws/order.qzrwsp");
    WriteAll(file, text.toUtf8());
    ASSERT_TRUE(openAndFinish(Url(file)));
    auto names = [&](int frame) {
        QStringList listed;
        Frame* at = backend->tabAt(0)->frameAt(frame);
        for (int i = 0; i < at->moduleCount(); ++i)
            listed << at->moduleAt(i)->name();
        return listed;
    };
    EXPECT_EQ(names(0), (QStringList{"Statistics 1", "Measurement Functions 1", "Metadata 1", "Temporal Plot 1"}));
    EXPECT_EQ(backend->tabAt(0)->frameAt(0)->selectedModuleIndex(), 1);
    EXPECT_EQ(backend->tabAt(0)->frameAt(0)->selectedModule()->name(), "Measurement Functions 1");
    EXPECT_EQ(names(1), (QStringList{"Source Info 1", "Line Profile Plot 1"}));
    EXPECT_EQ(backend->tabAt(0)->frameAt(1)->selectedModuleIndex(), 0);

    // Saved again, the file lists them the same way.
    const QString again = path("ws/again.qzrwsp");
    ASSERT_TRUE(workspace().save(Url(again)));
    const QString check = QStringLiteral(
        "import sys, xml.etree.ElementTree as E\n"
        "def frames(f):\n"
        "    return [(fr.get('selectedmoduleindex'), [m.findtext('name') for m in fr.iter('module')])\n"
        "            for fr in E.parse(f).getroot().iter('frame') if fr.find('modules') is not None and len(fr.find('modules'))]\n"
        "sys.exit(0 if frames(sys.argv[1]) == [('1', ['Statistics 1', 'Measurement Functions 1', 'Metadata 1',\n"
        "    'Temporal Plot 1']), ('0', ['Source Info 1', 'Line Profile Plot 1'])] else 1)\n");
    EXPECT_EQ(QProcess::execute("/usr/bin/python3", {"-c", check, again}), 0);
}

// The shares its dividers gave a tab's frames come back with the workspace; a frame whose
// dividers never moved writes none, and a share that would leave a frame no room is not taken.
TEST_F(WorkspaceTest, FrameSharesLeftByTheDividersComeBackAndImpossibleOnesAreNotTaken)
{
    Tab* tab = addTab("Split", 2);
    tab->frameAt(0)->setPercentageLayoutWidth(0.3125);
    tab->frameAt(0)->setPercentageLayoutHeight(0.625);
    tab->frameAt(2)->setPercentageLayoutWidth(0.71);
    const QString file = path("ws/shares.qzrwsp");
    ASSERT_TRUE(workspace().save(Url(file)));
    const QString text = QString::fromUtf8(ReadAll(file));
    EXPECT_EQ(text.count("<percentagelayoutwidth>"), 2) << "frames 1 and 3 keep the even split unwritten";
    CloseEverything(*backend);
    ASSERT_TRUE(openAndFinish(Url(file)));
    ASSERT_EQ(backend->tabs()->size(), 1);
    Tab* again = backend->tabAt(0);
    EXPECT_DOUBLE_EQ(again->frameAt(0)->percentageLayoutWidth(), 0.3125);
    EXPECT_DOUBLE_EQ(again->frameAt(0)->percentageLayoutHeight(), 0.625);
    EXPECT_DOUBLE_EQ(again->frameAt(2)->percentageLayoutWidth(), 0.71);
    EXPECT_DOUBLE_EQ(again->frameAt(2)->percentageLayoutHeight(), 0.5);
    EXPECT_DOUBLE_EQ(again->frameAt(1)->percentageLayoutWidth(), 0.5);

    QString bad = text;
    bad.replace("<percentagelayoutwidth>0.3125<", "<percentagelayoutwidth>0<")
        .replace("<percentagelayoutheight>0.625<", "<percentagelayoutheight>1.5<")
        .replace("<percentagelayoutwidth>0.71<", "<percentagelayoutwidth>wide<");
    WriteAll(file, bad.toUtf8());
    CloseEverything(*backend);
    ASSERT_TRUE(openAndFinish(Url(file)));
    ASSERT_EQ(backend->tabs()->size(), 1);
    for (int f : {0, 2}) {
        SCOPED_TRACE(f);
        EXPECT_DOUBLE_EQ(backend->tabAt(0)->frameAt(f)->percentageLayoutWidth(), 0.5);
        EXPECT_DOUBLE_EQ(backend->tabAt(0)->frameAt(f)->percentageLayoutHeight(), 0.5);
    }
}

TEST_F(WorkspaceTest, AbortStopsPhaseThreeAndDuplicatesOrBadFramesNeitherHangNorCrash)
{
    ASSERT_TRUE(WriteRecording(path("ws/a.fits")));
    const QString view = "<module><name>%1</name><defaultName>%1</defaultName><kind>1</kind>"
                         "<kinddetails><fileurl>a.fits</fileurl></kinddetails></module>";
    const QString stats = "<module><name>S</name><defaultName>S</defaultName><kind>3</kind><kinddetails/></module>";
    const QString text = "<workspace><tabs><tab><title>T</title><layouttype>2</layouttype><frames>"
                         "<frame index=\"0\"><modules>"
        + view.arg("one") + view.arg("two") + stats + "</modules></frame><frame index=\"9\"><modules>" + view.arg("far")
        + stats + "</modules></frame><frame index=\"-1\"/></frames></tab></tabs></workspace>";
    const QString file = path("ws/dup.qzrwsp");
    WriteAll(file, text.toUtf8());

    ASSERT_TRUE(openAndFinish(Url(file))) << "two records of one file both settle";
    EXPECT_EQ(progress().totalFilesToOpen(), 2) << "the view placed in no frame is left out";
    EXPECT_EQ(backend->tabAt(0)->frameAt(0)->moduleCount(), 3);
    EXPECT_TRUE(progress().errorLog().contains("These parts of the workspace file could not be restored:\n"));
    EXPECT_TRUE(progress().errorLog().contains("\"far\" names frame 9"));

    CloseEverything(*backend);
    ASSERT_TRUE(workspace().open(Url(file)));
    workspace().abortWorkspaceOpen();
    LoadAllViews(*backend);
    WaitFor([] { return false; }, 500);
    EXPECT_FALSE(progress().doneCreatingAnalysisModules());
    EXPECT_EQ(backend->tabAt(0)->frameAt(0)->moduleCount(), 2) << "no analysis module for an abandoned open";
}

TEST_F(WorkspaceTest, ADamagedFileOpensWhatWasReadUntitledAndSaysSo)
{
    const QString file = path("ws/damaged.qzrwsp");
    WriteAll(file, "<workspace><tabs><tab><title>Kept</title></tab><tab><title>Cut</title");
    backend->setWorkspaceUntitled(false);
    ASSERT_TRUE(workspace().open(Url(file)));
    EXPECT_EQ(backend->tabs()->size(), 2);
    EXPECT_EQ(backend->tabAt(0)->title(), "Kept");
    EXPECT_TRUE(backend->workspaceUntitled()) << "a save would otherwise overwrite the damaged file";
    EXPECT_TRUE(progress().errorLog().contains("damaged at line 1"));
}

TEST_F(WorkspaceTest, WindowSizesFromTheFileAreClamped)
{
    const QString file = path("ws/size.qzrwsp");
    WriteAll(file, "<workspace><tabs><dimensions><width>-5</width><height>99999999</height>"
                   "<ismaximized>2</ismaximized></dimensions></tabs></workspace>");
    ASSERT_TRUE(workspace().open(Url(file)));
    EXPECT_EQ(backend->windowWidth(), 1200);
    EXPECT_EQ(backend->windowHeight(), 32767);
    EXPECT_FALSE(backend->isMaximized()) << "\"2\" is not true";
}

TEST_F(WorkspaceTest, SettingsStoresASaveAsksOfTheDocumentsAreCountedToTheLast)
{
    ASSERT_TRUE(WriteRecording(path("ws/a.fits")));
    ASSERT_TRUE(WriteRecording(path("ws/b.fits")));
    Tab* tab = addTab("T", 6);
    addView(tab->frameAt(0), openDocument(path("ws/a.fits")), "a.fits");
    addView(tab->frameAt(1), openDocument(path("ws/b.fits")), "b.fits");
    // What the progress label shows at each change, as (posted, pending).
    std::vector<std::pair<int, int>> shown;
    QObject listener;
    QObject::connect(&workspace(), &Workspace::settingsSavesChanged, &listener, [&] {
        shown.emplace_back(workspace().settingsSavesPosted(), workspace().settingsSavesPending());
    });
    ASSERT_TRUE(workspace().save(Url(path("ws/s.qzrwsp"))));
    EXPECT_EQ(workspace().settingsSavesPosted(), 2);
    ASSERT_TRUE(WaitFor([&] { return workspace().settingsSavesPending() == 0; }));
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 2}, {2, 1}, {2, 0}};
    EXPECT_EQ(shown, expected) << "two posted, then two done, in one count, however quick the workers";
    ASSERT_TRUE(workspace().save(Url(path("ws/t.qzrwsp")), false));
    EXPECT_EQ(workspace().settingsSavesPosted(), 2) << "a save without document settings asks nothing";
}

// A child saving over an existing workspace is killed half-way through its file: the old
// file is still there, byte for byte.
TEST_F(WorkspaceTest, ASaveKilledMidFileLeavesTheOldFile)
{
    const QString file = path("ws/kill.qzrwsp");
    const QString copy = path("ws/kill.copy");
    addTab("Old", 0);
    ASSERT_TRUE(workspace().save(Url(file)));
    ASSERT_TRUE(QFile::copy(file, copy));
    addTab("New", 3);
    const QString marker = path("ws/holding");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Workspace::setSaveHookForTests([&] {
            QFile(marker).open(QIODevice::WriteOnly);
            for (;;)
                pause();
        });
        workspace().save(Url(file));
        _exit(3);
    }
    const bool held = WaitFor([&] { return QFileInfo::exists(marker); });
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(held) << "the child reached the middle of its file";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(QProcess::execute("/usr/bin/cmp", {file, copy}), 0);
}

} // namespace
