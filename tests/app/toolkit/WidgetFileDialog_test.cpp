#include "toolkit/WidgetFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(WidgetFileDialog, SaveNamesGetTheFilterExtensionOrTheDefaultSuffix)
{
    struct Case {
        const char* typed;
        const char* filter;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/shot", "JPEG files (*.jpg *.jpeg)", "", "/d/shot.jpg"},
        {"/d/shot.jpeg", "JPEG files (*.jpg *.jpeg)", "", "/d/shot.jpeg"},
        {"/d/shot.jpg", "JPEG files (*.jpg *.jpeg)", "png", "/d/shot.jpg"},
        {"/d/shot.JPG", "JPEG files (*.jpg *.jpeg)", "", "/d/shot.JPG.jpg"},
        {"/d/data", "All files (*)", "csv", "/d/data.csv"},
        {"/d/data.csv", "All files (*)", "csv", "/d/data.csv"},
        {"/d/data", "All files (*)", ".csv", "/d/data.csv"},
        {"/d/data", "No pattern group", "txt", "/d/data.txt"},
        {"/d/data", "No pattern group", "", "/d/data"},
        {"/d/data", "Reversed )*.x(", "", "/d/data"},
        {"/d/data", "Short (*. *.tif)", "", "/d/data.tif"},
        {"/d/data", "All files (*.*)", "", "/d/data"},
        {"/d/data", "All files (*.*)", "txt", "/d/data.txt"},
        {"/d/data", "Some (*.t?f *.tif)", "", "/d/data.tif"},
    };
    for (const Case& c : cases) {
        const QUrl got = completeSaveFileUrl(QUrl::fromLocalFile(QString::fromUtf8(c.typed)),
            QString::fromUtf8(c.filter), QString::fromUtf8(c.suffix));
        EXPECT_EQ(got.toLocalFile().toStdString(), c.expected) << c.typed << " / " << c.filter;
    }
}

TEST(WidgetFileDialog, PropertiesSignalOnlyRealChangesBeforeTheDialogExists)
{
    WidgetFileDialog dialog;
    QSignalSpy title(&dialog, &WidgetFileDialog::titleChanged);
    QSignalSpy filter(&dialog, &WidgetFileDialog::selectedNameFilterChanged);
    QSignalSpy visible(&dialog, &WidgetFileDialog::visibleChanged);
    QSignalSpy sidebar(&dialog, &WidgetFileDialog::sidebarVisibleChagned);

    EXPECT_EQ(dialog.modality(), Qt::WindowModal);
    EXPECT_TRUE(dialog.fileUrls().isEmpty());
    EXPECT_TRUE(dialog.fileUrl().isEmpty());

    dialog.setTitle(QString());
    dialog.setTitle(QStringLiteral("Pick"));
    dialog.setTitle(QStringLiteral("Pick"));
    EXPECT_EQ(title.size(), 1);

    dialog.setNameFilters({QStringLiteral("A (*.a)"), QStringLiteral("B (*.b)")});
    EXPECT_EQ(dialog.selectedNameFilterIndex(), -1);
    dialog.setSelectedNameFilterIndex(-1);
    dialog.setSelectedNameFilterIndex(2);
    EXPECT_EQ(filter.size(), 0);
    dialog.setSelectedNameFilterIndex(1);
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("B (*.b)"));
    EXPECT_EQ(dialog.selectedNameFilterIndex(), 1);
    dialog.setSelectedNameFilterIndex(1);
    EXPECT_EQ(filter.size(), 1);

    dialog.setSidebarVisible(true);
    dialog.setSidebarVisible(true);
    EXPECT_EQ(sidebar.size(), 1);

    dialog.close();
    EXPECT_EQ(visible.size(), 1);
    EXPECT_FALSE(dialog.visible());

    const QVariantMap shortcuts = dialog.shortcuts();
    EXPECT_EQ(shortcuts.size(), 6);
    EXPECT_EQ(shortcuts.value(QStringLiteral("documents")).toUrl(),
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

TEST(WidgetFileDialog, OpenGivesAWidgetDialogWithTheModeAndADefaultTitleThatStays)
{
    WidgetFileDialog dialog;
    QSignalSpy visible(&dialog, &WidgetFileDialog::visibleChanged);
    QSignalSpy rejected(&dialog, &WidgetFileDialog::rejected);
    dialog.setSelectExisting(true);
    dialog.open();
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(dialog.title(), QStringLiteral("Open File"));
    QFileDialog* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QFileDialog*>(top))
            shown = candidate;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);

    dialog.setVisible(true);
    EXPECT_EQ(visible.size(), 1);

    // Closing a shown dialog rejects it first, then reports the close once more.
    dialog.setVisible(false);
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_EQ(visible.size(), 3);

    dialog.setSelectExisting(false);
    dialog.open();
    EXPECT_EQ(dialog.title(), QStringLiteral("Open File"));
    EXPECT_EQ(shown->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    dialog.close();
}

