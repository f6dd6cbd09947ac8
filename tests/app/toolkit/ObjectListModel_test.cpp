/*
 * Checks the list model of QObject pointers: the rows and notifications of each change, bounds
 * handling, and who deletes the entries. The fixture supplies named objects, and the tests compare
 * the list's order as a string of those names. Owning lists delete removed entries through
 * deleteLater, so those tests run the deferred deletions by hand before looking at what is left.
 * Lists are local to each test or block and are gone before TearDown deletes the remaining
 * objects.
 */
#include "toolkit/ObjectListModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Three named objects owned by the fixture unless a list takes them.
class ObjectListModelTest : public testing::Test {
protected:
    // Makes five objects without a parent, "a" to "e" at index 0 to 4, so that a test can name a
    // row by its letter.
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            auto* object = new QObject;
            object->setObjectName(name);
            objects.push_back(object);
        }
    }
    void TearDown() override
    {
        // Deletions still queued by owning lists run first; what they removed then shows as null
        // below, and deleting null does nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QPointer<QObject>& object : objects)
            delete object.data();
    }

    // Joins the names in row order, so "ebcad" describes five rows.
    QString names(const ObjectListModel& list) const
    {
        QString text;
        for (int i = 0; i < list.size(); ++i)
            text += list.at(i)->objectName();
        return text;
    }

    void fill(ObjectListModel& list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.append(objects[i]);
    }

    // QPointer turns null when its object is destroyed, which lets the tests ask whether an entry
    // survived and lets TearDown delete without doing it twice.
    std::vector<QPointer<QObject>> objects;
};

// Records every row notification as text, e.g. "insert 3 3" or "move 0 0 3".
struct Notifications {
    // The row signals recorded are those sent before the change, sizeChanged is the list's own,
    // and both go into one list so that their order can be checked. The slots capture this object,
    // so the list must not change once it is gone.
    explicit Notifications(ObjectListModel& list)
    {
        QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeInserted,
            [this](const QModelIndex& parent, int first, int last) { record("insert", parent, first, last); });
        QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved,
            [this](const QModelIndex& parent, int first, int last) { record("remove", parent, first, last); });
        // The destination is counted before the row is taken out, as Qt's move signals do: moving
        // row 0 to row 2 is reported as "move 0 0 3", moving row 2 to row 0 as "move 2 2 0".
        QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeMoved,
            [this](const QModelIndex& parent, int first, int last, const QModelIndex&, int destination) {
                record("move", parent, first, last);
                events.back() += QString(" %1").arg(destination);
            });
        QObject::connect(&list, &QAbstractItemModel::modelAboutToBeReset, [this] { events << "reset"; });
        QObject::connect(&list, &ObjectListModel::sizeChanged, [this] { events << "size"; });
    }
    void record(const char* what, const QModelIndex& parent, int first, int last)
    {
        // A valid parent would mean a change below the top level; the suffix makes such an event
        // differ from the expected text.
        events << QString("%1 %2 %3%4").arg(what).arg(first).arg(last).arg(parent.isValid() ? " (child)" : "");
    }
    QStringList events;
};

// The tester insists on text for Qt's display roles, which the list itself answers with
// the object like every other role; the rows and notifications under test are the base's.
class TextShownListModel : public ObjectListModel {
public:
    using ObjectListModel::ObjectListModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant entry = ObjectListModel::data(index, role);
        // Roles from UserRole up and invalid entries pass through unchanged.
        if (role >= Qt::UserRole || !entry.isValid())
            return entry;
        QObject* object = entry.value<QObject*>();
        // Only the display role gets text, the object's name; Qt's other roles get an empty value,
        // which the tester accepts.
        return role == Qt::DisplayRole && object ? QVariant(object->objectName()) : QVariant();
    }
};

