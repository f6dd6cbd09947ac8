// 10,000 generated formulas over numbers and named values, run by the engine and by a
// reference in Python written from the language's grammar (formula_reference.py): the
// same value, or the same refusal at the same place.

#include "FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <random>

namespace {

using formulatest::CNamedValues;

// Builds random formula texts by recursive descent over one seeded engine. The exact texts also
// depend on the standard library's distribution and on the order in which the compiler evaluates
// the operands of +, so another toolchain may produce other formulas. The comparison still holds,
// because both sides are given the same list.
class CFormulaGenerator {
public:
    explicit CFormulaGenerator(uint32_t seed) : m_random(seed) {}

    QString formula()
    {
        // The depth is 1 to 4. Sub-expressions get a depth one smaller, so this number bounds the
        // size of the text.
        QString text = expression(int(pick(4)) + 1);
        // Every sixth formula is damaged by one inserted, deleted or replaced character.
        if (pick(6) == 0 && !text.isEmpty()) {
            static const QString kChars = QStringLiteral("()[]\"\\+-*/%<>=!?:,.&|^~ \t01xeE");
            // The index stays below the size, so it is valid for deleting and replacing, and an
            // insertion lands before an existing character. The damaged text may still be a valid
            // formula, such as 12 turned into 1+2 by other draws.
            const qsizetype at = qsizetype(pick(uint32_t(text.size())));
            const QChar c = kChars[qsizetype(pick(uint32_t(kChars.size())))];
            switch (pick(3)) {
            case 0: text.insert(at, c); break;
            case 1: text.remove(at, 1); break;
            default: text[at] = c; break;
            }
        }
        return text;
    }

private:
    // Both bounds are inclusive, hence n - 1. n must be at least 1: for 0 the unsigned subtraction
    // wraps to 4294967295, which is why the caller checks for empty text first.
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_random); }
    // N is deduced from the array, so a table can grow without a count to maintain. Repeating an
    // entry raises its share of the draws.
    template <size_t N>
    QString oneOf(const char* const (&choices)[N])
    {
        return QString::fromUtf8(choices[pick(N)]);
    }
    QString gap()
    {
        // Three of the nine entries are empty, so a third of the gaps leave the tokens touching.
        // The line breaks are one reason why the formulas are written to the file in hex.
        static const char* const kGaps[] = {"", "", "", " ", " ", "  ", "\t", "\n", "\r\n"};
        return oneOf(kGaps);
    }

    QString leaf()
    {
        static const char* const kLiterals[] = {"0", "1", "2", "7", "12", "255", "3.5", "0.25", "1.", "+3", "-2",
            "-.5", "1e3", "2.5e-3", "1.e2", "0x1F", "0XaB", "0x", "0xFFFFFFFF", "0x100000000", "010", "1e999",
            "1e-999", "-0", "4503599627370497", "1E5", ".5", "--1", "-0x1"};
        // The test gives values to a, b, "c d" and t, but not to q. One entry lacks its closing
        // bracket, so refusals arise without the random damage too.
        static const char* const kWords[] = {"pi", "PI", "e", "E", "true", "True", "false", "FALSE", "meas[a]",
            "meas[\"a\"]", "meas[b]", "meas[\"c d\"]", "meas[t]", "meas[q]", "meas[\"t\\x\"]", "meas[a",
            "doc[x].roi[R].max", "objPar.emiss", "pie", "x"};
        return pick(3) == 0 ? oneOf(kWords) : oneOf(kLiterals);
    }

    QString expression(int depth)
    {
        // This ends the recursion, since each nested call passes a smaller depth.
        if (depth <= 0)
            return leaf();
        static const char* const kBinary[] = {"+", "-", "*", "/", "//", "%", "**", "<<", ">>", "&", "|", "^",
            "==", "!=", "<", ">", "<=", ">=", "and", "or", "AND", "Or", "||", "<>", "="};
        static const char* const kUnary[] = {"log", "ln", "sin", "asin", "cos", "acos", "tan", "atan", "sqrt",
            "abs", "degtorad", "radtodeg", "floor", "ceil", "round", "bool", "number", "Sqrt", "log10"};
        // Of nine equally likely draws three give a binary operator; prefix, parentheses,
        // one-argument call, min or max, conditional and plain leaf get one each.
        switch (pick(9)) {
        case 0:
        case 1:
        case 2: {
            const QString op = oneOf(kBinary);
            // A word operator needs a space on both sides, or it would run into its operands: pi
            // and e would become piande. Symbols may touch theirs.
            const bool word = op[0].isLetter();
            return expression(depth - 1) + (word ? QStringLiteral(" ") : gap()) + op
                + (word ? QStringLiteral(" ") : gap()) + expression(depth - 1);
        }
        case 3: {
            static const char* const kPrefix[] = {"-", "+", "~", "not ", "- ", "NOT "};
            // The leaf may carry its own sign, so a prefix can give texts such as --2.
            const QString operand = pick(2) ? leaf() : QStringLiteral("(") + expression(depth - 1) + QStringLiteral(")");
            return oneOf(kPrefix) + operand;
        }
        case 4: return QStringLiteral("(") + gap() + expression(depth - 1) + gap() + QStringLiteral(")");
        case 5: return oneOf(kUnary) + gap() + QStringLiteral("(") + expression(depth - 1) + QStringLiteral(")");
        case 6: {
            QString call = pick(2) ? QStringLiteral("min(") : QStringLiteral("MAX(");
            const uint32_t count = pick(4) + 1;
            for (uint32_t i = 0; i < count; ++i)
                call += (i ? QStringLiteral(",") + gap() : QString()) + expression(depth - 1);
            return call + QStringLiteral(")");
        }
        case 7:
            // The three parts are not put in parentheses, so how nested conditionals group is left
            // to the two parsers to agree on.
            return expression(depth - 1) + gap() + QStringLiteral("?") + gap() + expression(depth - 1) + gap()
                + QStringLiteral(":") + gap() + expression(depth - 1);
        default: return gap() + leaf() + gap();
        }
    }

    // All draws share this one state, so a new table entry or an extra draw changes the formulas
    // that follow.
    std::mt19937 m_random;
};

