// The playback controller over documents whose workers run on their own threads: the timer
// and its display rate, playback from the open to the worker's stop, looping, steps, jumps
// and bounds as the worker answers them, edited times, the names an open accepts with the
// identity they give the document, and the open and close lifecycle.

#include "FakeImagerFile.h"
#include "DocumentSettle.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// Requests go from a test into the player and are answered later by the document's worker, so the
// tests look at two moments: what the player shows at once, and what it shows after Settle or
// WaitUntil has let the answers in. Recordings come from a shared catalogue, which must hold a
// path before open names it and keep it until the document is gone. The two tests about opening
// make a fresh document for each row; the others use the fixture's. Where several rows run on one
// document, a row starts from the state the rows above it left, so their order matters.
const QString kFits = QStringLiteral(ZVK_TESTDATA_DIR "/files/fits/uint16.fits");

// The name-based identity worked out from the definition (SHA-1 of the namespace's bytes and
// the name, with the version and variant bits set), not through QUuid's own helper.
QUuid NameBasedUuid(const QString& name)
{
    // This namespace value must match the one the document uses; a different one would change the
    // identity of each name checked here.
    const QUuid space(QStringLiteral("{8130645f-57bd-4c5a-9544-1fa63e24b4e2}"));
    // The namespace goes in as its 16 bytes in network order, followed by the name in UTF-8. SHA-1
    // gives 20 bytes and a UUID holds 16, so the last four are dropped.
    QByteArray hash = QCryptographicHash::hash(space.toRfc4122() + name.toUtf8(), QCryptographicHash::Sha1).left(16);
    // The high half of byte 6 holds the version, 5 for SHA-1 names, and the low half keeps its
    // hash bits: 0xA7 becomes 0x57.
    hash[6] = static_cast<char>((hash[6] & 0x0F) | 0x50);
    // The top two bits of byte 8 become binary 10, the RFC 4122 variant, and the other six stay:
    // 0xFF becomes 0xBF.
    hash[8] = static_cast<char>((hash[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(hash);
}

// Gives each test a document of its own with its player. Catalogue entries outlive the document,
// so they are cleared between tests and a path added by one test is unknown to the next.
class FilePlayerTest : public ::testing::Test {
protected:
    // The player is reached through the document and held as a plain pointer, so it may be used
    // only until TearDown resets the document.
    void SetUp() override
    {
        document = std::make_unique<DocumentModel>();
        player = document->filePlayer();
    }
    // The worker reads the catalogue while it opens: the document goes first.
    void TearDown() override
    {
        document.reset();
        FakeCatalogue().clear();
    }

    /// Opens a fake recording of `frames` frames and stops the playback its open starts.
    std::shared_ptr<CFakeImagerFile> OpenStopped(const std::string& path, uint32_t frames)
    {
        // The entry has to be in the catalogue before open, because the worker looks the path up
        // on its own thread as soon as it gets the request.
        auto recording = AddFakeRecording(path, frames);
        player->open(QString::fromStdString(path));
        EXPECT_TRUE(WaitUntil([&] { return player->opened(); })) << path;
        // An open of several frames sets the speed to 1, so the stop has to come after opened()
        // turns true; sent earlier, the end of the open would start playback again. Settle then
        // lets the ticks already on their way finish, and the caller starts from a player at rest.
        player->setPlaySpeed(0);
        EXPECT_TRUE(Settle(*document));
        return recording;
    }

    std::unique_ptr<DocumentModel> document;
    FilePlayerModel* player = nullptr;
};

TEST_F(FilePlayerTest, TheTimerIntervalFollowsTheDisplayRateKeptInsideItsRange)
{
    // The rate a new player starts with: 1000 ms / 16 is 62.5 ms, which the timer holds as the
    // whole number 63.
    EXPECT_FLOAT_EQ(player->targetDisplayRate(), 16.0f);
    EXPECT_EQ(player->timerInterval(), 63) << "62.5 rounds away from zero";
    EXPECT_FALSE(player->timerActive());

    QSignalSpy changed(player, &FilePlayerModel::targetDisplayRateChanged);
    // NaN compares false with everything, so a range check made of plain comparisons could let it
    // through. The rows with it expect the setter to keep the rate it has, whatever the sign of
    // the NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Applied in order: each row starts from the state the one before left.
    struct SCase {
        // The value handed to the setter. The rate held afterwards lies in 0.01 to 60, and the
        // interval is 1000 / rate rounded to whole milliseconds: 30 gives 33.3 and so 33, 60 gives
        // 16.7 and so 17, 0.01 gives 100000.
        float set;
        float rate;
        int interval;
        bool announced;
    } const cases[] = {
        {30.0f, 30.0f, 33, true},
        {60.0f, 60.0f, 17, true},
        {60.0f, 60.0f, 17, false},  // equal: nothing
        {0.01f, 0.01f, 100000, true},
        {16.0f, 16.0f, 63, true},
        {0.0f, 0.01f, 100000, true},  // a rate of 0 would divide by zero
        {-3.0f, 0.01f, 100000, false},  // clamped onto the rate already held
        {500.0f, 60.0f, 17, true},
        {nan, 60.0f, 17, false},
        {2.5f, 2.5f, 400, true},
        {-nan, 2.5f, 400, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.set);
        // Clearing here makes the count belong to this row alone, so a row that changes nothing
        // must read 0 even right after one that did.
        changed.clear();
        player->setTargetDisplayRate(c.set);
        EXPECT_FLOAT_EQ(player->targetDisplayRate(), c.rate);
        EXPECT_EQ(player->timerInterval(), c.interval);
        EXPECT_EQ(changed.count(), c.announced ? 1 : 0);
    }
}

TEST_F(FilePlayerTest, ARecordingOfSeveralFramesPlaysFromItsOpenUntilTheWorkerStops)
{
    AddFakeRecording("/fake/player/play.rec", 12);
    // Both spies are attached before open, so their counts take in the changes the open itself
    // makes.
    QSignalSpy speed(player, &FilePlayerModel::playSpeedChanged);
    QSignalSpy opened(player, &FilePlayerModel::openedChanged);
    // The fastest rate keeps the test short: at 17 ms a tick, 12 frames pass in about 0.2 s.
    player->setTargetDisplayRate(60.0f);
    player->open(QStringLiteral("/fake/player/play.rec"));
    EXPECT_TRUE(player->opening());
    EXPECT_FALSE(player->timerActive()) << "playback waits for the open to complete";
    ASSERT_TRUE(WaitUntil([&] { return player->opened(); }));
    EXPECT_FALSE(player->opening());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(player->playSpeed(), 1);
    EXPECT_EQ(speed.count(), 1);
    EXPECT_TRUE(player->timerActive());
    EXPECT_EQ(player->timerInterval(), 17);

    // Reaching frame 3 takes several ticks, so a timer that fired once and stopped would not pass.
    ASSERT_TRUE(WaitUntil([&] { return player->frameNumber() >= 3; })) << "the timer's ticks move the frame";

    // Without looping the worker stops at the last frame and says so.
    player->setLoopPlayback(false);
    // Nothing here sets the speed to 0. It gets there because the worker reports its stop, and the
    // timer has to go off with it.
    ASSERT_TRUE(WaitUntil([&] { return player->playSpeed() == 0; }));
    EXPECT_FALSE(player->timerActive());
    // Two changes since the spy was attached: 0 to 1 when the open completed, and 1 to 0 at the
    // stop.
    EXPECT_EQ(speed.count(), 2);
    // The stop and the last frame may arrive separately, so the frame number is read only once
    // nothing is outstanding. The last of 12 frames has index 11.
    ASSERT_TRUE(Settle(*document));
    EXPECT_EQ(player->frameNumber(), 11u);

    // Backwards to the first frame, and the same stop there.
    player->setPlaySpeed(-1);
    // The timer starts inside setPlaySpeed, without waiting for the worker, and it runs for a
    // negative speed as well.
    EXPECT_TRUE(player->timerActive());
    ASSERT_TRUE(WaitUntil([&] { return player->playSpeed() == 0; }));
    EXPECT_FALSE(player->timerActive());
    ASSERT_TRUE(Settle(*document));
    EXPECT_EQ(player->frameNumber(), 0u);
}

TEST_F(FilePlayerTest, LoopingPlaybackWrapsInsideTheBounds)
{
    OpenStopped("/fake/player/loop.rec", 12);
    player->setTargetDisplayRate(60.0f);
    // The bounds are set while playback is stopped and settle before the recorder below is
    // attached, so the move onto frame 3 does not end up among the frames seen.
    player->setBoundStart(3);
    player->setBoundEnd(6);
    ASSERT_TRUE(Settle(*document));
    EXPECT_EQ(player->frameNumber(), 3u) << "the worker moves a frame before the bounds onto them";

    std::vector<uint32_t> seen;
    QObject::connect(player, &FilePlayerModel::frameNumberChanged, player,
        [&] { seen.push_back(player->frameNumber()); });
    player->setPlaySpeed(1);
    // The bounds hold four frames, so stepping on from 3 gives 4, 5, 6, 3, 4, 5, 6, 3 and so on.
    // Ten changes are enough to pass the end more than once.
    ASSERT_TRUE(WaitUntil([&] { return seen.size() >= 10; }));
    player->setPlaySpeed(0);
    // The test never turns looping on, so this also shows that a new player loops by default.
    EXPECT_TRUE(player->loopPlayback());
    bool wrapped = false;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 3u) << i;
        EXPECT_LE(seen[i], 6u) << i;
        // A wrap is the last bound followed directly by the first. The check for i > 0 keeps the
        // first entry from reading before the start of the vector.
        if (i > 0 && seen[i - 1] == 6 && seen[i] == 3)
            wrapped = true;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(FilePlayerTest, StepsAndJumpsLandWhereTheWorkerPutsThem)
{
    // The recording is kept so that frame times can be compared with the source they come from;
    // the reference below stays valid while this pointer holds it.
    auto recording = OpenStopped("/fake/player/steps.rec", 20);
    const CFakeImagerStream& stream = recording->at(0);

    // A jump while playing stops the timer at once; the speed follows the worker's stop.
    player->setPlaySpeed(1);
    ASSERT_TRUE(player->timerActive());
    // The two effects of the jump come at different times. The timer is off when jumpTo returns,
    // while playSpeed still waits for the worker, which is why only the speed needs WaitUntil.
    player->jumpTo(9);
    EXPECT_FALSE(player->timerActive());
    ASSERT_TRUE(WaitUntil([&] { return player->playSpeed() == 0; }));
    ASSERT_TRUE(Settle(*document));
    EXPECT_EQ(player->frameNumber(), 9u);

    // Rows run in order and each starts on the frame the one before reached. Steps other than 1
    // and -1 leave the frame alone, so "step 0" and "step 2" both stay at 7. In "bounds 5..10" the
    // frame is at 19: start 5 leaves it there and end 10 then pulls it back to 10.
    struct SCase {
        const char* name;
        std::function<void()> act;
        uint32_t frame;
    } const cases[] = {
        {"jump", [&] { player->jumpTo(7); }, 7},
        {"step on", [&] { player->step(1); }, 8},
        {"step back", [&] { player->step(-1); }, 7},
        {"step 0", [&] { player->step(0); }, 7},
        {"step 2", [&] { player->step(2); }, 7},
        {"write the frame number", [&] { player->setFrameNumber(15); }, 15},
        {"last", [&] { player->jumpToLast(); }, 19},
        {"step past the end", [&] { player->step(1); }, 19},
        {"first", [&] { player->jumpToFirst(); }, 0},
        {"step before the start", [&] { player->step(-1); }, 0},
        {"jump past the end", [&] { player->jumpTo(500); }, 19},
        {"bounds 5..10", [&] { player->setBoundStart(5); player->setBoundEnd(10); }, 10},
        {"jump before the bounds", [&] { player->jumpTo(2); }, 5},
        {"last within the bounds", [&] { player->jumpToLast(); }, 10},
        {"first within the bounds", [&] { player->jumpToFirst(); }, 5},
        {"step out of the bounds", [&] { player->step(-1); }, 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_TRUE(Settle(*document));
        EXPECT_EQ(player->frameNumber(), c.frame);
        // Number and time are checked together, so a frame number that moved without its time, or
        // the reverse, fails here.
        EXPECT_EQ(player->frameTime(), stream.timeAt(c.frame));
        EXPECT_EQ(player->playSpeed(), 0);
        EXPECT_FALSE(player->timerActive());
    }
}

TEST_F(FilePlayerTest, BoundsStayOrderedAndInsideTheRecording)
{
    auto recording = OpenStopped("/fake/player/bounds.rec", 100);
    const CFakeImagerStream& stream = recording->at(0);
    EXPECT_EQ(player->boundStart(), 0u);
    EXPECT_EQ(player->boundEnd(), 99u);
    EXPECT_EQ(player->boundEndTime(), stream.timeAt(99));

    // Attached after the open has settled, so the signals that announced the first bounds are not
    // counted.
    QSignalSpy starts(player, &FilePlayerModel::boundStartChanged);
    QSignalSpy ends(player, &FilePlayerModel::boundEndChanged);
    // Applied in order.
    struct SCase {
        // A bound pushed past the other one stops at it and does not drag it along: with start 10,
        // an end of 5 becomes 10; with end 50, a start of 80 becomes 50. An end of 500 is first
        // cut to 99, which is the value already held, so it gives no signal.
        const char* name;
        std::function<void()> act;
        uint32_t start, end;
        int startSignals, endSignals;
    } const cases[] = {
        {"start 10", [&] { player->setBoundStart(10); }, 10, 99, 1, 0},
        {"end past the recording", [&] { player->setBoundEnd(500); }, 10, 99, 0, 0},
        {"end before the start", [&] { player->setBoundEnd(5); }, 10, 10, 0, 1},
        {"end 50", [&] { player->setBoundEnd(50); }, 10, 50, 0, 1},
        {"start after the end", [&] { player->setBoundStart(80); }, 50, 50, 1, 0},
        {"start 0", [&] { player->setBoundStart(0); }, 0, 50, 1, 0},
        {"start unchanged", [&] { player->setBoundStart(0); }, 0, 50, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        starts.clear();
        ends.clear();
        c.act();
        // Read before Settle, so these values are the player's own clamping. The same checks after
        // Settle show that the worker applies the same rules.
        EXPECT_EQ(player->boundStart(), c.start) << "at once, before the worker answers";
        EXPECT_EQ(player->boundEnd(), c.end) << "at once, before the worker answers";
        ASSERT_TRUE(Settle(*document));
        EXPECT_EQ(player->boundStart(), c.start) << "the worker's answer agrees";
        EXPECT_EQ(player->boundEnd(), c.end) << "the worker's answer agrees";
        // Counted after the worker has answered: an answer that agrees with the value already
        // shown must not announce it a second time.
        EXPECT_EQ(starts.count(), c.startSignals);
        EXPECT_EQ(ends.count(), c.endSignals);
        EXPECT_EQ(player->boundStartTime(), stream.timeAt(c.start));
        EXPECT_EQ(player->boundEndTime(), stream.timeAt(c.end));
        // Moving a bound across the current frame takes the frame along, so it never stays outside
        // the range.
        EXPECT_GE(player->frameNumber(), c.start);
        EXPECT_LE(player->frameNumber(), c.end);
    }
}

// Frame f of the fake recording lies at 2024-01-01 00:00:00 UTC plus f x 10 ms, so its
// absolute time reads 001:00:00:00.0f0000 (the year is shown only across a year's end) and
// its relative time 000:00:00:00.0f0000.
TEST_F(FilePlayerTest, EditedTimesThatParseMoveThereAndOthersAreDropped)
{
    auto recording = OpenStopped("/fake/player/times.rec", 20);
    // The recording lies within one year, so the absolute texts below carry no year and start with
    // the day of the year.
    EXPECT_FALSE(player->yearRolloverExists());
    player->jumpTo(5);
    ASSERT_TRUE(Settle(*document));
    ASSERT_EQ(player->frameNumber(), 5u);
    EXPECT_EQ(player->frameAbsTimeEditString(), QStringLiteral("001:00:00:00.050000"));
    EXPECT_EQ(player->frameRelTimeEditString(), QStringLiteral("000:00:00:00.050000"));

    FilePlayerModel* p = player;
    auto frame = [p] { return p->frameNumber(); };
    auto start = [p] { return p->boundStart(); };
    auto end = [p] { return p->boundEnd(); };
    // Pairs a setter with the value it moves. The accepted texts further down name an entry by its
    // index here, 0 to 5, so reordering these rows would send those texts to the wrong field.
    struct SEdit {
        const char* name;
        std::function<void(const QString&)> set;
        std::function<uint32_t()> value;
    } const edits[] = {
        {"frame, absolute", [p](const QString& t) { p->setFrameAbsTimeEditString(t); }, frame},
        {"frame, relative", [p](const QString& t) { p->setFrameRelTimeEditString(t); }, frame},
        {"start, absolute", [p](const QString& t) { p->setBoundStartAbsTimeEditString(t); }, start},
        {"start, relative", [p](const QString& t) { p->setBoundStartRelTimeEditString(t); }, start},
        {"end, absolute", [p](const QString& t) { p->setBoundEndAbsTimeEditString(t); }, end},
        {"end, relative", [p](const QString& t) { p->setBoundEndRelTimeEditString(t); }, end},
    };

    // Texts no field takes: nothing is posted, so nothing moves and no time changes.
    const char* const rejected[] = {"", "garbage", "001:25:00:00.000000", "367:00:00:00.000000",
        "001:00:61:00.000000", "001-00:00:00.000000"};
    // Attached once the jump to frame 5 has settled. The zero counts read after the loops then
    // cover each of the six texts in each of the six fields, and the text with a year as well.
    QSignalSpy frameTimes(player, &FilePlayerModel::frameTimeChanged);
    QSignalSpy startTimes(player, &FilePlayerModel::boundStartTimeChanged);
    QSignalSpy endTimes(player, &FilePlayerModel::boundEndTimeChanged);
    const CDateTime frameTime = player->frameTime();
    for (const SEdit& edit : edits) {
        for (const char* text : rejected) {
            SCOPED_TRACE(std::string(text) + " in " + edit.name);
            edit.set(QString::fromLatin1(text));
            ASSERT_TRUE(Settle(*document));
            EXPECT_EQ(player->frameNumber(), 5u);
            EXPECT_EQ(player->boundStart(), 0u);
            // Bounds still spanning the whole recording, 0 to 19, show that no rejected text was
            // read as time zero or as the end.
            EXPECT_EQ(player->boundEnd(), 19u);
            EXPECT_EQ(player->frameTime(), frameTime);
        }
    }
    // A time with a year is absolute, never a duration.
    player->setFrameRelTimeEditString(QStringLiteral("2024:001:00:00:00.120000"));
    ASSERT_TRUE(Settle(*document));
    EXPECT_EQ(player->frameNumber(), 5u);
    EXPECT_EQ(frameTimes.count(), 0);
    EXPECT_EQ(startTimes.count(), 0);
    EXPECT_EQ(endTimes.count(), 0);

    // Applied in order; the absolute texts get the year put back before they are read.
    struct SAccepted {
        // Index into the edits above. At 10 ms a frame the expected value is the time divided by
        // 10 ms: .120000 is frame 12 and .040000 is frame 4. The last row asks for frame 19 but
        // the end bound is 15 by then, so the frame lands on 15.
        size_t edit;
        const char* text;
        uint32_t value;
    } const accepted[] = {
        {1, "000:00:00:00.000000", 0},
        {0, "001:00:00:00.120000", 12},
        {1, "000:00:00:00.030000", 3},
        {2, "001:00:00:00.020000", 2},
        {3, "000:00:00:00.040000", 4},
        {4, "001:00:00:00.170000", 17},
        {5, "000:00:00:00.150000", 15},
        {0, "001:00:00:00.190000", 15},  // the worker holds the frame inside the bounds
    };
    for (const SAccepted& a : accepted) {
        SCOPED_TRACE(a.text);
        edits[a.edit].set(QString::fromLatin1(a.text));
        ASSERT_TRUE(Settle(*document));
        EXPECT_EQ(edits[a.edit].value(), a.value);
    }
    // The later edit of each bound is the one that holds: start went to 2 and then 4, end to 17
    // and then 15.
    EXPECT_EQ(player->boundStart(), 4u);
    EXPECT_EQ(player->boundEnd(), 15u);
    EXPECT_EQ(player->frameTime(), recording->at(0).timeAt(15));
}

// A time typed exactly at a frame's time, as the labels' editors give it, reaches the texts
// the labels show once the worker has moved there, in both forms.
TEST_F(FilePlayerTest, ATypedFrameTimeShowsInTheTimeTexts)
{
    auto recording = OpenStopped("/fake/player/exact.rec", 20);
    FilePlayerModel* p = player;
    struct SCase {
        const char* name;
        std::function<void()> type;
        uint32_t frame;
        QString absolute;
    } const cases[] = {
        {"absolute", [p] { p->setFrameAbsTimeEditString(QStringLiteral("001:00:00:00.120000")); }, 12,
            QStringLiteral("001:00:00:00.120000")},
        {"relative", [p] { p->setFrameRelTimeEditString(QStringLiteral("000:00:00:00.070000")); }, 7,
            QStringLiteral("001:00:00:00.070000")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows start from frame 3, away from their targets 12 and 7, so the edit has to cause
        // a real move for the time to change.
        player->jumpTo(3);
        ASSERT_TRUE(Settle(*document));
        // Made after the jump has settled, so the single change counted below is the edit's own. A
        // second one would mean the time passed through another value on its way.
        QSignalSpy times(player, &FilePlayerModel::frameTimeChanged);
        c.type();
        ASSERT_TRUE(Settle(*document));
        EXPECT_EQ(player->frameNumber(), c.frame);
        EXPECT_EQ(times.count(), 1);
        // The relative row is checked in the absolute form too: 70 ms typed as a duration has to
        // read 001:00:00:00.070000.
        EXPECT_EQ(player->frameAbsTimeDisplayString(), c.absolute);
        EXPECT_EQ(player->frameTime(), recording->at(0).timeAt(c.frame));
    }
}

TEST_F(FilePlayerTest, OpenKeepsPlainPathsAndSchemesAndNamesTheDocumentAfterThePath)
{
    const QString fitsUrl = QUrl::fromLocalFile(kFits).toString();
    // A "file:" URL is decoded to a local path, so url%20one becomes "url one". Other schemes and
    // plain paths keep their percent signs. The module name is what follows the last slash of the
    // resulting path, which is why the wtrx row gives 7?x=%20.
    struct SCase {
        QString name;  // as given to open
        QString path;  // what the worker is asked to open
        QString moduleName;
        uint32_t frames;  // 0: the open fails
    } const cases[] = {
        {QStringLiteral("/fake/player/a b#1%20.rec"), QStringLiteral("/fake/player/a b#1%20.rec"),
            QStringLiteral("a b#1%20.rec"), 3},
        {QStringLiteral("clip 2.rec"), QStringLiteral("clip 2.rec"), QStringLiteral("clip 2.rec"), 4},
        {QStringLiteral("file:///fake/player/url%20one.rec"), QStringLiteral("/fake/player/url one.rec"),
            QStringLiteral("url one.rec"), 5},
        {QStringLiteral("wtrx://camera/7?x=%20"), QStringLiteral("wtrx://camera/7?x=%20"),
            QStringLiteral("7?x=%20"), 0},
        {QStringLiteral("mat://session/a%20b"), QStringLiteral("mat://session/a%20b"), QStringLiteral("a%20b"), 0},
        {kFits, kFits, QStringLiteral("uint16.fits"), 2},
        {fitsUrl, kFits, QStringLiteral("uint16.fits"), 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.frames > 0 && !c.path.endsWith(QLatin1String(".fits")))
            AddFakeRecording(c.path.toStdString(), c.frames);
        // The document ends with its row, before TearDown clears the catalogue its worker reads.
        DocumentModel doc;
        FilePlayerModel* p = doc.filePlayer();
        QSignalSpy named(&doc, &DocumentModel::nameChanged);
        QSignalSpy failed(p, &FilePlayerModel::openFailed);
        p->open(c.name);
        EXPECT_EQ(p->filename(), c.name) << "kept as given";
        // The identity comes from the resolved path and not from the text given, so the FITS file
        // opened by path and by URL gets the same one. It is checked straight after open, without
        // waiting for the worker.
        EXPECT_EQ(doc.uuid(), NameBasedUuid(c.path));
        EXPECT_EQ(doc.moduleName(), c.moduleName);
        EXPECT_EQ(named.count(), 1);
        // The worker opens only what it was given: a path altered on the way fails.
        ASSERT_TRUE(WaitUntil([&] { return p->opened() || failed.count() > 0; }));
        EXPECT_EQ(p->opened(), c.frames > 0);
        EXPECT_EQ(p->numFrames(), c.frames);
        EXPECT_FALSE(p->opening());
    }
}

TEST_F(FilePlayerTest, OpenAndCloseKeepTheStateAndTheFrameCountInStep)
{
    struct SCase {
        const char* path;
        uint32_t frames;
        bool opens;
        int speed;
    } const cases[] = {
        {"/fake/player/none.rec", 0, false, 0},  // no frame to show
        {"/fake/player/absent.rec", 0, false, 0},  // not catalogued
        {"/fake/player/one.rec", 1, true, 0},
        {"/fake/player/three.rec", 3, true, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        // This path stays out of the catalogue so that the worker finds nothing there, while
        // none.rec is found but has no frames. Both must end as a failed open.
        if (std::string(c.path) != "/fake/player/absent.rec")
            AddFakeRecording(c.path, c.frames);
        DocumentModel doc;
        FilePlayerModel* p = doc.filePlayer();
        EXPECT_EQ(p->numFrames(), 0u);
        QSignalSpy opened(p, &FilePlayerModel::openedChanged);
        QSignalSpy opening(p, &FilePlayerModel::openingChanged);
        QSignalSpy failed(p, &FilePlayerModel::openFailed);
        QSignalSpy frames(p, &FilePlayerModel::numFramesChanged);
        p->open(QString::fromLatin1(c.path));
        ASSERT_TRUE(WaitUntil([&] { return p->opened() || failed.count() > 0; }));
        ASSERT_TRUE(Settle(doc));
        EXPECT_EQ(p->opened(), c.opens);
        EXPECT_FALSE(p->opening());
        // One change to true when the open starts and one to false when it ends, whether it
        // succeeds or fails.
        EXPECT_EQ(opening.count(), 2);
        EXPECT_EQ(failed.count(), c.opens ? 0 : 1);
        EXPECT_EQ(opened.count(), c.opens ? 1 : 0);
        EXPECT_EQ(p->filename(), QString::fromLatin1(c.path));
        EXPECT_EQ(p->numFrames(), c.frames);
        // A single frame leaves nothing to play, so the speed stays 0 and the timer stays off;
        // three frames start playing at speed 1.
        EXPECT_EQ(p->playSpeed(), c.speed);
        EXPECT_EQ(p->timerActive(), c.speed != 0);
        if (!c.opens)
            continue;
        EXPECT_GE(frames.count(), 1) << "the frame count is announced with the bounds";
        // Rows with 0 frames have left the loop body by now, so the unsigned subtraction cannot
        // wrap.
        EXPECT_EQ(p->boundEnd(), c.frames - 1);
        EXPECT_TRUE(WaitUntil([&] { return !doc.image().isNull(); }));

        // Drops the change counted for the open, so the 1 below belongs to the close.
        opened.clear();
        p->close();
        ASSERT_TRUE(WaitUntil([&] { return !p->opened(); }));
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(p->numFrames(), 0u);
        // Ticks that still come find no recording and change nothing.
        const uint32_t frame = p->frameNumber();
        // Put straight into the worker's queue, because the player's timer is not what is tested
        // here. The frame number is compared with its value after the close, which need not be 0
        // since the three-frame recording was playing.
        doc.worker()->QueueTick();
        ASSERT_TRUE(Settle(doc));
        EXPECT_EQ(p->frameNumber(), frame);
    }
}

}  // namespace
}  // namespace zvk::test