TEST_F(ObjectListModelTest, PassesTheModelTesterThroughEveryKindOfChange)
{
    TextShownListModel list(false, nullptr);
    // Follows each change below and aborts the program at the first breach of the model rules, so
    // most steps need no check of their own.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.append(objects[0]);
    list.prepend(objects[1]);
    list.insertAt(1, objects[2]);
    list.push_back(objects[3]);
    list.push_front(objects[4]);
    EXPECT_EQ(names(list), "ebcad");
    // From "ebcad" the two moves give "bcade" and then "bdcae"; the removals below leave "dae"
    // without "b", and then only "d".
    list.move(0, 4);
    list.move(3, 1);
    list.remove(objects[2]);
    list.detachAt(0);
    // The end lies far past the last row and is clamped.
    list.removeRange(1, 100);
    // A negative row must be handled without breaking the model's notifications.
    list.insertAt(-5, objects[2]);
    list.detachAll();
    EXPECT_EQ(list.size(), 0);
}

TEST_F(ObjectListModelTest, ShowsEachObjectUnderTheRoleItem)
{
    ObjectListModel list(false, nullptr);
    fill(list, 2);
    const QHash<int, QByteArray> roles = list.roleNames();
    ASSERT_EQ(roles.size(), 1);
    EXPECT_EQ(roles.value(Qt::UserRole + 1), "item");
    // The role is not looked at: Qt's own roles give the entry too.
    for (int role : {Qt::UserRole + 1, Qt::UserRole + 7, int(Qt::DisplayRole), int(Qt::EditRole)})
        EXPECT_EQ(list.data(list.index(1), role).value<QObject*>(), objects[1].data());
    EXPECT_EQ(list.rowCount(), 2);
    // Rows outside the list give null and absent objects give -1.
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(2), nullptr);
    EXPECT_EQ(list.indexOf(objects[4]), -1);
    EXPECT_TRUE(list.contains(objects[1]));
    EXPECT_FALSE(list.contains(objects[3]));
}

