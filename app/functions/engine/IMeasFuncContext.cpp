/*
 * Fills a function's value slots through GetValue, and reads truth values from text.
 */
#include "functions/engine/IMeasFuncContext.h"

namespace zvk {

bool IMeasFuncContext::ResolveSymbols(QList<SSymbol>& symbols, QList<SMeasVar>& values)
{
    if (symbols.isEmpty())
        return true;
    // The lists may share storage with another copy of the function: detach before writing.
    SMeasVar* data = values.data();
    const uint64_t count = uint64_t(values.size());
    for (SSymbol& symbol : symbols) {
        // The index is tested first, so GetValue is never handed a slot past the list. Slots
        // filled before a failure keep their new values.
        if (symbol.varIndex >= count || !GetValue(symbol, data[symbol.varIndex]))
            return false;
    }
    return true;
}

bool stob(const QString& text)
{
    for (const char* word : {"true", "yes", "t", "y"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* word : {"false", "no", "f", "n"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text must be a decimal unsigned number: "2" is true, "0" and "-1" are false.
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok && value != 0;
}

}  // namespace zvk
