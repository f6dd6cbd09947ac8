/*
 * Tests the string, float and double list models and the signals they send to views. Watched
 * places a model under Qt's consistency checker and records its row, reset and size signals, so a
 * test can compare the final contents with what was announced on the way. Single insertions and
 * removals are expected as exact row ranges, while replacing or clearing a whole list is expected
 * as a reset. A size signal goes with each of these but not with an edit in place.
 */
#include "toolkit/ValueListModels.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Every change runs under the model tester, which checks the row announcements.
template <typename Model>
struct Watched {
    // Must remain the first member: the tester and the spies take its address, and members are
    // built in declaration order and destroyed in reverse.
    Model model;
    // Fatal mode aborts the run at the first inconsistency, so a wrong row announcement cannot
    // pass unnoticed even where a test has no check for it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};
    QSignalSpy size{&model, &ValueListModelBase::sizeChanged};
};

QString texts(const StringListModel& model)
{
    return model.stringList().join(QLatin1Char(','));
}

TEST(StringListModel, InsertsAnnounceExactRowsAndPastTheEndAppends)
{
    Watched<StringListModel> w;
    w.model.append(QStringLiteral("b"));
    w.model.prepend(QStringLiteral("a"));
    // Only rows 0 and 1 exist, so index 7 is brought down to 2 and the text is appended. The
    // signal has to name row 2, not the 7 that was asked for.
    w.model.insertAt(7, QStringLiteral("c"));
    EXPECT_EQ(texts(w.model), QStringLiteral("a,b,c"));
    ASSERT_EQ(w.inserted.size(), 3);
    // The arguments of rowsInserted are parent, first row and last row. Entry 1 is the prepend,
    // hence row 0. The parent checked below is invalid because a flat list has only top-level
    // rows.
    EXPECT_EQ(w.inserted.at(1).at(1).toInt(), 0);
    EXPECT_EQ(w.inserted.at(2).at(1).toInt(), 2);
    EXPECT_EQ(w.inserted.at(2).at(2).toInt(), 2);
    EXPECT_FALSE(w.inserted.at(2).at(0).value<QModelIndex>().isValid());
    EXPECT_EQ(w.size.size(), 3);
    EXPECT_EQ(w.model.property("size").toInt(), 3);

    w.model.removeAt(1);
    EXPECT_EQ(texts(w.model), QStringLiteral("a,c"));
    EXPECT_EQ(w.removed.size(), 1);
    EXPECT_EQ(w.size.size(), 4);
}

TEST(StringListModel, DataAnswersDisplayAndEditRolesOnly)
{
    StringListModel model;
    model.append(QStringLiteral("x"));
    const QModelIndex index = model.index(0);
    EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), QStringLiteral("x"));
    EXPECT_EQ(model.data(index, Qt::EditRole).toString(), QStringLiteral("x"));
    EXPECT_FALSE(model.data(index, Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(index, Qt::UserRole + 1).isValid());
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{Qt::DisplayRole, "modelData"}}));
    // The string model refuses edits made through setData, unlike the float and double models
    // further down.
    EXPECT_FALSE(model.setData(index, QStringLiteral("y"), Qt::EditRole));
    EXPECT_EQ(model.at(0), QStringLiteral("x"));
}

TEST(StringListModel, SearchesAreCaseSensitiveAndRemoveTakesTheFirstMatch)
{
    Watched<StringListModel> w;
    w.model.setStringList({QStringLiteral("SPOT")});
    // Setting the list has already sent signals, so the count restarts here and the failed search
    // and removal must leave it at zero.
    w.size.clear();
    EXPECT_FALSE(w.model.remove(QStringLiteral("spot")));
    EXPECT_EQ(w.model.indexOf(QStringLiteral("spot")), -1);
    EXPECT_TRUE(w.model.contains(QStringLiteral("SPOT")));
    EXPECT_EQ(w.size.size(), 0);

    w.model.setStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    w.removed.clear();
    EXPECT_TRUE(w.model.remove(QStringLiteral("a")));
    // Only the first of the two equal entries goes; the "a" at the end stays.
    EXPECT_EQ(texts(w.model), QStringLiteral("b,a"));
    ASSERT_EQ(w.removed.size(), 1);
    EXPECT_EQ(w.removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(w.removed.at(0).at(2).toInt(), 0);
}

TEST(StringListModel, RemoveAllResetsAlsoWhenEmpty)
{
    Watched<StringListModel> w;
    // Clearing an empty model still sends a reset and a size signal, so listeners cannot take
    // either one as proof that the contents changed.
    w.model.removeAll();
    EXPECT_EQ(w.reset.size(), 1);
    EXPECT_EQ(w.size.size(), 1);
}

TEST(FloatListModel, SetDataStoresTheConvertedValueForValueRolesOnly)
{
    Watched<FloatListModel> w;
    QSignalSpy list(&w.model, &FloatListModel::floatListChanged);
    QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
    w.model.setFloatList({1.5f, 2.5f});
    EXPECT_EQ(w.reset.size(), 1);
    EXPECT_EQ(w.model.size(), 2);
    w.size.clear();
    list.clear();

    // Text that is not a number converts to 0, and the call still succeeds: the old 1.5 is
    // overwritten and not kept.
    EXPECT_TRUE(w.model.setData(w.model.index(0), QStringLiteral("abc"), Qt::DisplayRole));
    EXPECT_EQ(w.model.at(0), 0.0f);
    ASSERT_EQ(changed.size(), 1);
    // The third argument of dataChanged lists the affected roles, here just the one passed to
    // setData.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(w.size.size(), 0);

    // A role that does not carry the value is refused, so the stored 2.5 stays and no further
    // dataChanged is sent.
    EXPECT_FALSE(w.model.setData(w.model.index(1), 9.0, Qt::ToolTipRole));
    EXPECT_EQ(w.model.at(1), 2.5f);
    EXPECT_EQ(changed.size(), 1);
}

TEST(DoubleListModel, RowChangesEmitSizeThenListSignal)
{
    Watched<DoubleListModel> w;
    // Collects both signals in one list, because the order between them is what matters: size has
    // to come before the list signal on every insertion.
    QStringList order;
    QObject::connect(&w.model, &ValueListModelBase::sizeChanged, [&] { order << QStringLiteral("size"); });
    QObject::connect(&w.model, &DoubleListModel::doubleListChanged, [&] { order << QStringLiteral("list"); });
    w.model.append(0.25);
    w.model.insertAt(0, 0.5);
    EXPECT_EQ(order, (QStringList{"size", "list", "size", "list"}));
    EXPECT_EQ(w.model.doubleList(), (QList<double>{0.5, 0.25}));
    // Written under the edit role and read back under the display role, which shows that both
    // reach the same stored value.
    EXPECT_TRUE(w.model.setData(w.model.index(1), 3.0, Qt::EditRole));
    EXPECT_EQ(w.model.data(w.model.index(1), Qt::DisplayRole).toDouble(), 3.0);
}

}  // namespace
