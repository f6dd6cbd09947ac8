#pragma once
/// \file
/// What the compiler asks to turn a symbol's text into a resolved symbol: the registry,
/// over the open documents and its functions, on the GUI thread.

#include "functions/engine/MeasFuncRecords.h"

namespace zvk {

class IMeasSymbolResolver {
public:
    virtual ~IMeasSymbolResolver() = default;
    /// Resolves `text`; on success `symbol`'s fields for its type, whether its value is a
    /// truth value and its unit are set. On failure they may be partly written.
    virtual bool ParseSymbol(SSymbol& symbol, const QString& text, bool& isBoolean, StandardUnit& unit) = 0;
};

}  // namespace zvk
