#pragma once
/// \file
/// Where an evaluation gets the current values of a function's symbols: the registry on
/// the GUI thread, a worker's context on its thread. Called on the evaluating thread.

#include "functions/engine/MeasFuncRecords.h"

namespace zvk {

class IMeasFuncContext {
public:
    virtual ~IMeasFuncContext() = default;
    /// Writes the symbol's current value into `slot`; false when it has none now.
    virtual bool GetValue(SSymbol& symbol, SMeasVar& slot) = 0;
    /// `GetValue` for each symbol into its slot, in list order, stopping at the first that
    /// fails. A symbol whose slot index lies outside `values` fails too.
    bool ResolveSymbols(QList<SSymbol>& symbols, QList<SMeasVar>& values);
};

/// The truth value of a frame-information text of type "bool".
bool stob(const QString& text);

}  // namespace zvk
