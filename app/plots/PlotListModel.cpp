/*
 * Answers which documents and ROIs the listed items still use, and lets go of documents that none
 * uses.
 */
#include "plots/PlotListModel.h"

#include <QJSEngine>

#include <algorithm>

PlotListModel::PlotListModel(QObject* parent) : QObject(parent), m_items(true, nullptr)
{
    // The list is a member of this object, so the JavaScript engine must never collect it.
    QJSEngine::setObjectOwnership(&m_items, QJSEngine::CppOwnership);
}

PlotListModel::~PlotListModel() = default;

bool PlotListModel::hasDocument(DocumentModel* doc) const
{
    const QList<PlotItemModel*> all = m_items.toList<PlotItemModel>();
    return std::any_of(all.cbegin(), all.cend(), [doc](const PlotItemModel* p) { return p->document() == doc; });
}

bool PlotListModel::hasRoi(RoiModel* roi) const
{
    const QList<PlotItemModel*> all = m_items.toList<PlotItemModel>();
    return std::any_of(all.cbegin(), all.cend(), [roi](const PlotItemModel* p) { return p->roi() == roi; });
}

void PlotListModel::connectDocument(DocumentModel*, bool) {}

// Items must have left the list before this runs, or hasDocument still finds them and the
// connections stay.
void PlotListModel::ReleaseDocuments(const QList<DocumentModel*>& documents)
{
    for (DocumentModel* doc : documents) {
        if (!hasDocument(doc))
            connectDocument(doc, false);
    }
}

#include "moc_PlotListModel.cpp"
