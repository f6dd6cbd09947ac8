// The worker's side of the filter requests as the document sees it: the filter status from
// the first posting to the pipeline's own report, a temporal filter that stays busy until
// its history is full, the chain switched off with an active filter, and a stored chain
// restored into models at the next open.

#include "FilterFixture.h"

#include <QSignalSpy>

#include <vector>

#include "zvk/imaging/PointFilters.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::test {
namespace {

using zvk::ir::IImageFilterPtr;

// Adds a record of status changes to the fixture, for tests that care about the sequence and not
// just the final value.
class FilterWorkerTest : public FilterDocumentTest {
protected:
    /// Every value the document's filter status takes from now on.
    void RecordStatus()
    {
        // Bound to the current document: after OpenDocument replaces it, nothing more is recorded
        // until this is called again.
        QObject::connect(document.get(), &DocumentModel::filterStatusChanged, document.get(),
            [this] { statuses.push_back(document->filterStatus()); });
    }

    // Grows in signal order and is not cleared by RecordStatus.
    std::vector<int> statuses;
};

TEST_F(FilterWorkerTest, TheStatusIsBusyFromThePostingUntilTheLastRequestOfABurstHasRun)
{
    RecordStatus();
    // Held before the filter is added, so that the adding and both gain changes queue up behind it
    // and run as one burst.
    const std::function<void()> release = HoldWorker();
    auto* gain = qobject_cast<GainFilterModel*>(Add("Gain"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_BUSY) << "before the request has even run";
    gain->setGain(2.0f);
    gain->setGain(3.0f);
    release();
    ASSERT_TRUE(Settle());
    // One pair for three requests: the status must not flicker to ready between them. Each request
    // still renders, giving 3 pictures, while only the first posting found the status not yet
    // busy, giving 1 post.
    EXPECT_EQ(statuses, (std::vector<int>{DocumentModel::FILTER_BUSY, DocumentModel::FILTER_READY}));
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(posts, 1);
}

TEST_F(FilterWorkerTest, AFrameAverageKeepsTheStatusBusyUntilItsHistoryIsFull)
{
    auto* average = qobject_cast<FrameAverageFilterModel*>(Add("Frame Average"));
    ASSERT_NE(average, nullptr);
    // The steps below count on a depth of 3: the first picture and two single steps fill the
    // history exactly.
    ASSERT_EQ(average->depth(), 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_BUSY) << "one frame of three";
    // Playback is stopped, so the history gains a frame only when the test steps on.
    document->worker()->Step(+1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_BUSY) << "two frames of three";
    document->worker()->Step(+1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_READY);

    // A reset empties the history again.
    average->reset();
    // The picture rendered again after the reset is one frame of three, so the status must fall
    // back to busy.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_BUSY);
}

// Separates two flags that are easily confused: filtersActive follows what the pipeline reports,
// atLeastOneFilterInChainIsActive follows the models' own switches.
TEST_F(FilterWorkerTest, SwitchingTheChainOffRendersAgainAndReportsNoActiveFilter)
{
    auto* offset = qobject_cast<OffsetFilterModel*>(Add("Offset"));
    ASSERT_NE(offset, nullptr);
    offset->setOffset(1000.0f);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(chain->filtersActive());

    QSignalSpy active(chain, &FilterChainModel::filtersActiveChanged);
    renders = 0;
    chain->setEnabled(false);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(chain->filtersActive());
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive()) << "the model's own flag stays";

    // A request for the state the pipeline has already shows busy and renders nothing.
    RecordStatus();
    // Goes to the worker directly because the chain model already holds false. The render count is
    // not cleared, so the 1 expected below is still the picture from switching off.
    document->worker()->SetFiltersEnabled(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(statuses, (std::vector<int>{DocumentModel::FILTER_BUSY, DocumentModel::FILTER_READY}));
    EXPECT_FALSE(chain->filtersActive());
}

TEST_F(FilterWorkerTest, AStoredChainComesBackAsModelsInOrderWithItsFlags)
{
    auto* gain = qobject_cast<GainFilterModel*>(Add("Gain"));
    FilterModel* median = Add("Median");
    ASSERT_TRUE(gain && median);
    gain->setGain(2.5f);
    median->setActive(false);
    chain->setEnabled(false);
    ASSERT_TRUE(Settle());
    // Reads the stored text on the worker. With no record it returns an empty string, and the
    // search below then stops the test.
    const std::string stored = OnWorker<std::string>([](DocumentModelWorker* w) {
        auto record = w->reduceObjects()->GetObjectByType<reduce::CWorkspaceReduceObject>(0xFF, false);
        return record ? record->xml : std::string();
    });
    ASSERT_NE(stored.find("filterChain"), std::string::npos) << stored;

    // Listed before the document opens, as OpenDocument would otherwise add a plain recording
    // under that name. The text is captured by value because the hook runs later.
    auto recording = AddFakeRecording("stored.rec", 40);
    recording->addRecords = [stored](reduce::CReduceObjectArray& records) {
        records.GetObjectByType<reduce::CWorkspaceReduceObject>(0xFF, true)->xml = stored;
    };
    // Replaces the document and chain, so gain and median from above dangle from here on.
    OpenDocument("stored.rec");
    // An ASSERT inside OpenDocument leaves just that function; without this check the test would
    // go on with a half-opened document.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(chain->enabled());
    const QList<FilterModel*> models = chain->filters()->toList<FilterModel>();
    ASSERT_EQ(models.size(), 2);
    auto* restoredGain = qobject_cast<GainFilterModel*>(models[0]);
    ASSERT_NE(restoredGain, nullptr);
    EXPECT_EQ(restoredGain->gain(), 2.5f);
    EXPECT_TRUE(restoredGain->active());
    EXPECT_EQ(models[1]->name(), QStringLiteral("Median"));
    EXPECT_FALSE(models[1]->active());
    EXPECT_FALSE(models[0]->isDetached());
    EXPECT_FALSE(models[1]->canMoveDown());
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
    EXPECT_FALSE(chain->filtersActive()) << "the chain was stored switched off";
    // Compares shared pointers, so equal settings are not enough: both lists must hold the same
    // objects in the same order.
    EXPECT_EQ(PipelineChain(), ModelChain()) << "the models wrap the pipeline's own objects";

    chain->setEnabled(true);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(chain->filtersActive());
}

}  // namespace
}  // namespace zvk::test
