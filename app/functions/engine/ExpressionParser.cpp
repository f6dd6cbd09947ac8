/*
 * Reads a formula by recursive descent into a flat list of nodes that refer to each other by
 * index. ParseFormula resets the state and enters through expression; control then falls from the
 * conditional through the infixLevel chain to unary_op and terminal, and climbs back to expression
 * for brackets and function arguments. The parsing routines share one SParseStuff, and a failure
 * rewinds its `pos` but not its list, so nodes appended before the failure stay there
 * unreferenced. Output parameters count only when a routine returns true.
 */
#include "functions/engine/ExpressionParser.h"

#include "functions/engine/MeasOp.h"

#include <vector>

namespace zvk::measparse {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_hex_digit(char16_t c) { return is_digit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
bool is_sign(char16_t c) { return c == u'+' || c == u'-'; }
bool is_alpha(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool is_space(char16_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }

void space(SParseStuff& s)
{
    while (!s.atEnd(s.pos) && is_space(s.at(s.pos)))
        ++s.pos;
}

// Appends a run of ASCII letters to `word`, which callers pass in empty. A digit ends the word, so
// "atan2(1)" reads as "atan" and then fails for want of a bracket.
bool identifier(SParseStuff& s, QString& word)
{
    const uint32_t start = s.pos;
    space(s);
    if (!is_alpha(s.at(s.pos))) {
        s.pos = start;
        return false;
    }
    while (is_alpha(s.at(s.pos)))
        word.append(QChar(s.at(s.pos++)));
    return true;
}

namespace {

// Children left out stay kNoNode, which marks an empty slot for the code generator. The result is
// an index because later appends may move the list's storage.
unsigned appendNode(SParseStuff& s, uint8_t kind, uint32_t first = kNoNode, uint32_t second = kNoNode,
    uint32_t third = kNoNode)
{
    SParseNode node;
    node.kind = kind;
    node.first = first;
    node.second = second;
    node.third = third;
    s.nodes.append(node);
    return unsigned(s.nodes.size() - 1);
}

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// A word of ASCII letters at `pos` in any letter case, with no check of what follows.
bool keyword(SParseStuff& s, const char* word)
{
    // `word` must be lower case, because only the formula's characters are folded. A partial match
    // leaves `pos` alone.
    uint32_t p = s.pos;
    for (const char* w = word; *w; ++w, ++p) {
        if (lower(s.at(p)) != char16_t(*w))
            return false;
    }
    s.pos = p;
    return true;
}

bool literal(SParseStuff& s, const char* chars)
{
    uint32_t p = s.pos;
    for (const char* c = chars; *c; ++c, ++p) {
        if (s.at(p) != char16_t(*c))
            return false;
    }
    s.pos = p;
    return true;
}

// These one-line matchers set `kind` even without a match; infixLevel reads it only after a true
// result. A word operator right after a word is not seen, since identifier takes the whole run of
// letters: "1or 2" parses, "pior 2" does not.
bool orKeyword(SParseStuff& s, uint8_t& kind) { kind = OP_OR; return keyword(s, "or"); }
bool andKeyword(SParseStuff& s, uint8_t& kind) { kind = OP_AND; return keyword(s, "and"); }
bool barKeyword(SParseStuff& s, uint8_t& kind) { kind = OP_BITOR; return literal(s, "|"); }
bool caretKeyword(SParseStuff& s, uint8_t& kind) { kind = OP_BITXOR; return literal(s, "^"); }
bool ampersandKeyword(SParseStuff& s, uint8_t& kind) { kind = OP_BITAND; return literal(s, "&"); }
bool powKeyword(SParseStuff& s, uint8_t& kind) { kind = OP_POW; return literal(s, "**"); }

bool equalKeyword(SParseStuff& s, uint8_t& kind)
{
    if (literal(s, "==")) { kind = OP_EQ; return true; }
    if (literal(s, "!=")) { kind = OP_NE; return true; }
    return false;
}

// A second angle bracket means a shift or no operator at all, so "<<" and "<>" are left unread
// rather than taken as "<".
bool compareKeyword(SParseStuff& s, uint8_t& kind)
{
    const char16_t c = s.at(s.pos);
    if (c != u'<' && c != u'>')
        return false;
    const char16_t n = s.at(s.pos + 1);
    if (n == u'<' || n == u'>')
        return false;
    if (n == u'=') {
        kind = c == u'<' ? OP_LE : OP_GE;
        s.pos += 2;
    } else {
        kind = c == u'<' ? OP_LT : OP_GT;
        s.pos += 1;
    }
    return true;
}

bool shiftKeyword(SParseStuff& s, uint8_t& kind)
{
    if (literal(s, "<<")) { kind = OP_SHL; return true; }
    if (literal(s, ">>")) { kind = OP_SHR; return true; }
    return false;
}

bool addsubKeyword(SParseStuff& s, uint8_t& kind)
{
    if (literal(s, "+")) { kind = OP_ADD; return true; }
    if (literal(s, "-")) { kind = OP_SUB; return true; }
    return false;
}

bool muldivKeyword(SParseStuff& s, uint8_t& kind)
{
    // The longer operator is tried first; the other way round "7//2" would match "/" and then fail
    // on the second slash.
    if (literal(s, "//")) { kind = OP_IDIV; return true; }
    if (literal(s, "/")) { kind = OP_DIV; return true; }
    if (literal(s, "%")) { kind = OP_MOD; return true; }
    if (s.at(s.pos) == u'*' && s.at(s.pos + 1) != u'*') {
        ++s.pos;
        kind = OP_MUL;
        return true;
    }
    return false;
}

using Level = bool (*)(SParseStuff&, unsigned&);
using Operator = bool (*)(SParseStuff&, uint8_t&);

// The loop shared by the left-associative levels: a failed right operand fails the whole
// level, so "1 + 2 *" is refused rather than read as "1 + 2".
bool infixLevel(SParseStuff& s, unsigned& node, Level operand, Operator op)
{
    const uint32_t start = s.pos;
    space(s);
    unsigned left = 0;
    if (!operand(s, left)) {
        s.pos = start;
        return false;
    }
    for (;;) {
        space(s);
        uint8_t kind = 0;
        // Blanks skipped before a missing operator stay consumed, so trailing white space is
        // already behind `pos` when ParseFormula tests for the end.
        if (!op(s, kind))
            break;
        space(s);
        unsigned right = 0;
        if (!operand(s, right)) {
            s.pos = start;
            return false;
        }
        // The result so far becomes the left child: "8 - 3 - 2" builds SUB(SUB(8, 3), 2), which is
        // 3 and not 7.
        left = appendNode(s, kind, left, right);
    }
    node = left;
    return true;
}

// The operand of a prefix operator is a terminal, so "not not true" is refused while "not (not
// true)" parses, and "not 1 == 2" groups as (not 1) == 2.
bool unary_op(SParseStuff& s, unsigned& node)
{
    const uint32_t start = s.pos;
    space(s);
    const char16_t c = s.at(s.pos);
    if (is_sign(c)) {
        // A second sign also goes to terminal, where number refuses it: "--2" fails, while "- -2"
        // negates the literal -2.
        const char16_t n = s.at(s.pos + 1);
        if (is_digit(n) || n == u'.' || is_sign(n)) {
            // The sign belongs to a number literal.
            s.pos = start;
            return terminal(s, node);
        }
        ++s.pos;
        unsigned operand = 0;
        if (!terminal(s, operand)) {
            s.pos = start;
            return false;
        }
        // Unary plus adds no node; the operand's own node is passed on.
        node = c == u'-' ? appendNode(s, OP_NEG, operand) : operand;
        return true;
    }
    // keyword moves `pos` only on a full match, so "number(1)" passes this test unread and goes on
    // to terminal.
    if (c == u'~' || ((c == u'n' || c == u'N') && keyword(s, "not"))) {
        if (c == u'~')
            ++s.pos;
        unsigned operand = 0;
        if (!terminal(s, operand)) {
            s.pos = start;
            return false;
        }
        node = appendNode(s, c == u'~' ? OP_BITNOT : OP_NOT, operand);
        return true;
    }
    return terminal(s, node);
}

// Each level takes the next tighter one as its operand, so this chain is the precedence table,
// tightest first. Equality binds tighter than "&", as in C: "1 & 2 == 2" groups as 1 & (2 == 2).
// Powers group to the left like the rest, "2 ** 3 ** 2" being (2 ** 3) ** 2, and a prefix sign
// belongs to the base: "-2 ** 2" is (-2) ** 2.
bool pow_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, unary_op, powKeyword); }
bool muldiv_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, pow_op, muldivKeyword); }
bool addsub_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, muldiv_op, addsubKeyword); }
bool shift_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, addsub_op, shiftKeyword); }
bool compare_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, shift_op, compareKeyword); }
bool equal_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, compare_op, equalKeyword); }
bool bitwise_and_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, equal_op, ampersandKeyword); }
bool bitwise_xor_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, bitwise_and_op, caretKeyword); }
bool bitwise_or_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, bitwise_xor_op, barKeyword); }
bool and_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, bitwise_or_op, andKeyword); }
bool or_op(SParseStuff& s, unsigned& node) { return infixLevel(s, node, and_op, orKeyword); }

