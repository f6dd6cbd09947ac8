// Fuzz target of the byte-code evaluator: any bytes as hand-made code over a slot list.
// The first byte gives the number of value slots (each filled from the next eight bytes
// as a number, or as a boolean when its first byte is odd), the rest is the code. The
// evaluator must read and write nothing outside the slot list, whatever the code says.

#include <cstdlib>
#include <cstring>

#include "FuzzReplayMain.h"
#include "functions/engine/MeasFuncEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t at = 1;
    QList<zvk::SMeasVar> vars;
    for (unsigned i = 0; i < data[0] && size - at >= 8; ++i, at += 8) {
        double value = 0.0;
        std::memcpy(&value, data + at, sizeof value);
        vars.append((data[at] & 1) ? zvk::SMeasVar::boolean(data[at] & 2) : zvk::SMeasVar::number(value));
    }
    const QList<uint8_t> code(data + at, data + size);
    const qsizetype slotCount = vars.size();
    zvk::SMeasVar result;
    const bool ok = zvk::MeasFuncEvaluator::Eval(code, vars, result);
    if (vars.size() < slotCount || result.type > zvk::SMeasVar::Boolean)
        std::abort();
    // The stack grows by at most one slot per byte of code, beyond the 16-bit base.
    if (vars.size() > slotCount + code.size() + 65536)
        std::abort();
    // A failed run leaves the number 0, except an end on an empty stack (undefined).
    if (!ok && result.type == zvk::SMeasVar::Number && result.value != 0.0)
        std::abort();
    return 0;
}
