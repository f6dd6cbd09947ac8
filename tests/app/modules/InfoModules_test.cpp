// The metadata, source and record-information modules: which documents they track and
// what they do to the stored settings.

#include "modules/InfoModules.h"

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "layout/ModuleOptions.h"
#include "settings/AppSettingsModel.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the metadata, source and record-information modules against documents made by a real
// OstrixModel and checks that they let go of a document however it goes. Each test creates
// documents through the shared registry, hands them to modules and then deletes a document or the
// whole registry while the modules still live. The record-information test also feeds stored
// settings in through ModuleOptions. TearDown wipes the persistent settings, so one test's choices
// don't reach the next.
class InfoModulesTest : public testing::Test {
protected:
    void TearDown() override
    {
        registry.reset();
        // No event loop runs between tests, so objects queued with deleteLater are deleted by hand
        // here, after the registry's reset has had its chance to queue them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    std::unique_ptr<OstrixModel> registry = std::make_unique<OstrixModel>();
};

// At exit the registry deletes its documents before the frames delete their modules, with
// no closing: the modules must forget them then too, and die cleanly afterwards.
TEST_F(InfoModulesTest, DocumentsDeletedWithoutClosingLeaveTheListAndTheOffer)
{
    DocumentModel* document = registry->createDocument();
    auto metadata = std::make_unique<MetadataModule>(QStringLiteral("Metadata 1"), document);
    auto source = std::make_unique<SourceInfoModule>(QStringLiteral("Source Info 1"), document);
    // The modules outlive the registry here, so the checks below read them after their document is
    // gone.
    registry.reset();
    EXPECT_EQ(metadata->documentTrackerListModel()->size(), 0);
    EXPECT_EQ(source->documentTrackerListModel()->size(), 0);
    EXPECT_EQ(metadata->documentModelToBeAdded(), nullptr);
    metadata.reset();
    source.reset();
}

TEST_F(InfoModulesTest, TrackedDocumentsComeNewestFirstAndLeaveWhenTheyClose)
{
    DocumentModel* a = registry->createDocument();
    DocumentModel* b = registry->createDocument();
    MetadataModule metadata(QStringLiteral("Metadata 1"), a);
    SourceInfoModule source(QStringLiteral("Source Info 1"), nullptr);
    EXPECT_EQ(metadata.kind(), ModuleKind::METADATA);
    EXPECT_EQ(source.kind(), ModuleKind::SOURCE_INFO);
    EXPECT_EQ(metadata.qmlSourceFile(), QStringLiteral("qrc:/modules/MetadataModule.qml"));
    EXPECT_TRUE(metadata.analysisOnlyAcceptsDocsAndNoRois());
    // The constructor's document is both offered and tracked: the list later holds a as well,
    // though only b is attached by hand.
    EXPECT_EQ(metadata.documentModelToBeAdded(), a);

    metadata.attachDocument(b);
    source.attachDocument(a);
    ObjectListModel* list = metadata.documentTrackerListModel();
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0), b);
    EXPECT_EQ(list->at(1), a);

    // Attaching a document twice leaves a message and adds no second row.
    metadata.attachDocument(a);
    EXPECT_EQ(metadata.displayMessage(), QStringLiteral("This source is already being tracked"));
    EXPECT_EQ(list->size(), 2);

    registry->deleteDocument(a);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->at(0), b);
    EXPECT_EQ(source.documentTrackerListModel()->size(), 0);
    // The deletion has already taken a out of the list, so this removal finds nothing and must
    // leave b's row for the next call.
    metadata.removeDocument(a);
    metadata.removeDocument(b);
    EXPECT_EQ(list->size(), 0);
}

TEST_F(InfoModulesTest, RecordInfoReadsTheStoredPopupSettingsAndFollowsItsDocument)
{
    // Declared before the options and the module, so it is destroyed after both, which hold or use
    // a pointer to it.
    AppSettingsModel settings;
    settings.setRecInfoShowWhenRecBegins(true);
    settings.setRecInfoHideWhenRecEnds(false);
    ModuleOptions options(nullptr);
    options.setHasAppSettingsModel(true);
    options.setAppSettingsModel(&settings);

    DocumentModel* document = registry->createDocument();
    RecordInfoModule module(document, QStringLiteral("cam7 - Record Info 1"), &options);
    EXPECT_EQ(module.kind(), ModuleKind::RECORD_INFO);
    EXPECT_EQ(module.sourceCameraIdentity(), QStringLiteral("cam7 - Record Info 1"));
    EXPECT_FALSE(module.canRespondToHotkeys());
    EXPECT_FALSE(module.roiAnalysisCanBeAdded());
    EXPECT_TRUE(module.useSmallTabButtons());
    EXPECT_TRUE(module.showWhenRecordingBegins());
    EXPECT_FALSE(module.hideWhenRecordingEnds());
    EXPECT_TRUE(settings.recInfoShowWhenRecBegins()) << "the stored choice stays";
    EXPECT_FALSE(settings.recInfoHideWhenRecEnds());

    QSignalSpy changed(&module, &RecordInfoModule::documentModelChanged);
    registry->deleteDocument(document);
    EXPECT_EQ(module.documentModel(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    // The first check ran straight after deleteDocument; this one repeats it once deferred
    // deletions have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(module.documentModel(), nullptr);

    module.setCameraIdentityToUseForReunitingDocModel(QStringLiteral("cam7"));
    EXPECT_EQ(module.cameraIdentityToUseForReunitingDocModel(), QStringLiteral("cam7"));
}

}  // namespace
