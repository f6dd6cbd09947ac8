// Writing the calibration into a queue of imagery files on the pool: statuses, counts and
// progress as the GUI thread sees them, a failing file, stopping, editing during a run, and
// the calibration destroyed while its queue runs.

#include "usercal/UserCalibrationBatchApplyModel.h"
#include "usercal/UserCalibrationModel.h"

#include "FakeImagerFile.h"
#include "toolkit/ObjectListModel.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Entry = UserCalibrationBatchApplyEntry;

// A recording whose first record update can be held until the test lets it go.
class CGatedRecording : public zvk::test::CFakeImagerFile {
public:
    bool gated = false;
    QSemaphore entered;
    QSemaphore release;

    bool UpdateReduceObject(std::shared_ptr<zvk::reduce::IReduceObject> record) override
    {
        if (gated) {
            gated = false;
            entered.release();
            release.acquire();
        }
        return CFakeImagerFile::UpdateReduceObject(std::move(record));
    }
};

class UserCalibrationBatchApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_model->create();
        // With a calibration every file receives a record, which the gate can hold.
        m_model->setHasCal(true);
    }
    void TearDown() override
    {
        for (const std::string& key : m_keys)
            zvk::test::FakeCatalogue().erase(key);
    }

    // A catalogued recording under a file URL of the temporary folder.
    QString addRecording(const QString& name, std::shared_ptr<CGatedRecording>* recording = nullptr)
    {
        auto file = std::make_shared<CGatedRecording>();
        const std::string key = m_dir.filePath(name).toStdString();
        zvk::test::FakeCatalogue()[key] = file;
        m_keys.push_back(key);
        if (recording)
            *recording = file;
        return QUrl::fromLocalFile(QString::fromStdString(key)).toString();
    }

    static QList<int> statuses(const UserCalibrationBatchApplyModel& batch)
    {
        QList<int> result;
        for (auto* entry : batch.entries()->toList<Entry>())
            result.append(entry->status());
        return result;
    }

    static void waitForEnd(UserCalibrationBatchApplyModel& batch)
    {
        QSignalSpy applying(&batch, &UserCalibrationBatchApplyModel::applyingChanged);
        if (batch.applying())
            ASSERT_TRUE(applying.wait(20000));
        ASSERT_FALSE(batch.applying());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<UserCalibrationModel> m_model = std::make_unique<UserCalibrationModel>();
    std::vector<std::string> m_keys;
};

TEST_F(UserCalibrationBatchApplyTest, IsTheCalibrationsChildAndIdleWithAnEmptyQueue)
{
    UserCalibrationBatchApplyModel& batch = *m_model->batchApply();
    EXPECT_EQ(batch.parent(), m_model.get());
    QSignalSpy applying(&batch, &UserCalibrationBatchApplyModel::applyingChanged);
    batch.start();
    EXPECT_FALSE(batch.applying());
    EXPECT_EQ(applying.count(), 0);
    batch.cancel();
    EXPECT_FALSE(batch.applying());
}

