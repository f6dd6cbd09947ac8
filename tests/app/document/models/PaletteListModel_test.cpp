/*
 * Checks how a palette list is filled, searched and rebuilt. The fixture removes the user palette
 * folder around each test, so a list shows the built-in palettes alone unless the test adds files
 * before it constructs or reloads one. Names, palettes and item models are three views over one
 * order, and the tests compare them by index. Lookups by name and the current-instance pointer are
 * covered at the end.
 */
#include "document/models/PaletteListModel.h"
#include "document/models/PaletteModel.h"

#include "zvk/Log.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// The resource macros declare the functions they call, so they stay outside any namespace.
static void DropPaletteResources()
{
    // Unregisters the resource data for the whole process, after which the files under :/palettes/
    // can no longer be opened.
    Q_CLEANUP_RESOURCE(velmora_app_imageview_palettes);
}

// Has to run before a test that dropped the resources returns, because later tests in the same
// process list those files again.
static void RestorePaletteResources()
{
    Q_INIT_RESOURCE(velmora_app_imageview_palettes);
}

namespace {

// The built-in palettes in the order of their file names.
const QStringList kBuiltinNames = {"1234", "12345", "Arctic", "BlackHot", "Blue Lila Flame", "Color Wheel 12",
    "Color Wheel 26", "Color Wheel 6", "Double Rainbow", "Fire and Ice", "Flames", "Grayscale", "Greyred", "Ironbow",
    "Lava", "Neon Sin", "QL Black Hot", "QL White Hot", "Rainbow HC", "Rainbow", "Triple Rainbow"};

// Compares the 256 colour entries byte by byte. Titles and other tags play no part, so two
// palettes from different sources count as equal when they draw alike.
bool SameColours(const zvk::reduce::CPalette& a, const zvk::reduce::CPalette& b)
{
    return std::memcmp(a.colors(), b.colors(), 256 * sizeof(zvk::SRGB)) == 0;
}

// Every test starts and ends with no user palette folder, so the built-in list stays the
// whole list for the other tests of the program.
class PaletteListModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = PaletteListModel::userPaletteFolder();
        // QDir takes an empty path for the current directory, so the recursive removal needs a
        // real folder name.
        ASSERT_FALSE(folder.isEmpty());
        QDir(folder).removeRecursively();
    }
    void TearDown() override
    {
        QDir(folder).removeRecursively();
        // Delivers pending deleteLater calls now, so that items dropped by a reload do not outlive
        // their test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Copies a fixture out of the resources into the user folder under `name`.
    void AddUserFile(const QString& fixture, const QString& name) const
    {
        // mkpath also succeeds when the folder is already there, so the helper works before and
        // after a list has created it.
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/fixtures/palettes/") + fixture, target)) << qPrintable(name);
        // A file copied out of the resources is read-only. Owner write access lets the folder be
        // removed on platforms that refuse to delete such files.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QString folder;
};

TEST_F(PaletteListModelTest, TheBuiltinFolderIsListedInFileNameOrderEachTitledByItsName)
{
    PaletteListModel list;
    // "Rainbow High Contrast.rpal" sorts before "Rainbow.pal": a blank comes before a full stop.
    EXPECT_EQ(list.paletteNames(), kBuiltinNames);
    ASSERT_EQ(list.count(), 21);
    ObjectListModel* items = list.palettes();
    ASSERT_EQ(items->size(), 21);
    EXPECT_TRUE(items->owning());
    for (int i = 0; i < list.count(); ++i) {
        SCOPED_TRACE(qPrintable(kBuiltinNames.at(i)));
        const auto palette = list.at(i);
        ASSERT_TRUE(palette);
        EXPECT_EQ(QString::fromStdString(palette->title()), kBuiltinNames.at(i));
        const auto* item = qobject_cast<PaletteModel*>(items->at(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), kBuiltinNames.at(i));
        EXPECT_EQ(item->CPalette().data(), palette.data()) << "the item shares the list's palette";
    }
    // SetUp removed the folder, so its presence here comes from constructing the list.
    EXPECT_TRUE(QDir(folder).exists()) << "a missing user folder is created";
}

// One list is filled from the resource files and one while they are unregistered. The two may be
// ordered differently, so names are compared after sorting and palettes are matched by name, not
// by index.
TEST_F(PaletteListModelTest, WithoutTheInterfaceResourcesTheLibraryTableGivesTheSamePalettes)
{
    PaletteListModel fromFiles;
    DropPaletteResources();
    // Taken while the resources are gone but asserted only after they are restored. An assertion
    // that failed in between would return at once and leave the following tests without the files.
    const bool dropped = !QFile::exists(QStringLiteral(":/palettes/Grayscale.rpal"));
    auto fromTable = std::make_unique<PaletteListModel>();
    RestorePaletteResources();
    ASSERT_TRUE(dropped);
    ASSERT_EQ(fromTable->count(), 21);
    QStringList sorted = fromTable->paletteNames();
    sorted.sort();
    QStringList expected = kBuiltinNames;
    expected.sort();
    EXPECT_EQ(sorted, expected);
    for (const QString& name : kBuiltinNames) {
        SCOPED_TRACE(qPrintable(name));
        const auto table = fromTable->paletteByName(name);
        const auto file = fromFiles.paletteByName(name);
        ASSERT_TRUE(table && file);
        EXPECT_TRUE(SameColours(*table, *file));
    }
}

// Seven entries go into the user folder and three become palettes, giving 21 + 3 = 24. The corrupt
// file, the hidden file, the text file and the directory are left out.
TEST_F(PaletteListModelTest, UserPalettesFollowTheBuiltinOnesAndUnreadableFilesAreLeftOut)
{
    AddUserFile("Sunset 1.2.pal", "Sunset 1.2.pal");
    // The upper-case ending shows that files are picked by their ending without regard to case.
    AddUserFile("Untitled.v2.PAL", "Untitled.v2.PAL");
    AddUserFile("corrupt.pal", "corrupt.pal");
    AddUserFile("Sunset 1.2.pal", ".hidden.pal");
    AddUserFile("Sunset 1.2.pal", "notes.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/palettes/Rainbow.pal"), folder + QStringLiteral("/Rainbow.pal")));
    // A directory whose name looks like a palette file must not be listed.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.pal")));

    // The capture sees the log only if it is printed to the console. Printing is on just around
    // this construction, so the text holds what the list reported.
    zvk::logger().setPrintConsole(true);
    testing::internal::CaptureStdout();
    PaletteListModel list;
    const std::string log = testing::internal::GetCapturedStdout();
    zvk::logger().setPrintConsole(false);

    // A palette without a title is listed under its file name without the last ending; one
    // with an empty title under the name up to its first full stop. A name that already
    // occurs is listed again.
    const QStringList user = {"Rainbow", "Sunset 1.2", "Untitled"};
    EXPECT_EQ(list.paletteNames(), kBuiltinNames + user);
    EXPECT_EQ(list.count(), 24);
    EXPECT_EQ(list.palettes()->size(), 24) << "the items stay aligned with the names";
    EXPECT_NE(log.find("corrupt.pal"), std::string::npos) << "the rejected file is logged: " << log;
    EXPECT_EQ(log.find("Sunset"), std::string::npos) << log;

    // The name occurs at 19 and again at 21, the first user entry; a lookup by name gives the
    // lower index.
    EXPECT_EQ(list.indexOf(QStringLiteral("Rainbow")), 19) << "the built-in entry comes first";
    const auto untitled = list.paletteByName(QStringLiteral("Untitled"));
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->title(), "Untitled") << "the name is stored as the title";
    // The built-in palettes take rows 0 to 20, so the third user palette is in row 23.
    EXPECT_EQ(qobject_cast<PaletteModel*>(list.palettes()->at(23))->title(), QStringLiteral("Untitled"));

    const auto sunset = list.paletteByName(QStringLiteral("Sunset 1.2"));
    ASSERT_TRUE(sunset);
    EXPECT_EQ(sunset->colors()[0].b, 255);
    EXPECT_EQ(sunset->colors()[255].r, 255);
    // The logger is shared by the program, so the entries of this test are dropped.
    zvk::logger().Clear();
}

