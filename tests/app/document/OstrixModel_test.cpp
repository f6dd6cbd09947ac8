// The document registry: which document is active as documents come and go, what is
// announced and deleted, the look-ups by identity and module name, the identity a document
// takes from the URL it opens, the record count, the drawing switches and the settings the
// registry reads.

#include "OstrixModel.h"

#include "FakeImagerFile.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/WorkerFixture.h"
#include "document/FilePlayerModel.h"
#include "document/models/PaletteListModel.h"

#include "zvk/files/ImagerFileFactory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using zvk::test::WaitUntil;

using zvk::test::FakeCatalogue;

// Deferred deletions normally wait for the event loop. Passing a null receiver delivers the
// pending ones for all objects of this thread at once, so a test decides when a document removed
// with a delayed delete really goes.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Each test gets a fresh registry, but the catalogue of fake recordings is reached through a free
// function and outlives the fixture, so it has to be emptied between tests.
class OstrixModelTest : public ::testing::Test {
protected:
    void SetUp() override { registry = std::make_unique<OstrixModel>(); }
    // The documents' workers read the catalogue while they open: they go first.
    void TearDown() override
    {
        // The documents are children of the registry, so destroying it destroys them as well; a
        // plain clear of the catalogue would leave them alive.
        registry.reset();
        // Deletions queued during the test and not yet run are delivered here, before the
        // catalogue is emptied.
        RunDeferredDeletes();
        FakeCatalogue().clear();
    }

    std::unique_ptr<OstrixModel> registry;
};

// What the registry announced, in order, as "active:<name>" and "closed:<name>" with the
// state each announcement saw.
struct SAnnouncements {
    std::vector<std::string> events;
    // One entry per "closed" event: the document's active flag as it was during the emission, not
    // afterwards.
    std::vector<bool> closedWhileActive;
    // One entry per "active" event, kept in the same order as those events.
    std::vector<bool> activeWasListed;
};

// A null document gets the text "null", so losing the active document shows up in the log as
// "active:null" instead of crashing the recorder.
std::string NameOf(DocumentModel* document) { return document ? document->moduleName().toStdString() : "null"; }

// Sender and receiver live on the same thread, so the lambda runs inside the emission. That is why
// the log keeps the true order of signals and can sample the registry's state in the middle of an
// operation.
void Record(OstrixModel& registry, SAnnouncements& log)
{
    QObject::connect(&registry, &OstrixModel::activeDocumentChanged, &registry, [&registry, &log](DocumentModel* d) {
        log.events.push_back("active:" + NameOf(d));
        // A null document counts as listed, so false can only mean that a real document was
        // announced while missing from the list.
        log.activeWasListed.push_back(d == nullptr || registry.documents()->contains(d));
    });
}

// The closed signal belongs to the document, not the registry, so every document to be watched
// needs its own call. With the document as context too, the connection ends when it is destroyed.
void RecordClosed(DocumentModel* document, SAnnouncements& log)
{
    QObject::connect(document, &DocumentModel::closed, document, [&log](DocumentModel* d) {
        log.events.push_back("closed:" + NameOf(d));
        log.closedWhileActive.push_back(d->isActive());
    });
}

// Three documents named A, B and C by their module names.
std::vector<DocumentModel*> CreateThree(OstrixModel& registry)
{
    // Creation activates each document in turn, so C is the active one on return. The names are
    // set only after that activation; a recorder attached earlier would log the documents under
    // their previous names.
    std::vector<DocumentModel*> documents;
    for (const char* name : {"A", "B", "C"}) {
        DocumentModel* document = registry.createDocument();
        document->setModuleName(QString::fromLatin1(name));
        documents.push_back(document);
    }
    return documents;
}

