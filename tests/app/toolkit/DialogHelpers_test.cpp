/*
 * Checks the helpers behind the toolkit's dialogs: cutting a button box's earlier connections,
 * growing and restoring a window as minimum sizes are pushed and popped, and turning folders and
 * typed names into URLs. The button box tests emit the box's signals by hand and count what still
 * arrives. The resizer tests share a fixture window and compare its geometry after each step, so
 * the order of pushes, pops and user changes matters.
 */
#include "toolkit/DialogHelpers.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Counts {
    int accepted = 0;
    int rejected = 0;
};

// The slots hold counts by reference, so it must live as long as the box can still emit.
void count(QDialogButtonBox& box, Counts& counts)
{
    QObject::connect(&box, &QDialogButtonBox::accepted, [&counts] { ++counts.accepted; });
    QObject::connect(&box, &QDialogButtonBox::rejected, [&counts] { ++counts.rejected; });
}

TEST(DialogButtonBoxHelper, CutsTheBoxConnectionsMadeBeforeOnly)
{
    QDialogButtonBox box;
    Counts before;
    count(box, before);
    DialogButtonBoxHelper helper;
    QSignalSpy changed(&helper, &DialogButtonBoxHelper::buttonBoxChanged);
    // The helper starts without a box, so setting null changes nothing and must not signal.
    helper.setButtonBox(nullptr);
    EXPECT_EQ(changed.size(), 0);

    helper.setButtonBox(&box);
    EXPECT_EQ(changed.size(), 1);
    // Connected after the box was handed over, so these slots must keep working while those of
    // `before` are cut.
    Counts after;
    count(box, after);
    emit box.accepted();
    emit box.rejected();
    EXPECT_EQ(before.accepted + before.rejected, 0);
    EXPECT_EQ(after.accepted, 1);
    EXPECT_EQ(after.rejected, 1);

    // Setting the same box again must not cut the newer connections either; the last emit below
    // still reaches `after`, raising accepted from 1 to 2.
    helper.setButtonBox(&box);
    EXPECT_EQ(changed.size(), 1);
    helper.setButtonBox(nullptr);
    EXPECT_EQ(changed.size(), 2);
    emit box.accepted();
    EXPECT_EQ(after.accepted, 2);
}

TEST(DialogButtonBoxHelper, FooterOfADialogLosesItsConnections)
{
    QDialogButtonBox box;
    Counts counts;
    count(box, counts);
    QObject dialog;
    // The dialog has no footer property yet, and the call must cope with that.
    DisconnectDialogButtonBox(&dialog);
    // The box is stored as a QObject pointer in a dynamic property, which stands in for the footer
    // of a QML dialog.
    dialog.setProperty("footer", QVariant::fromValue<QObject*>(&box));
    DisconnectDialogButtonBox(&dialog);
    emit box.accepted();
    emit box.rejected();
    EXPECT_EQ(counts.accepted + counts.rejected, 0);
}

// A window well inside the screen, with the resizer attached as QML would attach it.
class DialogWindowResizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 200);
        window.setMinimumSize(QSize(50, 40));
        resizer = DialogWindowResizer::qmlAttachedProperties(&window);
    }
    QQuickWindow window;
    DialogWindowResizer* resizer = nullptr;
};

TEST_F(DialogWindowResizerTest, NestedPushesAndPopsRestoreTheWindow)
{
    // The window already exceeds 200x150, so its geometry stays as it is.
    resizer->pushMinSize(QSize(200, 150));
    EXPECT_EQ(window.geometry(), QRect(100, 100, 300, 200));
    // Each dimension grows on its own: the width rises from 300 to 400, while the height of 200
    // already covers 150.
    resizer->pushMinSize(QSize(400, 150));
    EXPECT_EQ(window.size(), QSize(400, 200));
    EXPECT_EQ(window.minimumSize(), QSize(400, 150));
    resizer->pushMinSize(QSize(420, 260));
    EXPECT_EQ(window.size(), QSize(420, 260));
    EXPECT_EQ(window.minimumSize(), QSize(420, 260));

    // Each pop goes back to the state before its push: first to 400x200, then after two more to
    // the original 300x200 with its 50x40 minimum.
    resizer->popMinSize();
    EXPECT_EQ(window.geometry(), QRect(100, 100, 400, 200));
    EXPECT_EQ(window.minimumSize(), QSize(400, 150));
    resizer->popMinSize();
    resizer->popMinSize();
    EXPECT_EQ(window.geometry(), QRect(100, 100, 300, 200));
    EXPECT_EQ(window.minimumSize(), QSize(50, 40));
    // One pop more than there were pushes must change nothing.
    resizer->popMinSize();
    EXPECT_EQ(window.geometry(), QRect(100, 100, 300, 200));
}