TEST_F(PaletteListModelTest, LoadingAgainRebuildsBothListsAndAnnouncesOnce)
{
    PaletteListModel list;
    // Turns null by itself when the item is destroyed, which tells a scheduled deletion from a
    // finished one.
    const QPointer<QObject> oldItem = list.palettes()->at(0);
    // Holding this handle also keeps the old palette's address in use, so the pointer comparison
    // after the reload cannot match a new palette placed at the same address.
    const auto handedOut = list.at(0);
    AddUserFile("Sunset 1.2.pal", "Sunset 1.2.pal");

    // Connected after construction, so only the reload's signal is counted.
    QSignalSpy names(&list, &PaletteListModel::paletteNamesChanged);
    list.load();
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(list.count(), 22);
    EXPECT_EQ(list.palettes()->size(), 22);
    EXPECT_EQ(list.paletteNames().last(), QStringLiteral("Sunset 1.2"));
    EXPECT_NE(list.at(0).data(), handedOut.data()) << "the palettes are read afresh";
    EXPECT_EQ(handedOut->title(), "1234") << "a palette handed out before lives on";

    EXPECT_FALSE(oldItem.isNull()) << "the old items are deleted later, not at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldItem.isNull());
}

TEST_F(PaletteListModelTest, LooksUpByExactName)
{
    PaletteListModel list;
    const int grayscale = list.indexOf(QStringLiteral("Grayscale"));
    ASSERT_GE(grayscale, 0);
    EXPECT_EQ(list.paletteIndex(QStringLiteral("Grayscale")), grayscale);
    EXPECT_EQ(list.paletteNames().at(grayscale), QStringLiteral("Grayscale"));
    EXPECT_EQ(list.at(grayscale)->title(), "Grayscale");
    EXPECT_EQ(list.paletteByName(QStringLiteral("Grayscale")).data(), list.at(grayscale).data());
    // The title tag differs from the file's name for this one.
    EXPECT_GE(list.indexOf(QStringLiteral("Rainbow HC")), 0);

    // These miss by case, by a trailing blank, by being empty or by being another text for a
    // listed palette, such as the file name Rainbow High Contrast for Rainbow HC.
    for (const char* name : {"grayscale", "GRAYSCALE", "Grayscale ", "", "Rainbow High Contrast",
             "Grayscale (White Hot)"}) {
        EXPECT_EQ(list.indexOf(QString::fromUtf8(name)), -1) << name;
        EXPECT_FALSE(list.paletteByName(QString::fromUtf8(name))) << name;
    }
}

