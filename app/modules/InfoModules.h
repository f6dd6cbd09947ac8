#pragma once
/// \file
/// The table-based modules that show what documents carry: frame information (metadata),
/// source information, and the recording-information panel of one document.

#include "layout/Module.h"
#include "toolkit/ObjectListModel.h"

#include <QPointer>
#include <QString>

class AppSettingsModel;
class DocumentModel;

/// The shared part of the metadata and source modules: a list of tracked documents, newest
/// first, each followed until it closes. Documents are never deleted by the module.
class DocumentTrackerModule : public Module {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* documentTrackerListModel READ documentTrackerListModel CONSTANT)
public:
    ~DocumentTrackerModule() override;

    ObjectListModel* documentTrackerListModel() { return &m_documentTrackerListModel; }
    /// Puts the document first; a document tracked already only sets the display message.
    Q_INVOKABLE void attachDocument(DocumentModel* document);
    /// Forgets the document; one that is not tracked is ignored.
    Q_INVOKABLE void removeDocument(DocumentModel* document);

protected:
    DocumentTrackerModule(ModuleKind::ModuleKindEnum kind, const QString& name, DocumentModel* document);

private:
    ObjectListModel m_documentTrackerListModel;
};

/// Frame information of each tracked document, filtered by the document's metadata filter.
class MetadataModule : public DocumentTrackerModule {
    Q_OBJECT
public:
    MetadataModule(const QString& name, DocumentModel* document);
    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/MetadataModule.qml"); }

    /// The text translated in the context the metadata view uses for field names.
    static QString translateFromContext(const QString& text);
};

/// Source information of each tracked document.
class SourceInfoModule : public DocumentTrackerModule {
    Q_OBJECT
public:
    SourceInfoModule(const QString& name, DocumentModel* document);
    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/SourceInfoModule.qml"); }
};

/// The recording-information panel of one (live) document. The document is followed: the
/// module reads null once it is gone. Constructing it reads the stored show and hide
/// settings of the recording popup and never changes them.
class RecordInfoModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(bool useSmallTabButtons READ useSmallTabButtons WRITE setUseSmallTabButtons NOTIFY useSmallTabButtonsChanged)
    Q_PROPERTY(bool showWhenRecordingBegins READ showWhenRecordingBegins CONSTANT)
    Q_PROPERTY(bool hideWhenRecordingEnds READ hideWhenRecordingEnds CONSTANT)
public:
    RecordInfoModule(DocumentModel* document, const QString& identity, ModuleOptions* options);
    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/RecordInfoModule.qml"); }

    DocumentModel* documentModel() const;
    void setDocumentModel(DocumentModel* document);
    bool useSmallTabButtons() const { return m_useSmallTabButtons; }
    void setUseSmallTabButtons(bool small);
    AppSettingsModel* appSettings() const { return m_appSettings; }
    QString cameraIdentityToUseForReunitingDocModel() const { return m_cameraIdentity; }
    void setCameraIdentityToUseForReunitingDocModel(const QString& identity) { m_cameraIdentity = identity; }
    /// The stored settings as they were when the module was made.
    bool showWhenRecordingBegins() const { return m_showWhenRecordingBegins; }
    bool hideWhenRecordingEnds() const { return m_hideWhenRecordingEnds; }

public slots:
    void nullifyDocModel() { setDocumentModel(nullptr); }

signals:
    void documentModelChanged();
    void useSmallTabButtonsChanged();

private:
    void followDocument(DocumentModel* document);

    QPointer<DocumentModel> m_documentModel;
    bool m_useSmallTabButtons = true;
    AppSettingsModel* m_appSettings = nullptr;
    QString m_cameraIdentity;
    bool m_showWhenRecordingBegins = false;
    bool m_hideWhenRecordingEnds = true;
    QMetaObject::Connection m_closedConnection;
};
