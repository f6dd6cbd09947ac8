#pragma once
/// \file
/// What the plot models share: the list of their items, which owns them, and the taking
/// of items out of it when their document, ROI or function goes.

#include "plots/PlotItemModel.h"
#include "toolkit/ObjectListModel.h"

#include <QList>
#include <QObject>

#include <initializer_list>
#include <utility>

class DocumentModel;
class RoiModel;

/// The items of one plot (each a `PlotItemModel`) as the QML list `items`. GUI thread only.
class PlotListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* items READ items CONSTANT)

public:
    ~PlotListModel() override;

    ObjectListModel* items() { return &m_items; }

signals:
    void updated();
    void allPlotsRemoved();

protected:
    explicit PlotListModel(QObject* parent);

    bool hasDocument(DocumentModel* doc) const;
    bool hasRoi(RoiModel* roi) const;
    /// The model's connections to `doc`: made for its first item, dropped after its last.
    virtual void connectDocument(DocumentModel* doc, bool on);

    /// `Update()` of every item of `doc` that holds `data`; `updated` when there was one.
    template <typename Item, typename Ptr>
    void UpdateItems(DocumentModel* doc, const Ptr& data)
    {
        bool any = false;
        for (Item* item : m_items.toList<Item>()) {
            if (item->document() == doc && item->ref() == data) {
                item->Update();
                any = true;
            }
        }
        if (any)
            emit updated();
    }

    /// Takes each item `match` picks out of the list (it is deleted later), then runs
    /// `taken` on it; the items taken, in list order.
    template <typename Item, typename Match, typename Taken>
    QList<Item*> TakeItems(Match match, Taken taken)
    {
        QList<Item*> result;
        for (Item* item : m_items.toList<Item>()) {
            if (!match(item))
                continue;
            m_items.remove(item);
            taken(item);
            result.append(item);
        }
        return result;
    }
    /// After items were taken: the connections to each of their documents that no item
    /// plots any more are dropped, once per document.
    template <typename Item>
    void ReleaseDocuments(const QList<Item*>& taken)
    {
        QList<DocumentModel*> documents;
        for (const Item* item : taken) {
            if (!documents.contains(item->document()))
                documents.append(item->document());
        }
        ReleaseDocuments(documents);
    }
    void ReleaseDocuments(const QList<DocumentModel*>& documents);

    /// Stores `value` in `field`; true when that changed it.
    template <typename T>
    static bool Store(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }
    /// Emits, in order, each signal whose flag is set: called once every field is stored,
    /// so that a receiver of any of them reads all the new values.
    template <typename Model>
    static void EmitChanged(Model* model, std::initializer_list<std::pair<bool, void (Model::*)()>> notifications)
    {
        for (const auto& [changed, notify] : notifications) {
            if (changed)
                (model->*notify)();
        }
    }

    ObjectListModel m_items;
};
