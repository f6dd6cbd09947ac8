/*
 * Gathers the program and system details through a Backend, saves them as text into a temporary
 * folder and reads the bytes back. The list has to be filled before a save, since the save writes
 * whatever rows it holds at that moment, none included. One test bypasses the backend and saves a
 * list of its own, to reach a row with additional information.
 */
#include "Backend.h"
#include "SystemInformation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class SystemInformationTest : public testing::Test {
protected:
    // Runs after the members are constructed, so the backend already exists when the settings are
    // emptied.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Opened without text mode, so CR LF arrives unchanged. The marker text keeps a file that was
    // not written distinct from one that is empty.
    QByteArray saved(const QString& name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)).toString(); }

    QTemporaryDir dir;
    Backend backend;
};

TEST_F(SystemInformationTest, GatheringTwiceGivesTheSevenRowsOnce)
{
    backend.gatherInformation();
    backend.gatherInformation();
    ObjectListModel* rows = backend.gatherInfoListModel();
    ASSERT_EQ(rows->size(), 7);
    const QStringList names = {"Vyra Velmora Version", "Export Classification", "Build Number", "Build ID",
        "Build Date", "OS Version", "Architecture"};
    for (int i = 0; i < 7; ++i) {
        // The cast is unchecked and relies on the list holding nothing but these items.
        const auto* row = static_cast<GatherInfoItemModel*>(rows->at(i));
        EXPECT_EQ(row->englishName(), names.at(i));
        EXPECT_FALSE(row->isWarning());
    }
}

TEST_F(SystemInformationTest, SavedReportIsCrLfWithTheVersionFirst)
{
    backend.gatherInformation();
    ASSERT_TRUE(backend.saveGatheredInformation(url(QStringLiteral("info.txt"))));
    const QByteArray text = saved(QStringLiteral("info.txt"));
    // The version, build and date are pinned here and must follow any change to them.
    EXPECT_TRUE(text.startsWith("Vyra Velmora Version: 2024.07.1\r\n")) << text.toStdString();
    EXPECT_EQ(text.count("\r\n"), 7);
    // As many LF as CR LF means that no line ends in a bare LF.
    EXPECT_EQ(text.count('\n'), 7);
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_TRUE(text.contains("Export Classification: EAR99\r\nBuild Number: 11\r\nBuild ID: 11\r\n"));
    EXPECT_TRUE(text.contains("Build Date: 09 Aug 2024\r\n"));

    // After the dialog closes the list is empty, and so is a file saved then.
    backend.clearGatheredInformation();
    // The same name is used again, so the seven old lines must be gone from the file.
    ASSERT_TRUE(backend.saveGatheredInformation(url(QStringLiteral("info.txt"))));
    EXPECT_EQ(saved(QStringLiteral("info.txt")), QByteArray());
}

TEST_F(SystemInformationTest, RowsWithAdditionalInformationCarryIt)
{
    ObjectListModel list(true, nullptr);
    list.append(new GatherInfoItemModel("Name", "Nom", "Value", "Valeur", "more", "plus", true, nullptr));
    ASSERT_TRUE(SaveGatheredInformation(list, url(QStringLiteral("extra.txt"))));
    // The first text of each pair is written; "Nom", "Valeur" and "plus" stay out of the file.
    EXPECT_EQ(saved(QStringLiteral("extra.txt")), QByteArray("Name: Value (more)\r\n"));
}

TEST_F(SystemInformationTest, AnUnwritablePlaceIsReported)
{
    backend.gatherInformation();
    EXPECT_FALSE(backend.saveGatheredInformation(url(QStringLiteral("no/such/folder/info.txt"))));
    EXPECT_FALSE(backend.saveGatheredInformation(QStringLiteral("not a url")));
    EXPECT_FALSE(backend.saveGatheredInformation(QUrl::fromLocalFile(dir.path()).toString()));
}

}  // namespace
