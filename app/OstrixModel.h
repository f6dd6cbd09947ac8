#pragma once
/// \file
/// `OstrixModel`: the application's registry of open documents, where opening a file
/// enters the document engine, with the application-wide lists the interface binds to.

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QString>
#include <QUuid>

#include <cstdint>

#include "document/DocumentHost.h"
#include "cameralayer/RemoteStartModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "imageview/RecordMemoryLimitModel.h"
#include "layout/DocumentRegistry.h"
#include "plots/TemporalPlotItemModel.h"
#include "toolkit/ObjectListModel.h"
#include "workspace/QuickCollectionModel.h"

class DocumentModel;
class FunctionViewModel;
class HistogramModel;
class LineProfileModel;
class PaletteListModel;
class RoiModel;
class TemporalPlotModel;
class QQmlEngine;

class OstrixModel : public QObject, public DocumentHost, public DocumentRegistry {
    Q_OBJECT
    Q_INTERFACES(DocumentRegistry)
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("document/models/PaletteListModel.h")
    Q_MOC_INCLUDE("functions/FunctionViewModel.h")
    Q_PROPERTY(ObjectListModel* documents READ documents CONSTANT)
    Q_PROPERTY(ObjectListModel* lineProfiles READ lineProfiles CONSTANT)
    Q_PROPERTY(ObjectListModel* histograms READ histograms CONSTANT)
    Q_PROPERTY(ObjectListModel* temporalPlots READ temporalPlots CONSTANT)
    Q_PROPERTY(DocumentModel* activeDocument READ activeDocument WRITE setActiveDocument NOTIFY activeDocumentChanged)
    Q_PROPERTY(PaletteListModel* palettes READ palettes CONSTANT)
    Q_PROPERTY(QString configDir READ configDir CONSTANT)
    Q_PROPERTY(QuickCollectionModel* quickCollection READ quickCollection CONSTANT)
    Q_PROPERTY(bool showAllRois READ showAllRois WRITE setShowAllRois NOTIFY showAllRoisChanged)
    Q_PROPERTY(bool drawRoiNames READ drawRoiNames WRITE setDrawRoiNames NOTIFY drawRoiNamesChanged)
    Q_PROPERTY(bool drawMinMaxMarkers READ drawMinMaxMarkers WRITE setDrawMinMaxMarkers NOTIFY
            drawMinMaxMarkersChanged)
    Q_PROPERTY(bool drawRoiOnImageStat READ drawRoiOnImageStat WRITE setDrawRoiOnImageStat NOTIFY
            drawRoiOnImageStatChanged)
    Q_PROPERTY(uint globalRecordCount READ globalRecordCount NOTIFY globalRecordCountChanged)
    Q_PROPERTY(RecordMemoryLimitModel* recordMemoryLimit READ recordMemoryLimit CONSTANT)
    Q_PROPERTY(RemoteStartModel* remoteStart READ remoteStart CONSTANT)
    Q_PROPERTY(MeasurementFunctionsModel* measurementFunctions READ measurementFunctions CONSTANT)
    Q_PROPERTY(ObjectListModel* functionViewListModel READ functionViewListModel CONSTANT)

public:
    explicit OstrixModel(QObject* parent = nullptr);
    ~OstrixModel() override;

    ObjectListModel* documents() override { return &m_documents; }
    ObjectListModel* lineProfiles() { return &m_lineProfiles; }
    ObjectListModel* histograms() { return &m_histograms; }
    ObjectListModel* temporalPlots() { return &m_temporalPlots; }
    DocumentModel* activeDocument() const override { return m_activeDocument; }
    QList<DocumentModel*> openDocuments() const override;
    void setActiveDocument(DocumentModel* document);
    PaletteListModel* palettes() const override { return m_palettes; }
    QuickCollectionModel* quickCollection() const { return m_quickCollection; }
    RecordMemoryLimitModel* recordMemoryLimit() const { return m_recordMemoryLimit; }
    /// The camera layer's serial remote trigger.
    RemoteStartModel* remoteStart() { return &m_remoteStart; }
    MeasurementFunctionsModel* measurementFunctions() const override { return m_measurementFunctions; }
    ObjectListModel* functionViewListModel() override { return &m_functionViews; }
    /// Local-file URL text of the writable application local data folder, no trailing "/".
    QString configDir() const;
    bool showAllRois() const { return m_showAllRois; }
    void setShowAllRois(bool show);
    bool drawRoiNames() const { return m_drawRoiNames; }
    void setDrawRoiNames(bool draw);
    bool drawMinMaxMarkers() const { return m_drawMinMaxMarkers; }
    void setDrawMinMaxMarkers(bool draw);
    bool drawRoiOnImageStat() const { return m_drawRoiOnImageStat; }
    void setDrawRoiOnImageStat(bool draw);
    uint globalRecordCount() const { return m_globalRecordCount; }