bool conditionalBody(SParseStuff& s, unsigned& node, bool& pastQuestion);

bool conditional_op(SParseStuff& s, unsigned& node)
{
    // The parser recurses once per nesting level; a bound keeps hostile text off the stack's end.
    if (s.depth > kMaxNesting)
        return false;
    // The outermost call runs at depth 0, so 256 brackets may nest inside it and the 257th is
    // refused. Every path from here reaches the decrement below, which keeps the count right after
    // a failure too.
    ++s.depth;
    const uint32_t start = s.pos;
    bool pastQuestion = false;
    const bool ok = conditionalBody(s, node, pastQuestion);
    // Once its "?" is read, a conditional that fails leaves the position where it failed.
    if (!ok && !pastQuestion)
        s.pos = start;
    --s.depth;
    return ok;
}

// Both branches are read by conditional_op, so conditionals chain to the right: in "1 ? 2 : 3 ? 4
// : 5" the second one is the false branch of the first.
bool conditionalBody(SParseStuff& s, unsigned& node, bool& pastQuestion)
{
    space(s);
    unsigned condition = 0;
    if (!or_op(s, condition))
        return false;
    space(s);
    if (!literal(s, "?")) {
        node = condition;
        return true;
    }
    pastQuestion = true;
    space(s);
    unsigned whenTrue = 0;
    if (!conditional_op(s, whenTrue))
        return false;
    space(s);
    if (!literal(s, ":"))
        return false;
    space(s);
    unsigned whenFalse = 0;
    if (!conditional_op(s, whenFalse))
        return false;
    space(s);
    // The condition goes last because GenerateCode visits children in slot order: the code yields
    // both branch values, then the condition, then OP_COND. emitNode also counts on the branches
    // being in the first two slots.
    node = appendNode(s, OP_COND, whenTrue, whenFalse, condition);
    return true;
}

