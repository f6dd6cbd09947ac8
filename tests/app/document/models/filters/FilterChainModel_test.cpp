// The filter-chain model of a document: which model each filter name makes, the list and
// its move flags against the pipeline's chain after the worker ran the requests, what is
// ignored without posting, the activity flags, the restored chain and the reference grab
// that follows an add.

#include "FilterFixture.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::test {
namespace {

using zvk::ir::IImageFilterPtr;

class FilterChainTest : public FilterDocumentTest {};

// What one filter name must produce. An empty configQml stands for a filter without settings, for
// which canConfigure() must be false.
struct SNameCase {
    const char* name;
    const char* modelClass;
    const char* configQml;
};

TEST_F(FilterChainTest, EveryOfferedNameMakesItsModelClassDetachedAndPostsNothing)
{
    // Row i is compared with the name at index i, so the rows must keep the order of
    // filterNames(). Both continuous filters share one model class, and four filters without
    // settings use the plain base model.
    const std::vector<SNameCase> cases = {
        {"Gain", "GainFilterModel", "/filters/Gain.qml"},
        {"Offset", "OffsetFilterModel", "/filters/Offset.qml"},
        {"Absolute Value", "FilterModel", ""},
        {"Natural Log", "FilterModel", ""},
        {"Power", "PowerFilterModel", "/filters/Power.qml"},
        {"Square Root", "FilterModel", ""},
        {"Exponential", "FilterModel", ""},
        {"Gaussian", "GaussianFilterModel", "/filters/Gaussian.qml"},
        {"Window Average", "WindowAverageFilterModel", "/filters/WindowAverage.qml"},
        {"Median", "MedianFilterModel", "/filters/Median.qml"},
        {"Frame Average", "FrameAverageFilterModel", "/filters/FrameAverage.qml"},
        {"Min - Continuous", "ResetableFilterModel", "/filters/Resetable.qml"},
        {"Min - Frame Interval", "MinFrameIntervalFilterModel", "/filters/FrameInterval.qml"},
        {"Max - Continuous", "ResetableFilterModel", "/filters/Resetable.qml"},
        {"Max - Frame Interval", "MaxFrameIntervalFilterModel", "/filters/FrameInterval.qml"},
        {"Sliding Subtraction", "SlidingSubtractionFilterModel", "/filters/SlidingSubtraction.qml"},
        {"File Subtraction", "FileSubtractionFilterModel", "/filters/FileSubtraction.qml"},
        {"Reference Frame Subtraction", "ReferenceFrameSubtractionFilterModel",
            "/filters/ReferenceFrameSubtraction.qml"},
        {"High Sensitivity Mode (HSM)", "HighSensitivityModeFilterModel", "/filters/HighSensitivityMode.qml"},
    };
    // Stops the test on a mismatch, since the loop below uses the row number as an index into the
    // names.
    ASSERT_EQ(chain->filterNames().size(), static_cast<qsizetype>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const SNameCase& c = cases[i];
        EXPECT_EQ(chain->filterNames().at(i), QString::fromLatin1(c.name)) << i;
        // A detached model belongs to the caller, and the unique_ptr deletes it at the end of each
        // round.
        std::unique_ptr<FilterModel> model(chain->createFilterByIndex(static_cast<int>(i)));
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_STREQ(model->metaObject()->className(), c.modelClass) << c.name;
        EXPECT_EQ(model->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(model->configQml(), QString::fromLatin1(c.configQml)) << c.name;
        EXPECT_EQ(model->canConfigure(), *c.configQml != 0) << c.name;
        EXPECT_TRUE(model->isDetached());
        EXPECT_TRUE(model->active()) << "a new filter is active";
    }
    EXPECT_EQ(chain->createFilterByIndex(-1), nullptr);
    // The table has 19 rows, so 19 is the first index past the end.
    EXPECT_EQ(chain->createFilterByIndex(19), nullptr);
    EXPECT_EQ(chain->createFilter(QStringLiteral("No Such Filter")), nullptr);

    // Letter case is the factory's to ignore; the name shown is the filter's own.
    std::unique_ptr<FilterModel> gain(chain->createFilter(QStringLiteral("gain")));
    ASSERT_NE(qobject_cast<GainFilterModel*>(gain.get()), nullptr);
    EXPECT_EQ(gain->name(), QStringLiteral("Gain"));
    // Making models has neither listed them nor sent anything to the worker; that is left to
    // addFilter.
    EXPECT_EQ(chain->filters()->size(), 0);
    EXPECT_EQ(posts, 0);
}

// The expected order is written out after each move, starting from a, b, c, with the first model
// unable to move up and the last unable to move down.
TEST_F(FilterChainTest, MovesKeepTheListThePipelineAndTheMoveFlagsInStep)
{
    FilterModel* a = Add("Gain");
    FilterModel* b = Add("Offset");
    FilterModel* c = Add("Median");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(PipelineChain(), ModelChain());
    EXPECT_FALSE(a->canMoveUp());
    EXPECT_TRUE(a->canMoveDown());
    EXPECT_TRUE(b->canMoveUp());
    EXPECT_TRUE(b->canMoveDown());
    EXPECT_FALSE(c->canMoveDown());

    // Past either end, a step other than one, equal or outside indexes, a model that is
    // not listed: nothing changes and nothing is posted.
    std::unique_ptr<FilterModel> stranger(chain->createFilter(QStringLiteral("Gain")));
    QSignalSpy changed(chain, &FilterChainModel::filtersChanged);
    posts = 0;
    chain->moveFilter(a, -1);
    chain->moveFilter(c, +1);
    chain->moveFilter(a, 2);
    chain->moveFilter(b, 0);
    chain->moveFilter(stranger.get(), +1);
    chain->moveFilter(nullptr, +1);
    chain->moveFilterByIndex(1, 1);
    chain->moveFilterByIndex(-1, 0);
    chain->moveFilterByIndex(0, 3);
    // A detached model has no chain to move in, and the call does nothing.
    stranger->moveDown();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(chain->filters()->toList<FilterModel>(), (QList<FilterModel*>{a, b, c}));

    // The model is taken out and put in at the target, not swapped: a, b, c becomes b, c, a, where
    // a swap would give c, b, a. Each model thus gets a new place, and the flags of all three are
    // checked.
    chain->moveFilterByIndex(0, 2);
    EXPECT_EQ(chain->filters()->toList<FilterModel>(), (QList<FilterModel*>{b, c, a}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(b->canMoveUp());
    EXPECT_TRUE(b->canMoveDown());
    EXPECT_TRUE(c->canMoveUp());
    EXPECT_TRUE(c->canMoveDown());
    EXPECT_TRUE(a->canMoveUp());
    EXPECT_FALSE(a->canMoveDown());
    ASSERT_TRUE(Settle());
    // Compares the filter objects themselves in the written-out order, so a list and a pipeline
    // that are wrong in the same way do not pass.
    EXPECT_EQ(PipelineChain(), (QList<IImageFilterPtr>{b->filter(), c->filter(), a->filter()}));

    // The opposite direction: b, c, a becomes a, b, c again. The two single steps then give b, a,
    // c and b, c, a.
    chain->moveFilterByIndex(2, 0);
    EXPECT_EQ(chain->filters()->toList<FilterModel>(), (QList<FilterModel*>{a, b, c}));
    a->moveDown();
    EXPECT_EQ(chain->filters()->toList<FilterModel>(), (QList<FilterModel*>{b, a, c}));
    c->moveUp();
    EXPECT_EQ(chain->filters()->toList<FilterModel>(), (QList<FilterModel*>{b, c, a}));
    // Three moves are waiting here. They match the list only if the worker applies them in the
    // order they were made.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PipelineChain(), ModelChain());
}

TEST_F(FilterChainTest, RemovalsDeleteTheModelsLaterAndLeaveThePipelineMatching)
{
    FilterModel* a = Add("Gain");
    FilterModel* b = Add("Offset");
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<FilterModel> c = Add("Median");
    ASSERT_TRUE(Settle());
    // The model leaves the list inside its own member function, so it must live on until that call
    // has returned. The deletion is therefore deferred and happens in RunDeferredDeletes below.
    c->remove();
    EXPECT_EQ(chain->filters()->toList<FilterModel>(), (QList<FilterModel*>{a, b}));
    EXPECT_FALSE(b->canMoveDown()) << "the new last model";
    EXPECT_TRUE(a->canMoveDown());
    RunDeferredDeletes();
    EXPECT_TRUE(c.isNull());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PipelineChain(), ModelChain());

    // Removing one that is gone from the list posts nothing more.
    posts = 0;
    chain->removeFilter(nullptr);
    EXPECT_EQ(posts, 0);

    QPointer<FilterModel> first = a;
    renders = 0;
    chain->removeAllFilters();
    EXPECT_EQ(chain->filters()->size(), 0);
    RunDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(PipelineChain().isEmpty());
    // Gain and Offset were left in the chain, hence 2.
    EXPECT_EQ(renders, 2) << "one request and one render per removed filter";

    QSignalSpy changed(chain, &FilterChainModel::filtersChanged);
    QSignalSpy activity(chain, &FilterChainModel::atLeastOneFilterInChainIsActiveChanged);
    posts = 0;
    // On an empty chain there is nothing for the worker to do, but both signals are still emitted
    // once.
    chain->removeAllFilters();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(activity.count(), 1);
}

TEST_F(FilterChainTest, AddRefusesNullAndModelsThatAlreadyHaveAParent)
{
    FilterModel* gain = Add("Gain");
    ASSERT_TRUE(Settle());
    posts = 0;
    chain->addFilter(nullptr);
    // This model is already in the chain. Taking it again would list one object twice.
    chain->addFilter(gain);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(chain->filters()->size(), 1);

    std::unique_ptr<FilterModel> fresh(chain->createFilter(QStringLiteral("Offset")));
    QSignalSpy detached(fresh.get(), &FilterModel::isDetachedChanged);
    // Ownership is given up before the call, because the chain takes the model over; a unique_ptr
    // still holding it would delete it a second time.
    FilterModel* offset = fresh.release();
    chain->addFilter(offset);
    EXPECT_FALSE(offset->isDetached());
    EXPECT_EQ(offset->filterChain(), chain);
    EXPECT_EQ(detached.count(), 1);
    EXPECT_EQ(posts, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PipelineChain(), ModelChain());
}

// Two flags answer different questions: atLeastOneFilterInChainIsActive() comes from the models in
// the list and changes at once, while filtersActive() repeats what the worker last reported.
TEST_F(FilterChainTest, TheChainsActivityShowsAtOnceAndTheWorkersAfterItsRender)
{
    FilterModel* gain = Add("Gain");
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
    EXPECT_FALSE(chain->filtersActive()) << "not before the worker says so";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(chain->filtersActive());

    QSignalSpy activity(chain, &FilterChainModel::atLeastOneFilterInChainIsActiveChanged);
    gain->setActive(false);
    EXPECT_FALSE(chain->atLeastOneFilterInChainIsActive());
    EXPECT_EQ(activity.count(), 1);
    // The request has not been answered yet, so the worker's flag still shows the earlier state.
    EXPECT_TRUE(chain->filtersActive());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(chain->filtersActive());
    // Read on the worker, where the pipeline uses the filter, so the answer is the state the
    // request left there.
    EXPECT_FALSE(OnWorker<bool>([&](DocumentModelWorker*) { return gain->filter()->active(); }));

    // The chain's switch leaves the models' own flags alone.
    gain->setActive(true);
    // The model's flag is on again and stays on, so the two answers now differ for good: a filter
    // is active in the list, yet the disabled chain applies none.
    chain->setEnabled(false);
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(chain->filtersActive());
}

TEST_F(FilterChainTest, TheEnabledSwitchPostsOnlyAChange)
{
    QSignalSpy enabled(chain, &FilterChainModel::enabledChanged);
    // The chain starts out enabled, so this call asks for what already holds.
    chain->setEnabled(true);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(enabled.count(), 0);
    chain->setEnabled(false);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(enabled.count(), 1);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(OnWorker<bool>([](DocumentModelWorker* w) { return w->pipeline()->filtersEnabled(); }));
}

// The restored state comes from the worker's side, so posting it back would only repeat what the
// pipeline already has.
TEST_F(FilterChainTest, ARestoredChainReplacesTheListWithoutPostingAnything)
{
    Add("Gain");
    Add("Offset");
    ASSERT_TRUE(Settle());
    // Taken before the list is replaced, to show later that the former models are destroyed and
    // not just dropped from the list.
    QList<QPointer<FilterModel>> old;
    for (FilterModel* model : chain->filters()->toList<FilterModel>())
        old.append(model);

    QSignalSpy enabled(chain, &FilterChainModel::enabledChanged);
    posts = 0;
    chain->initFilterChainWorker(false, {});
    EXPECT_EQ(chain->filters()->size(), 0);
    EXPECT_FALSE(chain->enabled());
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_FALSE(chain->atLeastOneFilterInChainIsActive());
    RunDeferredDeletes();
    EXPECT_TRUE(old[0].isNull() && old[1].isNull());

    // The new models wrap the given objects themselves; a reference filter grabs nothing
    // and a null entry is skipped.
    auto reference = std::make_shared<zvk::ir::CReferenceFrameSubtractionImageFilter>();
    auto median = zvk::ir::CreateImageFilterByName("Median");
    // Set on the filter before the model exists, so the model must read the flag from the filter
    // rather than start as active.
    median->setActive(false);
    chain->initFilterChainWorker(false, {reference, nullptr, median});
    const QList<FilterModel*> models = chain->filters()->toList<FilterModel>();
    // Three entries were given and the null one leaves no gap: the median is at index 1, and the
    // move flags treat it as the last.
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0]->filter(), reference);
    EXPECT_EQ(models[1]->filter(), median);
    EXPECT_FALSE(models[0]->isDetached());
    EXPECT_FALSE(models[0]->canMoveUp());
    EXPECT_TRUE(models[0]->canMoveDown());
    EXPECT_FALSE(models[1]->active());
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
    EXPECT_EQ(enabled.count(), 1) << "the same flag again is no change";
    EXPECT_EQ(posts, 0);
    // The filter stays busy until it has a reference, so this status shows that restoring does not
    // grab one, unlike adding with the initial grab on.
    EXPECT_EQ(reference->status(), zvk::ir::kFilterBusy) << "no reference was grabbed";
}

TEST_F(FilterChainTest, AReferenceFilterAddedWithTheInitialGrabTakesItFromTheFilterInTheChain)
{
    auto* grabbing = qobject_cast<ReferenceFrameSubtractionFilterModel*>(
        chain->createFilter(QStringLiteral("Reference Frame Subtraction")));
    ASSERT_NE(grabbing, nullptr);
    EXPECT_TRUE(grabbing->grabInitialReference());
    chain->addFilter(grabbing);
    // The wish is used up by the add, so it stands for one grab only.
    EXPECT_FALSE(grabbing->grabInitialReference());
    ASSERT_TRUE(Settle());
    // A grab that ran before the add would find no processed frame and take nothing.
    EXPECT_EQ(OnWorker<int>([&](DocumentModelWorker*) { return grabbing->filter()->status(); }),
        zvk::ir::kFilterReady);
    EXPECT_EQ(renders, 2) << "the add and the grab";
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_READY);

    auto* waiting = qobject_cast<ReferenceFrameSubtractionFilterModel*>(
        chain->createFilter(QStringLiteral("Reference Frame Subtraction")));
    ASSERT_NE(waiting, nullptr);
    // Turned off before the add, since addFilter looks at the flag.
    waiting->setGrabInitialReference(false);
    chain->addFilter(waiting);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(OnWorker<int>([&](DocumentModelWorker*) { return waiting->filter()->status(); }),
        zvk::ir::kFilterBusy);
    // The first filter is still ready, but one busy filter is enough to make the whole document
    // busy.
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_BUSY);
    // A grab on request takes the place of the initial one, and the document is ready once both
    // filters are.
    waiting->grabReference();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(OnWorker<int>([&](DocumentModelWorker*) { return waiting->filter()->status(); }),
        zvk::ir::kFilterReady);
    EXPECT_EQ(document->filterStatus(), DocumentModel::FILTER_READY);
}

}  // namespace
}  // namespace zvk::test
