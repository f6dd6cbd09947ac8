// The export dialog's model over a real document: the modes and formats it offers by
// document and unit, the replacements it picks, the typed extension and the qualities across
// format changes, the output path in its forms, the case-blind overwrite check, each mode's
// options in the settings store (read back by python's configparser), and start and stop.

#include "export/ExportModel.h"

#include "alignment/PythonCheck.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "plots/PlotDocuments.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zvk::test {
namespace {

using M = ExportModel;

// Gives each test a fresh model and, once OpenDocument is called, a document over a fake
// recording. The model is built with the fixture, before SetUp runs, so the clear in TearDown is
// what leaves the next test's model an empty store. Tests that need stored values write them later
// and then switch mode or build a second model.
class ExportModelTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    // The model goes first because it was handed a raw pointer to the document. No event loop runs
    // here, so objects waiting on deleteLater are deleted by hand before the catalogue behind the
    // recording is emptied.
    void TearDown() override
    {
        model.reset();
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FakeCatalogue().clear();
        QSettings().clear();
    }
    // Calling this is optional: several tests run the model without a document on purpose. The
    // fixture keeps ownership and the model gets a plain pointer.
    void OpenDocument(uint32_t frames = 3)
    {
        AddFakeRecording("/fake/export/scene.rec", frames, 16, 12);
        document = OpenFakeDocument("/fake/export/scene.rec");
        model->setDocumentModel(document.get());
    }

    // Declared before the model so that member destruction, which runs in reverse, also drops the
    // model first.
    std::unique_ptr<DocumentModel> document;
    std::unique_ptr<M> model = std::make_unique<M>();
};

// The names of the signals a spy set saw, in the order the spies were made.
struct Spies {
    // Starting at methodOffset() leaves out inherited signals such as those of QObject, so a new
    // signal in the model itself is watched without any change here.
    explicit Spies(M* model)
    {
        const QMetaObject* meta = model->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                spies.emplace_back(method.name(), std::make_unique<QSignalSpy>(model, method));
        }
    }
    // Each signal that fired, with its count when above one.
    QStringList seen() const
    {
        // A signal that fired twice reads "exportFormatIndexChanged*2", one that fired once is the
        // bare name, and silent ones are left out, so an empty list means nothing was emitted.
        QStringList names;
        for (const auto& [name, spy] : spies) {
            if (spy->count() > 0)
                names << QString::fromLatin1(name) + (spy->count() > 1 ? "*" + QString::number(spy->count()) : "");
        }
        // Sorted, so expected lists are written alphabetically and do not depend on the order in
        // which signals are declared.
        names.sort();
        return names;
    }
    // A QSignalSpy can be neither copied nor moved, so each one sits behind a pointer that the
    // growing vector can move.
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> spies;
};