TEST_F(DialogWindowResizerTest, UserMoveKeepsThePositionAndUserResizeKeepsTheSize)
{
    resizer->pushMinSize(QSize(400, 300));
    // A move between push and pop counts as the user's choice: the size goes back to 300x200 but
    // the position stays at 150, 120.
    window.setPosition(150, 120);
    resizer->popMinSize();
    EXPECT_EQ(window.geometry(), QRect(150, 120, 300, 200));
    EXPECT_EQ(window.minimumSize(), QSize(50, 40));

    resizer->pushMinSize(QSize(400, 300));
    // The size is no longer the 400x300 that the push set, so the pop keeps 500x350 and restores
    // only the minimum.
    window.resize(500, 350);
    resizer->popMinSize();
    EXPECT_EQ(window.size(), QSize(500, 350));
    EXPECT_EQ(window.minimumSize(), QSize(50, 40));
}

TEST_F(DialogWindowResizerTest, GrowingPastTheRightEdgeMovesTheWindowLeft)
{
    const QRect available = window.screen()->availableGeometry();
    // The right edge is 20 pixels short of the limit. Growing by 100 would overshoot by 80, so the
    // window has to move left by that much, plus any right frame margin.
    window.setGeometry(available.right() - 320, 100, 300, 200);
    resizer->pushMinSize(QSize(400, 200));
    const QMargins margins = window.frameMargins();
    EXPECT_EQ(window.x() + window.width() + margins.right(), available.right());
    // The pop has to undo the shift to the left as well as the growth.
    resizer->popMinSize();
    EXPECT_EQ(window.geometry(), QRect(available.right() - 320, 100, 300, 200));
}

TEST(EscapedFolderList, TheFolderListReadsEveryFolderNameBackWhole)
{
    // What Qt 6.4's folder list does with the folder URL it is given: its local path parsed
    // as a URL again, of which it lists the path.
    const auto listed = [](const QUrl& folder) {
        return QUrl(EscapedFolderList::listedFolderUrl(folder).toLocalFile()).path();
    };
    // Names with characters that a URL parse treats specially: unescaped, '#' would start a
    // fragment and '?' a query, cutting the path short. The '%' of a literal "%23" needs escaping
    // too, or it would read back as '#'.
    for (const char* name : {"/d/plain", "/d/with space", "/d/take #2", "/d/what?", "/d/100%", "/d/%23 #x?y%z"}) {
        const QString path = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        EXPECT_EQ(listed(QUrl::fromLocalFile(path)), path);
    }
    // Plain names are handed on as they are.
    const QUrl plain = QUrl::fromLocalFile(QStringLiteral("/d/with space"));
    EXPECT_EQ(EscapedFolderList::listedFolderUrl(plain), plain);
    // An empty URL stays empty.
    EXPECT_EQ(EscapedFolderList::listedFolderUrl(QUrl()), QUrl());
}

TEST(TypedFileName, APathTypedWholeNamesTheFileItSpells)
{
    // The folder as the dialog gives it, a URL with its '#' escaped.
    const QString shown = QUrl::fromLocalFile(QStringLiteral("/d/shown #1")).toString();
    const QString home = QDir::homePath();
    const struct {
        const char* typed;
        QString file;
    } cases[] = {
        {"name.csv", "/d/shown #1/name.csv"},
        {"in/deeper/name.csv", "/d/shown #1/in/deeper/name.csv"},
        {"../other/name.csv", "/d/other/name.csv"},
        {"/elsewhere/out/name.csv", "/elsewhere/out/name.csv"},
        {"~/out/name.csv", home + "/out/name.csv"},
        {"~", home},
        // Only "~" itself stands for the home folder; another user's is a name.
        {"~user/name.csv", "/d/shown #1/~user/name.csv"},
        {"a~/name.csv", "/d/shown #1/a~/name.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typed text is joined to the shown folder and its ".." resolved: "../other/name.csv" in
        // "/d/shown #1" becomes "/d/other/name.csv". Comparing the URLs as text also shows a '#'
        // that was left unescaped.
        EXPECT_EQ(TypedFileName::typedFileUrl(QString::fromUtf8(c.typed), shown).toString(),
            QUrl::fromLocalFile(c.file).toString());
    }
    // Nothing typed gives an empty URL, not the folder.
    EXPECT_EQ(TypedFileName::typedFileUrl(QString(), shown), QUrl());
}

}  // namespace