TEST_F(OstrixModelTest, EachNewDocumentIsListedThenMadeActive)
{
    SAnnouncements log;
    QObject::connect(registry.get(), &OstrixModel::activeDocumentChanged, registry.get(), [&](DocumentModel* d) {
        log.events.push_back("active");
        // Stricter than the shared recorder, which asks only for membership: here the document
        // must sit at the last index, which proves it was appended before it was activated.
        log.activeWasListed.push_back(registry->documents()->indexOf(d) == registry->documents()->size() - 1);
    });
    std::vector<DocumentModel*> docs;
    // Signal spies can be neither copied nor moved, so the vector holds them through pointers.
    std::vector<std::unique_ptr<QSignalSpy>> activeFlags;
    for (int i = 0; i < 3; ++i) {
        docs.push_back(registry->createDocument());
        activeFlags.push_back(std::make_unique<QSignalSpy>(docs.back(), &DocumentModel::isActiveChanged));
    }

    // Three creations give exactly three announcements: replacing the previous active document
    // sends no extra one with null in between.
    EXPECT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.activeWasListed, (std::vector<bool>{true, true, true}))
        << "the document is the list's last entry when it becomes active";
    ASSERT_EQ(registry->documents()->size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(registry->documents()->at(i), docs[i]);
        EXPECT_EQ(docs[i]->parent(), registry.get());
    }
    EXPECT_EQ(registry->activeDocument(), docs[2]);
    EXPECT_FALSE(docs[0]->isActive());
    EXPECT_FALSE(docs[1]->isActive());
    EXPECT_TRUE(docs[2]->isActive());
    // A and B each lost the flag once after they were spied on; C only gained it before.
    EXPECT_EQ(activeFlags[0]->count(), 1);
    EXPECT_EQ(activeFlags[1]->count(), 1);
    EXPECT_EQ(activeFlags[2]->count(), 0);
}

TEST_F(OstrixModelTest, DeletingTheActiveDocumentActivatesTheFirstRemaining)
{
    std::vector<DocumentModel*> docs = CreateThree(*registry);
    // The guarded pointer turns null when the object is destroyed, which lets the test tell
    // removal from the list apart from the later deletion.
    QPointer<DocumentModel> c = docs[2];
    SAnnouncements log;
    Record(*registry, log);
    for (DocumentModel* d : docs)
        RecordClosed(d, log);
    QSignalSpy rowsRemoved(registry->documents(), &QAbstractItemModel::rowsRemoved);

    registry->deleteDocument(docs[2]);
    // The list A, B, C with C active becomes A, B, and index 0 is A. The order matters too: the
    // successor is announced before C reports closed, so a handler of closed already finds a valid
    // active document.
    EXPECT_EQ(log.events, (std::vector<std::string>{"active:A", "closed:C"})) << "A is at index 0, not B";
    EXPECT_EQ(log.closedWhileActive, (std::vector<bool>{false}));
    EXPECT_EQ(registry->activeDocument(), docs[0]);
    EXPECT_TRUE(docs[0]->isActive());
    EXPECT_FALSE(docs[1]->isActive());
    EXPECT_EQ(rowsRemoved.count(), 1);
    EXPECT_EQ(registry->documents()->size(), 2);
    RunDeferredDeletes();
    EXPECT_TRUE(c.isNull()) << "the removed document is deleted later";

    // B is not active: only the list changes.
    log.events.clear();
    registry->deleteDocument(docs[1]);
    // Comparing the whole log also proves that no "active" event was sent.
    EXPECT_EQ(log.events, (std::vector<std::string>{"closed:B"}));
    EXPECT_EQ(registry->activeDocument(), docs[0]);
    EXPECT_TRUE(docs[0]->isActive());

    // The last one leaves no active document.
    log.events.clear();
    log.closedWhileActive.clear();
    registry->deleteDocument(docs[0]);
    EXPECT_EQ(log.events, (std::vector<std::string>{"active:null", "closed:A"}));
    EXPECT_EQ(log.closedWhileActive, (std::vector<bool>{false})) << "the flag drops before closed is emitted";
    EXPECT_EQ(registry->activeDocument(), nullptr);
    EXPECT_EQ(registry->documents()->size(), 0);
}

