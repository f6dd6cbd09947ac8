#pragma once
/// \file
/// `StatsModule`: the table of ROI statistics, with one group per tracked document and a
/// group of differences between pairs of ROIs.

#include "layout/DocumentRegistry.h"
#include "layout/Module.h"
#include "toolkit/ObjectListModel.h"

#include <QMetaObject>
#include <QObject>

#include <vector>

class DocumentModel;
class RoiModel;

/// The entries of the document's ROI list; null without a document or ROI list.
ObjectListModel* documentRoiList(const DocumentModel* document);
/// The ROI is in the document's ROI list.
bool documentHasRoi(const DocumentModel* document, RoiModel* roi);

/// The ROIs of one document that a statistics table shows: chosen ones, or with
/// `useAllRoisInDocument` every ROI of the document's list at any moment. Never deletes a
/// ROI or the document.
class StatsRoiTrackerModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(DocumentModel* documentModel READ documentModel NOTIFY documentModelChanged)
    Q_PROPERTY(bool useAllRoisInDocument READ useAllRoisInDocument WRITE setUseAllRoisInDocument NOTIFY useAllRoisInDocumentChanged)
    Q_PROPERTY(ObjectListModel* roisTracked READ roisTracked CONSTANT)
public:
    StatsRoiTrackerModel(DocumentModel* document, bool useAllRois, RoiModel* roi, QObject* parent);

    DocumentModel* documentModel() const { return m_documentModel; }
    void setDocumentModel(DocumentModel* document);
    bool useAllRoisInDocument() const { return m_useAllRoisInDocument; }
    void setUseAllRoisInDocument(bool useAll);
    ObjectListModel* roisTracked() { return &m_roisTracked; }

    /// Appends a ROI of the document that is not tracked yet; anything else is ignored.
    Q_INVOKABLE void attachRoiModel(RoiModel* roi);
    Q_INVOKABLE void detachRoiModel(RoiModel* roi);
    /// Forgets the document and every ROI (deleting nothing).
    void cleanUp();

signals:
    void documentModelChanged();
    void useAllRoisInDocumentChanged();

private:
    DocumentModel* m_documentModel = nullptr;
    bool m_useAllRoisInDocument = false;
    ObjectListModel m_roisTracked;
};

/// The difference first minus second between two ROIs, each of any open document.
/// Every value is 0 (false, empty) once the sources are cleaned up.
class StatsDeltaModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(DocumentModel* firstDoc READ firstDoc NOTIFY documentsChanged)
    Q_PROPERTY(DocumentModel* secondDoc READ secondDoc NOTIFY documentsChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    /// Both ROIs hold the statistics of a frame.
    Q_PROPERTY(bool hasValues READ hasValues NOTIFY deltasChanged)
    /// Both ROIs found a valid pixel, so the differences of their means, deviations, sums and
    /// extremes are measurements.
    Q_PROPERTY(bool hasPixelValues READ hasPixelValues NOTIFY deltasChanged)
    Q_PROPERTY(double mean READ mean NOTIFY deltasChanged)
    Q_PROPERTY(double sum READ sum NOTIFY deltasChanged)
    Q_PROPERTY(double intensity READ intensity NOTIFY deltasChanged)
    Q_PROPERTY(double stdDev READ stdDev NOTIFY deltasChanged)
    Q_PROPERTY(double min READ min NOTIFY deltasChanged)
    Q_PROPERTY(double max READ max NOTIFY deltasChanged)
    Q_PROPERTY(double center READ center NOTIFY deltasChanged)
    Q_PROPERTY(double pixelArea READ pixelArea NOTIFY deltasChanged)
    Q_PROPERTY(double area READ area NOTIFY deltasChanged)
    Q_PROPERTY(double length READ length NOTIFY deltasChanged)
    Q_PROPERTY(qint64 numPixels READ numPixels NOTIFY deltasChanged)
    Q_PROPERTY(bool hasArea READ hasArea NOTIFY deltasChanged)
    Q_PROPERTY(bool hasLength READ hasLength NOTIFY deltasChanged)
    Q_PROPERTY(bool hasDocUnitsAgreement READ hasDocUnitsAgreement NOTIFY hasDocUnitsAgreementChanged)
    Q_PROPERTY(bool bothDocsHaveFovValid READ bothDocsHaveFovValid NOTIFY bothDocsHaveFovValidChanged)
public:
    StatsDeltaModel(DocumentModel* firstDoc, RoiModel* firstRoi, DocumentModel* secondDoc, RoiModel* secondRoi,
        bool prefixSourceName, QObject* parent);

    DocumentModel* firstDoc() const { return m_firstDoc; }
    DocumentModel* secondDoc() const { return m_secondDoc; }
    RoiModel* firstRoi() const { return m_firstRoi; }
    RoiModel* secondRoi() const { return m_secondRoi; }
    bool prefixSourceName() const { return m_prefixSourceName; }
    /// All four references are set.
    bool sourcesAreValid() const;

    /// "[first ROI] - [second ROI]", each prefixed by "[document]." with `prefixSourceName`.
    QString name() const;
    bool hasValues() const;
    bool hasPixelValues() const;
    double mean() const;
    double sum() const;
    double intensity() const;
    double stdDev() const;
    double min() const;
    double max() const;
    double center() const;
    double pixelArea() const;
    /// Counts subtracted as signed 64-bit numbers: negative when the second ROI is larger.
    qint64 numPixels() const;
    /// Both ROIs have a valid field of view.
    bool hasArea() const;
    double area() const;
    /// `hasArea`, and neither ROI is filled (line and multi-line ROIs).
    bool hasLength() const;
    double length() const;
    /// Temperatures agree in the same scale (user or factory alike), radiances agree with
    /// radiances, any other unit only with itself.
    bool hasDocUnitsAgreement() const;
    bool bothDocsHaveFovValid() const;

    /// Cuts the connections made at construction and forgets the four references.
    void cleanUp();

signals:
    void documentsChanged();
    void nameChanged();
    void deltasChanged();
    void hasDocUnitsAgreementChanged();
    void bothDocsHaveFovValidChanged();

private:
    double difference(double (RoiModel::*value)() const) const;

    QString m_text;
    DocumentModel* m_firstDoc = nullptr;
    DocumentModel* m_secondDoc = nullptr;
    RoiModel* m_firstRoi = nullptr;
    RoiModel* m_secondRoi = nullptr;
    bool m_prefixSourceName = false;
    std::vector<QMetaObject::Connection> m_connections;
};