// Brackets leave no node, as the tree's shape carries the grouping. A failure inside rewinds to
// before the bracket, even one after a "?".
bool paren(SParseStuff& s, unsigned& node)
{
    const uint32_t start = s.pos;
    space(s);
    bool ok = literal(s, "(");
    if (ok) {
        space(s);
        ok = expression(s, node);
    }
    if (ok) {
        space(s);
        ok = literal(s, ")");
    }
    if (!ok)
        s.pos = start;
    return ok;
}

// A bracket key after "[", copied with its quotes and backslashes, and the closing "]".
// An unquoted key may run to the end of the text only where `openAtEnd` allows it.
bool bracketKey(SParseStuff& s, QString& text, bool openAtEnd)
{
    // A quoted key needs its closing quote and bracket whatever `openAtEnd` says. The character
    // after a backslash is copied unexamined, so an escaped quote does not end the key.
    if (s.at(s.pos) == u'"') {
        text.append(u'"');
        ++s.pos;
        for (;;) {
            if (s.atEnd(s.pos))
                return false;
            const char16_t c = s.at(s.pos++);
            text.append(QChar(c));
            if (c == u'\\') {
                if (s.atEnd(s.pos))
                    return false;
                text.append(QChar(s.at(s.pos++)));
            } else if (c == u'"') {
                if (s.at(s.pos) != u']' || s.atEnd(s.pos))
                    return false;
                text.append(u']');
                ++s.pos;
                return true;
            }
        }
    }
    // The input "a]]b]" is copied as "a]b]"; a single "]" at once gives an empty key.
    for (;;) {
        if (s.atEnd(s.pos))
            return openAtEnd;
        const char16_t c = s.at(s.pos++);
        if (c == u']') {
            if (s.at(s.pos) == u']' && !s.atEnd(s.pos)) {
                // A doubled bracket stands for one and the key goes on.
                text.append(u']');
                ++s.pos;
                continue;
            }
            text.append(u']');
            return true;
        }
        text.append(QChar(c));
    }
}

bool openBracketKey(SParseStuff& s, QString& text, bool openAtEnd)
{
    if (!literal(s, "["))
        return false;
    text.append(u'[');
    return bracketKey(s, text, openAtEnd);
}

// "." and at least one ASCII letter, all copied.
bool dotWord(SParseStuff& s, QString& text)
{
    if (s.at(s.pos) != u'.' || !is_alpha(s.at(s.pos + 1)))
        return false;
    text.append(u'.');
    ++s.pos;
    while (is_alpha(s.at(s.pos)))
        text.append(QChar(s.at(s.pos++)));
    return true;
}

