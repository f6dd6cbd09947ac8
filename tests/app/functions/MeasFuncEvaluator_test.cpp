// Running byte code: arithmetic and logic by the machine's conversions, min and max,
// comparisons, division by zero, hand-made code and code not made by the compiler.

#include "FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using formulatest::CNamedValues;
using formulatest::compile;
using zvk::MeasFuncEvaluator;
using zvk::SMeasVar;

// NaN needs a kind of its own because it compares unequal even to itself, so an equality check on
// the value could not pass.
enum EExpect { Num, Bool, NaN };

struct SEvalCase {
    const char* text;
    EExpect kind;
    double value;  // the number, or 1/0 for a boolean
};

// Compiles and runs one formula with t as true and x as -2.5. ok becomes false if either step
// fails; after a failed compilation nothing is run and the result keeps its initial state.
SMeasVar evaluate(const char* text, bool& ok)
{
    CNamedValues names;
    names.values["t"] = {SMeasVar::boolean(true), zvk::StandardUnit::None};
    names.values["x"] = {SMeasVar::number(-2.5), zvk::StandardUnit::None};
    auto c = compile(text, names);
    SMeasVar result;
    ok = c.compiled && MeasFuncEvaluator::Eval(c.code, c.symbols, c.vars, result, &names);
    return result;
}

// The expected numbers are exact. degtorad(180), pi and e follow the engine's shortened constants,
// so full-precision ones would fail here although they lie closer to the mathematical values.
TEST(MeasFuncEval, FormulasGiveTheirValues)
{
    // // rounds down while % takes the sign of the dividend, so -7 // 2 is -4 but -7 % 2 is -1.
    // Shifts scale by powers of two: 8 >> 4 is 8 / 16 = 0.5. Bit operations use 32 unsigned bits,
    // so ~0 is 4294967295. ** groups from the left: (2 ** 3) ** 2 = 64. A condition of 1e-100
    // counts as false and 2e-100 as true. min depends on the order when NaN is involved: min(0/0,
    // 1) is 1, min(1, 0/0) is NaN.
    const SEvalCase cases[] = {
        {"7 // 2", Num, 3}, {"-7 // 2", Num, -4}, {"7 // 0", Num, INFINITY}, {"7 % -2", Num, 1},
        {"-7 % 2", Num, -1}, {"7 % 0", NaN, 0}, {"1 / 0", Num, INFINITY}, {"-1 / 0", Num, -INFINITY},
        {"0 / 0", NaN, 0}, {"2 ** 0.5 * 2 ** 0.5 == 2", Bool, 0}, {"true == 5", Bool, 1},
        {"false == 0", Bool, 1}, {"true + true", Num, 2}, {"~0", Num, 4294967295.0}, {"~true", Num, 4294967294.0},
        {"~-1", Num, 0}, {"5.9 | 0", Num, 5}, {"-1 & 255", Num, 255}, {"1e300 * 1e300 | 0", Num, 0},
        {"6 ^ 3", Num, 5}, {"1 << 3", Num, 8}, {"8 >> 4", Num, 0.5}, {"5 >> 1", Num, 2.5},
        {"1 << 0.5", Num, std::sqrt(2.0)}, {"degtorad(180)", Num, 3.1415915302692343},
        {"radtodeg(1)", Num, 57.2958}, {"pi", Num, 3.14159265}, {"e", Num, 2.718281828},
        {"max(1, true, 0)", Num, 1}, {"min(0/0, 1)", Num, 1}, {"min(1, 0/0)", NaN, 0},
        {"max(3, 9, -2, 7)", Num, 9}, {"min(3, 9, -2, 7)", Num, -2}, {"round(2.5)", Num, 3},
        {"round(-2.5)", Num, -3}, {"floor(-0.5)", Num, -1}, {"ceil(-0.5)", Num, -0.0},
        {"floor(1e300)", Num, 1e300}, {"0/0 ? 1 : 2", Num, 2}, {"1e-100 ? 1 : 2", Num, 2},
        {"2e-100 ? 1 : 2", Num, 1}, {"0/0 == 0/0", Bool, 0}, {"0/0 != 0/0", Bool, 0}, {"1 != 2", Bool, 1},
        {"not 0", Bool, 1}, {"1 and 0", Bool, 0}, {"0 or 2", Bool, 1}, {"bool(3)", Bool, 1},
        {"number(true)", Num, 1}, {"-true", Num, -1}, {"-false", Num, -0.0}, {"abs(meas[x])", Num, 2.5},
        {"sqrt(-1)", NaN, 0}, {"log(1000)", Num, 3}, {"ln(1)", Num, 0}, {"3 >= 3 and 3 <= 3", Bool, 1},
        {"2 < 1", Bool, 0}, {"2 > 1", Bool, 1}, {"meas[t]", Bool, 1},
        {"meas[x] * 2", Num, -5}, {"1 < 2 ? meas[t] : 4", Bool, 1}, {"2 ** 3 ** 2", Num, 64},
    };
    for (const SEvalCase& c : cases) {
        bool ok = false;
        const SMeasVar r = evaluate(c.text, ok);
        ASSERT_TRUE(ok) << c.text;
        switch (c.kind) {
        case Num:
            EXPECT_EQ(r.type, SMeasVar::Number) << c.text;
            EXPECT_EQ(r.value, c.value) << c.text;
            // Tells -0.0 from 0.0, which ceil(-0.5) and -false depend on.
            EXPECT_EQ(std::signbit(r.value), std::signbit(c.value)) << c.text;
            break;
        case Bool:
            EXPECT_EQ(r.type, SMeasVar::Boolean) << c.text;
            EXPECT_EQ(r.boolValue, c.value != 0) << c.text;
            break;
        case NaN:
            EXPECT_EQ(r.type, SMeasVar::Number) << c.text;
            EXPECT_TRUE(std::isnan(r.value)) << c.text;
            break;
        }
    }
}

