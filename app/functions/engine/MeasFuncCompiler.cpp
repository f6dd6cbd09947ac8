/*
 * Compiles a formula into byte code for a stack machine. Compile has ParseFormula build the node
 * tree, and GenerateCode walks it children first, so the code that pushes operands precedes the
 * operator that takes them. emitNode appends the code of one finished node and reports whether it
 * yields a truth value and in which unit; both travel up to the parent through its frame. Symbols
 * and literals alike become slots in `vars`, which the code addresses by index.
 */
#include "functions/engine/MeasFuncCompiler.h"

#include "functions/engine/ExpressionParser.h"
#include "functions/engine/MeasOp.h"

#include "zvk/Log.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace zvk {

namespace {

// A locale for reading numbers in the C notation; it lives as long as the program.
class CNumberLocale {
public:
    locale_t handle = newlocale(LC_ALL_MASK, "C", locale_t(0));
    CNumberLocale() = default;
    CNumberLocale(const CNumberLocale&) = delete;
    CNumberLocale& operator=(const CNumberLocale&) = delete;
    ~CNumberLocale()
    {
        if (handle)
            freelocale(handle);
    }
};

// A node being walked. nextChild runs from 0 to 3, and `flags` and `units` hold each child's
// result in that child's slot; a missing child keeps false and None.
struct SGenFrame {
    unsigned node = kNoNode;
    int nextChild = 0;
    bool flags[3] = {false, false, false};
    StandardUnit units[3] = {StandardUnit::None, StandardUnit::None, StandardUnit::None};
};

// Low byte first: 300 is written as 44, then 1.
void appendOperand(QList<uint8_t>& code, unsigned value)
{
    code.append(uint8_t(value & 0xFF));
    code.append(uint8_t((value >> 8) & 0xFF));
}

// Leaves out varIndex, since a freshly resolved symbol has no slot yet; spellings that resolve
// alike share one slot.
bool sameSymbol(const SSymbol& a, const SSymbol& b)
{
    return a.type == b.type && a.doc == b.doc && a.roi == b.roi && a.stat == b.stat && a.param == b.param
        && a.name == b.name;
}

bool tooManySlots(const QList<SMeasVar>& vars)
{
    // Called before an append: at 65535 slots nothing more is added, so the highest index is 65534
    // and the count itself still fits two bytes.
    if (vars.size() < MeasFuncCompiler::kMaxSlots)
        return false;
    zvkLogWriteLine("Measurement function: more than 65535 symbols and numbers; the formula is refused");
    return true;
}

// Emits the code of one node whose children are done and yields its flag and unit.
bool emitNode(const SParseNode& node, const SGenFrame& frame, const QList<SParseNode>& nodes,
    QList<uint8_t>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars, bool& flag, StandardUnit& unit,
    IMeasSymbolResolver& resolver)
{
    const uint8_t kind = node.kind;
    const StandardUnit combined = CombineUnits(frame.units[0], frame.units[1]);
    if (kind == NODE_SYMBOL) {
        SSymbol scratch;
        if (!resolver.ParseSymbol(scratch, node.text, flag, unit))
            return false;
        for (const SSymbol& known : symbols) {
            if (sameSymbol(known, scratch)) {
                code.append(OP_PUSH);
                appendOperand(code, unsigned(known.varIndex));
                return true;
            }
        }
        if (tooManySlots(vars))
            return false;
        scratch.varIndex = uint64_t(vars.size());
        // The zero only holds the place; ResolveSymbols writes the symbol's current value into
        // this slot.
        vars.append(SMeasVar::number(0.0));
        symbols.append(scratch);
        code.append(OP_PUSH);
        appendOperand(code, unsigned(scratch.varIndex));
        return true;
    }
    if (kind == NODE_NUMBER) {
        if (tooManySlots(vars))
            return false;
        code.append(OP_PUSH);
        appendOperand(code, unsigned(vars.size()));
        vars.append(SMeasVar::number(MeasFuncCompiler::LiteralValue(node.text)));
        flag = false;
        unit = StandardUnit::None;
        return true;
    }
    // This and the tests below depend on the numeric order of the OP_ constants; moving one in or
    // out of a range changes its flag and unit.
    if ((kind >= OP_ADD && kind <= OP_POW) || kind == OP_SHL || kind == OP_SHR
        || (kind >= OP_BITOR && kind <= OP_BITAND)) {
        code.append(kind);
        flag = false;
        unit = combined;
        return true;
    }
    if (kind == OP_PI || kind == OP_E) {
        code.append(kind);
        flag = false;
        unit = StandardUnit::None;
        return true;
    }
    if ((kind >= OP_TRUE && kind <= OP_NE) || kind == OP_BOOL) {
        code.append(kind);
        flag = true;
        unit = StandardUnit::None;
        return true;
    }
    // An argument chain emits nothing, as its values already lie on the stack for the function
    // that follows. A conditional is a truth value only if both branches are; the condition's own
    // flag, in slot 2, is ignored.
    if (kind == OP_COND || kind == NODE_ARGS) {
        if (kind == OP_COND)
            code.append(kind);
        flag = frame.flags[0] && frame.flags[1];
        unit = combined;
        return true;
    }
    if (kind == OP_MIN || kind == OP_MAX) {
        code.append(kind);
        appendOperand(code, measparse::CountArgs(nodes, node.first));
        flag = false;
        unit = frame.units[0];
        return true;
    }
    if (kind == OP_LOG || kind == OP_LN || (kind >= OP_SIN && kind <= OP_SQRT) || kind == OP_NEG
        || kind == OP_ABS || kind == OP_DEGTORAD || kind == OP_RADTODEG || (kind >= OP_FLOOR && kind <= OP_ROUND)
        || kind == OP_BITNOT || kind == OP_NUMBER) {
        code.append(kind);
        flag = false;
        unit = frame.units[0];
        return true;
    }
    // Kinds the parser never produces.
    return false;
}

}  // namespace

