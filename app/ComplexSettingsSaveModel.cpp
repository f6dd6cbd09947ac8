/*
 * Gathers the recordings whose settings may be stored on closing, keeps a choice for each, and
 * hands the choices over on commit. A populate call comes first: it empties the lists, sets the
 * two flags, and passes each shown document through addToFileList(), which looks up its
 * counterpart in the registry and inserts that by name. The choices can then be changed singly or
 * together. commitSaveSettings() comes last, saving the workspace if asked and then writing each
 * choice to its document.
 */
#include "ComplexSettingsSaveModel.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "layout/DocumentRegistry.h"
#include "layout/Frame.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceHost.h"

#include "zvk/Log.h"

#include <QJSEngine>

namespace {

// The tests run from left to right, so a null document or one without a file player yields false
// before anything is called on it.
bool isOpenFile(const DocumentModel* document)
{
    return document && document->isFile() && document->filePlayer() && document->filePlayer()->opened();
}

}  // namespace

DocumentSaveModel::DocumentSaveModel(DocumentModel* document, bool saveWhenClosed, QObject* parent)
    : QObject(parent), m_documentModel(document), m_saveWhenClosed(saveWhenClosed)
{
}

DocumentModel* DocumentSaveModel::documentModel() const
{
    return m_documentModel.data();
}

void DocumentSaveModel::setDocumentModel(DocumentModel* document)
{
    // Once the document is destroyed the guarded pointer already equals null, so setting null then
    // emits nothing.
    if (document == m_documentModel)
        return;
    m_documentModel = document;
    emit documentModelChanged();
}

void DocumentSaveModel::setSaveWhenClosed(bool save)
{
    if (save == m_saveWhenClosed)
        return;
    m_saveWhenClosed = save;
    emit saveWhenClosedChanged();
}

ComplexSettingsSaveModel::ComplexSettingsSaveModel(WorkspaceHost* backend, QObject* parent)
    : QObject(parent), m_backend(backend), m_cameraListModel(true, nullptr), m_fileListModel(true, nullptr)
{
    // Both lists are members of this object, so a script engine must not delete them; the mark
    // keeps them out of its garbage collection.
    QJSEngine::setObjectOwnership(&m_cameraListModel, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_fileListModel, QJSEngine::CppOwnership);
    clean();
}

void ComplexSettingsSaveModel::setSingleTabCoverageOnly(bool singleTab)
{
    if (singleTab == m_singleTabCoverageOnly)
        return;
    m_singleTabCoverageOnly = singleTab;
    emit singleTabCoverageOnlyChanged();
}

void ComplexSettingsSaveModel::setSaveWorkspace(bool save)
{
    if (save == m_saveWorkspace)
        return;
    m_saveWorkspace = save;
    emit saveWorkspaceChanged();
}

void ComplexSettingsSaveModel::clean()
{
    m_singleTabCoverageOnly = true;
    m_saveWorkspace = true;
    for (ObjectListModel* list : {&m_cameraListModel, &m_fileListModel}) {
        // Entries let go of their documents before they leave the list, so a view still bound to
        // one reads null rather than a document that may be closing.
        for (DocumentSaveModel* entry : list->toList<DocumentSaveModel>())
            entry->setDocumentModel(nullptr);
        list->removeAll();
    }
}

void ComplexSettingsSaveModel::populateListsWithSingleTab(Tab* tab)
{
    // Has to come first: clean() puts both flags back to true and would undo the values set below.
    clean();
    setSingleTabCoverageOnly(true);
    // Closing one tab saves its recordings only: the workspace is not part of the question.
    setSaveWorkspace(false);
    addTabImageryViewModulesToLists(tab);
}

void ComplexSettingsSaveModel::populateListsWithAllTabs(ObjectListModel* tabs)
{
    clean();
    setSingleTabCoverageOnly(false);
    // The switch starts on for every setting except NEVER_SAVE_WORKSPACE; it can still be changed
    // before the commit.
    setSaveWorkspace(m_backend->appSettingsModel()->saveWorkspaceWhenClosing()
        != AppSettingsModel::NEVER_SAVE_WORKSPACE);
    if (!tabs)
        return;
    for (Tab* tab : tabs->toList<Tab>())
        addTabImageryViewModulesToLists(tab);
}

int ComplexSettingsSaveModel::populateListsWithDocuments(const QVariantList& documents)
{
    clean();
    setSingleTabCoverageOnly(true);
    // The files close, the workspace stays: it is not part of the question.
    setSaveWorkspace(false);
    const bool choice = initialChoice();
    // A value that is no document casts to null, which matchingDocument() turns away, so the count
    // returned can be lower than the number of values given.
    for (const QVariant& value : documents)
        addToFileList(qobject_cast<DocumentModel*>(value.value<QObject*>()), choice);
    return m_fileListModel.size();
}

