// Compiling formulas: the byte code and slots, the boolean flag and unit detection, literal
// values, shared symbol slots and the refusals.

#include "FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using formulatest::CNamedValues;
using formulatest::compile;
using zvk::StandardUnit;

// Supplies two temperatures in different units, a percentage and a boolean without a unit, so that
// the tests can tell which operand's unit or type a formula takes over. Each call returns a fresh
// set.
CNamedValues namesForTests()
{
    CNamedValues names;
    names.values["hot"] = {zvk::SMeasVar::number(35.0), StandardUnit::Celsius};
    names.values["cold"] = {zvk::SMeasVar::number(270.0), StandardUnit::Kelvin};
    names.values["share"] = {zvk::SMeasVar::number(50.0), StandardUnit::Percent};
    names.values["flag"] = {zvk::SMeasVar::boolean(true), StandardUnit::None};
    return names;
}

TEST(MeasFuncCompile, TwoPlusThreeGivesTheDocumentedBytes)
{
    CNamedValues names;
    const auto c = compile("2 + 3", names);
    ASSERT_TRUE(c.compiled);
    // Two-byte numbers are stored low byte first. 01 02 00 announces two value slots, 02 00 00 and
    // 02 01 00 push slots 0 and 1, 03 adds them and 00 ends the code.
    EXPECT_EQ(c.code, (QList<uint8_t>{0x01, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x01, 0x00, 0x03, 0x00}));
    ASSERT_EQ(c.vars.size(), 2);
    EXPECT_EQ(c.vars[0].value, 2.0);
    EXPECT_EQ(c.vars[1].value, 3.0);
    EXPECT_FALSE(c.isBoolean);
    EXPECT_EQ(c.unit, StandardUnit::None);
}

TEST(MeasFuncCompile, SymbolsShareSlotsAndLiteralsDoNot)
{
    CNamedValues names = namesForTests();
    // The bare and the quoted spelling name the same symbol and share slot 0, while each 1 gets a
    // slot of its own: one symbol and three slots.
    const auto c = compile("meas[hot] + meas[\"hot\"] + 1 + 1", names);
    ASSERT_TRUE(c.compiled);
    EXPECT_EQ(c.symbols.size(), 1);
    EXPECT_EQ(c.vars.size(), 3);
    EXPECT_EQ(c.symbols[0].varIndex, 0u);
    const auto m = compile("min(meas[hot], 5)", names);
    ASSERT_TRUE(m.compiled);
    // Operation 49 is followed by a two-byte argument count, here 02 00, because min takes a
    // varying number of values from the stack.
    EXPECT_EQ(m.code, (QList<uint8_t>{0x01, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x01, 0x00, 49, 0x02, 0x00, 0x00}));
    EXPECT_EQ(m.unit, StandardUnit::Celsius);
    // The code has no jumps: both branch values are on the stack before operation 37 picks one, so
    // both branches are evaluated whatever the condition is.
    const auto cond = compile("1 ? 2 : 3", names);
    // Both branches, then the condition, then the operation.
    EXPECT_EQ(cond.code, (QList<uint8_t>{1, 3, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0, 37, 0}));
}

TEST(MeasFuncCompile, FlagAndUnitDetection)
{
    CNamedValues names = namesForTests();
    struct SCase {
        const char* text;
        bool isBoolean;
        StandardUnit unit;
    };
    // A conditional counts as boolean when both branches are, so true : 0 does not. The product of
    // a Celsius value and a percentage stays Celsius, the difference of Celsius and Kelvin has no
    // unit, and max passes over the plain number and takes Kelvin.
    const SCase cases[] = {
        {"meas[hot] > 30", true, StandardUnit::None},
        {"1 < 2 ? true : false", true, StandardUnit::None},
        {"1 < 2 ? true : 0", false, StandardUnit::None},
        {"meas[hot] + 5", false, StandardUnit::Celsius},
        {"meas[hot] * meas[share]", false, StandardUnit::Celsius},
        {"meas[hot] - meas[cold]", false, StandardUnit::None},
        {"sqrt(meas[cold])", false, StandardUnit::Kelvin},
        {"max(1, meas[cold], meas[share])", false, StandardUnit::Kelvin},
        {"max(meas[flag], meas[flag])", false, StandardUnit::None},
        {"meas[flag]", true, StandardUnit::None},
        {"not meas[hot]", true, StandardUnit::None},
        {"meas[flag] ? meas[hot] : meas[share]", false, StandardUnit::Celsius},
        {"pi * meas[share]", false, StandardUnit::None},
    };
    for (const SCase& c : cases) {
        const auto r = compile(c.text, names);
        ASSERT_TRUE(r.compiled) << c.text;
        EXPECT_EQ(r.isBoolean, c.isBoolean) << c.text;
        EXPECT_EQ(r.unit, c.unit) << c.text;
    }
}