TEST_F(ObjectListModelTest, NotifiesExactRowsAndThenTheSize)
{
    // One change with the events and the order of names it must leave. An empty `expected` means
    // that the call is ignored without any signal, not even for the size.
    struct Case {
        const char* what;
        std::function<void(ObjectListModel&, std::vector<QPointer<QObject>>&)> change;
        int initial;
        QStringList expected;
        const char* after;
    };
    const Case cases[] = {
        {"insertAt past the end", [](auto& l, auto& o) { l.insertAt(10, o[3]); }, 3, {"insert 3 3", "size"}, "abcd"},
        {"insertAt inside", [](auto& l, auto& o) { l.insertAt(1, o[3]); }, 3, {"insert 1 1", "size"}, "adbc"},
        {"removeRange clamps its end", [](auto& l, auto&) { l.removeRange(2, 100); }, 5, {"remove 2 4", "size"}, "ab"},
        {"removeRange from the end", [](auto& l, auto&) { l.removeRange(5, 7); }, 5, {}, "abcde"},
        {"removeRange empty", [](auto& l, auto&) { l.removeRange(2, 2); }, 5, {}, "abcde"},
        {"removeRange reversed", [](auto& l, auto&) { l.removeRange(3, 1); }, 5, {}, "abcde"},
        {"removeRange negative", [](auto& l, auto&) { l.removeRange(-1, 2); }, 5, {}, "abcde"},
        {"move forward", [](auto& l, auto&) { l.move(0, 2); }, 3, {"move 0 0 3"}, "bca"},
        {"move backward", [](auto& l, auto&) { l.move(2, 0); }, 3, {"move 2 2 0"}, "cab"},
        {"move onto itself", [](auto& l, auto&) { l.move(1, 1); }, 3, {}, "abc"},
        {"move past the end", [](auto& l, auto&) { l.move(0, 3); }, 3, {}, "abc"},
        {"removeAll", [](auto& l, auto&) { l.removeAll(); }, 3, {"remove 0 2", "size"}, ""},
        {"removeAll when empty", [](auto& l, auto&) { l.removeAll(); }, 0, {}, ""},
        {"detachAll when empty", [](auto& l, auto&) { l.detachAll(); }, 0, {}, ""},
        {"removeAt outside", [](auto& l, auto&) { l.removeAt(3); }, 3, {}, "abc"},
        {"remove of an absent object", [](auto& l, auto& o) { EXPECT_FALSE(l.remove(o[4])); }, 3, {}, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case. It does not own its entries, so the same objects can serve all
        // the cases.
        ObjectListModel list(false, nullptr);
        fill(list, c.initial);
        // Attached after the list is filled, so the appends are not recorded.
        Notifications notifications(list);
        c.change(list, objects);
        // The row event comes before "size", and a move sends no "size" because the number of rows
        // stays the same.
        EXPECT_EQ(notifications.events, c.expected);
        EXPECT_EQ(names(list), c.after);
    }
}

TEST_F(ObjectListModelTest, RemoveTakesOnlyTheFirstOfTwoEqualEntries)
{
    ObjectListModel list(false, nullptr);
    list.append(objects[0]);
    list.append(objects[1]);
    list.append(objects[0]);
    EXPECT_TRUE(list.remove(objects[0]));
    // "ba" shows that row 0 went; losing the last row would have left "ab".
    EXPECT_EQ(names(list), "ba");
}

TEST_F(ObjectListModelTest, AnOwningListDeletesLaterWhatItRemovesButNotWhatItDetaches)
{
    ObjectListModel list(true, nullptr);
    fill(list, 4);
    // Rows shift after each call: this takes "a", the detach at row 0 then takes "b", and the two
    // calls by object take "c" and "d".
    list.removeAt(0);
    list.detachAt(0);
    EXPECT_TRUE(list.remove(objects[2]));
    EXPECT_TRUE(list.detach(objects[3]));
    // Still alive until the event loop runs the deferred deletion.
    EXPECT_FALSE(objects[0].isNull());
    // Deferred deletions have to be asked for by type when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(objects[0].isNull());
    EXPECT_FALSE(objects[1].isNull());
    EXPECT_TRUE(objects[2].isNull());
    EXPECT_FALSE(objects[3].isNull());
}

TEST_F(ObjectListModelTest, DestroyingAListDeletesItsEntriesOnlyWhenOwning)
{
    {
        // The inner block ends the life of both lists before the entries are checked.
        ObjectListModel owning(true, nullptr);
        ObjectListModel referencing(false, nullptr);
        fill(owning, 2);
        referencing.append(objects[2]);
        referencing.append(objects[3]);
        // The end is exclusive, so this takes only "b" and leaves "a" for the destructor; both
        // ways of leaving an owning list must delete.
        owning.removeRange(1, 2);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(objects[0].isNull());
    EXPECT_TRUE(objects[1].isNull());
    EXPECT_FALSE(objects[2].isNull());
    EXPECT_FALSE(objects[3].isNull());
}

TEST_F(ObjectListModelTest, TheOwningFormsAndTheDefaultConstruction)
{
    // A list made without arguments owns its entries, so a list that only refers to objects must
    // say so.
    EXPECT_TRUE(ObjectListModel().owning());
    EXPECT_TRUE(OwningObjectListModel().owning());
    EXPECT_FALSE(NonOwningObjectListModel().owning());
}

TEST_F(ObjectListModelTest, EntriesAreKeptFromTheScriptEngine)
{
    QJSEngine engine;
    ObjectListModel list(false, nullptr);
    list.append(objects[0]);
    // Without this mark the engine could take over an object without a parent when a script gets
    // it from at(), and delete it on garbage collection.
    EXPECT_EQ(QJSEngine::objectOwnership(objects[0]), QJSEngine::CppOwnership);
    // The list lives on the stack, so the engine must not own it either; newQObject would
    // otherwise claim an object without a parent.
    QJSEngine::setObjectOwnership(&list, QJSEngine::CppOwnership);
    engine.globalObject().setProperty("list", engine.newQObject(&list));
    const QJSValue first = engine.evaluate("list.at(0)");
    ASSERT_TRUE(first.isQObject());
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(objects[0].isNull());
    EXPECT_EQ(engine.evaluate("list.size").toInt(), 1);
}

TEST_F(ObjectListModelTest, ToListConvertsInRowOrder)
{
    ObjectListModel list(false, nullptr);
    fill(list, 3);
    // The template argument is the type of the pointers in the resulting list.
    const QList<QObject*> all = list.toList<QObject>();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2], objects[2].data());
}

} // namespace
