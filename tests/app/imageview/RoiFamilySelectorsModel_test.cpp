// The family buttons' memory: the initial shapes, and a change signal only for a change.
#include "imageview/RoiFamilySelectorsModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// A table of member pointers drives one model through the same steps for each family: set the
// current mode, set a new one, read it back, set it again. The initial values are checked first
// because the loop overwrites them.
TEST(RoiFamilySelectorsModel, StartsWithTheFirstShapesAndSignalsOnlyChanges)
{
    RoiFamilySelectorsModel model;
    EXPECT_EQ(model.cursorFamilySelectedRoiType(), RoiImageView::ADD_CURSOR);
    EXPECT_EQ(model.lineFamilySelectedRoiType(), RoiImageView::ADD_LINE);
    EXPECT_EQ(model.roundFamilySelectedRoiType(), RoiImageView::ADD_ELLIPSE);
    EXPECT_EQ(model.polygonFamilySelectedRoiType(), RoiImageView::ADD_RECT);

    using Getter = RoiImageView::EMODE (RoiFamilySelectorsModel::*)() const;
    using Setter = void (RoiFamilySelectorsModel::*)(RoiImageView::EMODE);
    // A row's mode must differ from its family's initial shape, or the second set would change
    // nothing and the expected count of 1 would fail.
    struct SCase {
        Getter get;
        Setter set;
        void (RoiFamilySelectorsModel::*changed)();
        RoiImageView::EMODE mode;
    } cases[] = {
        {&RoiFamilySelectorsModel::cursorFamilySelectedRoiType,
            &RoiFamilySelectorsModel::setCursorFamilySelectedRoiType,
            &RoiFamilySelectorsModel::cursorFamilySelectedRoiTypeChanged, RoiImageView::ADD_CROSSHAIR},
        {&RoiFamilySelectorsModel::lineFamilySelectedRoiType, &RoiFamilySelectorsModel::setLineFamilySelectedRoiType,
            &RoiFamilySelectorsModel::lineFamilySelectedRoiTypeChanged, RoiImageView::ADD_MULTI_LINE},
        {&RoiFamilySelectorsModel::roundFamilySelectedRoiType, &RoiFamilySelectorsModel::setRoundFamilySelectedRoiType,
            &RoiFamilySelectorsModel::roundFamilySelectedRoiTypeChanged, RoiImageView::ADD_CIRCLE},
        // Another family's mode is taken as it is.
        {&RoiFamilySelectorsModel::polygonFamilySelectedRoiType,
            &RoiFamilySelectorsModel::setPolygonFamilySelectedRoiType,
            &RoiFamilySelectorsModel::polygonFamilySelectedRoiTypeChanged, RoiImageView::ADD_LINE},
    };
    for (const SCase& c : cases) {
        // Both spies are made anew for each row, so counts start at 0 although the model keeps the
        // modes set by earlier rows.
        QSignalSpy spy(&model, c.changed);
        QSignalSpy cursorSpy(&model, &RoiFamilySelectorsModel::cursorFamilySelectedRoiTypeChanged);
        (model.*c.set)((model.*c.get)());
        // The line row, for example, passes ADD_LINE while ADD_LINE is already stored.
        EXPECT_EQ(spy.count(), 0) << "no change, no signal";
        (model.*c.set)(c.mode);
        EXPECT_EQ((model.*c.get)(), c.mode);
        EXPECT_EQ(spy.count(), 1);
        (model.*c.set)(c.mode);
        // The count is cumulative, so staying at 1 means the repeated set emitted nothing.
        EXPECT_EQ(spy.count(), 1);
        // In the cursor row both spies listen to the same signal, so cursorSpy rightly holds 1
        // there.
        if (c.changed != &RoiFamilySelectorsModel::cursorFamilySelectedRoiTypeChanged)
            EXPECT_EQ(cursorSpy.count(), 0) << "other families keep quiet";
    }
}