TEST_F(UserCalibrationBatchApplyTest, AFileThatDoesNotOpenFailsAndTheRunGoesOn)
{
    UserCalibrationBatchApplyModel& batch = *m_model->batchApply();
    std::shared_ptr<CGatedRecording> first, third;
    batch.addMultiple({addRecording(QStringLiteral("a.fake"), &first),
                       QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.sfmov"))).toString(),
                       addRecording(QStringLiteral("c.fake"), &third)});
    ASSERT_EQ(batch.entries()->size(), 3);
    EXPECT_EQ(batch.numNotStarted(), 3);

    // What QML sees arrives on the GUI thread only.
    const Qt::HANDLE gui = QThread::currentThreadId();
    bool offThread = false;
    QObject::connect(&batch, &UserCalibrationBatchApplyModel::reportingChanged, &batch,
                     [&] { offThread = offThread || QThread::currentThreadId() != gui; }, Qt::DirectConnection);
    for (auto* entry : batch.entries()->toList<Entry>())
        QObject::connect(entry, &Entry::statusChanged, &batch,
                         [&] { offThread = offThread || QThread::currentThreadId() != gui; }, Qt::DirectConnection);

    batch.start();
    EXPECT_TRUE(batch.applying());
    waitForEnd(batch);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(statuses(batch), (QList<int>{Entry::STATUS_SUCCEEDED, Entry::STATUS_FAILED, Entry::STATUS_SUCCEEDED}));
    EXPECT_EQ(batch.numSucceeded(), 2);
    EXPECT_EQ(batch.numFailed(), 1);
    EXPECT_EQ(batch.numAttempted(), 3);
    EXPECT_EQ(batch.numNotStarted(), 0);
    EXPECT_DOUBLE_EQ(batch.progress(), 1.0);
    EXPECT_EQ(first->updated.size(), 1u);
    EXPECT_EQ(third->updated.size(), 1u);

    // Adding after a run resets the counts; the old entries keep their statuses.
    batch.add(addRecording(QStringLiteral("d.fake")));
    EXPECT_EQ(batch.numNotStarted(), 4);
    EXPECT_EQ(batch.numSucceeded(), 0);
    EXPECT_EQ(batch.numFailed(), 0);
    EXPECT_EQ(batch.numAttempted(), 0);
    EXPECT_DOUBLE_EQ(batch.progress(), 0.0);
    EXPECT_EQ(statuses(batch), (QList<int>{Entry::STATUS_SUCCEEDED, Entry::STATUS_FAILED, Entry::STATUS_SUCCEEDED,
                                           Entry::STATUS_NOT_STARTED}));
}

TEST_F(UserCalibrationBatchApplyTest, StoppingInTheFirstFileFinishesItAndLeavesTheRest)
{
    UserCalibrationBatchApplyModel& batch = *m_model->batchApply();
    std::shared_ptr<CGatedRecording> first;
    batch.add(addRecording(QStringLiteral("1.fake"), &first));
    for (const char* name : {"2.fake", "3.fake", "4.fake"})
        batch.add(addRecording(QString::fromLatin1(name)));
    first->gated = true;
    batch.start();
    first->entered.acquire();

    // The queue cannot change during a run.
    EXPECT_EQ(batch.add(addRecording(QStringLiteral("5.fake"))), nullptr);
    batch.addMultiple({QStringLiteral("x"), QStringLiteral("y")});
    batch.remove(0);
    batch.removeAll();
    batch.start();
    EXPECT_EQ(batch.entries()->size(), 4);

    batch.cancel();
    first->release.release();
    waitForEnd(batch);
    EXPECT_EQ(statuses(batch), (QList<int>{Entry::STATUS_SUCCEEDED, Entry::STATUS_NOT_STARTED,
                                           Entry::STATUS_NOT_STARTED, Entry::STATUS_NOT_STARTED}));
    EXPECT_EQ(batch.numNotStarted(), 3);
    EXPECT_EQ(batch.numAttempted(), 1);
    EXPECT_DOUBLE_EQ(batch.progress(), 0.25);

    // The next run starts every entry afresh.
    batch.start();
    waitForEnd(batch);
    EXPECT_EQ(batch.numSucceeded(), 4);
    EXPECT_EQ(first->updated.size(), 2u);
}

TEST_F(UserCalibrationBatchApplyTest, DestroyingTheCalibrationStopsTheRunAndWaitsForIt)
{
    UserCalibrationBatchApplyModel& batch = *m_model->batchApply();
    std::vector<std::shared_ptr<CGatedRecording>> files(3);
    for (size_t i = 0; i < files.size(); ++i)
        batch.add(addRecording(QStringLiteral("r%1.fake").arg(i), &files[i]));
    files[0]->gated = true;
    batch.start();
    files[0]->entered.acquire();

    // The file being written is let go only once the destruction is under way.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        files[0]->release.release();
    });
    m_model.reset();
    releaser.join();
    EXPECT_EQ(files[0]->updated.size(), 1u);
    EXPECT_TRUE(files[1]->updated.empty());
    EXPECT_TRUE(files[2]->updated.empty());
    // The task's queued steps died with the model.
    QCoreApplication::processEvents();
}

}  // namespace
