/*
 * Drives a tab and its four frames through layout changes, splits, moves, merges and marks, and
 * compares the outcome with tables or literal strings. Frames are written out in order with a bar
 * between them, so one comparison covers the contents or selection of the whole tab. The change
 * and split tests set a starting layout without moving modules, fill frames, make one call and
 * read the result back. They run SetUp and TearDown for each case on top of the framework's own
 * calls, so the fixture has to bear either one running twice in a row.
 */
#include "LayoutFixture.h"

#include "layout/Layout.h"

#include <QSignalSpy>

namespace {

using TabTest = LayoutFixture;

// The frames' contents written as the old frames whose modules they hold, in order: {"02",
// "1", "3", ""} means F0 holds the old F0's modules followed by the old F2's, and so on.
struct Change {
    int from;
    int to;
    // The index is the frame after the change and each digit a frame before it; an empty string
    // means the frame ends up empty. In the row from 2 to 4, "13" at index 2 says that frame 2
    // ends with 1.0 1.1 3.0 3.1.
    const char* groups[4];
};

// Every change the layout table moves modules for, and the ones that only redraw.
const Change kChanges[] = {
    {1, 0, {"012", "", "", ""}},
    {1, 4, {"0", "2", "1", ""}},
    {1, 5, {"0", "2", "1", ""}},
    {1, 6, {"01", "2", "", ""}},
    {1, 7, {"0", "12", "", ""}},
    {2, 0, {"0123", "", "", ""}},
    {2, 1, {"0", "1", "23", ""}},
    {2, 3, {"02", "1", "3", ""}},
    {2, 4, {"0", "2", "13", ""}},
    {2, 5, {"01", "2", "3", ""}},
    {2, 6, {"01", "23", "", ""}},
    {2, 7, {"02", "13", "", ""}},
    {3, 0, {"012", "", "", ""}},
    {3, 2, {"0", "1", "", "2"}},
    {3, 6, {"01", "2", "", ""}},
    {3, 7, {"0", "12", "", ""}},
    {4, 0, {"012", "", "", ""}},
    {4, 1, {"0", "2", "1", ""}},
    {4, 2, {"0", "2", "1", ""}},
    {4, 6, {"0", "12", "", ""}},
    {4, 7, {"01", "2", "", ""}},
    {5, 0, {"012", "", "", ""}},
    {5, 1, {"0", "2", "1", ""}},
    {5, 2, {"0", "", "1", "2"}},
    {5, 6, {"0", "12", "", ""}},
    {5, 7, {"01", "2", "", ""}},
    {6, 0, {"01", "", "", ""}},
    {7, 0, {"01", "", "", ""}},
    {6, 1, {"0", "", "1", ""}},
    {6, 2, {"0", "", "1", ""}},
    {7, 4, {"0", "", "1", ""}},
    // Changes that only redraw the same frames.
    {0, 1, {"0", "", "", ""}}, {0, 2, {"0", "", "", ""}}, {0, 3, {"0", "", "", ""}}, {0, 4, {"0", "", "", ""}},
    {0, 5, {"0", "", "", ""}}, {0, 6, {"0", "", "", ""}}, {0, 7, {"0", "", "", ""}},
    {1, 2, {"0", "1", "2", ""}}, {1, 3, {"0", "1", "2", ""}}, {3, 1, {"0", "1", "2", ""}},
    {3, 4, {"0", "1", "2", ""}}, {3, 5, {"0", "1", "2", ""}}, {4, 3, {"0", "1", "2", ""}},
    {4, 5, {"0", "1", "2", ""}}, {5, 3, {"0", "1", "2", ""}}, {5, 4, {"0", "1", "2", ""}},
    {6, 3, {"0", "1", "", ""}}, {6, 4, {"0", "1", "", ""}}, {6, 5, {"0", "1", "", ""}}, {6, 7, {"0", "1", "", ""}},
    {7, 1, {"0", "1", "", ""}}, {7, 2, {"0", "1", "", ""}}, {7, 3, {"0", "1", "", ""}}, {7, 5, {"0", "1", "", ""}},
    {7, 6, {"0", "1", "", ""}},
};

// Two modules per used frame; frame f selects its module f % 2.
int selectedIn(int frame)
{
    return frame % 2;
}

// Writes a row in the form that contents() returns. For 2 to 1, the groups 0, 1, 23 and empty give
// "0.0 0.1|1.0 1.1|2.0 2.1 3.0 3.1|"; the last bar stands before the empty fourth frame.
QString expectedContents(const Change& change)
{
    QStringList frames;
    for (const char* groups : change.groups) {
        QStringList names;
        for (const char* g = groups; *g; ++g)
            names << QString("%1.0").arg(*g) << QString("%1.1").arg(*g);
        frames << names.join(' ');
    }
    return frames.join('|');
}

// A frame that keeps its own modules keeps its selection; one that only received takes
// the selection of the first frame it received from.
QString expectedSelection(const Change& change)
{
    QStringList names;
    for (int f = 0; f < 4; ++f) {
        const QString groups = change.groups[f];
        if (groups.isEmpty()) {
            names << "-";
            continue;
        }
        // The first digit serves both cases, because in the table a frame's own number comes first
        // wherever it keeps its modules. For 2 to 4 the result is "0.0|2.0|1.1|-": frame 2 lost
        // its own modules and takes the selection of old frame 1, which is 1 % 2 = 1.
        const int source = groups.at(0).digitValue();
        names << QString("%1.%2").arg(source).arg(selectedIn(source));
    }
    return names.join('|');
}

TEST_F(TabTest, EveryLayoutChangeMovesTheModulesItsTableSays)
{
    for (const Change& change : kChanges) {
        SCOPED_TRACE(QString("%1 -> %2").arg(change.from).arg(change.to).toStdString());
        SetUp();
        // The starting layout is set before filling and without the move logic under test, so that
        // each module's name still tells the frame it began in.
        tab->setLayoutTypeWithoutMovingModules(static_cast<LayoutTypeEnum>(change.from));
        for (int f = 0; f < Layout::numberOfFramesInLayout(change.from); ++f) {
            fillFrame(f, 2);
            tab->setSelectedModuleIndexOnFrame(f, selectedIn(f));
        }
        tab->setLayoutType(change.to);
        EXPECT_EQ(tab->layoutType(), change.to);
        EXPECT_EQ(contents().toStdString(), expectedContents(change).toStdString());
        EXPECT_EQ(selection().toStdString(), expectedSelection(change).toStdString());
        // Checks the link from the other side: each module in a frame's list has to name that same
        // frame as its own, also after a move.
        for (int f = 0; f < 4; ++f) {
            for (int m = 0; m < tab->frameAt(f)->moduleCount(); ++m)
                EXPECT_EQ(tab->frameAt(f)->moduleAt(m)->frame(), tab->frameAt(f));
        }
        TearDown();
    }
}

// Frames 0 and 1 are empty, so frame 0 has no selection to keep and frame 1 none to give. Frame 2
// is the first giver with one, its module 1, hence 2.1.
TEST_F(TabTest, AnEmptyFrameTakesTheSelectionOfTheFirstFrameItReceivesFromThatHadOne)
{
    tab->setLayoutTypeWithoutMovingModules(Layout::TwoByTwoQuadrant);
    fillFrame(2, 3);
    fillFrame(3, 2);
    tab->setSelectedModuleIndexOnFrame(2, 1);
    tab->setLayoutType(Layout::SingleFrame);
    EXPECT_EQ(contents().toStdString(), "2.0 2.1 2.2 3.0 3.1|||");
    EXPECT_EQ(selection().toStdString(), "2.1|-|-|-");
}

// Frame 1 hands its module to frame 0 and takes those of frames 2 and 3. Frame 2 has nothing to
// give, so the selection comes from frame 3; it is put on module 0 there so that a fallback to the
// last module would show.
TEST_F(TabTest, FromTwoByTwoToTwoStackedAnEmptyThirdFrameGivesTheFourthsSelection)
{
    tab->setLayoutTypeWithoutMovingModules(Layout::TwoByTwoQuadrant);
    fillFrame(0, 1);
    fillFrame(1, 1);
    fillFrame(3, 3);
    tab->setSelectedModuleIndexOnFrame(3, 0);
    tab->setLayoutType(Layout::TwoHorizontal);
    EXPECT_EQ(contents().toStdString(), "0.0 1.0|3.0 3.1 3.2||");
    EXPECT_EQ(selection().toStdString(), "0.0|3.0|-|-");
}

// Both spies stay at zero through four calls: one with the layout already in force and three with
// numbers out of range, of which layoutCount is the first past the end.
TEST_F(TabTest, ALayoutChangeToTheSameTypeDoesNothing)
{
    fillFrame(0, 2);
    QSignalSpy layoutSpy(tab, &Tab::layoutTypeChanged);
    QSignalSpy selectionSpy(tab->frameAt(0), &Frame::selectedModuleIndexChanged);
    tab->setLayoutType(Layout::SingleFrame);
    EXPECT_EQ(layoutSpy.count(), 0);
    EXPECT_EQ(selectionSpy.count(), 0);
    // Nor does a type that is no layout.
    for (int unknown : {-1, Layout::layoutCount, 1000})
        tab->setLayoutType(unknown);
    EXPECT_EQ(tab->layoutType(), Layout::SingleFrame);
    EXPECT_EQ(layoutSpy.count(), 0);
    EXPECT_EQ(selectionSpy.count(), 0);
}

// One split, with the frame numbered as before it and the names in all four frames after it. The
// old module may change frames: in {3, 0, Top, 2}, module 0 goes to frame 2 and N takes frame 0.
struct Split {
    int layout;
    int frame;
    int direction;
    int newLayout;
    const char* after; // "N" is the module placed
};

constexpr int Top = PlacementDirection::PLACE_ON_TOP;
constexpr int Bottom = PlacementDirection::PLACE_ON_BOTTOM;
constexpr int Left = PlacementDirection::PLACE_ON_LEFT;
constexpr int Right = PlacementDirection::PLACE_ON_RIGHT;

// Serves two tests: each row must be offered and land as written, and each combination of layout,
// frame and direction without a row must be refused. A newly offered split therefore needs a row
// here. Layout 2 has none, as it already uses all four frames.
const Split kSplits[] = {
    {0, 0, Top, 6, "N|0|-|-"},
    {0, 0, Bottom, 6, "0|N|-|-"},
    {0, 0, Left, 7, "N|0|-|-"},
    {0, 0, Right, 7, "0|N|-|-"},
    {1, 2, Left, 2, "0|1|N|2"},
    {1, 2, Right, 2, "0|1|2|N"},
    {3, 0, Top, 2, "N|1|0|2"},
    {3, 0, Bottom, 2, "0|1|N|2"},
    {4, 2, Top, 2, "0|N|1|2"},
    {4, 2, Bottom, 2, "0|2|1|N"},
    {5, 0, Left, 2, "N|0|1|2"},
    {5, 0, Right, 2, "0|N|1|2"},
    {6, 0, Left, 1, "N|0|1|-"},
    {6, 0, Right, 1, "0|N|1|-"},
    {6, 1, Left, 5, "0|N|1|-"},
    {6, 1, Right, 5, "0|1|N|-"},
    {7, 0, Top, 4, "N|0|1|-"},
    {7, 0, Bottom, 4, "0|N|1|-"},
    {7, 1, Top, 3, "0|N|1|-"},
    {7, 1, Bottom, 3, "0|1|N|-"},
};

// One module per used frame, named after the frame ("0", "1", ...); "-" for an empty frame.
QString singleNames(Tab* tab)
{
    QStringList names;
    for (int f = 0; f < 4; ++f) {
        Frame* frame = tab->frameAt(f);
        QStringList inFrame;
        for (int m = 0; m < frame->moduleCount(); ++m)
            inFrame << frame->moduleAt(m)->name();
        names << (inFrame.isEmpty() ? QString("-") : inFrame.join(' '));
    }
    return names.join('|');
}

TEST_F(TabTest, EverySplitTheTableOffersPlacesTheNewModuleWhereItSays)
{
    for (const Split& split : kSplits) {
        SCOPED_TRACE(QString("layout %1 frame %2 direction %3").arg(split.layout).arg(split.frame).arg(split.direction)
                         .toStdString());
        SetUp();
        tab->setLayoutTypeWithoutMovingModules(static_cast<LayoutTypeEnum>(split.layout));
        for (int f = 0; f < Layout::numberOfFramesInLayout(split.layout); ++f)
            tab->frameAt(f)->attachModule(makeModule(QString::number(f)), true);
        EXPECT_TRUE(tab->splitOffered(split.frame, split.direction));
        Module* placed = makeModule("N");
        tab->splitFrameAndPlaceModule(split.direction, tab->frameAt(split.frame), true, placed);
        EXPECT_EQ(tab->layoutType(), split.newLayout);
        EXPECT_EQ(singleNames(tab).toStdString(), split.after);
        // Stops here if the module was not placed, as the next line goes through its frame; the
        // framework still runs TearDown after a fatal failure.
        ASSERT_NE(placed->frame(), nullptr);
        EXPECT_EQ(placed->frame()->selectedModule(), placed);
        TearDown();
    }
}

TEST_F(TabTest, ASplitTheLayoutDoesNotOfferChangesNothing)
{
    for (int layout = 0; layout < Layout::layoutCount; ++layout) {
        for (int frame = 0; frame < 4; ++frame) {
            for (int direction : {Top, Bottom, Left, Right}) {
                const bool listed = std::any_of(std::begin(kSplits), std::end(kSplits), [&](const Split& s) {
                    return s.layout == layout && s.frame == frame && s.direction == direction;
                });
                if (listed)
                    continue;
                SCOPED_TRACE(QString("layout %1 frame %2 direction %3").arg(layout).arg(frame).arg(direction)
                                 .toStdString());
                SetUp();
                tab->setLayoutTypeWithoutMovingModules(static_cast<LayoutTypeEnum>(layout));
                fillFrame(0, 1);
                Module* moving = tab->frameAt(0)->moduleAt(0);
                EXPECT_FALSE(tab->splitOffered(frame, direction));
                // The call is made although the split is not offered: splitFrameAndPlaceModule has
                // to refuse by itself and leave both the layout and the module alone.
                tab->splitFrameAndPlaceModule(direction, tab->frameAt(frame), false, moving);
                EXPECT_EQ(tab->layoutType(), layout);
                EXPECT_EQ(moving->frame(), tab->frameAt(0));
                TearDown();
            }
        }
    }
}

TEST_F(TabTest, SplittingTheSingleFrameLeftMovesTheOldModulesRightWithTheLastSelected)
{
    fillFrame(0, 3);
    // Selecting the first module makes the rule visible: the old modules arrive in frame 1 with
    // 0.2, the last, selected and not 0.0.
    tab->setSelectedModuleIndexOnFrame(0, 0);
    Module* placed = makeModule("N");
    tab->splitFrameAndPlaceModule(Left, tab->frameAt(0), true, placed);
    EXPECT_EQ(tab->layoutType(), Layout::TwoVertical);
    EXPECT_EQ(contents().toStdString(), "N|0.0 0.1 0.2||");
    EXPECT_EQ(selection().toStdString(), "N|0.2|-|-");
}

// The moving module sits in the very frame being split. It has to be out before the rest is
// shifted to frame 1, or it would be carried along; only 0.0 is left to shift.
TEST_F(TabTest, AModuleMovedBySplittingItsOwnFrameLeavesItFirst)
{
    fillFrame(0, 2);
    Module* moving = tab->frameAt(0)->moduleAt(1);
    tab->splitFrameAndPlaceModule(Left, tab->frameAt(0), false, moving);
    EXPECT_EQ(contents().toStdString(), "0.1|0.0||");
}

// Offers per frame: merge up, down, left, right; collapse up, down, left, right (0 means
// not offered, else the layout it gives plus one); popup sides above, below, left, right.
struct Offer {
    int layout;
    int frame;
    int merge[4];
    int collapse[4];
    const char* popups;
};

// The plus one is needed because layout 0 is a valid result: {6, 0} has a 1 for merge down, which
// leads to layout 0, while {1, 0} has a 7 for merge right, which leads to layout 6.
const Offer kOffers[] = {
    {1, 0, {0, 0, 0, 7}, {0, 0, 0, 0}, "-b-r"},
    {1, 1, {0, 0, 7, 0}, {0, 0, 0, 0}, "-bl-"},
    {1, 2, {0, 0, 0, 0}, {0, 8, 0, 0}, "a---"},
    {2, 0, {0, 4, 0, 6}, {0, 0, 0, 0}, "-b-r"},
    {2, 1, {0, 5, 6, 0}, {0, 0, 0, 0}, "-bl-"},
    {2, 2, {4, 0, 0, 2}, {0, 0, 0, 0}, "a--r"},
    {2, 3, {5, 0, 2, 0}, {0, 0, 0, 0}, "a-l-"},
    {3, 0, {0, 0, 0, 0}, {0, 0, 7, 0}, "---r"},
    {3, 1, {0, 8, 0, 0}, {0, 0, 0, 0}, "-bl-"},
    {3, 2, {8, 0, 0, 0}, {0, 0, 0, 0}, "a-l-"},
    {4, 0, {0, 8, 0, 0}, {0, 0, 0, 0}, "-b-r"},
    {4, 1, {8, 0, 0, 0}, {0, 0, 0, 0}, "a--r"},
    {4, 2, {0, 0, 0, 0}, {0, 0, 0, 7}, "--l-"},
    {5, 0, {0, 0, 0, 0}, {8, 0, 0, 0}, "-b--"},
    {5, 1, {0, 0, 0, 7}, {0, 0, 0, 0}, "a--r"},
    {5, 2, {0, 0, 7, 0}, {0, 0, 0, 0}, "a-l-"},
    {6, 0, {0, 1, 0, 0}, {0, 0, 0, 0}, "-b--"},
    {6, 1, {1, 0, 0, 0}, {0, 0, 0, 0}, "a---"},
    {7, 0, {0, 0, 0, 1}, {0, 0, 0, 0}, "---r"},
    {7, 1, {0, 0, 1, 0}, {0, 0, 0, 0}, "--l-"},
};

QString offersOf(Frame* f)
{
    // Both arguments are evaluated, so the destination is read even without an offer; it is then
    // dropped, and its value in that case is not compared.
    auto code = [](bool offered, int layout) { return offered ? QString::number(layout + 1) : QString("0"); };
    QString popups;
    popups += f->canDisplayPopupAboveFrame() ? 'a' : '-';
    popups += f->canDisplayPopupBelowFrame() ? 'b' : '-';
    popups += f->canDisplayPopupToLeftOfFrame() ? 'l' : '-';
    popups += f->canDisplayPopupToRightOfFrame() ? 'r' : '-';
    return QStringList{code(f->canMergeUp(), f->mergeUpDestinationLayoutType()),
        code(f->canMergeDown(), f->mergeDownDestinationLayoutType()),
        code(f->canMergeLeft(), f->mergeLeftDestinationLayoutType()),
        code(f->canMergeRight(), f->mergeRightDestinationLayoutType()),
        code(f->canCollapseUp(), f->collapseUpDestinationLayoutType()),
        code(f->canCollapseDown(), f->collapseDownDestinationLayoutType()),
        code(f->canCollapseLeft(), f->collapseLeftDestinationLayoutType()),
        code(f->canCollapseRight(), f->collapseRightDestinationLayoutType()), popups}
        .join(' ');
}

QString expectedOffers(int layout, int frame)
{
    for (const Offer& offer : kOffers) {
        if (offer.layout == layout && offer.frame == frame) {
            QStringList parts;
            for (int v : offer.merge)
                parts << QString::number(v);
            for (int v : offer.collapse)
                parts << QString::number(v);
            parts << offer.popups;
            return parts.join(' ');
        }
    }
    // Covers layout 0 and the frames a layout leaves unused, such as frame 3 of layout 1.
    return "0 0 0 0 0 0 0 0 ----";
}

TEST_F(TabTest, EveryLayoutGivesItsFramesTheTabulatedMergeCollapseAndPopupOffers)
{
    // Through a tour of all layouts, so stale offers of the previous layout would show.
    const int tour[] = {0, 2, 1, 3, 2, 4, 5, 6, 7, 2, 0};
    // The same tab is kept for the whole tour. The first step repeats the layout of a new tab, and
    // the last goes from layout 2, where all four frames have offers, to layout 0, where none may
    // remain.
    for (int layout : tour) {
        tab->setLayoutType(layout);
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(QString("layout %1 frame %2").arg(layout).arg(f).toStdString());
            EXPECT_EQ(offersOf(tab->frameAt(f)).toStdString(), expectedOffers(layout, f).toStdString());
        }
    }
}

