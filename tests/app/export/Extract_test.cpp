// Frame extraction on the worker: the copies reopened through the registry and compared
// frame by frame with their source, the range, preset and decimation choices, stopping, the
// overwrite question, and the extract model's own values.

#include "export/ExtractModel.h"

#include "document/WorkerFixture.h"

#include <zvk/File.h>
#include <zvk/StagedFile.h>
#include <zvk/files/ImagerFile.h>
#include <zvk/files/ImagerFileFactory.h>

#include <atomic>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Extractions write into the temporary folder, and the copies are identified by their pixels: the
// fake recording's pixel values depend on the frame number, so a copied frame tells which source
// frame it came from.
class ExtractTest : public zvk::test::WorkerTest {
protected:
    void OpenFrames(uint32_t frames, std::vector<int> presets = {})
    {
        recording = zvk::test::AddFakeRecording("scene.rec", frames, 16, 12);
        // Presets, one per frame, are put in place before the recording is opened; an empty list
        // leaves the fixture's own.
        if (!presets.empty())
            recording->at(0).presets = std::move(presets);
        Open("scene.rec");
    }

    // The worker takes extraction targets as URL strings, without an extension.
    QString url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)).toString(); }

    /// The single file written into the folder.
    QString written() const
    {
        // Gives an empty path unless there is exactly one file, so a leftover beside the copy
        // makes the tests fail as surely as a missing copy does.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files);
        return names.size() == 1 ? dir.filePath(names.front()) : QString();
    }

    /// The source frame numbers of every frame of the copy, found by comparing each pixel
    /// with the fixture's formula; -1 for a frame that matches no source frame.
    std::vector<int> copiedFrames(const QString& path) const
    {
        std::vector<int> out;
        auto copy = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
        // A copy that cannot be opened gives an empty list, which differs from the frames any test
        // expects.
        if (!copy || copy->stream(0) == nullptr)
            return out;
        zvk::file::IImagerFileStream* stream = copy->stream(0);
        // The buffer below is fixed at 16 x 12, so another size would make the pixel comparison
        // meaningless.
        EXPECT_EQ(stream->width(), 16u);
        EXPECT_EQ(stream->height(), 12u);
        std::vector<uint16_t> pixels(16 * 12);
        // A row is 16 pixels of 2 bytes, hence the stride of 32; the whole image is 192 pixels or
        // 384 bytes.
        zvk::TypedImageView view{zvk::UInt16, pixels.data(), 16, 12, 1, 32, pixels.size() * 2};
        zvk::reduce::CReduceObjectArray records;
        for (uint32_t i = 0; i < stream->numFrames(); ++i) {
            uint8_t preset = 0;
            // An unreadable frame still takes its place in the list as -1, so the positions of the
            // others do not shift.
            if (!stream->GetFrame(view, i, preset, records)) {
                out.push_back(-1);
                continue;
            }
            // Pixel (x, y) of source frame f holds 100 + f + x + 10 * y, so the first pixel gives
            // f. If it reads 109, f is 9, and the pixel at (3, 2) must then be 100 + 9 + 3 + 20 =
            // 132.
            const int f = int(pixels[0]) - 100;
            bool same = true;
            for (uint32_t y = 0; y < 12; ++y)
                for (uint32_t x = 0; x < 16; ++x)
                    same = same && pixels[y * 16 + x] == uint16_t(100 + f + x + 10 * y);
            out.push_back(same ? f : -1);
        }
        return out;
    }

    std::shared_ptr<zvk::test::CFakeImagerFile> recording;
    QTemporaryDir dir;
};

TEST_F(ExtractTest, CopiesThePlayLimitsOrTheWholeRecordingWithDecimation)
{
    OpenFrames(30);
    // The play limits include both ends, so frames 10 to 19 are ten frames.
    worker.SetBounds(10, 19, false);
    zvk::test::Drain(&worker);

    struct Case {
        int range;
        int decimation;
        std::vector<int> frames;
    };
    // Range 1 is the play limits and 0 the whole recording. Decimation by n keeps the last frame
    // of each group of n, counted from the start of the range: by 2 from frame 10, the pair 10, 11
    // leaves 11; by 10 over the whole recording, frames 0 to 9 leave 9.
    const std::vector<Case> cases = {
        {1, 1, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {1, 2, {11, 13, 15, 17, 19}},
        {0, 10, {9, 19, 29}},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty folder, because written() accepts a single file. The
        // removal takes the folder itself too, so it is made again.
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
        QSignalSpy progress(&worker, &DocumentModelWorker::exportProgress);
        QSignalSpy exporting(&worker, &DocumentModelWorker::isExportingChanged);
        worker.Extract(url("copy"), -1, c.range, c.decimation);
        // The flag is up as soon as Extract returns, before the drain lets the copying run.
        EXPECT_TRUE(worker.isExporting());
        zvk::test::Drain(&worker);
        EXPECT_FALSE(worker.isExporting());
        // One change to exporting and one back, with no flicker between.
        EXPECT_EQ(exporting.size(), 2);
        const QString path = written();
        ASSERT_FALSE(path.isEmpty()) << QDir(dir.path()).entryList().join(' ').toStdString();
        ASSERT_EQ(done.size(), 1);
        EXPECT_TRUE(done[0][0].toBool());
        EXPECT_EQ(done[0][1].toString(), "Extraction is complete.\r\n" + path);
        EXPECT_EQ(copiedFrames(path), c.frames) << "range " << c.range << " decimation " << c.decimation;
        // Progress counts the source frames gone through and not those kept: decimation by 10
        // still reports a total of 30, though three frames are written.
        const uint32_t total = c.range == 1 ? 10 : 30;
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.front()[1].toUInt(), total);
        EXPECT_EQ(progress.back()[0].toUInt(), total);
        EXPECT_TRUE(progress.back()[5].toBool());
        // The copy just written now answers the overwrite question, although the URL lacks the
        // extension that the worker added.
        EXPECT_TRUE(worker.ExtractOverwriteCheck(url("copy")));
    }
}

