#pragma once
/// \file
/// `FilterModel`: the QML face of one image filter of a document's filter chain.

#include <QObject>
#include <QString>

#include <memory>
#include <utility>

#include "zvk/Delegate.h"
#include "zvk/imaging/ImageFilter.h"

class DocumentModelWorker;
class FilterChainModel;

/// One filter's name, on/off flag and actions, shared by every filter model.
///
/// A model without a QObject parent is detached: its filter is in no pipeline, so changes
/// go straight to the filter on the GUI thread. Once the chain has taken it (the chain is
/// then its parent) the filter is run by the document's worker, and every change becomes
/// a request to that worker, so the filter is never touched while it processes a frame.
/// Properties show a new value at once, before the worker has applied it. The models
/// neither clamp nor check values: a value the filter refuses stays in the property while
/// the filter keeps its own. GUI thread only.
class FilterModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isDetached READ isDetached NOTIFY isDetachedChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool canMoveUp READ canMoveUp NOTIFY canMoveUpChanged)
    Q_PROPERTY(bool canMoveDown READ canMoveDown NOTIFY canMoveDownChanged)
    Q_PROPERTY(bool canConfigure READ canConfigure CONSTANT)
    Q_PROPERTY(bool configVisible READ configVisible WRITE setConfigVisible NOTIFY configVisibleChanged)
    Q_PROPERTY(QString configQml READ configQml CONSTANT)

public:
    /// Reads name and active flag from `filter`; the chain passes itself as `parent` only
    /// when it takes the model.
    FilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter);

    /// Whether a configuration panel exists; false for filters without parameters.
    virtual bool canConfigure() const;
    /// Resource path of the configuration panel; empty without one.
    virtual QString configQml() const;

    QString name() const { return m_name; }
    bool isDetached() const { return parent() == nullptr; }
    bool active() const { return m_active; }
    /// False while detached, whatever the chain last stored.
    bool canMoveUp() const { return !isDetached() && m_canMoveUp; }
    bool canMoveDown() const { return !isDetached() && m_canMoveDown; }
    bool configVisible() const { return m_configVisible; }

    void setActive(bool value);
    void setConfigVisible(bool value);
    /// Kept by the chain after every change of its list; signal only on a change.
    void setCanMoveUp(bool value);
    void setCanMoveDown(bool value);

    /// A copy of the shared reference; the pipeline's chain holds the same object.
    zvk::ir::IImageFilterPtr filter() const { return m_filter; }
    /// The chain that lists this model, or null while detached.
    FilterChainModel* filterChain() const;
    /// Called by the chain as it takes the model: the chain becomes its parent and the
    /// receiver of its requests.
    void attachToChain(FilterChainModel* chain);
    /// The chain's worker; null while detached or when the chain has no document.
    DocumentModelWorker* worker() const;

    /// Ignored while detached.
    Q_INVOKABLE void moveUp();
    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void remove();
    /// Forgets the filter's history; acts on every call (there is no state to compare).
    Q_INVOKABLE void reset();
    /// `num` in the system locale without group separators, fixed notation with `precision`
    /// decimals: 12.5 with 2 gives "12.50", or "12,50" in a decimal-comma locale.
    Q_INVOKABLE static QString safeConvertFloatToLocaleString(double num, uint precision);

signals:
    void isDetachedChanged();
    void activeChanged();
    void canMoveUpChanged();
    void canMoveDownChanged();
    void configVisibleChanged();

protected:
    /// Runs `call` at once while detached; attached, hands it to the worker, which runs it
    /// between frames and re-renders. `call` must capture what it uses by value.
    void runOnFilter(zvk::delegate<void()> call);

    /// `apply(filter)` on the filter seen as `TFilter`, by the rules of `runOnFilter`; the
    /// call shares the filter's ownership, so it stays valid after this model is gone.
    template <typename TFilter, typename TApply>
    void applyToFilter(TApply apply)
    {
        std::shared_ptr<TFilter> filter = std::dynamic_pointer_cast<TFilter>(m_filter);
        if (!filter)
            return;
        runOnFilter([filter, apply = std::move(apply)] { apply(*filter); });
    }

    /// Stores `value` unless it equals `field` (a NaN never does); true when stored.
    template <typename T>
    static bool storeValue(T& field, T value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

private:
    FilterChainModel* m_chain = nullptr;
    zvk::ir::IImageFilterPtr m_filter;
    QString m_name;
    bool m_active = false;
    bool m_canMoveUp = false;
    bool m_canMoveDown = false;
    bool m_configVisible = false;
};
