/*
 * Feeds hand-built rows to FrameInfoModel and FrameInfoModelFilter and checks the stored rows
 * together with the signals that announce them. Rows enter through Update() on an input model; the
 * filter listens to that model, keeps the rows whose names are selected and passes them on, with
 * the frame values, to an output model of its own. The selection outlives a change of rows or of
 * input, so most filter tests depend on the order of selection edits and updates. The last test
 * reaches the same filter through a DocumentModel, which adds a backup of the selection.
 */
#include "document/models/FrameInfoModel.h"

#include "document/DocumentModel.h"

#include "RowNotifications.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Items = QList<FrameInfoItem>;

// "name=value" per row; type and unit derive from the name unless given as
// "name=value=type=unit".
Items items(std::initializer_list<const char*> texts)
{
    Items result;
    for (const char* text : texts) {
        // "a=1" splits into two parts, so type and unit become "ta" and "ua". A part that is
        // present but empty counts as given: "Frame=12=int=" has four parts and therefore an empty
        // unit.
        const QStringList parts = QString::fromUtf8(text).split('=');
        const QString name = parts.value(0);
        result.append({name, parts.value(1), parts.size() > 2 ? parts.value(2) : "t" + name,
            parts.size() > 3 ? parts.value(3) : "u" + name});
    }
    return result;
}

// Row i is called "row i" and holds 10 i, so numbered(3) ends with row 2 = 20. A larger count
// repeats the smaller table and appends to it, which lets a test add rows without touching the
// earlier ones.
Items numbered(int count)
{
    Items result;
    for (int i = 0; i < count; ++i)
        result.append({QString("row %1").arg(i), QString::number(i * 10), "int", "ms"});
    return result;
}

// Keeps row order and duplicates, so the result compares directly with a filter's selection.
QStringList names(const Items& rows)
{
    QStringList result;
    for (const FrameInfoItem& row : rows)
        result.append(row.name);
    return result;
}

struct UpdateCase {
    const char* what;
    Items before;
    Items after;
    // Row numbers count from zero and ranges include both ends: going from three rows to one is
    // "remove 1 2".
    QStringList notifications;
    // Also true when rows are added or removed, since the list of names differs then as well.
    bool namesChanged;
};

TEST(FrameInfoModelTest, UpdateAnnouncesChangesAndNameChangesOnly)
{
    const UpdateCase cases[] = {
        {"same rows", items({"a=1", "b=2"}), items({"a=1", "b=2"}), {}, false},
        {"one value", items({"a=1", "b=2", "c=3"}), items({"a=1", "b=2", "c=9"}), {"data 2"}, false},
        {"one type", items({"a=1=int=s"}), items({"a=1=float=s"}), {"data 0"}, false},
        {"one unit", items({"a=1=int=s"}), items({"a=1=int=ms"}), {"data 0"}, false},
        {"one name", items({"a=1", "b=2", "c=3"}), items({"a=1", "b=2", "C=3=tc=uc"}), {"data 2"}, true},
        {"fewer", items({"a=1", "b=2", "c=3"}), items({"a=1"}), {"remove 1 2"}, true},
        {"more", items({"a=1"}), items({"a=1", "b=2"}), {"insert 1 1"}, true},
        {"from empty", items({}), items({"a=1"}), {"insert 0 0"}, true},
    };
    for (const UpdateCase& c : cases) {
        FrameInfoModel model;
        // The tester rechecks the model whenever it signals a change and ends the run at the first
        // inconsistency, such as a row count that does not match the announced insertion.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.Update(c.before, 1, 2, 3);
        // Recording starts after the first Update, so that filling the model with the old rows is
        // not counted.
        RowNotifications notifications(model);
        QSignalSpy updated(&model, &FrameInfoModel::updated);
        QSignalSpy namesChanged(&model, &FrameInfoModel::namesChanged);
        model.Update(c.after, 1, 2, 3);
        EXPECT_EQ(notifications.events, c.notifications) << c.what;
        // The signal comes once per Update even when no row differs, because the frame values may
        // have moved on.
        EXPECT_EQ(updated.count(), 1) << c.what;
        EXPECT_EQ(namesChanged.count(), c.namesChanged ? 1 : 0) << c.what;
        EXPECT_EQ(model.rawData(), c.after) << c.what;
    }
}

