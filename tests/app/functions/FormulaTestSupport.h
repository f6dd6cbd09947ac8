#pragma once
// Stand-ins for the registry in the formula engine's tests: named values reached as
// `meas[NAME]`, a context that fills them, and the parse tree printed as a nested list.

#include "functions/engine/ExpressionParser.h"
#include "functions/engine/IMeasFuncContext.h"
#include "functions/engine/IMeasSymbolResolver.h"
#include "functions/engine/MeasFuncCompiler.h"
#include "functions/engine/MeasFuncEvaluator.h"
#include "functions/engine/SymbolText.h"

#include <QMap>

namespace formulatest {

struct SNamedValue {
    zvk::SMeasVar value;
    zvk::StandardUnit unit = zvk::StandardUnit::None;
};

// Resolves `meas[NAME]` to the named values and fills their slots; a name marked missing
// resolves but has no value now.
class CNamedValues : public zvk::IMeasSymbolResolver, public zvk::IMeasFuncContext {
public:
    QMap<QString, SNamedValue> values;
    QStringList missing;

    bool ParseSymbol(zvk::SSymbol& symbol, const QString& text, bool& isBoolean, zvk::StandardUnit& unit) override
    {
        zvk::SSymbolText parsed;
        if (!zvk::SymbolText::Parse(text, parsed) || parsed.form != zvk::SSymbolText::Function)
            return false;
        const auto it = values.constFind(parsed.key);
        if (it == values.constEnd())
            return false;
        symbol.type = zvk::SSymbol::Function;
        symbol.name = parsed.key;
        isBoolean = it->value.type == zvk::SMeasVar::Boolean;
        unit = it->unit;
        return true;
    }
    bool GetValue(zvk::SSymbol& symbol, zvk::SMeasVar& slot) override
    {
        if (missing.contains(symbol.name) || !values.contains(symbol.name))
            return false;
        slot = values[symbol.name].value;
        return true;
    }
};

struct SCompiled {
    bool compiled = false;
    bool isBoolean = false;
    zvk::StandardUnit unit = zvk::StandardUnit::None;
    QList<uint8_t> code;
    QList<zvk::SSymbol> symbols;
    QList<zvk::SMeasVar> vars;
};

inline SCompiled compile(const QString& text, CNamedValues& names)
{
    SCompiled c;
    c.compiled = zvk::MeasFuncCompiler::Compile(c.code, c.symbols, c.vars, text, c.isBoolean, c.unit, names);
    return c;
}

// The tree under `index` as "(op child ...)"; numbers and symbols as written.
QString printTree(const QList<zvk::SParseNode>& nodes, unsigned index);

}  // namespace formulatest