TEST_F(PaletteListModelTest, OutOfRangeIndexesGiveNoPalette)
{
    PaletteListModel list;
    for (int index : {-1, -1000, list.count(), list.count() + 1})
        EXPECT_FALSE(list.at(index)) << index;
}

TEST_F(PaletteListModelTest, HandsOutTheListsOwnPaletteNotACopy)
{
    PaletteListModel list;
    const auto first = list.at(3);
    const auto second = list.at(3);
    EXPECT_EQ(first.data(), second.data());
    EXPECT_NE(list.at(3).data(), list.at(4).data());
}

// The registration is a single slot, not a stack. Destroying the registered list empties it even
// while an older list is alive, and the older one does not come back.
TEST_F(PaletteListModelTest, InstanceIsTheLatestLiveList)
{
    // Holds only if no earlier test has left a list alive.
    EXPECT_EQ(PaletteListModel::instance(), nullptr);
    {
        PaletteListModel first;
        EXPECT_EQ(PaletteListModel::instance(), &first);
        auto second = std::make_unique<PaletteListModel>();
        EXPECT_EQ(PaletteListModel::instance(), second.get());
        second.reset();
        EXPECT_EQ(PaletteListModel::instance(), nullptr);
    }
    {
        auto first = std::make_unique<PaletteListModel>();
        PaletteListModel second;
        // Destroying an older list leaves the newer one registered.
        first.reset();
        EXPECT_EQ(PaletteListModel::instance(), &second);
    }
    EXPECT_EQ(PaletteListModel::instance(), nullptr);
}

}  // namespace