TEST(MeasFuncCompile, LiteralValues)
{
    struct SCase {
        const char* text;
        double value;
    };
    // Hex literals are limited to 32 bits: 0xFFFFFFFF is the largest, and one more gives 0, as
    // does 0x without digits. A leading zero does not mean octal, so 010 is ten.
    const SCase cases[] = {
        {"0xFFFFFFFF", 4294967295.0}, {"0x100000000", 0.0}, {"0x", 0.0}, {"0x10", 16.0}, {"010", 10.0},
        {"+3", 3.0}, {"-.5", -0.5}, {"1.", 1.0}, {"1.e5", 1e5}, {"2.5e-3", 2.5e-3}, {"1e999", INFINITY},
        {"-1e999", -INFINITY}, {"1e-999", 0.0}, {"-.", 0.0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(zvk::MeasFuncCompiler::LiteralValue(c.text), c.value) << c.text;
}

TEST(MeasFuncCompile, LiteralsBeyondTheDoubleRangeGoByTheirMagnitude)
{
    struct SCase {
        // The texts are concatenated at run time, so the case has to own its string rather than
        // point to a literal.
        std::string text;
        double value;
    };
    // With 324 zeros after the point, the final 1 stands for 1e-325, which rounds to zero. A 1
    // followed by 310 zeros and e-1 is 1e309, above the largest double, although its exponent is
    // negative.
    const std::string zeros324(324, '0');
    const std::string zeros310(310, '0');
    // This is the smallest subnormal, about 4.94e-324; min() would give the smallest normal value.
    // Half of it is about 2.47e-324, so 2.5e-324 rounds up to it and 2e-324 rounds down to zero.
    const double tiniest = std::numeric_limits<double>::denorm_min();
    const SCase cases[] = {
        // Long mantissas whose exponent alone points the other way.
        {"0." + zeros324 + "1", 0.0}, {"-0." + zeros324 + "1", -0.0}, {"+0." + zeros324 + "1", 0.0},
        {"1" + zeros310 + "e-1", INFINITY}, {"-1" + zeros310 + "e-1", -INFINITY},
        {"0." + zeros310 + "1e320", 1e9}, {"1" + zeros310 + "e-300", 1e10},
        // Overflow and underflow by the exponent, both signs.
        {"1e309", INFINITY}, {"-1e309", -INFINITY}, {"1e-400", 0.0}, {"-1e-400", -0.0},
        // Subnormal values are kept, not taken as out of range.
        {"5e-324", tiniest}, {"-5e-324", -tiniest}, {"2.5e-324", tiniest}, {"2e-324", 0.0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()}, {"1.7976931348623159e308", INFINITY},
    };
    for (const SCase& c : cases) {
        const double value = zvk::MeasFuncCompiler::LiteralValue(QString::fromStdString(c.text));
        EXPECT_EQ(value, c.value) << c.text;
        // -0.0 compares equal to 0.0, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }
    // Through the whole path: the parser admits the text and the slot holds its value.
    CNamedValues names;
    // The single slot holds the negative zero itself, so the minus is part of the literal and not
    // a separate negation.
    const auto tiny = compile(QString::fromStdString("-0." + zeros324 + "1"), names);
    ASSERT_TRUE(tiny.compiled);
    ASSERT_EQ(tiny.vars.size(), 1);
    EXPECT_TRUE(std::signbit(tiny.vars[0].value) && tiny.vars[0].value == 0.0);
    const auto huge = compile(QString::fromStdString("1" + zeros310 + "e-1 > 0"), names);
    ASSERT_TRUE(huge.compiled);
    EXPECT_EQ(huge.vars[0].value, INFINITY);
}

TEST(MeasFuncCompile, RefusalsLeaveNoCode)
{
    CNamedValues names = namesForTests();
    for (const char* text : {"meas[nothere] * 2", "1 2", "", "objPar.emiss", "doc[a].roi[R].max", "(1"}) {
        bool isBoolean = true;
        StandardUnit unit = StandardUnit::Kelvin;
        // The list starts with a stray byte, so finding it empty proves that a refused compilation
        // clears it.
        QList<uint8_t> code{9};
        QList<zvk::SSymbol> symbols;
        QList<zvk::SMeasVar> vars;
        EXPECT_FALSE(zvk::MeasFuncCompiler::Compile(code, symbols, vars, text, isBoolean, unit, names)) << text;
        EXPECT_TRUE(code.isEmpty()) << text;
    }
}

TEST(MeasFuncCompile, MoreThan65535SlotsAreRefused)
{
    CNamedValues names;
    // 65534 times "1+" and a final 1 make 65535 literals. Each takes its own slot, which is the
    // most a two-byte slot count can express; one more literal would need 65536.
    const QString fits = QStringLiteral("1+").repeated(65534) + QStringLiteral("1");
    auto c = compile(fits, names);
    ASSERT_TRUE(c.compiled);
    EXPECT_EQ(c.vars.size(), 65535);
    // The bytes after the first opcode are the slot count, and both at FF mean 65535.
    EXPECT_EQ(c.code[1], 0xFF);
    EXPECT_EQ(c.code[2], 0xFF);
    zvk::SMeasVar result;
    ASSERT_TRUE(zvk::MeasFuncEvaluator::Eval(c.code, c.vars, result));
    EXPECT_EQ(result.value, 65535.0);
    EXPECT_FALSE(compile(fits + QStringLiteral("+1"), names).compiled);
}

}  // namespace
