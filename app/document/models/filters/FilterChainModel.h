#pragma once
/// \file
/// `FilterChainModel`: the GUI-thread mirror of one document's image-filter chain.

#include <QList>
#include <QObject>
#include <QStringList>

#include "FilterModel.h"
#include "document/DocumentTypes.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/imaging/ImageFilter.h"

class DocumentModel;
class DocumentModelWorker;

/// The filter models of one document in chain order, the names of the filters that can be
/// added, the chain's on/off switch and its activity flags.
///
/// The chain that runs belongs to the document's pipeline on the worker thread; its filter
/// objects are shared with the models here. This side never changes a filter that is in
/// the chain: every change is posted to the worker, which applies it between frames and
/// re-renders, so once the worker has run every request `filters` lists exactly the
/// pipeline's chain. Without a document (a null parent) the list still works but nothing
/// is posted. GUI thread only.
class FilterChainModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(ObjectListModel* filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList filterNames READ filterNames NOTIFY filterNamesChanged)
    Q_PROPERTY(bool filtersActive READ filtersActive NOTIFY filtersActiveChanged)
    Q_PROPERTY(bool atLeastOneFilterInChainIsActive READ atLeastOneFilterInChainIsActive NOTIFY
            atLeastOneFilterInChainIsActiveChanged)

public:
    /// Connects to the worker of `parent` for the restored chain and the activity reports.
    explicit FilterChainModel(DocumentModel* parent);

    bool enabled() const { return m_enabled; }
    /// Owning list of `FilterModel`s; the models' parent is this chain.
    ObjectListModel* filters() { return &m_filters; }
    /// Every name `createFilter` knows, in the order the interface offers them.
    QStringList filterNames() const { return m_filterNames; }
    /// The worker's report: the chain is enabled and one of its filters is active.
    bool filtersActive() const { return m_filtersActive; }
    /// One of the listed models is active, whether the chain is enabled or not.
    bool atLeastOneFilterInChainIsActive() const { return m_atLeastOneFilterInChainIsActive; }

    /// A different value is stored and posted; the same value does nothing.
    void setEnabled(bool value);

    /// A new filter of that name (letter case ignored) with a detached model that the caller
    /// owns until `addFilter`; null for an unknown name. Posts nothing.
    Q_INVOKABLE FilterModel* createFilter(const QString& name);
    /// `createFilter(filterNames[index])`; null outside the list.
    Q_INVOKABLE FilterModel* createFilterByIndex(int index);
    /// Takes a detached model and appends its filter to the chain. A null model, or one that
    /// already has a parent, is refused.
    Q_INVOKABLE void addFilter(FilterModel* model);
    /// Removes the model (deleted later) and its filter; a model not listed is ignored.
    Q_INVOKABLE void removeFilter(FilterModel* model);
    /// Removes every model, one request per filter, from the last to the first.
    Q_INVOKABLE void removeAllFilters();
    /// One place up (-1) or down (+1); other steps, moves past either end and models not
    /// listed are ignored and post nothing.
    Q_INVOKABLE void moveFilter(FilterModel* model, int dir);
    /// Takes the model at `fromIndex` out and inserts it at `toIndex`; nothing unless both
    /// are rows and differ.
    Q_INVOKABLE void moveFilterByIndex(int fromIndex, int toIndex);

    /// Scans the list for an active model and always emits the change signal.
    void updateAtLeastOneFilterInChainIsActive();
    /// The document's worker; null without a document.
    DocumentModelWorker* worker() const;
    /// A new detached model of the class that shows `filter`; a filter class without
    /// parameters gets a plain `FilterModel`. The caller owns the result.
    static FilterModel* CreateFilterModelForFilter(zvk::ir::IImageFilterPtr filter);

public slots:
    /// Replaces the list with models of `filters` (the pipeline's very objects), in order;
    /// posts nothing back.
    void initFilterChainWorker(bool enabled, QList<zvk::ir::IImageFilterPtr> filters);
    void filtersActiveChangedWorker(bool value);

signals:
    void enabledChanged();
    void filtersChanged();
    void filterNamesChanged();
    void filtersActiveChanged();
    void atLeastOneFilterInChainIsActiveChanged();

private:
    void refreshMoveFlags();
    FilterModel* modelAt(int index) const;

    DocumentModel* m_document = nullptr;
    OwningObjectListModel m_filters;
    bool m_enabled = true;
    QStringList m_filterNames;
    bool m_filtersActive = false;
    bool m_atLeastOneFilterInChainIsActive = false;
};
