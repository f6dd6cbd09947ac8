// Fuzz target of the formula language: any bytes as a formula's UTF-8 text, parsed,
// compiled over a few named values and evaluated. Whatever compiles must be code the
// evaluator runs within its slots: the base names the slot count and the code ends.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "functions/engine/IMeasFuncContext.h"
#include "functions/engine/MeasFuncCompiler.h"
#include "functions/engine/MeasFuncEvaluator.h"
#include "functions/engine/SymbolText.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class CNames : public zvk::IMeasSymbolResolver, public zvk::IMeasFuncContext {
public:
    bool ParseSymbol(zvk::SSymbol& symbol, const QString& text, bool& isBoolean, zvk::StandardUnit& unit) override
    {
        zvk::SSymbolText parsed;
        if (!zvk::SymbolText::Parse(text, parsed) || parsed.form != zvk::SSymbolText::Function)
            return false;
        symbol.type = zvk::SSymbol::Function;
        symbol.name = parsed.key;
        isBoolean = parsed.key.startsWith(u'b');
        unit = isBoolean ? zvk::StandardUnit::None : zvk::StandardUnit::Kelvin;
        return true;
    }
    bool GetValue(zvk::SSymbol& symbol, zvk::SMeasVar& slot) override
    {
        if (symbol.name == QLatin1String("missing"))
            return false;
        slot = symbol.name.startsWith(u'b') ? zvk::SMeasVar::boolean(true)
                                            : zvk::SMeasVar::number(double(symbol.name.size()));
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CNames names;
    QList<uint8_t> code;
    QList<zvk::SSymbol> symbols;
    QList<zvk::SMeasVar> vars;
    bool isBoolean = false;
    zvk::StandardUnit unit = zvk::StandardUnit::None;
    if (!zvk::MeasFuncCompiler::Compile(code, symbols, vars, text, isBoolean, unit, names)) {
        Check(code.isEmpty());
        return 0;
    }
    Check(code.size() >= 4 && code[0] == 1 && code.back() == 0);
    Check((unsigned(code[1]) | (unsigned(code[2]) << 8)) == unsigned(vars.size()));
    for (const zvk::SSymbol& symbol : symbols)
        Check(symbol.varIndex < uint64_t(vars.size()));
    const qsizetype slotCount = vars.size();
    zvk::SMeasVar result;
    const bool ok = zvk::MeasFuncEvaluator::Eval(code, symbols, vars, result, &names);
    // Compiled code never pops below its base, so only a missing value makes it fail.
    bool anyMissing = false;
    for (const zvk::SSymbol& symbol : symbols)
        anyMissing = anyMissing || symbol.name == QLatin1String("missing");
    Check(ok != anyMissing);
    Check(vars.size() >= slotCount);
    return 0;
}
