#pragma once
/// \file
/// The question asked before tabs or the workspace close while recordings have unsaved
/// view settings: which recordings to save, and whether to save the workspace file too.

#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

class DocumentModel;
class WorkspaceHost;
class Tab;

/// One recording of the question with the user's choice for it. The document is not
/// owned and is followed: it reads null once the document is gone.
class DocumentSaveModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(bool saveWhenClosed READ saveWhenClosed WRITE setSaveWhenClosed NOTIFY saveWhenClosedChanged)
public:
    DocumentSaveModel(DocumentModel* document, bool saveWhenClosed, QObject* parent);

    DocumentModel* documentModel() const;
    void setDocumentModel(DocumentModel* document);
    bool saveWhenClosed() const { return m_saveWhenClosed; }
    void setSaveWhenClosed(bool save);

signals:
    void documentModelChanged();
    void saveWhenClosedChanged();

private:
    QPointer<DocumentModel> m_documentModel;
    bool m_saveWhenClosed = false;
};

/// Lists the open, dirty recordings shown by the imagery views of one tab or of all tabs,
/// sorted by name (case-insensitive), and commits the choices. A single-tab question
/// never saves the workspace file. GUI thread only.
class ComplexSettingsSaveModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool singleTabCoverageOnly READ singleTabCoverageOnly WRITE setSingleTabCoverageOnly NOTIFY singleTabCoverageOnlyChanged)
    Q_PROPERTY(bool saveWorkspace READ saveWorkspace WRITE setSaveWorkspace NOTIFY saveWorkspaceChanged)
    Q_PROPERTY(ObjectListModel* cameraListModel READ cameraListModel CONSTANT)
    Q_PROPERTY(ObjectListModel* fileListModel READ fileListModel CONSTANT)
public:
    ComplexSettingsSaveModel(WorkspaceHost* backend, QObject* parent);

    bool singleTabCoverageOnly() const { return m_singleTabCoverageOnly; }
    void setSingleTabCoverageOnly(bool singleTab);
    bool saveWorkspace() const { return m_saveWorkspace; }
    void setSaveWorkspace(bool save);
    ObjectListModel* cameraListModel() { return &m_cameraListModel; }
    ObjectListModel* fileListModel() { return &m_fileListModel; }

    /// Empties both lists; both flags read true again.
    Q_INVOKABLE void clean();
    /// The recordings of one tab; the workspace switch is off.
    Q_INVOKABLE void populateListsWithSingleTab(Tab* tab);
    /// The recordings of every tab; the workspace switch follows the closing setting.
    Q_INVOKABLE void populateListsWithAllTabs(ObjectListModel* tabs);
    /// The given recordings (document models; anything else is skipped), as they close
    /// apart from any tab; the workspace switch is off. How many are listed.
    Q_INVOKABLE int populateListsWithDocuments(const QVariantList& documents);
    /// Every listed choice, and the workspace switch of an all-tabs question, to `value`.
    Q_INVOKABLE void setAllSaveWhenClosedTo(bool value);
    /// Saves the workspace when asked and hands each choice to its open document. False
    /// (logged) when the workspace was to be saved and could not be; the choices are
    /// committed either way.
    Q_INVOKABLE bool commitSaveSettings();

    void addTabImageryViewModulesToLists(Tab* tab);
    /// Inserts in ascending case-insensitive name order; the list owns the entry.
    static void insertSortedIntoListModel(ObjectListModel* list, DocumentSaveModel* entry);

signals:
    void singleTabCoverageOnlyChanged();
    void saveWorkspaceChanged();

private:
    /// The listed document for a module's document: the last open file document with the
    /// same file name.
    DocumentModel* matchingDocument(DocumentModel* shown) const;
    /// Lists the recording a view shows when it has settings to save.
    void addToFileList(DocumentModel* shown, bool initialChoice);
    bool initialChoice() const;

    WorkspaceHost* m_backend = nullptr;
    bool m_singleTabCoverageOnly = true;
    bool m_saveWorkspace = true;
    ObjectListModel m_cameraListModel;
    ObjectListModel m_fileListModel;
};
