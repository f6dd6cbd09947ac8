// The isotherm editor of an imagery view: its list and selection, the add dialog's values,
// the bound indexes and the colour bar's button columns.

#include "imageview/IsothermsModel.h"

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/RoiListModel.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {

class IsothermsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::make_unique<OstrixModel>();
        document = registry->createDocument();
        options.setHasAppSettingsModel(true);
        options.setAppSettingsModel(&settings);
        module = std::make_unique<ImageryViewModule>(document, QStringLiteral("file:///data/a.fts"), &options);
        // A scale whose index is its value, so that bounds read as indexes.
        QList<double> scale;
        for (int i = 0; i <= 256; ++i)
            scale.append(i);
        document->imageEnhancement()->scaleUpdatedWorker(scale, QList<uint8_t>(256, 0));
    }
    void TearDown() override
    {
        module.reset();
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    IsothermsModel& model() { return *module->isothermsModel(); }
    RoiModel* Add(const QString& name, RoiModel::EISOTHERM_TYPE type, double minimum, double maximum)
    {
        return document->rois()->createIsothermRoi(name, type, minimum, maximum, true, 1, QColor());
    }
    // The names in each button column, left to right.
    QList<QStringList> Columns()
    {
        QList<QStringList> columns;
        ObjectListModel* list = model().colorBarIsoButtonColumns();
        for (int c = 0; c < list->size(); ++c) {
            auto* column = static_cast<ObjectListModel*>(list->at(c));
            QStringList names;
            for (int i = 0; i < column->size(); ++i)
                names << static_cast<RoiModel*>(column->at(i))->name();
            columns << names;
        }
        return columns;
    }

    AppSettingsModel settings;
    ModuleOptions options{nullptr};
    std::unique_ptr<OstrixModel> registry;
    DocumentModel* document = nullptr;
    std::unique_ptr<ImageryViewModule> module;
};

TEST_F(IsothermsModelTest, WithoutIsothermsNothingIsSelectedAndNoColumnIsLaidOut)
{
    EXPECT_TRUE(model().isothermStringList().isEmpty());
    EXPECT_EQ(model().selectedIsothermIndex(), -1);
    EXPECT_EQ(model().doubleBoundUpperIndex(), 256u);
    EXPECT_EQ(model().doubleBoundLowerIndex(), 0u);
    EXPECT_EQ(model().singleBoundIndex(), 0u);
    EXPECT_EQ(model().colorBarIsoButtonColumns()->size(), 0);
    EXPECT_EQ(model().isothermTypeStringList(),
        (QStringList{"Above Minimum", "Below Maximum", "Interval", "Inverted Interval"}));
}

TEST_F(IsothermsModelTest, ButtonsShareAColumnOnlyWithoutOverlapInAtMostThreeColumns)
{
    Add("a10", RoiModel::ISO_ABOVE, 10, 0);
    Add("a100", RoiModel::ISO_ABOVE, 100, 0);
    Add("a200", RoiModel::ISO_ABOVE, 200, 0);
    EXPECT_EQ(Columns(), (QList<QStringList>{{"a200"}, {"a100"}, {"a10"}}));
    EXPECT_FALSE(model().tooManyIsothermsToDisplayAll());
    Add("a50", RoiModel::ISO_ABOVE, 50, 0);
    EXPECT_EQ(model().colorBarIsoButtonColumns()->size(), 3);
    EXPECT_TRUE(model().tooManyIsothermsToDisplayAll());

    // Below 100 and above m may share a column while m >= 100.
    RoiModel* below = Add("below", RoiModel::ISO_BELOW, 0, 100);
    struct {
        double minimum;
        bool shared;
    } cases[] = {{150, true}, {100, true}, {99, false}};
    for (const auto& c : cases) {
        RoiModel* up = Add(QStringLiteral("above %1").arg(c.minimum), RoiModel::ISO_ABOVE, c.minimum, 0);
        EXPECT_EQ(model().roisOverlapOnColorBar(up, below), !c.shared) << c.minimum;
        EXPECT_EQ(model().roisOverlapOnColorBar(below, up), !c.shared) << c.minimum;
    }

    // An inverted interval shares with an interval inside its gap, never with an above one.
    RoiModel* inverted = Add("inv", RoiModel::ISO_INVERTED_INTERVAL, 64, 192);
    RoiModel* inside = Add("in", RoiModel::ISO_INTERVAL, 100, 150);
    RoiModel* above = Add("up", RoiModel::ISO_ABOVE, 200, 0);
    EXPECT_FALSE(model().roisOverlapOnColorBar(inside, inverted));
    EXPECT_TRUE(model().roisOverlapOnColorBar(above, inverted));
    EXPECT_TRUE(model().roisOverlapOnColorBar(inverted, inverted));
}