bool MeasFuncCompiler::GenerateCode(const QList<SParseNode>& nodes, unsigned index, QList<uint8_t>& code,
    QList<SSymbol>& symbols, QList<SMeasVar>& vars, bool& isBoolean, StandardUnit& unit,
    IMeasSymbolResolver& resolver)
{
    if (index == kNoNode)
        return true;
    std::vector<SGenFrame> stack;
    stack.push_back(SGenFrame{index});
    for (;;) {
        SGenFrame& frame = stack.back();
        if (frame.node >= unsigned(nodes.size()))
            return false;
        const SParseNode& node = nodes[frame.node];
        if (frame.nextChild < 3) {
            const unsigned children[3] = {node.first, node.second, node.third};
            const unsigned child = children[frame.nextChild++];
            if (child == kNoNode)
                continue;
            // A walk deeper than the tree has nodes can only be a loop in a damaged tree.
            if (stack.size() > size_t(nodes.size()))
                return false;
            // push_back may move the frames, so `frame` must not be used after it; the loop starts
            // over and fetches it anew.
            stack.push_back(SGenFrame{child});
            continue;
        }
        bool flag = false;
        StandardUnit nodeUnit = StandardUnit::None;
        if (!emitNode(node, frame, nodes, code, symbols, vars, flag, nodeUnit, resolver))
            return false;
        stack.pop_back();
        if (stack.empty()) {
            isBoolean = flag;
            unit = nodeUnit;
            return true;
        }
        SGenFrame& parent = stack.back();
        // nextChild was advanced before the child was pushed, so the child's slot is one less.
        parent.flags[parent.nextChild - 1] = flag;
        parent.units[parent.nextChild - 1] = nodeUnit;
    }
}

double MeasFuncCompiler::LiteralValue(const QString& text)
{
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        if (text.size() == 2)
            return 0.0;
        uint64_t value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = QChar(text[i]).isDigit() ? text[i].unicode() - '0' : (text[i].toLower().unicode() - 'a' + 10);
            value = value * 16 + uint64_t(digit);
            // Tested at each digit, so `value` can never wrap: "0xFFFFFFFF" gives 4294967295 and
            // "0x100000000" gives 0.
            if (value > 0xFFFFFFFFull)
                return 0.0;
        }
        return double(value);
    }
    // strtod_l with a C locale of its own reads the C notation whatever the process locale
    // is, and rounds an out-of-range value by its magnitude: overflow gives an infinity and
    // underflow zero, each with the literal's sign.
    static const CNumberLocale c;
    if (!c.handle)
        return 0.0;
    // Only the characters of a decimal literal, so that strtod reads no hexadecimal, "inf" or "nan".
    std::string latin = text.toStdString();
    // find_first_not_of gives npos when every character is allowed, and min then keeps the full
    // length.
    latin.resize(std::min(latin.size(), latin.find_first_not_of("0123456789+-.e")));
    char* end = nullptr;
    const double value = strtod_l(latin.c_str(), &end, c.handle);
    return end == latin.c_str() ? 0.0 : value;
}

bool MeasFuncCompiler::Compile(QList<uint8_t>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
    const QString& text, bool& isBoolean, StandardUnit& unit, IMeasSymbolResolver& resolver)
{
    code.clear();
    symbols.clear();
    vars.clear();
    SParseStuff stuff;
    unsigned root = kNoNode;
    if (!measparse::ParseFormula(text, stuff, root))
        return false;
    // The two zeros reserve room for the slot count, known only once the walk is over. For "1 + 2"
    // the result is OP_BASE 2 0, OP_PUSH 0 0, OP_PUSH 1 0, OP_ADD, OP_END. Literals are not
    // merged: "1 + 1" also takes two slots.
    code = {OP_BASE, 0, 0};
    if (!GenerateCode(stuff.nodes, root, code, symbols, vars, isBoolean, unit, resolver)) {
        // Only the code is emptied here; `symbols` and `vars` may hold entries from before the
        // failure.
        code.clear();
        return false;
    }
    code.append(OP_END);
    code[1] = uint8_t(vars.size() & 0xFF);
    code[2] = uint8_t((vars.size() >> 8) & 0xFF);
    return true;
}

}  // namespace zvk