TEST_F(OstrixModelTest, DeletingADocumentThatIsNotListedDoesNothing)
{
    // Three kinds of unlisted document follow: one already removed but still in memory, one that
    // belongs to another registry, and null.
    std::vector<DocumentModel*> docs = CreateThree(*registry);
    OstrixModel otherRegistry;
    DocumentModel* foreign = otherRegistry.createDocument();
    foreign->setModuleName(QStringLiteral("F"));
    QPointer<DocumentModel> foreignAlive = foreign;

    // Removed before the recorders are attached, so the log holds only what the repeated call
    // causes. The object stays valid for the connections below because its deletion is still
    // pending.
    registry->deleteDocument(docs[1]);
    QPointer<DocumentModel> b = docs[1];

    SAnnouncements log;
    Record(*registry, log);
    RecordClosed(docs[1], log);
    RecordClosed(foreign, log);
    QSignalSpy sizes(registry->documents(), &ObjectListModel::sizeChanged);

    registry->deleteDocument(docs[1]);  // a second time, before its deletion ran
    registry->deleteDocument(foreign);
    registry->deleteDocument(nullptr);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(sizes.count(), 0);
    EXPECT_EQ(registry->documents()->size(), 2);
    EXPECT_EQ(registry->activeDocument(), docs[2]);

    // Running the pending deletions is what makes the next checks meaningful: had the foreign
    // document been queued by mistake, it would disappear here.
    RunDeferredDeletes();
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(foreignAlive.isNull()) << "a document of another registry is not deleted";
    EXPECT_EQ(otherRegistry.documents()->size(), 1);
    EXPECT_TRUE(foreign->isActive());
}

TEST_F(OstrixModelTest, SettingTheActiveDocumentDirectly)
{
    std::vector<DocumentModel*> docs = CreateThree(*registry);
    QSignalSpy changed(registry.get(), &OstrixModel::activeDocumentChanged);

    registry->setActiveDocument(docs[2]);
    // Setting the document that is already active is a no-op and sends no signal.
    EXPECT_EQ(changed.count(), 0) << "the current active document";

    registry->setActiveDocument(docs[1]);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<DocumentModel*>(), docs[1]);
    EXPECT_FALSE(docs[2]->isActive());
    EXPECT_TRUE(docs[1]->isActive());

    registry->setActiveDocument(nullptr);
    ASSERT_EQ(changed.count(), 2);
    // Clearing the active document is announced like any other change, with null as the argument.
    EXPECT_EQ(changed.at(1).at(0).value<DocumentModel*>(), nullptr);
    EXPECT_FALSE(docs[1]->isActive());
    EXPECT_EQ(registry->activeDocument(), nullptr);

    // Deleting a document while none is active leaves none active.
    registry->deleteDocument(docs[0]);
    // Still 2: the first remaining document is promoted only when the deleted one was active, and
    // docs[0] was not.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(registry->activeDocument(), nullptr);
}

TEST_F(OstrixModelTest, LookUpsTakeTheFirstExactMatchInListOrder)
{
    DocumentModel* first = registry->createDocument();
    DocumentModel* second = registry->createDocument();
    DocumentModel* third = registry->createDocument();
    // A version 5 identity is a hash of the namespace and the name bytes, so equal paths give
    // equal identities and different paths different ones.
    const QUuid u1 = QUuid::createUuidV5(DocumentModel::uuidNamespace, QByteArray("/a/one.seq"));
    const QUuid u2 = QUuid::createUuidV5(DocumentModel::uuidNamespace, QByteArray("/a/two.seq"));
    first->setUuid(u1);
    first->setModuleName(QStringLiteral("one.seq"));
    second->setUuid(u2);
    second->setModuleName(QStringLiteral("same.seq"));
    // The third document repeats both the identity and the name of the second, so only list order
    // can decide between them.
    third->setUuid(u2);
    third->setModuleName(QStringLiteral("same.seq"));

    struct SCase {
        const char* name;
        DocumentModel* expected;
    } const byName[] = {
        {"one.seq", first},
        {"same.seq", second},  // the earlier of two equal names
        {"ONE.seq", nullptr},  // letter case counts
        {"one.se", nullptr},
        {"one.seq ", nullptr},
        {"", nullptr},
    };
    for (const SCase& c : byName)
        EXPECT_EQ(registry->documentFromModuleName(QString::fromLatin1(c.name)), c.expected) << c.name;

    EXPECT_EQ(registry->documentFromUuid(u1), first);
    EXPECT_EQ(registry->documentFromUuid(u2), second);
    EXPECT_EQ(registry->documentFromUuid(QUuid::createUuidV5(DocumentModel::uuidNamespace, QByteArray("x"))),
        nullptr);

    // The removed document still exists until its deferred deletion runs, yet both look-ups
    // already skip it: they go by the list.
    registry->deleteDocument(second);
    EXPECT_EQ(registry->documentFromModuleName(QStringLiteral("same.seq")), third);
    EXPECT_EQ(registry->documentFromUuid(u2), third);
}