TEST_F(IsothermsModelTest, AnAddedIsothermIsSelectedAndActiveThenTheListRulesAgain)
{
    Add("first", RoiModel::ISO_ABOVE, 10, 0);
    model().prepareForTheUserToEnterNewIsotherm();
    EXPECT_EQ(model().selectedNewIsothermTypeIndex(), RoiModel::ISO_INTERVAL);
    EXPECT_EQ(model().color(), QColor(0, 0, 0));
    model().setNewName(QStringLiteral("second"));
    model().setNewMinimum(20);
    model().setNewMaximum(60);
    model().addIsotherm();
    EXPECT_EQ(model().isothermStringList(), (QStringList{"first", "second"}));
    ASSERT_NE(model().selectedIsotherm(), nullptr);
    EXPECT_EQ(model().selectedIsotherm()->name(), "second");
    EXPECT_EQ(document->rois()->activeRoi(), model().selectedIsotherm());
    EXPECT_EQ(model().doubleBoundLowerIndex(), 20u);
    EXPECT_EQ(model().doubleBoundUpperIndex(), 60u);

    document->rois()->createRoi(RoiModel::RECT);
    EXPECT_EQ(model().selectedIsothermIndex(), 1) << "the first change after an add selects the last";
    document->rois()->createRoi(RoiModel::RECT);
    EXPECT_EQ(model().selectedIsothermIndex(), 0);

    // Bounds by index; what a type does not have, or an index past the scale, changes nothing.
    model().setSelectedByIsothermName(QStringLiteral("second"), false);
    model().setSingleBoundIndex(5);
    EXPECT_EQ(model().selectedIsotherm()->isothermMin(), 20.0);
    model().setDoubleBoundUpperIndex(257);
    EXPECT_EQ(model().selectedIsotherm()->isothermMax(), 60.0);
    model().setDoubleBoundUpperIndex(90);
    EXPECT_EQ(model().selectedIsotherm()->isothermMax(), 90.0);

    QSignalSpy popup(&model(), &IsothermsModel::popupVisibleChanged);
    model().setSelectedByIsothermName(QStringLiteral("Rectangle 1"), true);
    EXPECT_EQ(popup.count(), 0) << "not an isotherm";
    model().setSelectedByIsothermName(QStringLiteral("first"), true);
    model().setSelectedByIsothermName(QStringLiteral("first"), true);
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(document->rois()->activeRoi()->name(), "first");

    model().deleteSelectedIsotherm();
    model().deleteSelectedIsotherm();
    EXPECT_TRUE(model().isothermStringList().isEmpty());
    EXPECT_EQ(model().selectedIsothermIndex(), -1);
}

// Adding selects the new isotherm through the active ROI after the list's rebuild selected
// the first one: from then on the new one's bounds, not the first one's, are the sliders'.
TEST_F(IsothermsModelTest, TheSlidersFollowTheBoundsOfAnIsothermAddedAfterAnother)
{
    RoiModel* first = Add("first", RoiModel::ISO_INTERVAL, 25, 35);
    model().prepareForTheUserToEnterNewIsotherm();
    model().setNewName(QStringLiteral("second"));
    model().setNewMinimum(40);
    model().setNewMaximum(45);
    model().addIsotherm();
    RoiModel* second = model().selectedIsotherm();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->name(), "second");

    QSignalSpy bounds(&model(), &IsothermsModel::selectedIsothermTypeChanged);
    second->setIsothermMin(41);
    EXPECT_EQ(bounds.count(), 1) << "the selected isotherm's new bound is announced";
    EXPECT_EQ(model().doubleBoundLowerIndex(), 41u);
    first->setIsothermMin(26);
    EXPECT_EQ(bounds.count(), 1) << "another isotherm's bound is not the sliders'";
}

// A view makes a column's buttons in the background; a column taken from under them is left
// half made. A layout asked for again keeps every column and its rows; a change keeps the
// columns that stay, and a column that goes is emptied before it leaves.
TEST_F(IsothermsModelTest, ColumnsStayTheSameObjectsThroughNewLayouts)
{
    Add("a200", RoiModel::ISO_ABOVE, 200, 0);
    RoiModel* a100 = Add("a100", RoiModel::ISO_ABOVE, 100, 0);
    ObjectListModel* columns = model().colorBarIsoButtonColumns();
    ASSERT_EQ(Columns(), (QList<QStringList>{{"a200"}, {"a100"}}));
    QObject* first = columns->at(0);
    auto* second = static_cast<ObjectListModel*>(columns->at(1));

    QSignalSpy outerRemoved(columns, &QAbstractItemModel::rowsRemoved);
    QSignalSpy outerReset(columns, &QAbstractItemModel::modelReset);
    QSignalSpy innerRemoved(second, &QAbstractItemModel::rowsRemoved);
    model().recalcColorBarIsoButtonColumns();
    EXPECT_EQ(outerRemoved.count() + outerReset.count() + innerRemoved.count(), 0)
        << "the same layout again changes no row";
    EXPECT_EQ(columns->at(0), first);

    // Below 150 overlaps neither: it joins the first column, which stays the same object.
    Add("below", RoiModel::ISO_BELOW, 0, 150);
    EXPECT_EQ(Columns(), (QList<QStringList>{{"a200", "below"}, {"a100"}}));
    EXPECT_EQ(columns->at(0), first);
    EXPECT_EQ(columns->at(1), second);

    // a100 going empties the second column before the column leaves the list.
    int rowsWhenLeaving = -1;
    QObject::connect(columns, &QAbstractItemModel::rowsAboutToBeRemoved,
        [&] { rowsWhenLeaving = second->size(); });
    document->rois()->removeRoi(a100);
    EXPECT_EQ(Columns(), (QList<QStringList>{{"a200", "below"}}));
    EXPECT_EQ(rowsWhenLeaving, 0);
    EXPECT_EQ(columns->at(0), first);
}

}  // namespace
