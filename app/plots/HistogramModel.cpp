/*
 * Keeps one plot's histograms and their class count in step with the documents and ROIs they come
 * from. `addPlot` builds an item, whose constructor has the document create the record, then
 * subscribes to the document and the ROI. Results come back through `histogramUpdated`. A
 * histogram leaves through `take`, whether it is removed by a call, its document closes or its ROI
 * goes.
 */
#include "plots/HistogramModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"

HistogramModel::HistogramModel(QObject* parent) : PlotListModel(parent) {}

HistogramModel::~HistogramModel() = default;

void HistogramModel::setNumClasses(uint16_t numClasses)
{
    if (!HistogramItemModel::acceptsNumClasses(numClasses) || numClasses == m_numClasses)
        return;
    m_numClasses = numClasses;
    for (HistogramItemModel* item : plots())
        item->setNumClasses(numClasses);
    emit numClassesChanged();
}

HistogramItemModel* HistogramModel::addPlot(DocumentModel* doc, RoiModel* roi)
{
    if (!doc || !roi)
        return nullptr;
    auto* item = new HistogramItemModel(this, doc, roi, m_numClasses);
    m_items.push_back(item);
    connectDocument(doc, true);
    connect(roi, &RoiModel::removed, this, &HistogramModel::roiRemoved, Qt::UniqueConnection);
    return item;
}

void HistogramModel::connectDocument(DocumentModel* doc, bool on)
{
    if (!on) {
        disconnect(doc, &DocumentModel::histogramUpdated, this, &HistogramModel::histogramUpdated);
        disconnect(doc, &DocumentModel::closed, this, &HistogramModel::documentClosed);
        return;
    }
    // Once per document and ROI, however many of their histograms the plot holds: each
    // announcement then runs the slot once.
    connect(doc, &DocumentModel::histogramUpdated, this, &HistogramModel::histogramUpdated, Qt::UniqueConnection);
    connect(doc, &DocumentModel::closed, this, &HistogramModel::documentClosed, Qt::UniqueConnection);
}

void HistogramModel::take(HistogramItemModel* item)
{
    // An item that is not in the list ends the call here, so its record is not taken off the
    // worker twice. A removed item can still be read below, since it is only deleted later.
    if (!m_items.remove(item))
        return;
    if (DocumentModel* doc = item->document(); doc && item->ref())
        doc->RemoveHistogramData(item->ref());
    if (DocumentModel* doc = item->document())
        ReleaseDocuments(QList<DocumentModel*>{doc});
    // Asked after the item has left the list: with two histograms of one ROI, the first removal
    // keeps the connection and the second drops it.
    RoiModel* roi = item->roi();
    if (roi && !hasRoi(roi))
        disconnect(roi, &RoiModel::removed, this, &HistogramModel::roiRemoved);
}

void HistogramModel::removePlot(HistogramItemModel* plot)
{
    if (plot)
        take(plot);
}

void HistogramModel::removeAllPlots()
{
    for (HistogramItemModel* item : plots())
        take(item);
}

void HistogramModel::histogramUpdated(DocumentModel* doc, HistogramDataPtr data)
{
    UpdateItems<HistogramItemModel>(doc, data);
}

void HistogramModel::removeMatching(DocumentModel* doc, RoiModel* roi)
{
    bool any = false;
    for (HistogramItemModel* item : plots()) {
        // The null checks keep the argument that is not in use from matching items whose own
        // document or ROI is null.
        if ((doc && item->document() == doc) || (roi && item->roi() == roi)) {
            take(item);
            any = true;
        }
    }
    if (any && m_items.size() == 0)
        emit allPlotsRemoved();
}

void HistogramModel::documentClosed(DocumentModel* doc)
{
    removeMatching(doc, nullptr);
}

void HistogramModel::roiRemoved(RoiModel* roi)
{
    removeMatching(nullptr, roi);
}