TEST_F(TabTest, ANewTabHasFourFramesAndNoOffers)
{
    EXPECT_EQ(tab->frames()->size(), 4);
    EXPECT_EQ(tab->layoutType(), 0);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(tab->frameAt(f)->tab(), tab);
        EXPECT_EQ(offersOf(tab->frameAt(f)).toStdString(), "0 0 0 0 0 0 0 0 ----");
    }
    EXPECT_EQ(Layout::numberOfFramesInLayout(9), 1);
    EXPECT_EQ(Layout::numberOfFramesInLayout(-1), 1);
}

TEST_F(TabTest, MovesBetweenFramesKeepOrderAndCanSelectTheLast)
{
    tab->setLayoutTypeWithoutMovingModules(Layout::TwoVertical);
    fillFrame(0, 2);
    fillFrame(1, 1);
    tab->moveAllModulesBetweenFrames(0, 1, true);
    EXPECT_EQ(contents().toStdString(), "|1.0 0.0 0.1||");
    EXPECT_EQ(selection().toStdString(), "-|0.1|-|-");
    tab->moveAllModulesBetweenFrames(1, 4, true);
    tab->moveAllModulesBetweenFrames(-1, 0, true);
    EXPECT_EQ(contents().toStdString(), "|1.0 0.0 0.1||");
    EXPECT_TRUE(tab->frameIsEmpty(0));
    EXPECT_FALSE(tab->frameIsEmpty(1));
    // A number without a frame is reported as not empty, so a false from frameIsEmpty does not
    // prove that a module is there.
    EXPECT_FALSE(tab->frameIsEmpty(7));
}