TEST_F(ExtractTest, TheActivePresetKeepsOnlyItsFrames)
{
    // The odd frames have preset 1, so the expected copy is 1, 3, 5, 7.
    OpenFrames(8, {0, 1, 0, 1, 0, 1, 0, 1});
    worker.SetActivePreset(1);
    zvk::test::Drain(&worker);
    // Preset -3 asks for whichever preset is active, set to 1 above.
    worker.Extract(url("odd"), -3, 0, 1);
    zvk::test::Drain(&worker);
    EXPECT_EQ(copiedFrames(written()), (std::vector<int>{1, 3, 5, 7}));
}

TEST_F(ExtractTest, AStopKeepsTheFramesCopiedSoFarAsAValidRecording)
{
    OpenFrames(20);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    QObject::connect(&worker, &DocumentModelWorker::exportProgress, &worker,
        [this](uint32_t current, uint32_t, uint32_t, uint32_t, bool, bool) {
            // At current 3, frames 0, 1 and 2 have been copied; the stop must let no fourth one
            // through.
            if (current == 3)
                worker.StopExport();
        });
    worker.Extract(url("part"), -1, 0, 1);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done[0][0].toBool());
    // An aborted run counts as unsuccessful, yet its message names the file, since the part copied
    // so far is kept.
    EXPECT_EQ(done[0][1].toString(), "Extraction aborted.\r\n" + written());
    EXPECT_EQ(copiedFrames(written()), (std::vector<int>{0, 1, 2}));

    // A stop made before the run begins leaves no empty recording behind.
    QObject::disconnect(&worker, &DocumentModelWorker::exportProgress, &worker, nullptr);
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    worker.Extract(url("none"), -1, 0, 1);
    // The extraction has been requested but not yet run, as nothing was drained in between. It
    // must still be answered, so that whoever waits for exportDone is told.
    worker.StopExport();
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 2);
    EXPECT_FALSE(done[1][0].toBool());
    EXPECT_TRUE(done[1][1].toString().startsWith("Extraction aborted.\r\n"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExtractTest, RefusesWhatItCannotExtractWithoutWriting)
{
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    // The first refusal comes from having no recording open; those after it come from bad
    // arguments.
    worker.Extract(url("closed"), -1, 0, 1);
    zvk::test::Drain(&worker);
    OpenFrames(4);
    // In turn: a negative preset with no meaning, a preset the recording lacks, an unknown range,
    // and decimations of zero and below zero. A single value is wrong in each row, so one check
    // cannot hide behind another.
    for (const auto& [preset, range, decimation] :
        std::vector<std::tuple<int, int, int>>{{-2, 0, 1}, {5, 0, 1}, {-1, 2, 1}, {-1, 0, 0}, {-1, 0, -3}}) {
        worker.Extract(url("bad"), preset, range, decimation);
        zvk::test::Drain(&worker);
    }
    // One answer for the closed recording and five for the rows above: a refusal is reported like
    // any other end, never silently dropped.
    ASSERT_EQ(done.size(), 6);
    for (const QList<QVariant>& args : done) {
        EXPECT_FALSE(args[0].toBool());
        EXPECT_TRUE(args[1].toString().startsWith("Extraction failed.\r\n")) << args[1].toString().toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(worker.isExporting());
}

TEST_F(ExtractTest, MakesAMissingFolderAndSaysWhyWhenItCannot)
{
    OpenFrames(4);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    // Two missing levels, so creating just the last folder would not be enough.
    worker.Extract(url("new/deeper/copy"), -1, 0, 1);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    const QStringList made = QDir(dir.filePath("new/deeper")).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(copiedFrames(dir.filePath("new/deeper/" + made.front())), (std::vector<int>{0, 1, 2, 3}));

    // A plain file where the folder would go: nothing is written, and the message says why.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    worker.Extract(url("plain/copy"), -1, 0, 1);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 2);
    EXPECT_FALSE(done[1][0].toBool());
    const QString message = done[1][1].toString();
    EXPECT_TRUE(message.startsWith("Extraction failed.\r\n")) << message.toStdString();
    // The reason after the colon comes from the system and differs between platforms, so the
    // comparison ends before it.
    EXPECT_TRUE(message.contains("\r\nThe folder " + dir.filePath("plain") + " cannot be created: "))
        << message.toStdString();
    // The file that stood in the way must be neither replaced nor written to.
    EXPECT_EQ(QFileInfo(dir.filePath("plain")).size(), 0);
}

// Once armed, every staged write of the process fails, as on a full disk.
std::atomic<bool> g_writesFail{false};
// Returning false makes a step fail. Steps other than writing always pass, so the failure strikes
// the data and not the opening or clean-up of the staged file. The flag is atomic, so it may be
// set on one thread and read on another.
bool FailArmedWrites(zvk::EStagedStep step, uint64_t)
{
    return step != zvk::EStagedStep::kWrite || !g_writesFail.load();
}

TEST_F(ExtractTest, ACopyWhoseFileCannotBeFinishedFailsWithItsReasonAndKeepsTheOldFile)
{
    OpenFrames(4);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    worker.Extract(url("copy"), -1, 0, 1);
    zvk::test::Drain(&worker);
    const QString path = written();
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first copy's bytes are kept to compare with after the second, failing extraction to the
    // same name.
    const QByteArray old = file.readAll();
    file.close();

    // The frames go through; the writer's finishing of its file after the last one fails.
    const QMetaObject::Connection arm = QObject::connect(&worker, &DocumentModelWorker::exportProgress,
        &worker,
        [](uint32_t current, uint32_t total, uint32_t, uint32_t, bool, bool last) {
            // This matches the report of the last frame but not the closing one, whose last flag
            // is set. The direct connection sets the flag inside the signal, before the worker
            // goes on to finish the file; a queued one could come too late.
            if (current == total && !last)
                g_writesFail = true;
        },
        Qt::DirectConnection);
    zvk::SetStagedSaveHook(&FailArmedWrites);
    worker.Extract(url("copy"), -1, 0, 1);
    zvk::test::Drain(&worker);
    // The hook and the flag are global to the process, so both are reset before any ASSERT can end
    // the test and make later saves fail.
    zvk::SetStagedSaveHook(nullptr);
    g_writesFail = false;
    QObject::disconnect(arm);
    ASSERT_EQ(done.size(), 2);
    EXPECT_FALSE(done[1][0].toBool());
    EXPECT_EQ(done[1][1].toString(),
        "Extraction failed.\r\n" + path + "\r\nThe file was not written; the log says more.");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(file.readAll() == old);
    // The old copy is alone in the folder: the unfinished staged file has been removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

TEST_F(ExtractTest, TheOverwriteQuestionTestsTheRegistrysExtensionWhileARecordingIsOpen)
{
    EXPECT_FALSE(worker.ExtractOverwriteCheck(url("run7")));
    OpenFrames(3);
    std::string extension;
    // The extension is asked of the registry with the open recording's type, so the test does not
    // fix it and follows the registry if it changes.
    ASSERT_TRUE(zvk::file::imagerFileFactory()->GetDefaultExtension(
        extension, worker.pipeline()->reduceObjects(), 0, "FakeRecording"));
    EXPECT_FALSE(worker.ExtractOverwriteCheck(url("run7")));
    // The same base name with another extension is no clash; the question is about the exact file
    // that the extraction would write.
    QFile other(dir.filePath("run7.other"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_FALSE(worker.ExtractOverwriteCheck(url("run7")));
    QFile same(dir.filePath("run7" + QString::fromStdString(extension)));
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    same.close();
    EXPECT_TRUE(worker.ExtractOverwriteCheck(url("run7")));

    worker.Close();
    zvk::test::Drain(&worker);
    // run7 with the right extension still exists, so the answer turns to no because the recording
    // was closed.
    EXPECT_FALSE(worker.ExtractOverwriteCheck(url("run7")));
}

TEST(ExtractModel, HoldsItsDefaultsAndConvertsTheFolder)
{
    ExtractModel model;
    EXPECT_EQ(model.preset(), ExtractModel::PRESET_ACTIVE);
    EXPECT_EQ(model.range(), ExtractModel::RANGE_PLAY_LIMITS);
    EXPECT_EQ(model.decimation(), 1);
    EXPECT_EQ(model.outputDirUri(),
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString());
    EXPECT_TRUE(model.outputName().isEmpty());

    QSignalSpy folder(&model, &ExtractModel::outputDirChanged);
    // The path and the URI are two forms of one value: setting either shows in the other.
    model.setOutputDir("/data/out");
    EXPECT_EQ(model.outputDirUri(), "file:///data/out");
    EXPECT_EQ(model.outputDir(), "/data/out");
    model.setOutputDirUri("file:///data/out");
    // Setting the same folder again through its URI is no change, so the signal has been sent once
    // and not twice.
    EXPECT_EQ(folder.size(), 1);

    // Without a document nothing is asked or started.
    model.setOutputName("run7");
    EXPECT_FALSE(model.checkIfOutputExists());
    model.start();
    model.stop();
}

}  // namespace
