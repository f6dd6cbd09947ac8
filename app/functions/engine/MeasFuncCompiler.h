#pragma once
/// \file
/// Turns a formula's text into byte code for the evaluator, the list of symbols it reads
/// and its value slots, detecting whether it yields a truth value and its unit.

#include "functions/engine/IMeasSymbolResolver.h"
#include "functions/engine/ParseNode.h"

namespace zvk {

class MeasFuncCompiler {
public:
    /// Most value slots (symbols and literals together) a formula may hold: slot indices
    /// are 16-bit operands of the byte code.
    static constexpr int kMaxSlots = 65535;

    /// Compiles `text`, resolving its symbols through `resolver`; true when it compiled.
    /// A parse failure leaves `isBoolean` and `unit` as they were; a formula with more
    /// slots than fit the byte code fails and logs why.
    static bool Compile(QList<uint8_t>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars, const QString& text,
        bool& isBoolean, StandardUnit& unit, IMeasSymbolResolver& resolver);

    /// Appends the code of the subtree at `index` and yields its flag and unit. Walks the
    /// tree without recursion, so a left-deep chain of any length is safe.
    static bool GenerateCode(const QList<SParseNode>& nodes, unsigned index, QList<uint8_t>& code,
        QList<SSymbol>& symbols, QList<SMeasVar>& vars, bool& isBoolean, StandardUnit& unit,
        IMeasSymbolResolver& resolver);

    /// The value of a number literal's text as the parser admits it.
    static double LiteralValue(const QString& text);
};

}  // namespace zvk