// The registry hands the text on; the document's identity comes from the path it names.
TEST_F(OstrixModelTest, ADocumentCreatedForAUrlTakesItsIdentityFromThePath)
{
    // Every identity is derived from this constant, so changing it would change the identity of
    // every path.
    EXPECT_EQ(DocumentModel::uuidNamespace, QUuid(QStringLiteral("{8130645f-57bd-4c5a-9544-1fa63e24b4e2}")));

    // In the second case %C3%A9 decodes to one accented letter of two UTF-8 bytes and %20 to a
    // space; the identity is taken from the decoded path, not from the escaped text.
    struct SCase {
        QString url;
        QString path;
        QString moduleName;
    } const cases[] = {
        {QStringLiteral("file:///data/a.seq"), QStringLiteral("/data/a.seq"), QStringLiteral("a.seq")},
        {QStringLiteral("file:///data/caf%C3%A9%20one.seq"), QString::fromUtf8("/data/caf\xC3\xA9 one.seq"),
            QString::fromUtf8("caf\xC3\xA9 one.seq")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        DocumentModel* document = registry->createDocument(c.url);
        QSignalSpy failed(document->filePlayer(), &FilePlayerModel::openFailed);
        EXPECT_EQ(registry->activeDocument(), document);
        EXPECT_TRUE(document->filePlayer()->opening()) << "returned before the open ran";
        // The player keeps the URL text exactly as it was given, while the name and identity use
        // the decoded path.
        EXPECT_EQ(document->filePlayer()->filename(), c.url);
        EXPECT_EQ(document->moduleName(), c.moduleName);
        EXPECT_EQ(document->uuid(), QUuid::createUuidV5(DocumentModel::uuidNamespace, c.path.toUtf8()));
        EXPECT_EQ(document->uuid().version(), QUuid::Sha1);
        EXPECT_EQ(registry->documentFromUuid(document->uuid()), document);
        EXPECT_EQ(registry->documentFromModuleName(c.moduleName), document);

        // There is no such file: the open fails later and the document stays listed.
        ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }));
        EXPECT_TRUE(registry->documents()->contains(document));
        EXPECT_FALSE(document->filePlayer()->opened());
    }
}

TEST_F(OstrixModelTest, ADocumentCreatedForARecordingOpensIt)
{
    auto recording = std::make_shared<zvk::test::CFakeImagerFile>();
    recording->at(0).presets = std::vector<int>(1, 0);
    // The key is the plain local path, although the document is created from the URL form. The
    // entry must be in place before creation, because that call starts the open.
    FakeCatalogue()["/fake/registry/one.rec"] = recording;

    DocumentModel* document =
        registry->createDocument(QUrl::fromLocalFile(QStringLiteral("/fake/registry/one.rec")).toString());
    ASSERT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); }));
    EXPECT_EQ(document->filePlayer()->numFrames(), 1u);
    EXPECT_EQ(document->moduleName(), QStringLiteral("one.rec"));
}

// The count comes from the document workers, which never run on this thread; the wiring
// is the registry's slot, reached from a worker's signal.
TEST_F(OstrixModelTest, TheRecordCountIsAnnouncedOnEveryReport)
{
    QSignalSpy changed(registry.get(), &OstrixModel::globalRecordCountChanged);
    // The same count twice gives two signals: unlike the drawing switches, reports are not
    // compared with the current value.
    registry->someDocumentModelWorkerUpdatedTheGlobalRecordCount(5);
    registry->someDocumentModelWorkerUpdatedTheGlobalRecordCount(5);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(registry->globalRecordCount(), 5u);

    DocumentModel* document = registry->createDocument();
    // Emitting by hand shows that creating a document connects its worker to the registry. The new
    // report replaces the count, 5 becoming 9, and the wait allows for delivery through the event
    // loop.
    emit document->worker()->recordCountChanged(9);
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 3; }));
    EXPECT_EQ(registry->globalRecordCount(), 9u);
}

