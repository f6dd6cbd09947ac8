// Documents with their worker on its own thread: playback reaching the GUI thread, the
// bound on pictures in flight, futures of run requests, and destruction while playing.

#include "FakeImagerFile.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

class DocumentModelTest : public ::testing::Test {
protected:
    void TearDown() override { FakeCatalogue().clear(); }
};

TEST_F(DocumentModelTest, ANewDocumentStartsWithTheDocumentedState)
{
    DocumentModel document;
    EXPECT_TRUE(document.workspaceDirty());
    EXPECT_TRUE(document.showSaturationColors());
    EXPECT_TRUE(document.applyNuc());
    EXPECT_TRUE(document.applyBP());
    EXPECT_TRUE(document.discardIncompleteSuperframes());
    EXPECT_TRUE(document.okToDiscardFirstAndLastSuperframe());
    EXPECT_EQ(document.activePreset(), -1);
    EXPECT_EQ(document.imageSize(), QSize(-1, -1));
    EXPECT_EQ(document.treatUnknownTimezoneAs(), 2);
    EXPECT_EQ(document.displayTimezone(), 2);
    EXPECT_EQ(document.unit(), DocumentModel::UNIT_ERROR);
    EXPECT_EQ(document.unitIndex(), -1);
    EXPECT_EQ(document.tempTypeStrings(), (QStringList{"C", "F", "K", "R"}));
    EXPECT_EQ(document.filePlayer()->timerInterval(), 63);
    EXPECT_TRUE(document.filePlayer()->loopPlayback());
}

TEST_F(DocumentModelTest, AChoiceNotToSaveReachesTheWorkerPastItsEchoOfAnEarlierOne)
{
    DocumentModel document;
    DocumentModelWorker* worker = document.worker();
    // The echoes are taken on this thread, queued as the document takes them: a spy would
    // record them on the worker's thread while this one reads the list.
    QObject receiver;
    QList<bool> echoes;
    QObject::connect(worker, &DocumentModelWorker::autoSaveWorkspaceChanged, &receiver,
        [&echoes](bool autoSave) { echoes.append(autoSave); });
    document.setAutoSaveWorkspace(true);
    ASSERT_TRUE(WaitUntil([&] { return !echoes.isEmpty() && echoes.last(); }));
    // The worker's echo of an earlier "don't save" arriving only now puts this side back to
    // false while the worker holds true.
    emit worker->autoSaveWorkspaceChanged(false);
    ASSERT_FALSE(document.autoSaveWorkspace());
    echoes.clear();
    document.setAutoSaveWorkspace(false);
    ASSERT_TRUE(WaitUntil([&] { return !echoes.isEmpty(); })) << "the choice reaches the worker";
    EXPECT_FALSE(echoes.last());
}

TEST_F(DocumentModelTest, AnOpenedRecordingPlaysOnItsOwnThread)
{
    AddFakeRecording("play.rec", 40);
    DocumentModel document;
    FilePlayerModel* player = document.filePlayer();
    QSignalSpy failed(player, &FilePlayerModel::openFailed);
    player->open(QStringLiteral("play.rec"));
    EXPECT_TRUE(player->opening());
    ASSERT_TRUE(WaitUntil([&] { return player->opened(); }));
    EXPECT_FALSE(player->opening());
    EXPECT_EQ(player->numFrames(), 40u);
    EXPECT_EQ(player->playSpeed(), 1) << "a recording of several frames starts playing";
    EXPECT_TRUE(player->timerActive());
    ASSERT_TRUE(WaitUntil([&] { return player->frameNumber() >= 3 && !document.image().isNull(); }));
    EXPECT_EQ(document.image().size(), QSize(kFixtureWidth, kFixtureHeight));
    EXPECT_EQ(document.imageSize(), QSize(kFixtureWidth, kFixtureHeight));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(document.availableUnits(), (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS}));
    EXPECT_EQ(document.unit(), DocumentModel::COUNTS);

    player->setPlaySpeed(0);
    EXPECT_FALSE(player->timerActive());
    player->close();
    ASSERT_TRUE(WaitUntil([&] { return !player->opened(); }));
    EXPECT_EQ(player->numFrames(), 0u);
}

TEST_F(DocumentModelTest, AFailedOpenEndsOpeningAndSaysSo)
{
    AddFakeRecording("empty.rec", 0);
    DocumentModel document;
    QSignalSpy failed(document.filePlayer(), &FilePlayerModel::openFailed);
    document.filePlayer()->open(QStringLiteral("empty.rec"));
    ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }));
    EXPECT_FALSE(document.filePlayer()->opening());
    EXPECT_FALSE(document.filePlayer()->opened());
}