/// One entry of the display list: a tracker group or the delta group, which it parents.
class StatsMixedDisplayModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool useRoiTrackerModel READ useRoiTrackerModel CONSTANT)
    Q_PROPERTY(bool useDeltaListModel READ useDeltaListModel CONSTANT)
    Q_PROPERTY(StatsRoiTrackerModel* roiTrackerModel READ roiTrackerModel CONSTANT)
    Q_PROPERTY(ObjectListModel* deltaListModel READ deltaListModel CONSTANT)
public:
    /// Wraps the tracker when one is given, else the delta list.
    StatsMixedDisplayModel(StatsRoiTrackerModel* tracker, ObjectListModel* deltaList, QObject* parent);

    bool useRoiTrackerModel() const { return m_useRoiTrackerModel; }
    bool useDeltaListModel() const { return m_useDeltaListModel; }
    StatsRoiTrackerModel* roiTrackerModel() const { return m_roiTrackerModel; }
    ObjectListModel* deltaListModel() const { return m_deltaListModel; }

    /// Clears both flags and cleans up the tracker or every delta, last first.
    Q_INVOKABLE void cleanUp();

private:
    bool m_useRoiTrackerModel = false;
    bool m_useDeltaListModel = false;
    StatsRoiTrackerModel* m_roiTrackerModel = nullptr;
    ObjectListModel* m_deltaListModel = nullptr;
};