void ComplexSettingsSaveModel::setAllSaveWhenClosedTo(bool value)
{
    // "Save All" on closing one tab keeps the workspace out too: the tab is still in it.
    if (!m_singleTabCoverageOnly)
        m_saveWorkspace = value;
    for (DocumentSaveModel* entry : m_fileListModel.toList<DocumentSaveModel>())
        entry->setSaveWhenClosed(value);
}

DocumentModel* ComplexSettingsSaveModel::matchingDocument(DocumentModel* shown) const
{
    if (!shown || !shown->isFile() || !shown->filePlayer())
        return nullptr;
    DocumentModel* match = nullptr;
    for (DocumentModel* document : m_backend->documentRegistry()->documents()->toList<DocumentModel>()) {
        if (document->isFile() && document->filePlayer()
            && document->filePlayer()->filename() == shown->filePlayer()->filename())
            match = document;
    }
    return match;
}

// This is only the starting value of each entry: with NEVER_SAVE_SETTINGS_TO_FILES the recordings
// are still listed, but with saving turned off.
bool ComplexSettingsSaveModel::initialChoice() const
{
    return m_backend->appSettingsModel()->saveSettingsToFiles() != AppSettingsModel::NEVER_SAVE_SETTINGS_TO_FILES;
}

void ComplexSettingsSaveModel::addToFileList(DocumentModel* shown, bool initialChoice)
{
    // The entry refers to the registry's document, not the one passed in. A null match is stopped
    // by isOpenFile() before hasSettingsToSave() is called on it.
    DocumentModel* match = matchingDocument(shown);
    // A recording whose format keeps no settings is not offered: a save would store nothing.
    if (!isOpenFile(match) || !match->hasSettingsToSave())
        return;
    insertSortedIntoListModel(&m_fileListModel, new DocumentSaveModel(match, initialChoice, nullptr));
}

void ComplexSettingsSaveModel::addTabImageryViewModulesToLists(Tab* tab)
{
    if (!tab)
        return;
    const bool choice = initialChoice();
    // Goes through all modules of a frame, not just the selected one, so a recording behind
    // another view is offered too.
    for (Frame* frame : tab->frames()->toList<Frame>()) {
        for (Module* module : frame->modules()->toList<Module>()) {
            if (module->kind() == ModuleKind::IMAGERY_VIEW)
                addToFileList(static_cast<ImageryViewModule*>(module)->documentModel(), choice);
        }
    }
}

// Relies on the list being sorted already. With "a" and "c" listed, a new "B" stops at "c" and
// gets index 1; an empty list gives 0. An entry whose document is gone sorts as an empty name.
void ComplexSettingsSaveModel::insertSortedIntoListModel(ObjectListModel* list, DocumentSaveModel* entry)
{
    const QString name = entry->documentModel() ? entry->documentModel()->name() : QString();
    const auto nameAt = [list](int index) {
        const DocumentModel* document = static_cast<DocumentSaveModel*>(list->at(index))->documentModel();
        return document ? document->name() : QString();
    };
    const int size = list->size();
    int index = size;
    // Equal names differ here: with one entry the new one goes after its equal, while the loop for
    // longer lists puts it before the first equal.
    if (size == 1) {
        index = QString::compare(nameAt(0), name, Qt::CaseInsensitive) > 0 ? 0 : 1;
    } else {
        for (int i = 0; i < size; ++i) {
            if (QString::compare(nameAt(i), name, Qt::CaseInsensitive) >= 0) {
                index = i;
                break;
            }
        }
    }
    list->insertAt(index, entry);
}

bool ComplexSettingsSaveModel::commitSaveSettings()
{
    bool saved = true;
    // A failed workspace save is remembered but does not stop the loop below, and the result
    // reports on the workspace alone.
    if (m_saveWorkspace) {
        Workspace* workspace = m_backend->workspace();
        saved = workspace->save(workspace->url(), false);
        if (!saved)
            zvk::logger().WriteLine("The workspace could not be saved before closing.");
    }
    for (DocumentSaveModel* entry : m_fileListModel.toList<DocumentSaveModel>()) {
        DocumentModel* document = entry->documentModel();
        // The document may have closed since the question was asked, so its pointer, worker and
        // open state are tested again before it takes the choice.
        if (document && document->worker() && isOpenFile(document))
            document->setAutoSaveWorkspace(entry->saveWhenClosed());
    }
    return saved;
}

#include "moc_ComplexSettingsSaveModel.cpp"