TEST_F(TabTest, SendingAndReceivingMarksAreSetAndCleared)
{
    tab->beginGlobalModuleMove(1);
    EXPECT_EQ(tab->sendingFrameIndex(), 1);
    EXPECT_TRUE(tab->frameAt(1)->isSendingModule());
    EXPECT_FALSE(tab->frameAt(1)->mayReceiveModule());
    EXPECT_TRUE(tab->frameAt(0)->mayReceiveModule());
    tab->clearSendReceiveOnAllFrames();
    for (int f = 0; f < 4; ++f) {
        EXPECT_FALSE(tab->frameAt(f)->isSendingModule());
        EXPECT_FALSE(tab->frameAt(f)->mayReceiveModule());
        EXPECT_EQ(tab->frameAt(f)->kindOfModuleBeingMovedOrInserted(), -1);
    }
    EXPECT_EQ(tab->sendingFrameIndex(), -1);
    // There is no frame 9, so the move does not start: no sender is recorded and frame 0 is not
    // opened to receive.
    tab->beginGlobalModuleMove(9);
    EXPECT_EQ(tab->sendingFrameIndex(), -1);
    EXPECT_FALSE(tab->frameAt(0)->mayReceiveModule());
}

TEST_F(TabTest, MergeHandsTheWaitingAnalysisToTheSelectedModule)
{
    fillFrame(0, 1);
    Module* selected = tab->frameAt(0)->selectedModule();
    // The test keeps ownership: the merge takes over the ROI without putting this module into a
    // frame, as the module count below confirms.
    auto waiting = std::unique_ptr<Module>(makeModule("waiting"));
    RoiModel roi;
    waiting->setRoiModelToBeAdded(&roi);
    backend->newModuleOptions()->setHasStatistic(true);
    QSignalSpy roiSpy(selected, &Module::roiModelToBeAddedChanged);
    tab->mergeNewModuleAndRoi(0, waiting.get());
    EXPECT_EQ(selected->roiModelToBeAdded(), &roi);
    EXPECT_TRUE(selected->options()->hasStatistic());
    // One signal, as clearing a ROI that is not set sends none. In the second call the clearing
    // changes a set value, so it and the new assignment add two, which makes 3.
    EXPECT_EQ(roiSpy.count(), 1);
    EXPECT_EQ(tab->frameAt(0)->moduleCount(), 1);
    // Handing the same ROI again still signals, because it is cleared first.
    tab->mergeNewModuleAndRoi(0, waiting.get());
    EXPECT_EQ(roiSpy.count(), 3);
}

TEST_F(TabTest, DimmingAndHighlighting)
{
    tab->dimAllFramesExcept(tab->frameAt(2));
    EXPECT_TRUE(tab->frameAt(0)->dimmed());
    EXPECT_FALSE(tab->frameAt(2)->dimmed());
    tab->clearDimmingOnAllFrames();
    EXPECT_FALSE(tab->frameAt(0)->dimmed());
    tab->setFrameIndexToHighlight(3);
    // Uses up the stored index: frame 3 is highlighted and the index is back at -1 afterwards.
    tab->selectModuleAndHighlightFrame();
    EXPECT_TRUE(tab->frameAt(3)->highlightFrame());
    EXPECT_FALSE(tab->atLeastOneFrameHasFileOperationInProgress());
    EXPECT_EQ(tab->frameIndexToHighlight(), -1);
    EXPECT_FALSE(tab->atLeastOneFrameHasConnectedCamera());
    EXPECT_FALSE(tab->atLeastOneModuleNeedsConfirmationToSave());
}

} // namespace