// One piece of byte code with its starting slots. The result's type is checked for failing code
// too; the value is compared just for numbers, so the 0 in boolean and undefined rows has no
// meaning.
struct SCodeCase {
    const char* what;
    QList<uint8_t> code;
    QList<SMeasVar> vars;
    bool ok;
    uint32_t resultType;
    double resultValue;
};

TEST(MeasFuncEval, HandMadeCodeSucceedsOrFailsWithoutLeavingTheSlots)
{
    const SMeasVar seven = SMeasVar::number(7);
    // The leading 1 with two bytes sets the base, the slot where the stack starts above the
    // values. Code that reaches its end operation with nothing on the stack yields Undefined,
    // while the other failures yield the number 0.
    const SCodeCase cases[] = {
        {"true", {1, 0, 0, 26, 0}, {}, true, SMeasVar::Boolean, 0},
        {"end on an empty stack", {1, 0, 0, 0}, {}, false, SMeasVar::Undefined, 0},
        {"no end", {1, 0, 0, 20}, {}, false, SMeasVar::Number, 0},
        {"empty code", {}, {}, false, SMeasVar::Number, 0},
        {"operand past the end", {1, 0}, {}, false, SMeasVar::Number, 0},
        {"push past the values", {1, 1, 0, 2, 1, 0, 0}, {seven}, false, SMeasVar::Number, 0},
        {"push far past the values", {1, 1, 0, 2, 0xFF, 0xFF, 0}, {seven}, false, SMeasVar::Number, 0},
        {"pop below the base", {1, 1, 0, 3, 0}, {seven}, false, SMeasVar::Number, 0},
        {"end below the base", {1, 1, 0, 0}, {seven}, false, SMeasVar::Undefined, 0},
        {"min of none", {1, 0, 0, 26, 49, 0, 0, 0}, {}, false, SMeasVar::Number, 0},
        {"max of one keeps its type", {1, 0, 0, 26, 50, 1, 0, 0}, {}, true, SMeasVar::Boolean, 0},
        {"min of more than stacked", {1, 0, 0, 26, 49, 3, 0, 0}, {}, false, SMeasVar::Number, 0},
        {"unknown operations are skipped", {1, 1, 0, 2, 0, 0, 51, 200, 255, 0}, {seven}, true, SMeasVar::Number, 7},
        {"square", {1, 1, 0, 2, 0, 0, 12, 0}, {seven}, true, SMeasVar::Number, 49},
        {"a base past the values grows the stack", {1, 4, 0, 26, 0}, {seven}, true, SMeasVar::Boolean, 0},
        {"no base: the stack starts at slot 0", {2, 0, 0, 2, 0, 0, 3, 0}, {seven}, true, SMeasVar::Number, 14},
    };
    for (const SCodeCase& c : cases) {
        // Eval uses this list as its stack and may change or enlarge it, so each case runs on a
        // copy.
        QList<SMeasVar> vars = c.vars;
        // Starts as a boolean so that a number after a failure shows that Eval has reset it.
        SMeasVar result = SMeasVar::boolean(true);
        EXPECT_EQ(MeasFuncEvaluator::Eval(c.code, vars, result), c.ok) << c.what;
        EXPECT_EQ(result.type, c.resultType) << c.what;
        if (c.resultType == SMeasVar::Number)
            EXPECT_EQ(result.value, c.resultValue) << c.what;
        // code[1] is the low byte of the base. At 0 the stack starts at slot 0 and may overwrite
        // the values, as in the last case, where 7 + 7 is computed over them, so such cases are
        // exempt. The size test must come before the index.
        if (!c.vars.isEmpty() && c.code.size() > 1 && c.code[1] != 0)
            EXPECT_EQ(vars[0].value, 7.0) << c.what << ": a value slot was written";
    }
}

