// The quick collection: the recent list kept in the settings, and the watched folder's
// packages listed in name order and updated row by row as files come and go.

#include "workspace/QuickCollectionModel.h"

#include "WorkspaceTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

namespace {

using namespace wstest;

QStringList Names(StringListModel* list)
{
    QStringList names;
    for (const QString& url : list->stringList())
        names.append(QUrl(url).fileName());
    return names;
}

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(QuickCollectionModel, RecentItemsAreKeptOnceAndStored)
{
    QSettings().clear();
    QTemporaryDir dir;
    Touch(dir.path() + "/a.qzr");
    const QString a = Url(dir.path() + "/a.qzr");
    {
        QuickCollectionModel model;
        model.addRecentItem(a);
        model.addRecentItem("file:///gone.fits");
        model.addRecentItem(a);
        model.addRecentItem("wtrx://camera/1");
        model.addRecentItem("mat://x");
        model.addRecentItem("WTRX://camera/1");
        EXPECT_EQ(model.recentItems()->stringList(), (QStringList{"WTRX://camera/1", "file:///gone.fits", a}));
        EXPECT_FALSE(model.removeWtrxItem(a));
    }
    EXPECT_EQ(QSettings().value("quickCollectionFiles").toStringList().size(), 3);
    QuickCollectionModel again;
    EXPECT_EQ(again.recentItems()->stringList(), QStringList{a}) << "entries whose files are gone are dropped";
    again.removeAllRecentItems();
    EXPECT_TRUE(QSettings().value("quickCollectionFiles").toStringList().isEmpty());
}

TEST(QuickCollectionModel, AFolderListsItsPackagesInNameOrderAndFollowsTheDisk)
{
    QSettings().clear();
    QTemporaryDir dir;
    for (const char* name : {"c.txt", "B.qzr", "a.qzr"})
        Touch(dir.path() + "/" + name);
    QuickCollectionModel model;
    QSignalSpy changed(&model, &QuickCollectionModel::userDefinedDirectoryChanged);
    model.setUserDefinedDirectory(Url(dir.path()));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSettings().value("quickCollectionDirectory").toString(), Url(dir.path()));

    // Python's own sort of the same names, case ignored.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import os,sys; print(' '.join(sorted([f for f in os.listdir(sys.argv[1]) "
                                            "if f.endswith('.qzr')], key=str.lower)))",
                                         dir.path()});
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(Names(model.userDefinedDirectoryItems()).join(' '), QString::fromUtf8(python.readAll()).trimmed());

    StringListModel* items = model.userDefinedDirectoryItems();
    QSignalSpy inserted(items, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(items, &QAbstractItemModel::modelReset);
    Touch(dir.path() + "/Ab.qzr");
    ASSERT_TRUE(WaitFor([&] { return items->size() == 3; }));
    EXPECT_EQ(Names(items), (QStringList{"a.qzr", "Ab.qzr", "B.qzr"}));
    EXPECT_EQ(inserted.count(), 1);
    QFile::remove(dir.path() + "/a.qzr");
    ASSERT_TRUE(WaitFor([&] { return items->size() == 2; }));
    EXPECT_EQ(Names(items), (QStringList{"Ab.qzr", "B.qzr"}));
    EXPECT_EQ(reset.count(), 0) << "changes arrive row by row";

    model.setUserDefinedDirectory(Url(dir.path()));
    EXPECT_EQ(changed.count(), 1) << "the same folder again changes nothing";

    model.muteDirectory(Url(dir.path()));
    model.muteDirectory(Url(dir.path()));
    Touch(dir.path() + "/z.qzr");
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(items->size(), 2) << "a muted folder is not refreshed";
    model.unmuteDirectory(Url(dir.path()));
    EXPECT_EQ(items->size(), 2) << "muted twice, unmuted once";
    model.unmuteDirectory(Url(dir.path()));
    EXPECT_EQ(items->size(), 3) << "the unmute refreshes at once";
    EXPECT_EQ(model.cindraSyncDirectoryItems()->size(), 0);
}

} // namespace