TEST(FrameInfoModelTest, FrameValuesAreStoredAndAnnouncedByUpdated)
{
    FrameInfoModel model;
    EXPECT_EQ(model.frameNumber(), 0u);
    model.Update(items({"a=1"}), 7, 8, 1);
    QSignalSpy updated(&model, &FrameInfoModel::updated);
    QSignalSpy namesChanged(&model, &FrameInfoModel::namesChanged);
    // Frame number, time stamp and preset near the 64- and 8-bit limits survive unchanged.
    model.Update(items({"a=1"}), 0xFFFFFFFFFFFFFFF0ull, 0x8000000000000001ull, 255);
    EXPECT_EQ(model.frameNumber(), 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(model.timestamp(), 0x8000000000000001ull);
    EXPECT_EQ(model.preset(), 255);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(namesChanged.count(), 0);
    // Reading through the property system as well would show a property type too narrow for 64
    // bits.
    EXPECT_EQ(model.property("frameNumber").toULongLong(), 0xFFFFFFFFFFFFFFF0ull);
}

TEST(FrameInfoModelTest, RolesAndLookups)
{
    FrameInfoModel model;
    model.Update(items({"Frame=12=int=", "Time=3.5=double=s", "Frame=13=int="}), 0, 0, 0);

    // The role numbers are written out, starting at Qt::UserRole + 1 = 257, so renumbering them
    // fails here.
    EXPECT_EQ(model.roleNames(),
        (QHash<int, QByteArray>{{257, "name"}, {258, "value"}, {259, "type"}, {260, "unit"}}));
    const QModelIndex row1 = model.index(1);
    EXPECT_EQ(model.data(row1, 257).toString(), "Time");
    EXPECT_EQ(model.data(row1, 258).toString(), "3.5");
    EXPECT_EQ(model.data(row1, 259).toString(), "double");
    EXPECT_EQ(model.data(row1, 260).toString(), "s");
    EXPECT_EQ(model.data(row1, Qt::ToolTipRole).toString(), "3.5");
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), 261})
        EXPECT_FALSE(model.data(row1, role).isValid()) << role;
    EXPECT_FALSE(model.data(model.index(3), 257).isValid());

    // Two rows are called "Frame"; the lookup takes the first, so the value is 12 and not 13.
    // Names are matched with their case.
    EXPECT_EQ(model.indexOf("Frame"), 0);
    EXPECT_EQ(model.valueByName("Frame"), "12");
    EXPECT_EQ(model.indexOf("frame"), -1);
    EXPECT_EQ(model.valueByName("Missing"), "");
    EXPECT_EQ(model.typeAt(1), "double");
    EXPECT_EQ(model.unitAt(1), "s");
    // One step outside either end of the three rows; both must give empty text instead of reading
    // past the list.
    for (int index : {-1, 3}) {
        EXPECT_EQ(model.nameAt(index), "") << index;
        EXPECT_EQ(model.valueAt(index), "") << index;
        EXPECT_EQ(model.typeAt(index), "") << index;
        EXPECT_EQ(model.unitAt(index), "") << index;
    }
}

