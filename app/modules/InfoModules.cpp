/*
 * Backs the modules that list tracked documents and the panel that follows one recording document.
 * Tracked documents sit in a list model with the newest at row 0, and signal connections take each
 * one out when it closes or is destroyed. The recording panel holds a guarded pointer and one
 * stored connection instead, which must be swapped together whenever its document changes. No
 * module here deletes a document.
 */
#include "modules/InfoModules.h"

#include "document/DocumentModel.h"
#include "settings/AppSettingsModel.h"

#include <QCoreApplication>
#include <QJSEngine>

DocumentTrackerModule::DocumentTrackerModule(ModuleKind::ModuleKindEnum kind, const QString& name,
    DocumentModel* document)
    : Module(kind, name), m_documentTrackerListModel(false, nullptr)
{
    // The list is a member of the module, so the QML engine's garbage collector must never claim
    // and delete it.
    QJSEngine::setObjectOwnership(&m_documentTrackerListModel, QJSEngine::CppOwnership);
    setDocumentModelToBeAdded(document);
    if (document)
        attachDocument(document);
    setRoiAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(true);
}

DocumentTrackerModule::~DocumentTrackerModule()
{
    // Walks a copy because removeDocument shrinks the model during the loop. Going backwards takes
    // rows from the end, so the newest document leaves last.
    const QList<DocumentModel*> documents = m_documentTrackerListModel.toList<DocumentModel>();
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        removeDocument(*it);
}

void DocumentTrackerModule::attachDocument(DocumentModel* document)
{
    if (!document)
        return;
    if (m_documentTrackerListModel.contains(document)) {
        setDisplayMessage(QObject::tr("This source is already being tracked"));
        return;
    }
    m_documentTrackerListModel.insertAt(0, document);
    connect(document, &DocumentModel::closed, this, &DocumentTrackerModule::removeDocument);
    // A document deleted without closing (its registry going first at exit) must not stay
    // listed either.
    connect(document, &QObject::destroyed, this, [this](QObject* gone) { m_documentTrackerListModel.detach(gone); });
}

void DocumentTrackerModule::removeDocument(DocumentModel* document)
{
    // A false result means the document was not listed, so there are no connections to undo.
    if (!m_documentTrackerListModel.detach(document))
        return;
    disconnect(document, &DocumentModel::closed, this, &DocumentTrackerModule::removeDocument);
    // The lambda has no member pointer to name, so the null slot drops every connection from this
    // document's destroyed signal to this module.
    disconnect(document, &QObject::destroyed, this, nullptr);
}

MetadataModule::MetadataModule(const QString& name, DocumentModel* document)
    : DocumentTrackerModule(ModuleKind::METADATA, name, document)
{
}

QString MetadataModule::translateFromContext(const QString& text)
{
    return QCoreApplication::translate("MetadataModule", text.toUtf8().constData());
}

SourceInfoModule::SourceInfoModule(const QString& name, DocumentModel* document)
    : DocumentTrackerModule(ModuleKind::SOURCE_INFO, name, document)
{
}

RecordInfoModule::RecordInfoModule(DocumentModel* document, const QString& identity, ModuleOptions* options)
    : Module(ModuleKind::RECORD_INFO, identity)
{
    // Called directly rather than through setDocumentModel, so construction emits no change
    // signal.
    followDocument(document);
    setSourceCameraIdentity(identity);
    setRoiAnalysisCanBeAdded(false);
    setAnalysisOnlyAcceptsDocsAndNoRois(true);
    setCanRespondToHotkeys(false);
    // The user's choices for the recording popup are read here and left as stored; a
    // module read back from a workspace must not change them either.
    if (options && options->hasAppSettingsModel() && options->appSettingsModel()) {
        m_appSettings = options->appSettingsModel();
        m_showWhenRecordingBegins = m_appSettings->recInfoShowWhenRecBegins();
        m_hideWhenRecordingEnds = m_appSettings->recInfoHideWhenRecEnds();
    }
}

DocumentModel* RecordInfoModule::documentModel() const
{
    return m_documentModel.data();
}

void RecordInfoModule::followDocument(DocumentModel* document)
{
    // Without this, the previous document's closing would clear the new one. On the first call the
    // connection is still empty and disconnecting it does nothing.
    disconnect(m_closedConnection);
    m_documentModel = document;
    if (document)
        m_closedConnection = connect(document, &DocumentModel::closed, this, &RecordInfoModule::nullifyDocModel);
}

void RecordInfoModule::setDocumentModel(DocumentModel* document)
{
    // After the document is deleted the guarded pointer already reads null, so passing null then
    // returns here without a signal.
    if (document == m_documentModel)
        return;
    followDocument(document);
    emit documentModelChanged();
}

void RecordInfoModule::setUseSmallTabButtons(bool small)
{
    if (small == m_useSmallTabButtons)
        return;
    m_useSmallTabButtons = small;
    emit useSmallTabButtonsChanged();
}

#include "moc_InfoModules.cpp"