/// The statistics module: tracker groups first, in the order they were added, at most one
/// per document; the delta group, when there is one, last. It follows its documents'
/// closing and ROI-list changes; it never deletes a ROI or a document. GUI thread only.
class StatsModule : public Module {
    Q_OBJECT
    Q_PROPERTY(bool showMean READ showMean WRITE setShowMean NOTIFY showMeanChanged)
    Q_PROPERTY(bool showSum READ showSum WRITE setShowSum NOTIFY showSumChanged)
    Q_PROPERTY(bool showIntensity READ showIntensity WRITE setShowIntensity NOTIFY showIntensityChanged)
    Q_PROPERTY(bool showStdDev READ showStdDev WRITE setShowStdDev NOTIFY showStdDevChanged)
    Q_PROPERTY(bool showCenterPosition READ showCenterPosition WRITE setShowCenterPosition NOTIFY showCenterPositionChanged)
    Q_PROPERTY(bool showMinimumPosition READ showMinimumPosition WRITE setShowMinimumPosition NOTIFY showMinimumPositionChanged)
    Q_PROPERTY(bool showMaximumPosition READ showMaximumPosition WRITE setShowMaximumPosition NOTIFY showMaximumPositionChanged)
    Q_PROPERTY(bool showNumPixels READ showNumPixels WRITE setShowNumPixels NOTIFY showNumPixelsChanged)
    Q_PROPERTY(bool showSinglePixelArea READ showSinglePixelArea WRITE setShowSinglePixelArea NOTIFY showSinglePixelAreaChanged)
    Q_PROPERTY(bool showArea READ showArea WRITE setShowArea NOTIFY showAreaChanged)
    Q_PROPERTY(bool showLength READ showLength WRITE setShowLength NOTIFY showLengthChanged)
    Q_PROPERTY(bool showEmissivity READ showEmissivity WRITE setShowEmissivity NOTIFY showEmissivityChanged)
    Q_PROPERTY(bool showDistance READ showDistance WRITE setShowDistance NOTIFY showDistanceChanged)
    Q_PROPERTY(int nameColumnWidth READ nameColumnWidth WRITE setNameColumnWidth NOTIFY nameColumnWidthChanged)
    Q_PROPERTY(ObjectListModel* statsMixedDisplayListModel READ statsMixedDisplayListModel CONSTANT)
public:
    /// With a document: one group for all its ROIs (`useAllRois`) or for `roi`; nothing
    /// when neither is given. The registry, which lists the documents the deltas name, comes
    /// from the module's creator.
    StatsModule(const QString& name, DocumentModel* document, RoiModel* roi, bool useAllRois,
        DocumentRegistry* registry = nullptr);
    ~StatsModule() override;

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/StatsModule.qml"); }

#define ZVK_STATS_FLAG(getter, setter)                                                                                \
    bool getter() const { return m_##getter; }                                                                       \
    void setter(bool value) { storeFlag(m_##getter, value, &StatsModule::getter##Changed); }
    ZVK_STATS_FLAG(showMean, setShowMean)
    ZVK_STATS_FLAG(showSum, setShowSum)
    ZVK_STATS_FLAG(showIntensity, setShowIntensity)
    ZVK_STATS_FLAG(showStdDev, setShowStdDev)
    ZVK_STATS_FLAG(showCenterPosition, setShowCenterPosition)
    ZVK_STATS_FLAG(showMinimumPosition, setShowMinimumPosition)
    ZVK_STATS_FLAG(showMaximumPosition, setShowMaximumPosition)
    ZVK_STATS_FLAG(showNumPixels, setShowNumPixels)
    ZVK_STATS_FLAG(showSinglePixelArea, setShowSinglePixelArea)
    ZVK_STATS_FLAG(showArea, setShowArea)
    ZVK_STATS_FLAG(showLength, setShowLength)
    ZVK_STATS_FLAG(showEmissivity, setShowEmissivity)
    ZVK_STATS_FLAG(showDistance, setShowDistance)
#undef ZVK_STATS_FLAG
    int nameColumnWidth() const { return m_nameColumnWidth; }
    void setNameColumnWidth(int width);
    ObjectListModel* statsMixedDisplayListModel() { return &m_statsMixedDisplayListModel; }
    DocumentRegistry* ostrixModel() const;
    /// The display-precision group of a document unit, for the view's numbers.
    Q_INVOKABLE static int precisionGroupForUnit(int unit);
    /// For a module made without a document; null changes nothing.
    void setOstrixModel(DocumentRegistry* registry);

    /// Adds `roi` (all ROIs when null) of the document to its group, or a new group
    /// placed before the delta group.
    Q_INVOKABLE void attachDocumentAndRoiModel(DocumentModel* document, RoiModel* roi);
    /// Removes one ROI row; a group tracking all ROIs turns into a list of the others; an
    /// emptied group goes.
    Q_INVOKABLE void removeRoiFromStats(StatsRoiTrackerModel* tracker, RoiModel* roi);
    /// Document indices count in the registry's list, ROI indices in each document's ROI
    /// list; an index outside its list adds nothing.
    Q_INVOKABLE void addDeltaMeasurement(int firstDocIndex, int firstRoiIndex, int secondDocIndex, int secondRoiIndex,
        bool prefixSourceName);
    Q_INVOKABLE void removeDeltaFromStats(StatsDeltaModel* delta);
    /// Drops rows whose ROI or document is gone.
    Q_INVOKABLE void removeTrackedRoisNoLongerInDocument();

public slots:
    void documentClosed(DocumentModel* document);

signals:
    void showMeanChanged();
    void showSumChanged();
    void showIntensityChanged();
    void showStdDevChanged();
    void showCenterPositionChanged();
    void showMinimumPositionChanged();
    void showMaximumPositionChanged();
    void showNumPixelsChanged();
    void showSinglePixelAreaChanged();
    void showAreaChanged();
    void showLengthChanged();
    void showEmissivityChanged();
    void showDistanceChanged();
    void nameColumnWidthChanged();

private:
    void storeFlag(bool& field, bool value, void (StatsModule::*signal)());
    /// The delta group when it is the last display entry, else null.
    StatsMixedDisplayModel* deltaGroup() const;
    void addTrackerGroup(DocumentModel* document, RoiModel* roi, bool useAllRois);
    void removeGroup(StatsMixedDisplayModel* group);
    bool documentIsOpen(DocumentModel* document) const;
    /// The delta's documents are open and its ROIs still in their lists.
    bool deltaSourcesExist(const StatsDeltaModel* delta) const;

private slots:
    void removeDocsTrackedNoLongerInDeltas();

private:

    RegistryPointer m_registry;
    bool m_showMean = true;
    bool m_showSum = true;
    bool m_showIntensity = true;
    bool m_showStdDev = true;
    bool m_showCenterPosition = true;
    bool m_showMinimumPosition = true;
    bool m_showMaximumPosition = true;
    bool m_showNumPixels = true;
    bool m_showSinglePixelArea = true;
    bool m_showArea = true;
    bool m_showLength = true;
    bool m_showEmissivity = true;
    bool m_showDistance = true;
    int m_nameColumnWidth = 120;
    ObjectListModel m_statsMixedDisplayListModel;
    ObjectListModel m_deltaDocuments;
};