TEST(WidgetFileDialog, AMissingStartFolderShowsTheNearestFolderAboveIt)
{
    QTemporaryDir home;
    WidgetFileDialog dialog;
    dialog.setFolder(QUrl::fromLocalFile(home.filePath("Documents/reports")));
    dialog.open();
    QFileDialog* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QFileDialog*>(top))
            shown = candidate;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QDir::cleanPath(shown->directory().absolutePath()), QDir::cleanPath(home.path()));
    // Once it exists, the folder itself is shown.
    ASSERT_TRUE(QDir().mkpath(home.filePath("Documents/reports")));
    dialog.close();
    dialog.open();
    EXPECT_EQ(QDir::cleanPath(shown->directory().absolutePath()), QDir::cleanPath(home.filePath("Documents/reports")));
    dialog.close();
}

// A name typed with folders is taken below the folder shown, once: the chosen file, the
// folder the dialog keeps for its next opening and what `accepted` reads all name it.
TEST(WidgetFileDialog, ANameTypedWithFoldersNamesTheFileBelowTheFolderShown)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("shown/sub/deeper")));
    struct Case {
        const char* typed;
        const char* expected;  // below the home
    };
    const Case cases[] = {
        {"sub/lp.csv", "shown/sub/lp.csv"},
        {"sub/deeper/lp", "shown/sub/deeper/lp.csv"},
        {"plain.csv", "shown/plain.csv"},
    };
    for (const Case& c : cases) {
        WidgetFileDialog dialog;
        dialog.setNameFilters({QStringLiteral("CSV files (*.csv)")});
        dialog.setFolder(QUrl::fromLocalFile(home.filePath("shown")));
        QUrl inAccepted;
        QObject::connect(&dialog, &WidgetFileDialog::accepted, [&] { inAccepted = dialog.fileUrl(); });
        dialog.open();
        QFileDialog* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QFileDialog*>(top); candidate && candidate->isVisible())
                shown = candidate;
        }
        ASSERT_NE(shown, nullptr);
        auto* field = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = shown->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(field && box);
        // As a user types: into the field that has the keyboard.
        QApplication::setActiveWindow(shown);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        box->button(QDialogButtonBox::Save)->click();
        const QString expected = home.filePath(QString::fromUtf8(c.expected));
        EXPECT_EQ(inAccepted.toLocalFile().toStdString(), expected.toStdString()) << c.typed;
        EXPECT_EQ(dialog.fileUrl().toLocalFile().toStdString(), expected.toStdString()) << c.typed;
        EXPECT_EQ(QDir::cleanPath(dialog.folder().toLocalFile()).toStdString(),
            QFileInfo(expected).path().toStdString()) << c.typed;
        // Opened again in that folder, it proposes the file's own name: the typed folders
        // would lead below it once more.
        dialog.open();
        EXPECT_EQ(QDir::cleanPath(shown->directory().absolutePath()).toStdString(),
            QFileInfo(expected).path().toStdString()) << c.typed;
        EXPECT_EQ(field->text().toStdString(), QFileInfo(expected).fileName().toStdString()) << c.typed;
        dialog.close();
    }
}

}  // namespace
