#pragma once
/// \file
/// One histogram plot: the histograms of ROIs of open documents, all with one class count.

#include "plots/HistogramItemModel.h"
#include "plots/PlotListModel.h"
#include "plots/engine/PlotData.h"

#include <cstdint>

class DocumentModel;
class RoiModel;

/// The list of `HistogramItemModel` histograms of one plot and the class count it gives
/// them. It listens once to each document it holds histograms of (results, closing) and to
/// each such ROI (removal). GUI thread only.
class HistogramModel : public PlotListModel {
    Q_OBJECT
    Q_PROPERTY(uint16_t numClasses READ numClasses WRITE setNumClasses NOTIFY numClassesChanged)

public:
    explicit HistogramModel(QObject* parent = nullptr);
    ~HistogramModel() override;

    uint16_t numClasses() const { return m_numClasses; }
    /// A different count goes to every histogram, and to those added later; 0 is refused
    /// (logged), since a histogram needs a class.
    void setNumClasses(uint16_t numClasses);

    /// A histogram of the ROI of the document with the model's class count, which the
    /// document's worker computes at once. Null without both.
    Q_INVOKABLE HistogramItemModel* addPlot(DocumentModel* doc, RoiModel* roi);
    /// Takes the histogram out and tells its worker to stop computing it; nothing for one
    /// that is not in the list.
    Q_INVOKABLE void removePlot(HistogramItemModel* plot);
    Q_INVOKABLE void removeAllPlots();

public slots:
    void histogramUpdated(DocumentModel* doc, HistogramDataPtr data);
    void documentClosed(DocumentModel* doc);
    void roiRemoved(RoiModel* roi);

signals:
    void numClassesChanged();

private:
    QList<HistogramItemModel*> plots() const { return m_items.toList<HistogramItemModel>(); }
    /// Takes the item out of the list (deleted later) and its record off the worker; drops
    /// the connections to its document and ROI when no other item needs them.
    void take(HistogramItemModel* item);
    /// Takes every item of the document or of the ROI; `allPlotsRemoved` when that empties
    /// the list.
    void removeMatching(DocumentModel* doc, RoiModel* roi);
    void connectDocument(DocumentModel* doc, bool on) override;

    uint16_t m_numClasses = 1024;
};
