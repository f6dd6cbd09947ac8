// A temporal plot's per-frame cost of measurement functions: 100 compiled functions of ten
// operations each evaluated over prefilled value buffers (the symbols' values already in
// place, as a worker has them after filling), on one thread as a worker runs them. Beside
// it, in the same run: a plain compiled C++ loop of the same arithmetic over the same
// values, and a memcpy of the bytes the evaluator reads and writes (the code and the slot
// lists). OpenCV has no call that evaluates formulas, so there is no OpenCV yardstick.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "BenchBeside.h"
#include "functions/engine/IMeasSymbolResolver.h"
#include "functions/engine/MeasFuncCompiler.h"
#include "functions/engine/MeasFuncEvaluator.h"
#include "functions/engine/SymbolText.h"

namespace {

constexpr int kFunctions = 100;

// meas[a] ... meas[d] resolve to four symbols of their own.
class CFourValues : public zvk::IMeasSymbolResolver {
public:
    bool ParseSymbol(zvk::SSymbol& symbol, const QString& text, bool& isBoolean, zvk::StandardUnit& unit) override
    {
        zvk::SSymbolText parsed;
        if (!zvk::SymbolText::Parse(text, parsed))
            return false;
        symbol.type = zvk::SSymbol::Function;
        symbol.name = parsed.key;
        isBoolean = false;
        unit = zvk::StandardUnit::None;
        return true;
    }
};

struct SInputs {
    std::array<double, 4> values;
    double k;
};

// Ten operations: + * - / + * - * + -.
double plainFormula(const SInputs& in)
{
    const auto& [a, b, c, d] = in.values;
    return ((a + b) * c - d / 2 + a * in.k - b) * 3 + c - d;
}

struct SCompiledSet {
    std::vector<zvk::SFunction> functions;
    std::vector<SInputs> inputs;
    size_t bytes = 0;
};

SCompiledSet compileSet()
{
    SCompiledSet set;
    CFourValues resolver;
    for (int i = 0; i < kFunctions; ++i) {
        const double k = 0.5 + i * 0.01;
        const QString text = QStringLiteral("((meas[a] + meas[b]) * meas[c] - meas[d] / 2 + meas[a] * %1 - meas[b]) * 3"
                                            " + meas[c] - meas[d]")
                                 .arg(k, 0, 'g', 17);
        zvk::SFunction f;
        f.valid = zvk::MeasFuncCompiler::Compile(f.code, f.symbols, f.vars, text, f.isBoolean, f.unit, resolver);
        const SInputs in{{1.0 + i, 2.0 - i, 0.25 * i, 7.0}, k};
        for (const zvk::SSymbol& s : f.symbols)
            f.vars[qsizetype(s.varIndex)] = zvk::SMeasVar::number(in.values[size_t(s.name[0].unicode() - 'a')]);
        // One run grows the lists to their stack depth, as the first frame of a plot does.
        zvk::SMeasVar result;
        zvk::MeasFuncEvaluator::Eval(f.code, f.vars, result);
        if (result.value != plainFormula(in))
            std::abort();
        set.bytes += size_t(f.code.size()) + size_t(f.vars.size()) * sizeof(zvk::SMeasVar);
        set.functions.push_back(f);
        set.inputs.push_back(in);
    }
    return set;
}

void BM_MeasFuncEval100(benchmark::State& state)
{
    SCompiledSet set = compileSet();
    zvk::bench::CBufferSlots buffers(false, {set.bytes, set.bytes});
    std::vector<double> plainResults(kFunctions);
    const auto evaluator = [&set](size_t) {
        for (zvk::SFunction& f : set.functions) {
            zvk::MeasFuncEvaluator::Eval(f.code, f.vars, f.value);
            benchmark::DoNotOptimize(f.value);
        }
    };
    const zvk::bench::SBeside plain{"plain_cpp", [&set, &plainResults](size_t) {
        for (int i = 0; i < kFunctions; ++i) {
            SInputs in = set.inputs[size_t(i)];
            benchmark::DoNotOptimize(in);
            plainResults[size_t(i)] = plainFormula(in);
        }
        benchmark::DoNotOptimize(plainResults.data());
    }};
    const zvk::bench::SBeside copy{"memcpy", [&buffers, &set](size_t s) {
        std::memcpy(buffers.at(s, 1), buffers.at(s, 0), set.bytes);
        benchmark::ClobberMemory();
    }};
    zvk::bench::RunBeside(state, buffers, evaluator, {plain, copy});
    state.counters["functions"] = kFunctions;
}
BENCHMARK(BM_MeasFuncEval100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