    /// A new empty document, listed and active.
    Q_INVOKABLE DocumentModel* createDocument();
    /// A new document whose playback controller opens `fname` (URL or path); returned at
    /// once, before the file is open.
    Q_INVOKABLE DocumentModel* createDocument(const QString& fname) override;
    Q_INVOKABLE DocumentModel* createDualDocument(const QString& irFname, const QString& visibleFname);
    /// Takes a listed document out, picks the next active one, emits its `closed` and
    /// deletes it later; a document not listed is ignored.
    Q_INVOKABLE void deleteDocument(DocumentModel* document);
    Q_INVOKABLE DocumentModel* documentFromUuid(const QUuid& uuid) const;
    Q_INVOKABLE DocumentModel* documentFromModuleName(const QString& name) const override;
    /// One frame of the recording at `url` (a "file:" URL or a local path) rendered as a
    /// document would show it; a null image when no preview can be made. Any thread.
    Q_INVOKABLE static QImage generateFilePreview(const QString& url);
    /// Whether the recording at `url` opens as far as a preview needs before it reads a frame
    /// (recognised, with frames and source information); the open alone, for a caller that
    /// wants to ask for no preview that cannot be made. Any thread.
    static bool filePreviewOpens(const QString& url);
    /// A line-profile model listed in the registry; with a document and a ROI it holds
    /// their plot (see `LineProfileModel::addPlot`).
    LineProfileModel* createLineProfile(DocumentModel* document, RoiModel* roi, int thickProfileType,
        int thickProfileStat) override;
    /// Removes the model's plots and deletes it later; false when it is not listed.
    bool deleteLineProfile(LineProfileModel* model) override;
    /// A histogram model listed in `histograms`; with a document and a ROI it holds their
    /// histogram.
    Q_INVOKABLE HistogramModel* createHistogram(DocumentModel* document, RoiModel* roi);
    /// Removes the model's histograms and deletes it later; false when it is not listed.
    Q_INVOKABLE bool deleteHistogram(HistogramModel* model);
    /// A temporal plot model listed in the registry, with the axis unit when it is 0..2,
    /// and with a document and a ROI their plot (the statistic when below 4, else the mean).
    TemporalPlotModel* createTemporalPlot(DocumentModel* document, RoiModel* roi, int statistic, int axisUnit) override;
    /// The same with one plot per ROI of the document, the whole-image ROI only on request.
    TemporalPlotModel* createTemporalPlotsForAllRois(DocumentModel* document, bool includeImageRoi, int statistic,
        int axisUnit) override;
    TemporalPlotModel* createTemporalPlotForFunction(MeasurementFunctionModel* function,
        TemporalPlotItemModel::EALIGN alignment) override;
    bool deleteTemporalPlot(TemporalPlotModel* model) override;

    /// Has no effect: there are no function conditions of live sources here.
    Q_INVOKABLE void updateFuncConditionsForAllCameras() {}
    /// A new row of the functions module over `function`, appended to
    /// `functionViewListModel`; null for a null function.
    Q_INVOKABLE FunctionViewModel* createFunctionViewModelFromFunc(MeasurementFunctionModel* function) override;
    /// Creates the function, then its row; null (and no function) when the name is taken.
    Q_INVOKABLE FunctionViewModel* createFunctionViewModel(const QString& name, const QColor& colour,
        const QString& expression, zvk::StandardUnit unit);
    /// Takes the row out (deleted later) and removes its function from the registry.
    Q_INVOKABLE void removeFunctionViewModel(FunctionViewModel* row);
    /// Removes every row (deleted later), then every function.
    Q_INVOKABLE void removeAllFunctionViewModels() override;

    // What the modules and the workspace ask of it.
    QObject* registryObject() override { return this; }

    // What the documents it creates ask of it.
    void documentRecordedFile(const QString& url) override;
    void functionTemporalPlotUpdated(TemporalPlotDataPtr data) override;
    void functionTemporalPlotDirty(TemporalPlotDataPtr data) override;
    void functionTemporalPlotBuilt(TemporalPlotDataPtr data, bool success) override;

public slots:
    void someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint value) override;

signals:
    void activeDocumentChanged(DocumentModel* value);
    void showAllRoisChanged();
    void drawRoiNamesChanged();
    void drawMinMaxMarkersChanged();
    void drawRoiOnImageStatChanged();
    void globalRecordCountChanged();

private:
    ObjectListModel m_documents;
    ObjectListModel m_lineProfiles;
    ObjectListModel m_histograms;
    ObjectListModel m_temporalPlots;
    DocumentModel* m_activeDocument = nullptr;
    PaletteListModel* m_palettes = nullptr;
    QuickCollectionModel* m_quickCollection = nullptr;
    uint32_t m_globalRecordCount = 1;
    RecordMemoryLimitModel* m_recordMemoryLimit = nullptr;
    RemoteStartModel m_remoteStart;
    MeasurementFunctionsModel* m_measurementFunctions = nullptr;
    ObjectListModel m_functionViews;
    bool m_showAllRois = true;
    bool m_drawRoiNames = true;
    bool m_drawMinMaxMarkers = true;
    bool m_drawRoiOnImageStat = true;
};

/// "image://preview/<file URL or path>": the file preview of `OstrixModel`, scaled to the
/// requested size when one is given.
class PreviewImageProvider : public QQuickImageProvider {
public:
    PreviewImageProvider() : QQuickImageProvider(QQmlImageProviderBase::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