// The document's arrangement: a filter reset before its input is set, then fed frames.
class FrameInfoModelFilterTest : public testing::Test {
protected:
    FrameInfoModelFilterTest()
    {
        filter.resetFilter();
        filter.setInput(input.get());
    }
    // Held by pointer so that a test can destroy the input while the filter still refers to it.
    std::unique_ptr<FrameInfoModel> input = std::make_unique<FrameInfoModel>();
    FrameInfoModelFilter filter;
    // Declared after the filter because it needs the filter's output when constructed; it is also
    // destroyed before it.
    QAbstractItemModelTester tester{filter.output(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(FrameInfoModelFilterTest, FirstFrameSelectsEveryRowUntilTheSelectionIsChanged)
{
    EXPECT_EQ(filter.output()->rowCount(), 0);
    EXPECT_TRUE(filter.filter().isEmpty());

    QSignalSpy filterChanged(&filter, &FrameInfoModelFilter::filterChanged);
    input->Update(numbered(12), 5, 6, 2);
    // Until now there were no names to select; the first frame brings twelve, and the untouched
    // filter takes them all in a single change.
    EXPECT_EQ(filter.filter(), names(numbered(12)));
    EXPECT_EQ(filter.output()->rawData(), numbered(12));
    EXPECT_EQ(filter.output()->frameNumber(), 5u);
    EXPECT_EQ(filter.output()->preset(), 2);
    EXPECT_EQ(filterChanged.count(), 1);

    // Rows that appear later are not selected on their own.
    input->Update(numbered(14), 6, 7, 2);
    EXPECT_EQ(filter.filter(), names(numbered(12)));
    EXPECT_EQ(filter.output()->rawData(), numbered(12));
    EXPECT_EQ(filter.output()->frameNumber(), 6u);

    // An empty selection made on purpose stays empty, unlike the empty one before the first frame.
    // Frame values still reach the output although no row does.
    filter.unselectAll();
    EXPECT_TRUE(filter.filter().isEmpty());
    input->Update(numbered(14), 7, 8, 2);
    EXPECT_EQ(filter.output()->rowCount(), 0);
    EXPECT_EQ(filter.output()->frameNumber(), 7u);
}

TEST_F(FrameInfoModelFilterTest, AnExplicitSelectionBeforeTheFirstFrameIsKept)
{
    // A name can be selected before a row of that name exists, and doing so cancels the selection
    // of all rows on the first frame.
    filter.addToFilter("row 3");
    input->Update(numbered(5), 1, 1, 0);
    EXPECT_EQ(filter.filter(), QStringList{"row 3"});
    EXPECT_EQ(names(filter.output()->rawData()), QStringList{"row 3"});
}

TEST_F(FrameInfoModelFilterTest, SelectionEditsSignalOnlyRealChanges)
{
    input->Update(numbered(4), 1, 1, 0);
    filter.unselectAll();
    QSignalSpy filterChanged(&filter, &FrameInfoModelFilter::filterChanged);

    filter.addToFilter("row 2");
    filter.addToFilter("row 0");
    EXPECT_EQ(filterChanged.count(), 2);
    // Adding a name already selected or removing one that is not must leave the count at two.
    filter.addToFilter("row 2");
    filter.removeFromFilter("row 9");
    EXPECT_EQ(filterChanged.count(), 2);
    EXPECT_EQ(filter.filter(), (QStringList{"row 2", "row 0"}));
    // The output keeps the input's order, not the selection's.
    EXPECT_EQ(names(filter.output()->rawData()), (QStringList{"row 0", "row 2"}));
    EXPECT_TRUE(filter.isInFilter("row 0"));
    EXPECT_FALSE(filter.isInFilter("Row 0"));

    filter.removeFromFilter("row 2");
    EXPECT_EQ(filterChanged.count(), 3);
    EXPECT_EQ(names(filter.output()->rawData()), QStringList{"row 0"});

    // Replaces the whole selection with one signal, not one per name.
    filter.setFilter({"row 3", "row 1"});
    EXPECT_EQ(filterChanged.count(), 4);
    EXPECT_EQ(names(filter.output()->rawData()), (QStringList{"row 1", "row 3"}));
}

TEST_F(FrameInfoModelFilterTest, SharedNamesAreSelectedPerRowAndShownPerRow)
{
    input->Update(items({"a=1", "dup=2", "dup=3"}), 1, 1, 0);
    filter.selectAll();
    EXPECT_EQ(filter.filter(), (QStringList{"a", "dup", "dup"}));
    // Takes out one of the two "dup" entries. The other still selects that name, and rows are
    // matched by name, so both "dup" rows remain visible.
    filter.removeFromFilter("dup");
    EXPECT_TRUE(filter.isInFilter("dup"));
    EXPECT_EQ(filter.output()->rawData(), items({"a=1", "dup=2", "dup=3"}));
}

TEST_F(FrameInfoModelFilterTest, ADeletedInputLeavesTheOutputAsItWas)
{
    input->Update(numbered(3), 1, 1, 0);
    QSignalSpy inputChanged(&filter, &FrameInfoModelFilter::inputChanged);
    // Destroying the input must clear the filter's pointer, while the last rows stay on show.
    input.reset();
    EXPECT_EQ(filter.input(), nullptr);
    EXPECT_EQ(inputChanged.count(), 1);
    EXPECT_EQ(filter.output()->rawData(), numbered(3));

    // Without an input, a selection change rebuilds an empty output.
    filter.selectAll();
    EXPECT_TRUE(filter.filter().isEmpty());
    EXPECT_EQ(filter.output()->rowCount(), 0);
}

TEST(FrameInfoModelFilterInputTest, ChangingTheInputRebuildsAndStopsListeningToTheOldOne)
{
    FrameInfoModel first;
    FrameInfoModel second;
    first.Update(numbered(3), 1, 1, 0);
    second.Update(items({"row 1=other"}), 9, 9, 1);
    FrameInfoModelFilter filter;
    filter.setInput(&first);
    filter.selectAll();
    EXPECT_EQ(filter.output()->rowCount(), 3);

    QSignalSpy inputChanged(&filter, &FrameInfoModelFilter::inputChanged);
    filter.setInput(&first);
    EXPECT_EQ(inputChanged.count(), 0);
    // The three selected names survive the switch, but the second input has only "row 1", so one
    // row is left.
    filter.setInput(&second);
    EXPECT_EQ(inputChanged.count(), 1);
    EXPECT_EQ(filter.output()->rawData(), items({"row 1=other"}));
    EXPECT_EQ(filter.output()->frameNumber(), 9u);

    // If the filter still listened to the first input, this update would overwrite the output.
    first.Update(numbered(2), 2, 2, 0);
    EXPECT_EQ(filter.output()->rawData(), items({"row 1=other"}));

    // Setting no input empties the output and zeroes the frame values, whereas an input that is
    // deleted leaves them standing.
    filter.setInput(nullptr);
    EXPECT_EQ(filter.output()->rowCount(), 0);
    EXPECT_EQ(filter.output()->frameNumber(), 0u);
}

TEST(FrameInfoModelFilterBackupTest, ADocumentRevertsAnEditedSelectionToItsBackup)
{
    DocumentModel document;
    FrameInfoModelFilter& live = *document.frameInfoFilter();
    document.frameInfo()->Update(numbered(4), 1, 1, 0);
    ASSERT_EQ(live.filter(), names(numbered(4)));
    live.removeFromFilter("row 1");

    // The backup is taken after "row 1" was removed, so it holds rows 0, 2 and 3, and the edits
    // below must not reach it.
    document.backupFrameInfoFilterBeforeEditing();
    live.unselectAll();
    live.addToFilter("row 1");
    live.addToFilter("row 0");
    document.revertToBackupFrameInfoFilter();
    // Restored in row order, whatever order the edit left.
    EXPECT_EQ(live.filter(), (QStringList{"row 0", "row 2", "row 3"}));
    EXPECT_EQ(names(live.output()->rawData()), (QStringList{"row 0", "row 2", "row 3"}));

    // A cleared backup reverts to nothing selected.
    document.clearBackupFrameInfoFilter();
    document.revertToBackupFrameInfoFilter();
    EXPECT_TRUE(live.filter().isEmpty());
    EXPECT_EQ(live.output()->rowCount(), 0);
}

}  // namespace
