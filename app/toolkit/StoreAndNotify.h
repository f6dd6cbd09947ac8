#pragma once
/// \file
/// `storeAndNotify`: the body of a plain QObject setter, which stores a new value and
/// signals it only when it changes.

#include <QObject>

#include <utility>

/// Stores `value` in `field` and emits `object`'s signal `changed` when the two differ (a
/// NaN on either side always does); true when it stored. Anything a setter does besides
/// follows the call, under its result.
template <typename TObject, typename TSignalOwner, typename T, typename TValue>
bool storeAndNotify(TObject* object, T& field, TValue&& value, void (TSignalOwner::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<TValue>(value);
    emit (object->*changed)();
    return true;
}
