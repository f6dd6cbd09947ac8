#pragma once
/// \file
/// Stand-in for the document registry and the "com.vyra.zvkir" initialiser. Documents
/// cannot be opened until the document engine exists: `createDocument` says so and makes
/// nothing. The lists, flags and folders the shell reads are real.

#include "FunctionServices.h"
#include "ImageViewServices.h"
#include "WorkspaceServices.h"
#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QString>

class DocumentModel;
class QQmlEngine;

/// The record memory limit; setting it has no effect in this system.
class RecordMemoryLimitModel : public QObject {
    Q_OBJECT
public:
    explicit RecordMemoryLimitModel(QObject* parent) : QObject(parent) {}
    void setLimitGiB(double) {}
};

/// The document registry: the QObject parent of every document it creates.
class OstrixModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("services/DocumentServices.h")
    Q_PROPERTY(ObjectListModel* documents READ documents CONSTANT)
    Q_PROPERTY(QString configDir READ configDir CONSTANT)
    Q_PROPERTY(bool showAllRois READ showAllRois WRITE setShowAllRois NOTIFY showAllRoisChanged)
    Q_PROPERTY(QuickCollectionModel* quickCollection READ quickCollection CONSTANT)

public:
    explicit OstrixModel(QObject* parent = nullptr);
    ~OstrixModel() override;

    /// The open documents (owning); a new document is appended at the end.
    ObjectListModel* documents() { return &m_documents; }
    /// Opening recordings needs the document engine: logs, tells the user through
    /// `openFailed` and returns null.
    Q_INVOKABLE DocumentModel* createDocument(const QString& url);
    /// Takes a listed document out of the list, picks another active document, emits the
    /// document's `closed` and deletes it later; a document not listed is ignored.
    Q_INVOKABLE void deleteDocument(DocumentModel* document);
    DocumentModel* activeDocument() const { return m_activeDocument; }
    PaletteListModel* palettes() { return &m_palettes; }
    QuickCollectionModel* quickCollection() { return &m_quickCollection; }
    MeasurementFunctionsModel* measurementFunctions() { return &m_measurementFunctions; }
    RecordMemoryLimitModel* recordMemoryLimit() { return &m_recordMemoryLimit; }
    /// Local-file URL text of the writable application local data folder, no trailing "/".
    QString configDir() const;
    void setDrawRoiNames(bool draw) { m_drawRoiNames = draw; }
    void setDrawMinMaxMarkers(bool draw) { m_drawMinMaxMarkers = draw; }
    void setDrawRoiOnImageStat(bool draw) { m_drawRoiOnImageStat = draw; }
    bool drawRoiNames() const { return m_drawRoiNames; }
    bool drawMinMaxMarkers() const { return m_drawMinMaxMarkers; }
    bool drawRoiOnImageStat() const { return m_drawRoiOnImageStat; }
    bool showAllRois() const { return m_showAllRois; }
    void setShowAllRois(bool show);
    /// An empty entry point: there are no function conditions of live sources here.
    void updateFuncConditionsForAllCameras() {}
    /// Removes every function view model; they are deleted later.
    void removeAllFunctionViewModels() { m_functionViews.removeAll(); }

signals:
    void showAllRoisChanged();
    void activeDocumentChanged();
    /// A document could not be opened; `message` says why.
    void openFailed(const QString& url, const QString& message);

private:
    ObjectListModel m_documents;
    ObjectListModel m_functionViews;
    PaletteListModel m_palettes;
    QuickCollectionModel m_quickCollection;
    RecordMemoryLimitModel m_recordMemoryLimit;
    MeasurementFunctionsModel m_measurementFunctions;
    DocumentModel* m_activeDocument = nullptr;
    bool m_drawRoiNames = true;
    bool m_drawMinMaxMarkers = false;
    bool m_drawRoiOnImageStat = true;
    bool m_showAllRois = false;
};

/// Registers "com.vyra.zvkir" 1.0 with the types that exist so far and then
/// "com.vyra.zvkui" 1.0. The "palettes" and "preview" image providers come with palettes
/// and previews; none is added yet.
void zvkirInitPlugin(QQmlEngine* engine);
/// Registers "com.vyra.zvkui" 1.0.
void zvkuiInitPlugin();
