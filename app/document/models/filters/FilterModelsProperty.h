#pragma once
/// \file
/// The two declarations every filter model with parameters is made of, so that a model
/// is its class line and one line per value. Both are plain macros: moc expands them, so
/// the properties and signals they declare are the class's own, seen by QML by name.

#include <QString>

#include <memory>

#include "zvk/imaging/ImageFilter.h"

namespace filtermodels {

/// `read(filter)` when `filter` is a `TFilter`, else `fallback`: a model made for another
/// filter class keeps its defaults.
template <typename TFilter, typename T, typename TRead>
T InitialValue(const zvk::ir::IImageFilterPtr& filter, T fallback, TRead read)
{
    const std::shared_ptr<TFilter> f = std::dynamic_pointer_cast<TFilter>(filter);
    return f ? static_cast<T>(read(*f)) : fallback;
}

}  // namespace filtermodels

/// The model's configuration panel `qml` (a resource path) and the chain's constructor;
/// leaves the class in a private section, as `Q_OBJECT` does.
#define ZVK_FILTER_MODEL(qml)                                                                                         \
public:                                                                                                              \
    using FilterModel::FilterModel;                                                                                  \
    bool canConfigure() const override { return true; }                                                              \
    QString configQml() const override { return QStringLiteral(qml); }                                               \
                                                                                                                     \
private:

/// The property `name` of type `Type`, mirrored from the filter's `name()` and written with
/// the filter's `setter(value)` as `FilterModel` describes (a change only, a NaN always);
/// `initial` while the filter is no `TFilter`. Declares `name()`, `setter()`, the signal
/// `nameChanged` and the member `m_name`; leaves the class in a private section.
#define ZVK_FILTER_VALUE(TFilter, Type, name, setter, initial)                                                        \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                \
public:                                                                                                              \
    Type name() const { return m_##name; }                                                                           \
    void setter(Type value)                                                                                          \
    {                                                                                                                \
        if (!storeValue(m_##name, value))                                                                            \
            return;                                                                                                  \
        emit name##Changed();                                                                                        \
        applyToFilter<TFilter>([value](TFilter& f) { f.setter(value); });                                            \
    }                                                                                                                \
    Q_SIGNAL void name##Changed();                                                                                   \
                                                                                                                     \
private:                                                                                                             \
    Type m_##name = filtermodels::InitialValue<TFilter>(filter(), Type(initial), [](const TFilter& f) { return f.name(); });