// Reduces one formula's outcome to a short text that can be compared with the reference's line.
// The first letter is the kind, which the test also tallies: P parse refusal with its position, S
// compile refusal, E failed evaluation, B boolean, N number, U any other type.
QString engineAnswer(const QString& text, CNamedValues& names)
{
    zvk::SParseStuff stuff;
    unsigned root = 0;
    // Parsing is run by itself first because the comparison needs the position of the refusal,
    // which the parse state holds.
    if (!zvk::measparse::ParseFormula(text, stuff, root))
        return QStringLiteral("P %1").arg(stuff.pos);
    formulatest::SCompiled c = formulatest::compile(text, names);
    if (!c.compiled)
        return QStringLiteral("S");
    zvk::SMeasVar result;
    if (!zvk::MeasFuncEvaluator::Eval(c.code, c.symbols, c.vars, result, &names))
        return QStringLiteral("E");
    if (result.type == zvk::SMeasVar::Boolean)
        return QStringLiteral("B %1").arg(result.boolValue ? 1 : 0);
    if (result.type != zvk::SMeasVar::Number)
        return QStringLiteral("U");
    // NaN has many bit patterns, differing in sign and payload, so all of them are given one text
    // before the bits are compared.
    if (std::isnan(result.value))
        return QStringLiteral("N nan");
    // The bits are compared instead of a decimal text, so a difference in the last place or in the
    // sign of zero shows. 1.0 gives 3ff0000000000000 and -0.0 gives 8000000000000000.
    return QStringLiteral("N %1").arg(std::bit_cast<uint64_t>(result.value), 16, 16, QLatin1Char('0'));
}

TEST(MeasFormulaDifferential, EngineAndPythonReferenceAgreeOnGeneratedFormulas)
{
    constexpr int kFormulas = 10000;
    CFormulaGenerator generator(20261219);
    QStringList formulas;
    for (int i = 0; i < kFormulas; ++i)
        formulas.append(generator.formula());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile input(dir.filePath("formulas.txt"));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    // Hex keeps each formula on one line even if it contains line breaks: 1+2 becomes 312b32. A
    // one-character formula emptied by a deletion gives an empty line.
    for (const QString& f : formulas)
        input.write(f.toUtf8().toHex() + "\n");
    // Closing flushes the buffered text, which must be on disk before the other process reads it.
    input.close();

    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
        {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/functions/formula_reference.py"), input.fileName()});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The trailing newline would add an empty entry, so empty parts are dropped. The reference
    // must therefore print a non-empty line for each formula, or the size check below fails and
    // the indexes no longer pair up.
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), kFormulas);

    // The script receives formula texts but not these values, so it has to hold the same ones
    // itself. A value changed here must be changed there as well.
    CNamedValues names;
    names.values["a"] = {zvk::SMeasVar::number(2.5), zvk::StandardUnit::None};
    names.values["b"] = {zvk::SMeasVar::number(-3.0), zvk::StandardUnit::None};
    names.values["c d"] = {zvk::SMeasVar::number(0.0), zvk::StandardUnit::None};
    names.values["t"] = {zvk::SMeasVar::boolean(true), zvk::StandardUnit::None};
    int mismatches = 0;
    QMap<QChar, int> kinds;
    for (int i = 0; i < kFormulas; ++i) {
        const QString answer = engineAnswer(formulas[i], names);
        kinds[answer[0]]++;
        // The counter is raised for each difference, while the message is limited to the first 20.
        if (answer != expected[i] && ++mismatches <= 20)
            ADD_FAILURE() << "formula \"" << formulas[i].toStdString() << "\": engine " << answer.toStdString()
                          << ", reference " << expected[i].toStdString();
    }
    EXPECT_EQ(mismatches, 0);
    // The generator reaches every outcome often enough to mean something.
    EXPECT_GT(kinds['N'], 1000);
    EXPECT_GT(kinds['B'], 300);
    EXPECT_GT(kinds['P'], 1000);
    EXPECT_GT(kinds['S'], 300);
}

}  // namespace