TEST_F(ExportModelTest, ModesAndFormatsFollowTheDocumentTheModeAndTheUnit)
{
    using L = QList<M::EEXPORT_FORMAT>;
    // Nothing is offered until a document or a mode asks; before a document the counts
    // formats are absent.
    EXPECT_TRUE(model->availableExportModes().isEmpty());
    EXPECT_TRUE(model->availableExportFormats().isEmpty());
    // The detour through another mode makes the next call a real change of mode, which is what
    // fills the list. It also leaves JPEG selected, which the index check further down relies on.
    model->setExportMode(M::MODE_MULTIPLE_IMAGES);
    model->setExportMode(M::MODE_CURRENT_IMAGE);
    EXPECT_EQ(model->availableExportFormats(),
        (L{M::FORMAT_JPEG, M::FORMAT_RADIOMETRIC_JPEG, M::FORMAT_PNG, M::FORMAT_PNG_DATA_SCALED, M::FORMAT_TIFF,
            M::FORMAT_TIFF_DATA_SCALED, M::FORMAT_TIFF_DATA, M::FORMAT_CSV}));

    OpenDocument();
    ASSERT_EQ(document->unit(), DocumentModel::COUNTS);
    // The package mode is missing from the offer, although setExportMode accepts it in the table
    // below.
    EXPECT_EQ(model->availableExportModes(),
        (QList<M::EEXPORT_MODE>{M::MODE_CURRENT_IMAGE, M::MODE_MULTIPLE_IMAGES, M::MODE_MOVIE}));
    EXPECT_EQ(model->availableExportModeStrings(), (QStringList{"Current Image", "Multiple Images", "Movie"}));
    // The eight formats from above plus the counts PNG and the counts TIFF. The counts PNG comes
    // right after the plain PNG, at index 3, so later entries move down while a document is in
    // counts.
    EXPECT_EQ(model->availableExportFormats().size(), 10);
    EXPECT_EQ(model->availableExportFormatStrings().at(3), "Portable Network Graphic (PNG, 16-bit counts)");
    EXPECT_EQ(model->exportFormatIndex(), 0) << "the JPEG that the multiple-images mode chose stays";

    const struct {
        M::EEXPORT_MODE mode;
        L formats;
    } table[] = {
        {M::MODE_MULTIPLE_IMAGES, {M::FORMAT_JPEG, M::FORMAT_PNG, M::FORMAT_TIFF}},
        {M::MODE_MOVIE, {M::FORMAT_TIFF, M::FORMAT_WEBM, M::FORMAT_AVI}},
        {M::MODE_QZR_PLAYER, {M::FORMAT_QZR}},
        {static_cast<M::EEXPORT_MODE>(4), {}},
    };
    // The rows share one model and each starts from the format the row before it left. The package
    // row has to come right before mode 4, since the check after the loop expects its format to be
    // still there.
    for (const auto& row : table) {
        model->setExportMode(row.mode);
        EXPECT_EQ(model->availableExportFormats(), row.formats) << row.mode;
    }
    // Mode 4 keeps the format it had and neither loads nor saves anything.
    EXPECT_EQ(model->exportFormat(), M::FORMAT_QZR);
    // Mode 4 is not in the offered list, so there is no index to show.
    EXPECT_EQ(model->exportModeIndex(), -1);
    model->saveSettings();
    // This covers the loop as well: the store was empty at the start, so switching between modes
    // has not written anything either.
    EXPECT_TRUE(QSettings().allKeys().isEmpty());

    // Leaving counts replaces a counts format with the radiometric JPEG at once.
    model->setExportMode(M::MODE_CURRENT_IMAGE);
    // Only valid as a choice while the unit is counts, which makes it the format that the unit
    // change has to replace.
    model->setExportFormat(M::FORMAT_TIFF_DATA_COUNTS);
    // Made after the format is set, so the list holds only what the unit change emits. The path is
    // among it because the extension moves from the TIFF one to the JPEG one.
    Spies spies(model.get());
    document->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    EXPECT_EQ(model->exportFormat(), M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_EQ(model->availableExportFormats().size(), 8);
    EXPECT_EQ(spies.seen(), (QStringList{"availableExportFormatsChanged", "exportFormatChanged",
                                "exportFormatIndexChanged*2", "exportQualityChanged", "outputExtensionChanged",
                                "outputPathChanged"}));
}

TEST_F(ExportModelTest, AModeWithoutStoredOptionsPicksAReplacementThatAStoredFormatOverrides)
{
    OpenDocument();
    model->setExportMode(M::MODE_MOVIE);
    // TIFF heads the movie list, yet WebM is picked, so the replacement is not simply the first
    // entry of the new list.
    EXPECT_EQ(model->exportFormat(), M::FORMAT_WEBM) << "MP4 is not offered";

    model->setExportMode(M::MODE_CURRENT_IMAGE);
    // CSV is not offered for multiple images, so the switch that follows has to find a
    // replacement, here JPEG at index 0.
    model->setExportFormat(M::FORMAT_CSV);
    model->setExportMode(M::MODE_MULTIPLE_IMAGES);
    EXPECT_EQ(model->exportFormat(), M::FORMAT_JPEG);
    EXPECT_EQ(model->exportFormatIndex(), 0);

    // Written while the model already exists: the group is read on entering the mode. The WebM
    // shown there earlier was the model's own pick, not a user's choice, so the stored format
    // wins.
    QSettings().setValue("exportMovie/exportFormat", "Mp4");
    model->setExportMode(M::MODE_MOVIE);
    EXPECT_EQ(model->exportFormat(), M::FORMAT_MP4);
    // A stored format is taken even if the list does not offer it, and then it has no index: MP4
    // is current while the list holds TIFF, WebM and AVI.
    EXPECT_EQ(model->exportFormatIndex(), -1);
    EXPECT_FLOAT_EQ(model->exportQuality(), 50.0f);

    // Indexes outside the list, or equal to the current one, do nothing.
    Spies spies(model.get());
    // The movie list has three entries, so 3 is the first index past its end. Mode index 2 is the
    // movie mode already in force.
    model->setExportFormatIndex(3);
    model->setExportModeIndex(-1);
    model->setExportModeIndex(2);
    EXPECT_TRUE(spies.seen().isEmpty()) << spies.seen().join(' ').toStdString();
    // A valid index still works, so the silence above came from the rejected values and not from a
    // dead setter.
    model->setExportFormatIndex(2);
    EXPECT_EQ(model->exportFormat(), M::FORMAT_AVI);
}

// A format the user chose in a mode comes back with the mode, over the one the other mode
// left and over a stored one; a choice the unit no longer offers does not.
TEST_F(ExportModelTest, EachModeShowsTheFormatChosenInItAgain)
{
    OpenDocument();
    ASSERT_EQ(model->exportFormat(), M::FORMAT_RADIOMETRIC_JPEG);
    // Picked while it is shown already: it is still the user's choice.
    model->setExportFormatIndex(1);
    model->setExportMode(M::MODE_MULTIPLE_IMAGES);
    EXPECT_EQ(model->exportFormat(), M::FORMAT_JPEG) << "the radiometric JPEG is not offered";
    model->setExportFormat(M::FORMAT_PNG);
    // Stored after PNG was chosen in this mode, so the visits below show that the choice made in
    // the running dialog beats the store.
    QSettings().setValue("exportMultipleImages/exportFormat", "Tiff");

    const struct {
        M::EEXPORT_MODE mode;
        M::EEXPORT_FORMAT shown;
    } visits[] = {
        {M::MODE_CURRENT_IMAGE, M::FORMAT_RADIOMETRIC_JPEG},
        {M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG},
        {M::MODE_MOVIE, M::FORMAT_WEBM},
        {M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG},
        {M::MODE_CURRENT_IMAGE, M::FORMAT_RADIOMETRIC_JPEG},
    };
    // The movie visit stands between two visits to multiple images, so PNG has to come back over
    // the WebM that the movie mode left behind.
    for (const auto& visit : visits) {
        model->setExportMode(visit.mode);
        EXPECT_EQ(model->exportFormat(), visit.shown) << visit.mode;
        // The index must lead back to the same format in the current list. value() is used
        // because, unlike at(), it accepts an index of -1.
        EXPECT_EQ(model->availableExportFormats().value(model->exportFormatIndex()), visit.shown) << visit.mode;
    }

    // Now the user's choice for the current-image mode is one that the unit change on the next
    // line takes away. The radiometric JPEG that replaces it is the model's pick and is not
    // remembered as a choice.
    model->setExportFormat(M::FORMAT_TIFF_DATA_COUNTS);
    document->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    ASSERT_EQ(model->exportFormat(), M::FORMAT_RADIOMETRIC_JPEG);
    model->setExportMode(M::MODE_MULTIPLE_IMAGES);
    model->setExportMode(M::MODE_CURRENT_IMAGE);
    // Multiple images brings back its PNG. On return the remembered counts TIFF is no longer
    // offered, so nothing overrides the PNG, which this mode offers too.
    EXPECT_EQ(model->exportFormat(), M::FORMAT_PNG) << "what the other mode left, as the counts TIFF is gone";
    EXPECT_GE(model->exportFormatIndex(), 0);
}

TEST_F(ExportModelTest, FormatChangesKeepOrClearTheTypedExtensionAndSwitchQualities)
{
    model->setExportFormat(M::FORMAT_PNG);
    // Differs from the PNG default in case only, so the table can tell a kept typed extension from
    // the default one.
    model->setOutputExtension(".PNG");
    const struct {
        M::EEXPORT_FORMAT format;
        QString extension;
        // The trailing underscore is needed because Qt defines signals as a macro.
        QStringList signals_;
    } table[] = {
        // The same default extension: the typed one stays, the path does not change.
        {M::FORMAT_PNG_DATA_SCALED, ".PNG", {"exportFormatChanged", "exportFormatIndexChanged"}},
        {M::FORMAT_TIFF, ".tif",
            {"exportFormatChanged", "exportFormatIndexChanged", "outputExtensionChanged", "outputPathChanged"}},
        {M::FORMAT_JPEG, ".jpg",
            {"exportFormatChanged", "exportFormatIndexChanged", "exportQualityChanged", "outputExtensionChanged",
                "outputPathChanged"}},
        {M::FORMAT_RADIOMETRIC_JPEG, ".jpg", {"exportFormatChanged", "exportFormatIndexChanged"}},
        {M::FORMAT_RADIOMETRIC_JPEG, ".jpg", {}},
    };
    // Fresh spies per row count just that row's change, measured from the format the row before it
    // left. From PNG to TIFF the typed ".PNG" gives way to ".tif" and the path follows; from JPEG
    // to radiometric JPEG neither extension nor quality moves; the last row repeats the current
    // format and is silent.
    for (const auto& row : table) {
        Spies spies(model.get());
        model->setExportFormat(row.format);
        EXPECT_EQ(model->outputExtension(), row.extension) << row.format;
        EXPECT_EQ(spies.seen(), row.signals_) << row.format;
    }
    EXPECT_TRUE(model->outputPath().endsWith(".jpg"));

    const struct {
        M::EEXPORT_FORMAT format;
        float quality;
    } qualities[] = {{M::FORMAT_JPEG, 75}, {M::FORMAT_MP4, 50}, {M::FORMAT_WEBM, 84}, {M::FORMAT_TIFF, 1}};
    // The test has not set a quality yet, so these are the starting values, kept per kind of
    // format: going from JPEG to MP4 shows 50 and not the JPEG's 75.
    for (const auto& row : qualities) {
        model->setExportFormat(row.format);
        EXPECT_FLOAT_EQ(model->exportQuality(), row.quality) << row.format;
    }
    Spies spies(model.get());
    model->setExportQuality(60);
    EXPECT_FLOAT_EQ(model->exportQuality(), 1.0f) << "TIFF has no quality";
    EXPECT_TRUE(spies.seen().isEmpty());
    model->setExportFormat(M::FORMAT_JPEG);
    model->setExportQuality(60);
    model->setExportFormat(M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_FLOAT_EQ(model->exportQuality(), 60.0f) << "both JPEG formats share one quality";
    // No range check, and a NaN always counts as a change.
    model->setExportQuality(250);
    EXPECT_FLOAT_EQ(model->exportQuality(), 250.0f);
    // A NaN compares unequal even to itself, so the step from 250 to NaN and the step from NaN to
    // NaN each emit, giving two.
    QSignalSpy quality(model.get(), &M::exportQualityChanged);
    model->setExportQuality(std::numeric_limits<float>::quiet_NaN());
    model->setExportQuality(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(quality.count(), 2);
}

TEST_F(ExportModelTest, TheOutputPathSplitsJoinsAndSignalsOnlyWhatChanged)
{
    // Fixes the default extension at ".tif", which the rows without a typed extension show at the
    // end of their path.
    model->setExportFormat(M::FORMAT_TIFF);
    const struct {
        const char* what;
        std::function<void()> set;
        QString dir, name, extension, path;
        QStringList signals_;
    } table[] = {
        {"a URL", [&] { model->setOutputUri("file:///data/out/run7.TIFF"); }, "/data/out", "run7", ".TIFF",
            "/data/out/run7.TIFF",
            {"outputDirChanged", "outputExtensionChanged", "outputNameChanged", "outputPathChanged"}},
        {"the same path again", [&] { model->setOutputPath("/data/out/../out/run7.TIFF"); }, "/data/out", "run7",
            ".TIFF", "/data/out/run7.TIFF", {}},
        {"a new name only", [&] { model->setOutputPath("/data/out/run8.TIFF"); }, "/data/out", "run8", ".TIFF",
            "/data/out/run8.TIFF", {"outputNameChanged", "outputPathChanged"}},
        {"a bare name", [&] { model->setOutputPath("run9.tif"); }, "run9.tif", "", "", "run9.tif/.tif",
            {"outputDirChanged", "outputExtensionChanged", "outputNameChanged", "outputPathChanged"}},
        {"a folder URL", [&] { model->setOutputDirUri("file:///data/b%20c"); }, "/data/b c", "", "",
            "/data/b c/.tif", {"outputDirChanged", "outputPathChanged"}},
        {"a name", [&] { model->setOutputName("scan"); }, "/data/b c", "scan", "", "/data/b c/scan.tif",
            {"outputNameChanged", "outputPathChanged"}},
        {"an extension", [&] { model->setOutputExtension(".tiff"); }, "/data/b c", "scan", ".tiff",
            "/data/b c/scan.tiff", {"outputExtensionChanged", "outputPathChanged"}},
        {"the same folder", [&] { model->setOutputDir("/data/b c"); }, "/data/b c", "scan", ".tiff",
            "/data/b c/scan.tiff", {}},
    };
    // Each row starts from the path the row before it left, so the order matters: the "same" rows
    // expect no signals only because the folder and name are already in place. A path without a
    // slash is taken as the folder, so "run9.tif" gives an empty name and the path
    // "run9.tif/.tif".
    for (const auto& row : table) {
        Spies spies(model.get());
        row.set();
        EXPECT_EQ(model->outputDir(), row.dir) << row.what;
        EXPECT_EQ(model->outputName(), row.name) << row.what;
        // Reads the stored extension, because outputExtension() falls back to the format's default
        // and would hide that the typed one is empty.
        EXPECT_EQ(model->settings().outputExtension, row.extension) << row.what;
        EXPECT_EQ(model->outputPath(), row.path) << row.what;
        EXPECT_EQ(spies.seen(), row.signals_) << row.what;
    }
    // The setter decoded "%20" to a space, and the URI getters give the space back as it is,
    // without encoding it again.
    EXPECT_EQ(model->outputUri(), "file:///data/b c/scan.tiff");
    EXPECT_EQ(model->outputDirUri(), "file:///data/b c");
}

TEST_F(ExportModelTest, TheOverwriteCheckMatchesASeriesWithoutCaseAndASingleFileByPath)
{
    QTemporaryDir dir;
    // Creates an empty file. A failed ASSERT leaves just this lambda, and the test goes on after
    // it.
    const auto touch = [&](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    model->setOutputDir(dir.path());
    model->setOutputName("run7");
    model->setExportFormat(M::FORMAT_PNG);
    model->setExportMode(M::MODE_MULTIPLE_IMAGES);
    touch("run7.png");
    // The name fits the series pattern of name, underscore, number and extension, so only its
    // being a folder keeps it from counting.
    QDir(dir.path()).mkdir("run7_9.png");
    EXPECT_FALSE(model->checkIfOutputExists()) << "neither the single file nor a folder counts";
    // Both the name and the extension differ in case from "run7" and ".png", and the number has
    // two digits.
    touch("RUN7_12.PNG");
    EXPECT_TRUE(model->checkIfOutputExists());
    // Removed so that the next check rests on run7_0.png alone, a series file in matching case.
    QFile::remove(dir.filePath("RUN7_12.PNG"));
    touch("run7_0.png");
    EXPECT_TRUE(model->checkIfOutputExists());

    model->setExportMode(M::MODE_CURRENT_IMAGE);
    model->setExportFormat(M::FORMAT_PNG);
    // The run7.png made at the start was ignored for the series but is exactly the path a single
    // image would write. With "run8" no such file exists, and the run7 files no longer matter.
    EXPECT_TRUE(model->checkIfOutputExists()) << "run7.png";
    model->setOutputName("run8");
    EXPECT_FALSE(model->checkIfOutputExists());
}

TEST_F(ExportModelTest, EachModeKeepsItsOptionsInItsOwnGroupOfTheStore)
{
    // No mode has been set, so this test also shows that a new model starts in the current-image
    // mode: its options land in that mode's group.
    model->setExportFormat(M::FORMAT_TIFF_DATA_SCALED);
    model->setOriginalSize(true);
    model->setIncludeColorBar(true);
    model->setColorBarLocation(M::COLORBAR_APPEND);
    model->setIncludeClassification(true);
    model->setClassification("Top, \"secret\"");
    model->setTimestampLocation(M::TIMESTAMP_MERGE_WITH_CLASSIFICATION);
    model->setExportStats(true);
    model->setExportFrameRate(12.5f);
    model->setOutputDir("/data/run.1");
    model->setShowRoiNames(false);
    model->setRestrictToBounds(true);
    model->setScaleFactor(0.25f);
    model->saveSettings();
    // The file is about to be read by another process, so pending writes have to be on disk first.
    QSettings().sync();

    // configparser lowers the case of keys by default, which optionxform = str turns off, and
    // interpolation=None keeps a percent sign in a value literal. Reading the file outside Qt
    // checks the stored text itself and not just a round trip through QSettings.
    const QString ini = RunPython(R"(
import configparser, json, sys
parser = configparser.ConfigParser(interpolation=None)
parser.optionxform = str
parser.read(sys.argv[1], encoding="utf-8")
print(json.dumps({s: dict(parser[s]) for s in parser.sections()}))
)",
        {QSettings().fileName()});
    const QJsonObject groups = QJsonDocument::fromJson(ini.toUtf8()).object();
    // One group and no other: saving writes the options of the mode in force.
    ASSERT_EQ(groups.keys(), QStringList{"exportCurrentImage"}) << ini.toStdString();
    const QJsonObject current = groups.value("exportCurrentImage").toObject();
    EXPECT_EQ(current.keys().size(), 21);
    // Values are compared as text. 12.5 and 0.25 are exact in binary, so they print without
    // rounding digits. The classification is left out because its comma and quotes are escaped in
    // the file; the second model checks it instead.
    const std::pair<const char*, const char*> expected[] = {{"exportFormat", "Tiff16Scaled"},
        {"originalSize", "true"}, {"includeRois", "false"}, {"colorBarLocation", "Append"},
        {"timestampLocation", "MergeWithClassification"}, {"exportStats", "true"}, {"exportFrameRate", "12.5"},
        {"exportQuality", "1"}, {"outputDir", "/data/run.1"}, {"showRoiNames", "false"},
        {"showRoiMinMaxMarkers", "true"}, {"restrictToBounds", "true"}, {"scaleFactor", "0.25"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(current.value(key).toString(), value) << key;

    // A second model reads them back; a mode without a group keeps what the last mode left,
    // except the package, which includes its ROIs unless told otherwise.
    ExportModel again;
    // No mode has been set on this model: building it was enough to load the current-image group.
    EXPECT_EQ(again.exportFormat(), M::FORMAT_TIFF_DATA_SCALED);
    EXPECT_EQ(again.classification(), "Top, \"secret\"");
    EXPECT_EQ(again.colorBarLocation(), M::COLORBAR_APPEND);
    EXPECT_EQ(again.timestampLocation(), M::TIMESTAMP_MERGE_WITH_CLASSIFICATION);
    EXPECT_FLOAT_EQ(again.exportFrameRate(), 12.5f);
    EXPECT_FLOAT_EQ(again.scaleFactor(), 0.25f);
    EXPECT_FALSE(again.showRoiNames());
    EXPECT_EQ(again.outputDir(), "/data/run.1");
    // This mode has no group yet, so the restriction to bounds stays on and the ROIs stay off.
    again.setExportMode(M::MODE_MULTIPLE_IMAGES);
    EXPECT_TRUE(again.restrictToBounds());
    EXPECT_FALSE(again.includeRois());
    again.setExportMode(M::MODE_QZR_PLAYER);
    EXPECT_TRUE(again.includeRois());
    EXPECT_EQ(again.exportFormat(), M::FORMAT_QZR);

    // An unreadable stored format selects the radiometric JPEG.
    QSettings().setValue("exportMovie/exportFormat", "mp4");
    again.setExportMode(M::MODE_MOVIE);
    EXPECT_EQ(again.exportFormat(), M::FORMAT_RADIOMETRIC_JPEG);
}

TEST_F(ExportModelTest, StartSavesAndPostsOnlyWithADocumentAndStopReachesTheRun)
{
    QTemporaryDir dir;
    model->setOutputDir(dir.path());
    model->setOutputName("frame");
    model->setExportFormat(M::FORMAT_CSV);
    model->start();
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << "nothing saved without a document";
    // Stopping with no document and no run must simply return.
    model->stop();

    // Enough frames that the stop in the second half arrives well before a series of one file per
    // frame is done.
    OpenDocument(400);
    model->setOutputDir(dir.path());
    model->setOutputName("frame");
    model->setExportFormat(M::FORMAT_CSV);
    QSignalSpy done(document.get(), &DocumentModel::exportDone);
    model->start();
    // True as soon as start() returns, without waiting for the worker.
    EXPECT_TRUE(document->isExporting());
    // The dialog may change or go at once: the worker has its own copy.
    model->setOutputName("other");
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 1; }));
    EXPECT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    // The message names frame.csv although the model already says "other", so the run used the
    // settings as they were when it started.
    EXPECT_EQ(done[0][1].toString(), "Export is complete.\r\n" + dir.filePath("frame.csv"));
    EXPECT_EQ(QSettings().value("exportCurrentImage/exportFormat").toString(), "Csv");

    // A long series stopped at once ends as aborted, with the frames written so far.
    model->setExportMode(M::MODE_MULTIPLE_IMAGES);
    model->setExportFormat(M::FORMAT_PNG_DATA_COUNTS);
    model->setOutputName("series");
    model->start();
    // Follows start() directly, so the request has to count even if the run has hardly begun.
    model->stop();
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 2; }));
    EXPECT_FALSE(done[1][0].toBool());
    // A series is reported by its pattern, with a star in place of the frame number.
    EXPECT_EQ(done[1][1].toString(), "Export aborted.\r\n" + dir.filePath("series_*.png"));
    // Only an upper bound, since how many frames get written before the stop depends on timing;
    // none at all would pass too.
    EXPECT_LT(QDir(dir.path()).entryList({"series_*.png"}, QDir::Files).size(), 400);
    EXPECT_FALSE(document->isExporting());
}

}  // namespace
}  // namespace zvk::test