TEST_F(OstrixModelTest, DrawingSwitchesAnnounceOnlyChanges)
{
    // Member pointers let one loop run the same sequence on every switch. From true, the calls
    // true, false, false, true give the running signal counts 0, 1, 1, 2.
    struct SSwitch {
        const char* name;
        bool (OstrixModel::*get)() const;
        void (OstrixModel::*set)(bool);
        void (OstrixModel::*changed)();
    } const switches[] = {
        {"showAllRois", &OstrixModel::showAllRois, &OstrixModel::setShowAllRois, &OstrixModel::showAllRoisChanged},
        {"drawRoiNames", &OstrixModel::drawRoiNames, &OstrixModel::setDrawRoiNames,
            &OstrixModel::drawRoiNamesChanged},
        {"drawMinMaxMarkers", &OstrixModel::drawMinMaxMarkers, &OstrixModel::setDrawMinMaxMarkers,
            &OstrixModel::drawMinMaxMarkersChanged},
        {"drawRoiOnImageStat", &OstrixModel::drawRoiOnImageStat, &OstrixModel::setDrawRoiOnImageStat,
            &OstrixModel::drawRoiOnImageStatChanged},
    };
    for (const SSwitch& s : switches) {
        SCOPED_TRACE(s.name);
        OstrixModel& r = *registry;
        QSignalSpy changed(&r, s.changed);
        EXPECT_TRUE((r.*s.get)());
        (r.*s.set)(true);
        EXPECT_EQ(changed.count(), 0);
        (r.*s.set)(false);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE((r.*s.get)());
        (r.*s.set)(false);
        EXPECT_EQ(changed.count(), 1);
        (r.*s.set)(true);
        EXPECT_EQ(changed.count(), 2);
    }
}

TEST_F(OstrixModelTest, TheRecordCountAndTheFormatPreferenceComeFromTheSettings)
{
    EXPECT_EQ(registry->globalRecordCount(), 1u) << "nothing stored";

    auto* factory = zvk::file::imagerFileFactory();
    // The factory is shared beyond this registry, so its preference is remembered here and put
    // back at the end.
    const bool preferAts = factory->preferAtsFormat();
    {
        QSettings settings;
        settings.setValue(QStringLiteral("recordCount"), 7u);
        // Storing the opposite of the current preference makes the change visible whichever value
        // it started with.
        settings.setValue(QStringLiteral("preferAtsFormat"), !preferAts);
    }
    {
        // A second registry is needed because the stored values are picked up at construction; the
        // fixture's one was built before they were written.
        OstrixModel reading;
        EXPECT_EQ(reading.globalRecordCount(), 7u);
        EXPECT_EQ(factory->preferAtsFormat(), !preferAts);
    }
    QSettings settings;
    // Left in place, the stored count would make later registries start at 7 instead of 1.
    settings.remove(QStringLiteral("recordCount"));
    settings.remove(QStringLiteral("preferAtsFormat"));
    factory->setPreferAtsFormat(preferAts);
    EXPECT_FALSE(settings.contains(QStringLiteral("recordCount"))) << "the registry writes nothing back";
}

TEST_F(OstrixModelTest, TheApplicationListsStartEmptyAndStayWithTheApplication)
{
    for (ObjectListModel* list : {registry->documents(), registry->lineProfiles(), registry->histograms(),
             registry->temporalPlots(), registry->functionViewListModel()}) {
        EXPECT_EQ(list->size(), 0);
        EXPECT_TRUE(list->owning());
        EXPECT_EQ(list->parent(), nullptr);
        // A JavaScript engine may garbage-collect a parentless object handed to it unless
        // ownership is set explicitly, and these lists have no parent.
        EXPECT_EQ(QJSEngine::objectOwnership(list), QJSEngine::CppOwnership);
    }
    EXPECT_EQ(registry->activeDocument(), nullptr);
    ASSERT_NE(registry->palettes(), nullptr);
    EXPECT_EQ(registry->palettes()->parent(), registry.get());
    // The global palette list and the registry's are one object, so code using either sees the
    // same palettes.
    EXPECT_EQ(PaletteListModel::instance(), registry->palettes());
    EXPECT_GE(registry->palettes()->indexOf(QStringLiteral("Grayscale")), 0);
    EXPECT_EQ(registry->quickCollection()->parent(), registry.get());
    EXPECT_EQ(registry->recordMemoryLimit()->parent(), registry.get());
    EXPECT_EQ(registry->measurementFunctions()->parent(), registry.get());

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_EQ(registry->configDir(), QUrl::fromLocalFile(folder).toString());
    EXPECT_TRUE(registry->configDir().startsWith(QStringLiteral("file:///")));
    EXPECT_FALSE(registry->configDir().endsWith(QLatin1Char('/')));
}

}  // namespace
