/*
 * Checks a list model of name and value pairs and the filter that sits on top of one. One table of
 * before and after rows drives Update and compares the recorded row signals, so a change that
 * announces too much or too little fails. The filter test is one long sequence in which each step
 * builds on the selection left by the step before. Qt's model tester watches both models while
 * their rows change.
 */
#include "document/models/NameValuePairListModel.h"

#include "RowNotifications.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Rows = QList<NameValuePairListModel::Row>;

// Splits at every '=' and keeps the first two parts, so "a=b=c" would lose its "c". A text without
// '=' gets an empty value, because QStringList::value returns a default instead of failing.
Rows rows(std::initializer_list<const char*> texts)
{
    // "name=value" per row.
    Rows result;
    for (const char* text : texts) {
        const QStringList parts = QString::fromUtf8(text).split('=');
        result.append({parts.value(0), parts.value(1)});
    }
    return result;
}

// The notifications name rows with both ends included: "remove 2 3" takes away the last two of
// four rows.
struct UpdateCase {
    const char* what;
    Rows before;
    Rows after;
    QStringList notifications;
};

TEST(NameValuePairListModelTest, UpdateAnnouncesOnlyWhatChanged)
{
    // Surplus rows go before the remaining ones are compared: from three rows to "z=1" the
    // expected order is "remove 1 2", then "data 0".
    const UpdateCase cases[] = {
        {"same rows", rows({"a=1", "b=2"}), rows({"a=1", "b=2"}), {}},
        {"one value", rows({"a=1", "b=2", "c=3"}), rows({"a=1", "b=9", "c=3"}), {"data 1"}},
        {"one name", rows({"a=1", "b=2"}), rows({"x=1", "b=2"}), {"data 0"}},
        {"value letter case", rows({"a=x"}), rows({"a=X"}), {"data 0"}},
        {"fewer", rows({"a=1", "b=2", "c=3", "d=4"}), rows({"a=1", "b=2"}), {"remove 2 3"}},
        {"fewer and changed", rows({"a=1", "b=2", "c=3"}), rows({"z=1"}), {"remove 1 2", "data 0"}},
        {"more", rows({"a=1"}), rows({"a=1", "b=2", "c=3"}), {"insert 1 2"}},
        {"from empty", rows({}), rows({"a=1", "b=2"}), {"insert 0 1"}},
        {"to empty", rows({"a=1", "b=2"}), rows({}), {"remove 0 1"}},
    };
    for (const UpdateCase& c : cases) {
        NameValuePairListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Filled before the recorder and the spy exist, so that both see the second update alone.
        model.Update(c.before);
        RowNotifications notifications(model);
        QSignalSpy updated(&model, &NameValuePairListModel::updated);
        model.Update(c.after);
        EXPECT_EQ(notifications.events, c.notifications) << c.what;
        // One updated signal per call, even where the rows are the same and no row notification is
        // sent.
        EXPECT_EQ(updated.count(), 1) << c.what;
        EXPECT_EQ(model.rawData(), c.after) << c.what;
        EXPECT_EQ(model.rowCount(), c.after.size()) << c.what;
    }
}

TEST(NameValuePairListModelTest, RolesAndLookups)
{
    NameValuePairListModel model;
    model.Update(rows({"Camera=A655", "Lens=25 mm", "Camera=second"}));

    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{257, "name"}, {258, "value"}}));
    const QModelIndex row1 = model.index(1);
    EXPECT_EQ(model.data(row1, NameValuePairListModel::ROLE_NAME).toString(), "Lens");
    EXPECT_EQ(model.data(row1, NameValuePairListModel::ROLE_VALUE).toString(), "25 mm");
    EXPECT_EQ(model.data(row1, Qt::ToolTipRole).toString(), "25 mm");
    // 259 and 260 lie just past the two defined roles. DisplayRole is unanswered too, so a view
    // has to ask for a role by name.
    for (int role : {int(Qt::DisplayRole), 259, 260})
        EXPECT_FALSE(model.data(row1, role).isValid()) << role;
    // Three rows end at index 2, so this asks just past the end.
    EXPECT_FALSE(model.data(model.index(3), NameValuePairListModel::ROLE_NAME).isValid());

    // Names need not be unique: lookups take the first, with letter case counting.
    EXPECT_EQ(model.valueByName("Camera"), "A655");
    EXPECT_EQ(model.indexOf("Camera"), 0);
    EXPECT_EQ(model.indexOf("camera"), -1);
    EXPECT_EQ(model.valueByName("camera"), "");
    EXPECT_EQ(model.nameAt(2), "Camera");
    EXPECT_EQ(model.valueAt(2), "second");
    for (int index : {-1, 3})
        EXPECT_TRUE(model.nameAt(index).isEmpty() && model.valueAt(index).isEmpty()) << index;
}

TEST(NameValuePairListModelFilterTest, SelectsEverythingFirstThenKeepsTheUsersChoice)
{
    // Held by pointer so that the input can be destroyed while the filter still lives.
    auto input = std::make_unique<NameValuePairListModel>();
    NameValuePairListModelFilter filter;
    QAbstractItemModelTester tester(filter.output(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    filter.resetFilter();
    filter.setInput(input.get());
    EXPECT_EQ(filter.output()->rowCount(), 0);

    QSignalSpy filterChanged(&filter, &NameValuePairListModelFilter::filterChanged);
    input->Update(rows({"Camera=A", "Lens=25 mm", "Camera=B", "Serial=7"}));
    // One entry per row, so "Camera" is listed twice. That is why one removal below leaves it
    // selected.
    EXPECT_EQ(filter.filter(), (QStringList{"Camera", "Lens", "Camera", "Serial"}));
    EXPECT_EQ(filter.output()->rawData(), input->rawData());
    EXPECT_EQ(filterChanged.count(), 1);

    // A shared name stays selected after one removal and shows both of its rows.
    filter.removeFromFilter("Camera");
    filter.removeFromFilter("Lens");
    EXPECT_EQ(filter.output()->rawData(), rows({"Camera=A", "Camera=B", "Serial=7"}));
    filter.removeFromFilter("Lens");
    filter.addToFilter("Serial");
    // One signal from the first fill plus two from the removals of "Camera" and "Lens". Removing
    // an absent name and adding a present one stay silent.
    EXPECT_EQ(filterChanged.count(), 3);
    EXPECT_TRUE(filter.isInFilter("Serial"));
    EXPECT_FALSE(filter.isInFilter("serial"));

    // New rows are not selected on their own once the user has chosen.
    input->Update(rows({"Camera=C", "Lens=50 mm", "Serial=8", "Firmware=2"}));
    EXPECT_EQ(filter.output()->rawData(), rows({"Camera=C", "Serial=8"}));

    QSignalSpy inputChanged(&filter, &NameValuePairListModelFilter::inputChanged);
    // Destroying the input clears the filter's pointer with one signal, but the output keeps its
    // last rows until selectAll finds nothing to select.
    input.reset();
    EXPECT_EQ(filter.input(), nullptr);
    EXPECT_EQ(inputChanged.count(), 1);
    EXPECT_EQ(filter.output()->rawData(), rows({"Camera=C", "Serial=8"}));
    filter.selectAll();
    EXPECT_TRUE(filter.filter().isEmpty());
    EXPECT_EQ(filter.output()->rowCount(), 0);
}

}  // namespace