TEST(MeasFuncEval, SymbolResolutionStopsAtTheFirstMissingValue)
{
    CNamedValues names;
    names.values["a"] = {SMeasVar::number(1), zvk::StandardUnit::None};
    names.values["b"] = {SMeasVar::number(2), zvk::StandardUnit::None};
    names.values["c"] = {SMeasVar::number(3), zvk::StandardUnit::None};
    auto c = compile("meas[a] + meas[b] + meas[c]", names);
    ASSERT_TRUE(c.compiled);
    // -9 marks slots that have not been written. Symbols are resolved in order: a gets its value,
    // b fails, and c keeps the mark.
    c.vars[0] = c.vars[1] = c.vars[2] = SMeasVar::number(-9);
    names.missing = {"b"};
    SMeasVar result;
    EXPECT_FALSE(MeasFuncEvaluator::Eval(c.code, c.symbols, c.vars, result, &names));
    EXPECT_EQ(result.type, SMeasVar::Number);
    EXPECT_EQ(result.value, 0.0);
    EXPECT_EQ(c.vars[0].value, 1.0);
    EXPECT_EQ(c.vars[2].value, -9.0);

    QList<zvk::SSymbol> none;
    QList<SMeasVar> values;
    EXPECT_TRUE(names.ResolveSymbols(none, values));
    // A symbol whose slot lies outside the list fails instead of writing past it.
    QList<zvk::SSymbol> stray = c.symbols.mid(0, 1);
    stray[0].varIndex = 5;
    EXPECT_FALSE(names.ResolveSymbols(stray, values));
}

TEST(MeasFuncEval, CopiedFunctionsShareSlotsUntilOneWrites)
{
    CNamedValues names;
    names.values["a"] = {SMeasVar::number(4), zvk::StandardUnit::None};
    zvk::SFunction original;
    original.valid = zvk::MeasFuncCompiler::Compile(original.code, original.symbols, original.vars,
        "meas[a] * 2", original.isBoolean, original.unit, names);
    ASSERT_TRUE(original.valid);
    // The copy shares its lists with the original through Qt's implicit sharing until one side
    // writes.
    zvk::SFunction copy = original;
    SMeasVar result;
    ASSERT_TRUE(MeasFuncEvaluator::Eval(copy.code, copy.symbols, copy.vars, result, &names));
    EXPECT_EQ(result.value, 8.0);
    EXPECT_EQ(copy.vars[0].value, 4.0);
    // Running the copy stored 4 in its own slot list, which separated it from the original. The
    // original's symbol slot still holds the 0 left by compiling, and its list has not grown by
    // any stack entries.
    EXPECT_EQ(original.vars[0].value, 0.0);
    EXPECT_EQ(original.vars.size(), 2);
}

TEST(MeasFuncEval, TruthTextsOfFrameInformation)
{
    // Words count in any letter case, and so does a positive number. -1 is false although it is
    // not zero, and so is 4294967296, which is one more than 32 unsigned bits can hold.
    for (const char* yes : {"true", "YES", "T", "y", "Yes", "12"})
        EXPECT_TRUE(zvk::stob(yes)) << yes;
    for (const char* no : {"false", "No", "f", "N", "0", "", "abc", "-1", "4294967296"})
        EXPECT_FALSE(zvk::stob(no)) << no;
}

}  // namespace