bool equalsIgnoringCase(const QString& word, const char* expected)
{
    return word.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// The symbol forms after their head word; `text` holds what has been read.
bool symbolTail(SParseStuff& s, const QString& word, QString& text, bool afterDoc)
{
    // The shapes are objPar.word, roi[key].word, frameInfo[key] and meas[key], with doc[key].
    // allowed before the first three. Only a key that ends the symbol may lack its closing bracket
    // at the end of the formula.
    if (equalsIgnoringCase(word, "objPar"))
        return dotWord(s, text);
    if (equalsIgnoringCase(word, "roi"))
        return openBracketKey(s, text, false) && dotWord(s, text);
    if (equalsIgnoringCase(word, "frameInfo"))
        return openBracketKey(s, text, true);
    if (afterDoc)
        return false;
    if (equalsIgnoringCase(word, "meas"))
        return openBracketKey(s, text, true);
    if (equalsIgnoringCase(word, "doc")) {
        if (!openBracketKey(s, text, false) || !literal(s, "."))
            return false;
        text.append(u'.');
        QString second;
        if (!identifier(s, second))
            return false;
        text.append(second);
        // Passing true rules out meas and a second doc, so this recursion goes one level deep.
        return symbolTail(s, second, text, true);
    }
    return false;
}

struct SFunctionName {
    const char* name;
    uint8_t kind;
    unsigned minArgs;
    unsigned maxArgs;
};

// Names match in any letter case and the argument limits are inclusive. 65535 is the largest count
// that fits the two-byte operand written after OP_MIN and OP_MAX.
constexpr SFunctionName kFunctions[] = {
    {"log", OP_LOG, 1, 1}, {"ln", OP_LN, 1, 1}, {"sin", OP_SIN, 1, 1}, {"asin", OP_ASIN, 1, 1},
    {"cos", OP_COS, 1, 1}, {"acos", OP_ACOS, 1, 1}, {"tan", OP_TAN, 1, 1}, {"atan", OP_ATAN, 1, 1},
    {"sqrt", OP_SQRT, 1, 1}, {"abs", OP_ABS, 1, 1}, {"degtorad", OP_DEGTORAD, 1, 1},
    {"radtodeg", OP_RADTODEG, 1, 1}, {"floor", OP_FLOOR, 1, 1}, {"ceil", OP_CEIL, 1, 1},
    {"round", OP_ROUND, 1, 1}, {"bool", OP_BOOL, 1, 1}, {"number", OP_NUMBER, 1, 1},
    {"min", OP_MIN, 2, 65535}, {"max", OP_MAX, 2, 65535},
};

bool functionHelper(SParseStuff& s, unsigned& node, unsigned char kind)
{
    // Appended before the arguments are read, so a function node precedes its children in the
    // list; functionCall links them afterwards.
    node = appendNode(s, kind);
    return true;
}

bool function(SParseStuff& s, unsigned& node, unsigned& minArgs, unsigned& maxArgs)
{
    const uint32_t start = s.pos;
    QString name;
    if (!identifier(s, name))
        return false;
    for (const SFunctionName& f : kFunctions) {
        if (equalsIgnoringCase(name, f.name)) {
            minArgs = f.minArgs;
            maxArgs = f.maxArgs;
            return functionHelper(s, node, f.kind);
        }
    }
    s.pos = start;
    return false;
}

// Builds a left-deep chain: "min(1, 2, 3)" gives ARGS(ARGS(1, 2), 3) and a count of 3, while a
// single argument is its own chain with no ARGS node. Empty brackets fail, since an expression
// must follow the opening one.
bool functionArgs(SParseStuff& s, unsigned& chain, unsigned& count)
{
    const uint32_t start = s.pos;
    space(s);
    bool ok = literal(s, "(");
    if (ok) {
        space(s);
        ok = expression(s, chain);
        count = 1;
    }
    while (ok) {
        space(s);
        if (!literal(s, ","))
            break;
        space(s);
        unsigned argument = 0;
        ok = expression(s, argument);
        if (ok) {
            chain = appendNode(s, NODE_ARGS, chain, argument);
            ++count;
        }
    }
    ok = ok && literal(s, ")");
    if (!ok)
        s.pos = start;
    return ok;
}

}  // namespace

bool expression(SParseStuff& s, unsigned& node) { return conditional_op(s, node); }

// The alternatives start from the same position because each rewinds on failure. symbol turns down
// function names, as none of them is a constant or a symbol's head word, and so leaves them to
// functionCall.
bool terminal(SParseStuff& s, unsigned& node)
{
    return paren(s, node) || number(s, node) || symbol(s, node) || functionCall(s, node);
}

