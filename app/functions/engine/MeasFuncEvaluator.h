#pragma once
/// \file
/// The stack machine that runs a compiled formula's byte code over its value slots. A pure
/// function of its arguments: any thread, each caller with its own lists.

#include "functions/engine/IMeasFuncContext.h"

namespace zvk {

class MeasFuncEvaluator {
public:
    /// Runs `code` over `vars` (value slots, then the stack) into `result`; true on success.
    /// Fails, with `result` the number 0, on a pop of an empty stack or below the stack base,
    /// an operand past the end, a push of a slot outside `vars`, a min/max count of 0 or
    /// code without an end; an end on an empty stack leaves `result` undefined.
    static bool Eval(const QList<uint8_t>& code, QList<SMeasVar>& vars, SMeasVar& result);
    /// Fills the symbols' slots through `context` first; when that fails `result` is the
    /// number 0 and the code does not run.
    static bool Eval(const QList<uint8_t>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
        SMeasVar& result, IMeasFuncContext* context);

    /// Whether `value` is one a function shows and plots: a boolean or a finite number. An
    /// undefined value, an infinity and NaN are none.
    static bool IsValue(const SMeasVar& value);
    /// `result` of a function's run, as the function keeps it: unchanged when the run
    /// succeeded (`ran`), the slot of every symbol read from a document (not a function's,
    /// which its context resolves) holds a value (`IsValue`) and the result is a value;
    /// otherwise undefined. True when it is kept.
    static bool KeepValue(bool ran, const QList<SSymbol>& symbols, const QList<SMeasVar>& vars, SMeasVar& result);
};

}  // namespace zvk
