// The formula grammar: precedence, associativity, unary operators, literals, symbol texts
// and calls as parse trees, and the refusals with where the parse stopped.

#include "FormulaTestSupport.h"

#include <gtest/gtest.h>

namespace {

using formulatest::printTree;
using zvk::SParseStuff;

// One formula with its expected outcome. The stop position counts only where the tree is null;
// expectParses does not look at it for an accepted text.
struct SParseCase {
    const char* text;
    const char* tree;  // null: refused
    int stop = 0;      // for a refusal: where the expression and its trailing white space ended
};

// Each case parses into its own SParseStuff, so nothing carries over from the case before. A
// failed ASSERT_TRUE returns from this helper only, and the caller's loop goes on with the next
// case.
void expectParses(const SParseCase& c)
{
    SParseStuff s;
    unsigned root = 0;
    const bool ok = zvk::measparse::ParseFormula(QString::fromUtf8(c.text), s, root);
    if (c.tree) {
        ASSERT_TRUE(ok) << c.text << " stopped at " << s.pos;
        // The printed tree is compared and not the node list, so the order in which the parser
        // stores its nodes does not matter here.
        EXPECT_EQ(printTree(s.nodes, root).toStdString(), c.tree) << c.text;
    } else {
        EXPECT_FALSE(ok) << c.text << " gave " << printTree(s.nodes, root).toStdString();
        EXPECT_EQ(int(s.pos), c.stop) << c.text;
    }
}

TEST(MeasFormulaParser, PrecedenceAndAssociativity)
{
    // The chains lean left, the power operator too: "2 ** 3 ** 2" is (2 ** 3) ** 2 = 64, not 2 **
    // 9 = 512. Only the conditional nests to the right, in its last branch. Comparisons bind
    // tighter than "&", as in C. The case with a, b and c is refused at 0 because a bare name is
    // no operand.
    const SParseCase cases[] = {
        {"1 + 2 * 3", "(+ 1 (* 2 3))"},
        {"(1 + 2) * 3", "(* (+ 1 2) 3)"},
        {"2 ** 3 ** 2", "(** (** 2 3) 2)"},
        {"a ? b : c ? d : e", nullptr, 0},
        {"1 ? 2 : 3 ? 4 : 5", "(? 1 2 (? 3 4 5))"},
        {"1 ? 2 ? 3 : 4 : 5", "(? 1 (? 2 3 4) 5)"},
        {"1 < 2 < 3", "(< (< 1 2) 3)"},
        {"8 - 4 - 2", "(- (- 8 4) 2)"},
        {"8 / 4 // 2 % 3", "(% (// (/ 8 4) 2) 3)"},
        {"1 or 2 and 3", "(or 1 (and 2 3))"},
        {"1 | 2 ^ 3 & 4", "(| 1 (^ 2 (& 3 4)))"},
        {"1 & 2 == 3", "(& 1 (== 2 3))"},
        {"1 == 2 < 3", "(== 1 (< 2 3))"},
        {"1 < 2 << 3", "(< 1 (<< 2 3))"},
        {"1 << 2 + 3", "(<< 1 (+ 2 3))"},
        {"1 >= 2 != 3 <= 4", "(!= (>= 1 2) (<= 3 4))"},
        {"1 >> 2 > 3", "(> (>> 1 2) 3)"},
        {"pi or e and true", "(or pi (and e true))"},
        {"\t1\n+\r2 ", "(+ 1 2)"},
    };
    for (const SParseCase& c : cases)
        expectParses(c);
}

TEST(MeasFormulaParser, UnaryOperatorsTakeOneTerminal)
{
    // A sign right before a digit belongs to the literal, so "-2 ** 2" is (-2) ** 2 = 4. After an
    // operand the same sign is the binary operator: "3--5" is 3 minus the literal -5. A unary
    // operator takes one terminal, which another unary expression is not: "- -pi" is refused and
    // "-(- pi)" is fine. A unary plus leaves no node, and the word operators need no space after
    // them.
    const SParseCase cases[] = {
        {"3-5", "(- 3 5)"},
        {"3 - -5", "(- 3 -5)"},
        {"3--5", "(- 3 -5)"},
        {"--5", nullptr, 0},
        {"- -5", "(neg -5)"},
        {"- -pi", nullptr, 0},
        {"-(-5)", "(neg -5)"},
        {"-(- pi)", "(neg (neg pi))"},
        {"+(2)", "2"},
        {"+pi", "pi"},
        {"+5", "+5"},
        {"-pi ** 2", "(** (neg pi) 2)"},
        {"-2 ** 2", "(** -2 2)"},
        {"not true and false", "(and (not true) false)"},
        {"not not true", nullptr, 0},
        {"-~1", nullptr, 0},
        {"~1", "(~ 1)"},
        {"notpi", "(not pi)"},
        {"NOT true", "(not true)"},
        {"1 OR 0", "(or 1 0)"},
        {"1 And 0", "(and 1 0)"},
        {"1 or2", "(or 1 2)"},
        {"number(1)", "(number 1)"},
    };
    for (const SParseCase& c : cases)
        expectParses(c);
}

TEST(MeasFormulaParser, NumberLiteralsAndConstants)
{
    // Literals keep their text, while constants match in any case and print in lower case. A
    // leading dot needs a sign before it. Only a small "e" starts an exponent: "1E5" reads 1 and
    // stops at 1. "-0x1" reads -0 and stops at the x, at 2. "2 3" also stops at 2, as the space
    // after the expression is taken with it.
    const SParseCase cases[] = {
        {"12", "12"}, {"+3", "+3"}, {"-.5", "-.5"}, {"1.", "1."}, {"1.e5", "1.e5"}, {"2.5e-3", "2.5e-3"},
        {"0x1F", "0x1F"}, {"0x", "0x"}, {"0xFFFFFFFF", "0xFFFFFFFF"}, {"0XaB", "0XaB"}, {"010", "010"},
        {".5", nullptr, 0}, {"1e", nullptr, 0}, {"1E5", nullptr, 1}, {"-0x1", nullptr, 2}, {"2 3", nullptr, 2},
        {"PI", "pi"}, {"E", "e"}, {"True", "true"}, {"FALSE", "false"}, {"pie", nullptr, 0}, {"ee", nullptr, 0},
        {"", nullptr, 0}, {" \t\r\n", nullptr, 0},
        // Only tab, line feed, carriage return and space are white space.
        {"1\v+ 2", nullptr, 1}, {"1\xC2\xA0+ 2", nullptr, 1},
    };
    for (const SParseCase& c : cases)
        expectParses(c);
}

TEST(MeasFormulaParser, CallsCheckTheirArgumentCounts)
{
    // An argument list is a chain of comma nodes leaning left, so three arguments give two of
    // them. The comma binds looser than the conditional, which can therefore be an argument
    // without brackets. A wrong count refuses the call just as an unknown name does: sin takes one
    // argument, min and max at least two.
    const SParseCase cases[] = {
        {"sin(1)", "(sin 1)"}, {"Sqrt (4)", "(sqrt 4)"}, {"MIN(1, 2, 3)", "(min (, (, 1 2) 3))"},
        {"max(1, 2 > 1 ? 3 : 4)", "(max (, 1 (? (> 2 1) 3 4)))"}, {"sin(1, 2)", nullptr, 0}, {"min(1)", nullptr, 0},
        {"max()", nullptr, 0}, {"log10(100)", nullptr, 0}, {"exp(1)", nullptr, 0},
        {"abs(ln(e)) + floor(ceil(round(1)))", "(+ (abs (ln e)) (floor (ceil (round 1))))"},
        {"bool(degtorad(radtodeg(atan(tan(acos(cos(asin(log(1)))))))))",
            "(bool (degtorad (radtodeg (atan (tan (acos (cos (asin (log 1)))))))))"},
    };
    for (const SParseCase& c : cases)
        expectParses(c);
}

TEST(MeasFormulaParser, SymbolTextsKeepTheirKeysAsWritten)
{
    // In a bare key a doubled "]" stands for one, so "doc[a]]b]" has the key "a]b". White space
    // may follow the dot, where it is dropped from the text, but may not stand before a dot or a
    // bracket. A bare meas key may run to the end of the text without its bracket; a doc key may
    // not.
    const SParseCase cases[] = {
        {"doc[a.seq].roi[R1].max - doc[a.seq].objPar.reflTemp > 5 ? 1 : 0",
            "(? (> (- doc[a.seq].roi[R1].max doc[a.seq].objPar.reflTemp) 5) 1 0)"},
        {"meas[Level]", "meas[Level]"},
        {"meas[\"Le\\\"vel\"]", "meas[\"Le\\\"vel\"]"},
        {"doc[a]]b].roi[R].max", "doc[a]b].roi[R].max"},
        {"doc[x]. frameInfo[T]", "doc[x].frameInfo[T]"},
        {"objPar.emiss", "objPar.emiss"},
        {"roi[R].mean", "roi[R].mean"},
        {"frameInfo[Time]", "frameInfo[Time]"},
        {"MEAS[x]", "MEAS[x]"},
        {"meas[open", "meas[open"},
        {"doc[open", nullptr, 0},
        {"meas[\"open", nullptr, 0},
        {"meas[\"a\"b]", nullptr, 0},
        {"roi[R]", nullptr, 0},
        {"roi[R].1", nullptr, 0},
        {"objPar .x", nullptr, 0},
        {"doc[a].meas[b]", nullptr, 0},
        {"doc[a] .roi[R].max", nullptr, 0},
        {"meas [x]", nullptr, 0},
    };
    for (const SParseCase& c : cases)
        expectParses(c);
}

TEST(MeasFormulaParser, OperatorLookalikesAreRefused)
{
    // The stops count characters: in "1 ? 2 x 3" the middle operand and its space end at 6, where
    // the colon has to be. Within brackets or a call the enclosing terminal fails as a whole,
    // which puts the stop back to 0.
    const SParseCase cases[] = {
        // A level whose right operand fails fails as a whole, so nothing of the text parses.
        {"1 || 2", nullptr, 0}, {"1 && 2", nullptr, 0}, {"1 + 2 *", nullptr, 0},
        // A conditional that fails after its "?" stays where it failed, also through the
        // conditionals around it.
        {"1 ? 2", nullptr, 5}, {"1 ? : 2", nullptr, 4}, {"1 ?? 2", nullptr, 3}, {"1 ? 2 : 3 ?", nullptr, 11},
        {"1 ? 2 ? 3 : 4", nullptr, 13}, {"1 ? 2 x 3", nullptr, 6}, {"(1 ? 2)", nullptr, 0}, {"max(1, 2 ?)", nullptr, 0},
        // Here the expression "1 " parses and the rest is left over.
        {"1 <> 2", nullptr, 2}, {"1 => 2", nullptr, 2}, {"1 = 2", nullptr, 2}, {"1 ! 2", nullptr, 2},
        {"(1", nullptr, 0}, {"1)", nullptr, 1},
    };
    for (const SParseCase& c : cases)
        expectParses(c);
}

TEST(MeasFormulaParser, NestingIsBoundedAt256Levels)
{
    // Two levels of "abs(" give "abs(abs(1))".
    const auto nested = [](int levels, const QString& open, const QString& close) {
        return open.repeated(levels) + QStringLiteral("1") + close.repeated(levels);
    };
    // One SParseStuff serves all the calls, so the texts accepted after a refusal also show that a
    // failed parse leaves nothing behind that spoils the next.
    SParseStuff s;
    unsigned root = 0;
    EXPECT_TRUE(zvk::measparse::ParseFormula(nested(256, "(", ")"), s, root));
    EXPECT_FALSE(zvk::measparse::ParseFormula(nested(257, "(", ")"), s, root));
    EXPECT_TRUE(zvk::measparse::ParseFormula(nested(256, "abs(", ")"), s, root));
    EXPECT_FALSE(zvk::measparse::ParseFormula(nested(257, "abs(", ")"), s, root));
    // Each further conditional sits in the last branch of the one before, so a chain of them
    // counts as nesting although no bracket is open.
    EXPECT_TRUE(zvk::measparse::ParseFormula(QStringLiteral("1 ? 1 : ").repeated(256) + "1", s, root));
    EXPECT_FALSE(zvk::measparse::ParseFormula(QStringLiteral("1 ? 1 : ").repeated(257) + "1", s, root));
    // Hostile depth: refused, not a stack overflow.
    EXPECT_FALSE(zvk::measparse::ParseFormula(nested(100000, "(", ")"), s, root));
    // Long flat chains are no nesting.
    EXPECT_TRUE(zvk::measparse::ParseFormula(QStringLiteral("1 + ").repeated(5000) + "1", s, root));
}

TEST(MeasFormulaParser, CountArgsFollowsTheChain)
{
    SParseStuff s;
    unsigned root = 0;
    ASSERT_TRUE(zvk::measparse::ParseFormula(QStringLiteral("max(1, 2, 3, 4)"), s, root));
    // The call's first child is the list (, (, (, 1 2) 3) 4): three comma nodes, hence four
    // arguments. With no node there are none.
    EXPECT_EQ(zvk::measparse::CountArgs(s.nodes, s.nodes[root].first), 4u);
    EXPECT_EQ(zvk::measparse::CountArgs(s.nodes, zvk::kNoNode), 0u);
}

}  // namespace