bool number(SParseStuff& s, unsigned& node)
{
    const uint32_t start = s.pos;
    space(s);
    const uint32_t first = s.pos;
    const char16_t c = s.at(s.pos);
    if (!is_digit(c) && !is_sign(c)) {
        s.pos = start;
        return false;
    }
    if (is_sign(c)) {
        ++s.pos;
        if (!is_digit(s.at(s.pos)) && s.at(s.pos) != u'.') {
            s.pos = start;
            return false;
        }
    }
    // `c` is the first character, sign included, so only an unsigned literal can be hexadecimal:
    // "-0x10" stops after "-0", while "- 0x10" negates 0x10. A bare "0x" is admitted, and
    // LiteralValue gives 0 for it.
    if (c == u'0' && (s.at(s.pos + 1) == u'x' || s.at(s.pos + 1) == u'X')) {
        s.pos += 2;
        while (is_hex_digit(s.at(s.pos)))
            ++s.pos;
    } else {
        while (is_digit(s.at(s.pos)))
            ++s.pos;
        if (s.at(s.pos) == u'.') {
            ++s.pos;
            while (is_digit(s.at(s.pos)))
                ++s.pos;
        }
        // Only a small "e" starts an exponent and digits must follow it: "2e-3" is taken whole,
        // "2e" is refused outright.
        if (s.at(s.pos) == u'e') {
            uint32_t p = s.pos + 1;
            if (is_sign(s.at(p)))
                ++p;
            if (!is_digit(s.at(p))) {
                s.pos = start;
                return false;
            }
            while (is_digit(s.at(p)))
                ++p;
            s.pos = p;
        }
    }
    node = appendNode(s, NODE_NUMBER);
    s.nodes[node].text = s.text.mid(first, s.pos - first);
    return true;
}

bool symbol(SParseStuff& s, unsigned& node)
{
    const uint32_t start = s.pos;
    QString word;
    if (!identifier(s, word))
        return false;
    struct SConstant {
        const char* word;
        uint8_t kind;
    };
    constexpr SConstant kConstants[] = {{"pi", OP_PI}, {"e", OP_E}, {"true", OP_TRUE}, {"false", OP_FALSE}};
    for (const SConstant& constant : kConstants) {
        // The whole word must match: "pi" is a constant, but "pix" goes on to symbolTail and fails
        // there.
        if (equalsIgnoringCase(word, constant.word)) {
            node = appendNode(s, constant.kind);
            return true;
        }
    }
    QString text = word;
    if (!symbolTail(s, word, text, false)) {
        s.pos = start;
        return false;
    }
    node = appendNode(s, NODE_SYMBOL);
    s.nodes[node].text = text;
    return true;
}

bool functionCall(SParseStuff& s, unsigned& node)
{
    const uint32_t start = s.pos;
    unsigned minArgs = 0;
    unsigned maxArgs = 0;
    if (!function(s, node, minArgs, maxArgs))
        return false;
    unsigned chain = 0;
    unsigned count = 0;
    // A wrong argument count is a parse failure, so "sin(1, 2)" and "min(1)" never reach code
    // generation.
    if (!functionArgs(s, chain, count) || count < minArgs || count > maxArgs) {
        s.pos = start;
        return false;
    }
    s.nodes[node].first = chain;
    return true;
}

unsigned CountArgs(const QList<SParseNode>& nodes, unsigned index)
{
    // Iterative: a left-deep chain of thousands of arguments must not recurse that deep.
    unsigned sum = 0;
    // For ARGS(ARGS(1, 2), 3) the walk counts 3, then 2, then 1. A nested function's node ends its
    // branch, so "min(max(1, 2), 3)" counts two. A kNoNode index gives 0.
    std::vector<unsigned> pending{index};
    while (!pending.empty()) {
        unsigned i = pending.back();
        pending.pop_back();
        while (i != kNoNode && i < unsigned(nodes.size())) {
            if (nodes[i].kind != NODE_ARGS) {
                ++sum;
                break;
            }
            pending.push_back(nodes[i].first);
            i = nodes[i].second;
        }
    }
    return sum;
}

bool ParseFormula(const QString& text, SParseStuff& s, unsigned& root)
{
    // Resetting these lets one state serve several formulas in turn. With "1 2" the first number
    // parses, then the end test fails with `pos` at 2.
    s.text = text;
    s.pos = 0;
    s.depth = 0;
    s.nodes.clear();
    return expression(s, root) && s.atEnd(s.pos);
}

}  // namespace zvk::measparse