TEST_F(DocumentModelTest, AtMostThreePicturesAreInFlightAndTheNextWaitsForARelease)
{
    AddFakeRecording("pool.rec", 50);
    DocumentModel document;
    DocumentModelWorker* worker = document.worker();
    std::vector<QImage> held;
    QObject::connect(worker, &DocumentModelWorker::renderedImage, &document,
        [&](const QImage& image) { held.push_back(image); });
    QSignalSpy ticks(&document, &DocumentModel::tickChanged);
    document.filePlayer()->open(QStringLiteral("pool.rec"));
    ASSERT_TRUE(WaitUntil([&] { return document.filePlayer()->opened(); }));
    document.filePlayer()->setPlaySpeed(0);
    worker->Play(1);
    ASSERT_TRUE(WaitUntil([&] { return !document.filePlayer()->timerActive(); }));
    // One tick at a time: ticks are coalesced, so a burst would run once.
    const qsizetype before = ticks.count();
    while (held.size() < 3) {
        const qsizetype count = ticks.count();
        worker->QueueTick();
        ASSERT_TRUE(WaitUntil([&] { return ticks.count() == count + 1; }));
    }
    EXPECT_EQ(held.size(), 3u);
    // The fourth render is blocked on the pool: no further picture, no further tick.
    const qsizetype blockedAt = ticks.count();
    worker->QueueTick();
    EXPECT_FALSE(WaitUntil([&] { return held.size() > 3; }, 150));
    EXPECT_EQ(ticks.count(), blockedAt);
    EXPECT_GE(blockedAt, before);

    held.erase(held.begin());
    ASSERT_TRUE(WaitUntil([&] { return held.size() == 3 && ticks.count() == blockedAt + 1; }));
    held.clear();
}

TEST_F(DocumentModelTest, RunFuturesResolveOnTheGuiThreadAndAreCancelledWhenTheWorkerGoes)
{
    DocumentModel document;
    QThread* gui = QThread::currentThread();
    QThread* ranOn = nullptr;
    QThread* continuedOn = nullptr;
    int result = 0;
    QFuture<int> future = document.worker()->run([&] {
        ranOn = QThread::currentThread();
        return 42;
    });
    future.then(&document, [&](int value) {
        continuedOn = QThread::currentThread();
        result = value;
    });
    ASSERT_TRUE(WaitUntil([&] { return result == 42; }));
    EXPECT_NE(ranOn, gui);
    EXPECT_EQ(continuedOn, gui);

    // A worker that goes before the request ran: the request is destroyed unrun.
    QObject context;
    bool cancelledSeen = false;
    QFuture<int> orphan;
    {
        auto* lonely = new DocumentModelWorker(nullptr);
        orphan = lonely->run([] { return 7; });
        orphan.onCanceled(&context, [&] {
            cancelledSeen = true;
            return 0;
        });
        delete lonely;
    }
    EXPECT_TRUE(orphan.isCanceled());
    ASSERT_TRUE(WaitUntil([&] { return cancelledSeen; }));
}

TEST_F(DocumentModelTest, DestroyingADocumentWhilePlayingNeverBlocks)
{
    AddFakeRecording("busy.rec", 60);
    for (int round = 0; round < 200; ++round) {
        auto document = std::make_unique<DocumentModel>();
        document->filePlayer()->setTargetDisplayRate(60);
        document->filePlayer()->open(QStringLiteral("busy.rec"));
        // Hold every picture that arrives, as a slow view would: the worker soon waits on
        // its pool while pictures sit in this thread's queue.
        std::vector<QImage> held;
        QObject::connect(document->worker(), &DocumentModelWorker::renderedImage, document.get(),
            [&](const QImage& image) { held.push_back(image); });
        ASSERT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); })) << "round " << round;
        // Every buffer is held here; the next tick's render waits in the pool while its
        // document is being destroyed.
        ASSERT_TRUE(WaitUntil([&] { return held.size() >= 3; })) << "round " << round;
        document->worker()->QueueTick();
        WaitUntil([] { return false; }, round % 2 == 0 ? 10 : 0);
        document.reset();
        held.clear();
    }
}

TEST_F(DocumentModelTest, SettersPostOnlyRealChanges)
{
    DocumentModel document;
    QSignalSpy pan(&document, &DocumentModel::imageViewPanChanged);
    QSignalSpy angle(&document, &DocumentModel::imageViewAngleChanged);
    document.setImageViewPan(QPointF(10.0, 20.0));
    document.setImageViewPan(QPointF(10.0 + 1e-13, 20.0));
    document.setImageViewAngle(0);
    document.setImageViewAngle(90);
    EXPECT_EQ(pan.count(), 1);
    EXPECT_EQ(angle.count(), 1);

    QSignalSpy palette(&document, &DocumentModel::paletteIndexChanged);
    document.setPaletteIndex(-5);
    EXPECT_EQ(palette.count(), 0) << "an index without a palette changes nothing";
    EXPECT_EQ(document.paletteSource(), document.paletteIndex() < 0 ? QString() : document.paletteSource());
}

TEST(DocumentViewFlipsTest, TheViewsRotationBecomesFlipsAndATranspose)
{
    struct SCase {
        bool h, v;
        int angle;
        bool flipH, flipV, transpose;
    };
    const SCase cases[] = {{true, false, 90, true, true, true}, {false, false, 180, true, true, false},
        {false, true, 270, true, true, true}, {true, true, 45, true, true, false}, {false, false, 0, false, false, false}};
    for (const SCase& c : cases) {
        bool h = false, v = false, t = false;
        ZozozIzezivObject(c.h, c.v, c.angle, h, v, t);
        EXPECT_EQ(h, c.flipH) << c.angle;
        EXPECT_EQ(v, c.flipV) << c.angle;
        EXPECT_EQ(t, c.transpose) << c.angle;
    }
}

}  // namespace
}  // namespace zvk::test
