/*
 * Runs a formula's byte code on a stack machine that keeps its operands in the same list as the
 * formula's value slots. The overload with a context fills the slots, then hands over to the plain
 * one, which jumps between operations through a table indexed by the code byte. The helpers before
 * the machine fix how numbers, booleans and undefined values turn into one another. Arithmetic
 * that goes wrong does not stop a run: infinities and NaN travel on to the result, so KeepValue
 * belongs after Eval to turn them away.
 */
#include "functions/engine/MeasFuncEvaluator.h"

#include "functions/engine/MeasOp.h"

#include <algorithm>
#include <cmath>

namespace zvk {

namespace {

constexpr double kTwoPow52 = 4503599627370496.0;
constexpr double kTwoPow63 = 9223372036854775808.0;

// An undefined value reads as 0, so a formula runs on over an empty slot; KeepValue later rejects
// the run if that slot belongs to a document's symbol.
double num(const SMeasVar& v)
{
    if (v.type == SMeasVar::Number)
        return v.value;
    return v.type == SMeasVar::Boolean && v.boolValue ? 1.0 : 0.0;
}

// Zero is tested with a tolerance: 1e-200 counts as false and -3 as true. NaN fails the comparison
// and is false, an infinity is true.
bool truth(const SMeasVar& v)
{
    if (v.type == SMeasVar::Number)
        return std::fabs(v.value) > 1e-100;
    return v.type == SMeasVar::Boolean && v.boolValue;
}

uint32_t bits(const SMeasVar& v)
{
    if (v.type != SMeasVar::Number)
        return v.type == SMeasVar::Boolean && v.boolValue ? 1u : 0u;
    // Outside the signed 64-bit range, infinities and NaN all give 0.
    if (!(v.value >= -kTwoPow63 && v.value < kTwoPow63))
        return 0u;
    // The step through int64_t is needed for values of -1 and below, whose direct conversion from
    // double to an unsigned type is undefined.
    return uint32_t(uint64_t(int64_t(v.value)));
}

double roundedUnlessHuge(double x, double (*round)(double))
{
    // From 2^52 on a double is already whole. NaN fails the comparison too and comes back
    // unchanged.
    return std::fabs(x) < kTwoPow52 ? round(x) : x;
}

bool equal(const SMeasVar& a, const SMeasVar& b)
{
    // One boolean operand is enough to compare truth instead of magnitude: 5 equals true, although
    // num would give 5 and 1.
    if (a.type == SMeasVar::Boolean || b.type == SMeasVar::Boolean)
        return truth(a) == truth(b);
    return std::fabs(num(a) - num(b)) < 1e-100;
}

// Not the plain negation of equal: for two numbers whose difference is NaN, such as two equal
// infinities, both give false.
bool notEqual(const SMeasVar& a, const SMeasVar& b)
{
    if (a.type == SMeasVar::Boolean || b.type == SMeasVar::Boolean)
        return truth(a) != truth(b);
    const double d = num(a) - num(b);
    return !std::isnan(d) && !(std::fabs(d) < 1e-100);
}

double unaryValue(uint8_t op, double n)
{
    switch (op) {
    case OP_LOG: return std::log10(n);
    case OP_LN: return std::log(n);
    case OP_SQUARE: return n * n;
    case OP_SIN: return std::sin(n);
    case OP_ASIN: return std::asin(n);
    case OP_COS: return std::cos(n);
    case OP_ACOS: return std::acos(n);
    case OP_TAN: return std::tan(n);
    case OP_ATAN: return std::atan(n);
    case OP_SQRT: return std::sqrt(n);
    case OP_NEG: return -n;
    case OP_ABS: return std::fabs(n);
    case OP_DEGTORAD: return n / 57.2958;
    case OP_RADTODEG: return 57.2958 * n;
    case OP_FLOOR: return roundedUnlessHuge(n, std::floor);
    case OP_CEIL: return roundedUnlessHuge(n, std::ceil);
    case OP_ROUND: return std::round(n);
    default: return n;  // OP_NUMBER
    }
}

SMeasVar unary(uint8_t op, const SMeasVar& x)
{
    switch (op) {
    case OP_NOT: return SMeasVar::boolean(!truth(x));
    case OP_BOOL: return SMeasVar::boolean(truth(x));
    case OP_BITNOT: return SMeasVar::number(double(uint32_t(~bits(x))));
    default: return SMeasVar::number(unaryValue(op, num(x)));
    }
}

SMeasVar binary(uint8_t op, const SMeasVar& a, const SMeasVar& b)
{
    const double x = num(a);
    const double y = num(b);
    switch (op) {
    case OP_ADD: return SMeasVar::number(x + y);
    case OP_SUB: return SMeasVar::number(x - y);
    case OP_MUL: return SMeasVar::number(x * y);
    case OP_DIV: return SMeasVar::number(x / y);
    // Rounds down, not towards zero: -7 by 2 gives -4.
    case OP_IDIV: return SMeasVar::number(roundedUnlessHuge(x / y, std::floor));
    // The remainder takes the sign of x: -7 by 2 gives -1, and a y of 0 gives NaN.
    case OP_MOD: return SMeasVar::number(std::fmod(x, y));
    case OP_POW: return SMeasVar::number(std::pow(x, y));
    case OP_AND: return SMeasVar::boolean(truth(a) && truth(b));
    case OP_OR: return SMeasVar::boolean(truth(a) || truth(b));
    case OP_GT: return SMeasVar::boolean(x > y);
    case OP_LT: return SMeasVar::boolean(x < y);
    case OP_GE: return SMeasVar::boolean(x >= y);
    case OP_LE: return SMeasVar::boolean(x <= y);
    case OP_EQ: return SMeasVar::boolean(equal(a, b));
    case OP_NE: return SMeasVar::boolean(notEqual(a, b));
    // Shifts scale the number itself and not its bits, so fractions survive (5 shifted right by 1
    // is 2.5) and a negative count shifts the other way.
    case OP_SHL: return SMeasVar::number(x * std::pow(2.0, y));
    case OP_SHR: return SMeasVar::number(x / std::pow(2.0, y));
    case OP_BITOR: return SMeasVar::number(double(bits(a) | bits(b)));
    case OP_BITXOR: return SMeasVar::number(double(bits(a) ^ bits(b)));
    default: return SMeasVar::number(double(bits(a) & bits(b)));  // OP_BITAND
    }
}

// The machine over one run: the stack lives in the slots from the base on. It works on the
// list's detached storage directly and only goes back to the list to grow it. No pop goes
// below the stack base: the value slots are not the stack's to give.
class CMachine {
public:
    explicit CMachine(QList<SMeasVar>& vars) : m_vars(vars), m_data(vars.data()), m_size(uint64_t(vars.size())) {}

    // The argument must not refer into the list, since growing can move the storage before it is
    // read.
    [[gnu::always_inline]] void push(const SMeasVar& v)
    {
        if (m_sp >= m_size) {
            // Slots between the old end and a base beyond it come into being undefined: base 10
            // over 4 slots grows the list to 11.
            m_vars.resize(qsizetype(m_sp) + 1);
            m_data = m_vars.data();
            m_size = uint64_t(m_vars.size());
        }
        m_data[m_sp++] = v;
    }
    /// Whether `count` values are stacked above the base.
    bool holds(uint64_t count) const { return m_sp >= m_base + count && m_sp <= m_size; }
    SMeasVar& top(uint64_t below = 0) { return m_data[m_sp - 1 - below]; }
    void drop(uint64_t count) { m_sp -= count; }
    // Also empties the stack. Until this runs the base is 0 and a push would overwrite the value
    // slots, so code has to set its base before it pushes.
    void setBase(unsigned base)
    {
        m_base = base;
        m_sp = base;
    }
    bool pushSlot(unsigned index)
    {
        if (index >= m_size)
            return false;
        // Copied first because push may reallocate the list that the slot lives in.
        const SMeasVar copy = m_data[index];
        push(copy);
        return true;
    }
    /// Replaces the two top values by `f` of them (earlier operand first).
    template <typename F>
    bool binary(F f)
    {
        if (!holds(2))
            return false;
        // With 7 and then 2 stacked, f receives (7, 2), so a subtraction gives 5.
        const SMeasVar value = f(top(1), top());
        drop(1);
        top() = value;
        return true;
    }
    template <typename F>
    bool unary(F f)
    {
        if (!holds(1))
            return false;
        top() = f(top());
        return true;
    }
    bool minMax(bool isMin, unsigned count)
    {
        // A count of 0 would pass holds, and top would then read below the base.
        if (count == 0 || !holds(count))
            return false;
        // With a count of 1 the value is kept as it stands, a boolean included; from 2 on the
        // outcome is a number, so the minimum of true and 3 is 1.
        SMeasVar r = top();
        for (unsigned i = 1; i < count; ++i) {
            const double np = num(top(i));
            const double nr = num(r);
            r = SMeasVar::number((isMin ? np < nr : np > nr) ? np : nr);
        }
        drop(count);
        push(r);
        return true;
    }

private:
    QList<SMeasVar>& m_vars;
    // Cached from m_vars together with m_size; both must be renewed after each resize.
    SMeasVar* m_data;
    uint64_t m_size;
    uint64_t m_sp = 0;
    uint64_t m_base = 0;
};

}  // namespace

// Threaded dispatch (GCC and Clang's labels as values): every operation jumps to the next
// from its own place, so the branch predictor learns each operation's successor; a single
// switch jump mispredicts on nearly every operation of a formula.
#define ZVK_MEAS_NEXT()                 \
    do {                                \
        if (pc >= size)                 \
            return false;               \
        goto* kJump[bytes[pc++]];       \
    } while (0)
// Reads a 16-bit operand, low byte first: 0x2C 0x01 gives 300. The position does not exceed size
// here, so the unsigned difference cannot wrap.
#define ZVK_MEAS_OPERAND()                                                  \
    do {                                                                    \
        if (size - pc < 2)                                                  \
            return false;                                                   \
        operand = unsigned(bytes[pc]) | (unsigned(bytes[pc + 1]) << 8);     \
        pc += 2;                                                            \
    } while (0)
#define ZVK_MEAS_SKIP4 &&skip, &&skip, &&skip, &&skip
#define ZVK_MEAS_SKIP16 ZVK_MEAS_SKIP4, ZVK_MEAS_SKIP4, ZVK_MEAS_SKIP4, ZVK_MEAS_SKIP4
#define ZVK_MEAS_SKIP64 ZVK_MEAS_SKIP16, ZVK_MEAS_SKIP16, ZVK_MEAS_SKIP16, ZVK_MEAS_SKIP16
// A failure leaves Eval at once, with result still the 0 set at the start of the run.
#define ZVK_MEAS_CHECK(ok)    \
    do {                      \
        if (!(ok))            \
            return false;     \
        ZVK_MEAS_NEXT();      \
    } while (0)

bool MeasFuncEvaluator::Eval(const QList<uint8_t>& code, QList<SMeasVar>& vars, SMeasVar& result)
{
    // Entries stand in the order of EMeasOp, and a new operation needs its label at its own
    // number. With 256 entries every byte has a target, so the jump needs no range check.
    static void* const kJump[256] = {
        // clang-format off
        &&end, &&base, &&pushSlot, &&add, &&sub, &&mul, &&div, &&binaryOther, &&binaryOther, &&binaryOther,
        &&unaryOther, &&unaryOther, &&unaryOther, &&unaryOther, &&unaryOther, &&unaryOther, &&unaryOther,
        &&unaryOther, &&unaryOther, &&unaryOther, &&pi, &&neg, &&unaryOther, &&e, &&unaryOther, &&unaryOther,
        &&pushTrue, &&pushFalse, &&binaryOther, &&binaryOther, &&unaryOther, &&gt, &&lt, &&ge, &&le,
        &&binaryOther, &&binaryOther, &&cond, &&unaryOther, &&unaryOther, &&unaryOther, &&binaryOther,
        &&binaryOther, &&unaryOther, &&binaryOther, &&binaryOther, &&binaryOther, &&unaryOther, &&unaryOther,
        &&minimum, &&maximum,
        // 51 to 255: no operation (205 entries).
        ZVK_MEAS_SKIP64, ZVK_MEAS_SKIP64, ZVK_MEAS_SKIP64, ZVK_MEAS_SKIP4, ZVK_MEAS_SKIP4, ZVK_MEAS_SKIP4, &&skip,
        // clang-format on
    };
    // Catches a missing or extra entry, but not two entries in the wrong order.
    static_assert(std::size(kJump) == 256);
    result = SMeasVar::number(0.0);
    CMachine machine(vars);
    const uint64_t size = uint64_t(code.size());
    const uint8_t* bytes = code.constData();
    uint64_t pc = 0;
    unsigned operand = 0;
    uint8_t op = 0;
    using V = const SMeasVar&;
    ZVK_MEAS_NEXT();
end:
    if (!machine.holds(1)) {
        result = SMeasVar();
        return false;
    }
    result = machine.top();
    return true;
base:
    ZVK_MEAS_OPERAND();
    machine.setBase(operand);
    ZVK_MEAS_NEXT();
pushSlot:
    ZVK_MEAS_OPERAND();
    ZVK_MEAS_CHECK(machine.pushSlot(operand));
add:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::number(num(a) + num(b)); }));
sub:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::number(num(a) - num(b)); }));
mul:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::number(num(a) * num(b)); }));
div:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::number(num(a) / num(b)); }));
gt:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::boolean(num(a) > num(b)); }));
lt:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::boolean(num(a) < num(b)); }));
ge:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::boolean(num(a) >= num(b)); }));
le:
    ZVK_MEAS_CHECK(machine.binary([](V a, V b) { return SMeasVar::boolean(num(a) <= num(b)); }));
binaryOther:
    // The position has already moved past the operation, so its own byte is at pc - 1.
    op = bytes[pc - 1];
    ZVK_MEAS_CHECK(machine.binary([op](V a, V b) { return binary(op, a, b); }));
neg:
    ZVK_MEAS_CHECK(machine.unary([](V x) { return SMeasVar::number(-num(x)); }));
unaryOther:
    op = bytes[pc - 1];
    ZVK_MEAS_CHECK(machine.unary([op](V x) { return unary(op, x); }));
pi:
    machine.push(SMeasVar::number(3.14159265));
    ZVK_MEAS_NEXT();
e:
    machine.push(SMeasVar::number(2.718281828));
    ZVK_MEAS_NEXT();
pushTrue:
    machine.push(SMeasVar::boolean(true));
    ZVK_MEAS_NEXT();
pushFalse:
    machine.push(SMeasVar::boolean(false));
    ZVK_MEAS_NEXT();
cond:
    // The condition on top, below it the value when false, then the value when true.
    if (!machine.holds(3))
        return false;
    {
        // With 10, 20 and a true condition stacked in that order, top(2) picks 10. After the drop
        // the choice replaces the deepest of the three, so three values become one.
        const SMeasVar chosen = truth(machine.top()) ? machine.top(2) : machine.top(1);
        machine.drop(2);
        machine.top() = chosen;
    }
    ZVK_MEAS_NEXT();
minimum:
    ZVK_MEAS_OPERAND();
    ZVK_MEAS_CHECK(machine.minMax(true, operand));
maximum:
    ZVK_MEAS_OPERAND();
    ZVK_MEAS_CHECK(machine.minMax(false, operand));
// Steps over a byte that is no operation; it reads no operand and leaves the stack alone.
skip:
    ZVK_MEAS_NEXT();
}

#undef ZVK_MEAS_CHECK
#undef ZVK_MEAS_SKIP64
#undef ZVK_MEAS_SKIP16
#undef ZVK_MEAS_SKIP4
#undef ZVK_MEAS_OPERAND
#undef ZVK_MEAS_NEXT

bool MeasFuncEvaluator::Eval(const QList<uint8_t>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
    SMeasVar& result, IMeasFuncContext* context)
{
    // Without a context the slots are used as the caller filled them.
    if (context && !context->ResolveSymbols(symbols, vars)) {
        result = SMeasVar::number(0.0);
        return false;
    }
    return Eval(code, vars, result);
}

bool MeasFuncEvaluator::IsValue(const SMeasVar& value)
{
    return value.type == SMeasVar::Boolean || (value.type == SMeasVar::Number && std::isfinite(value.value));
}

bool MeasFuncEvaluator::KeepValue(bool ran, const QList<SSymbol>& symbols, const QList<SMeasVar>& vars,
    SMeasVar& result)
{
    // The run reads a slot without a value as 0, and an infinity or NaN is no measurement:
    // what the run made of either would be shown as if it were one. A function's slot may
    // hold no value on a cycle, where it is read as it stands.
    const auto holdsValue = [&](const SSymbol& symbol) {
        return symbol.type == SSymbol::Function
            || (symbol.varIndex < uint64_t(vars.size()) && IsValue(vars[qsizetype(symbol.varIndex)]));
    };
    // A formula without symbols passes the last test, as all_of holds for an empty list. With x
    // read from a document and undefined, x + 1 would run to 1, and this test drops it.
    const bool kept = ran && IsValue(result) && std::all_of(symbols.cbegin(), symbols.cend(), holdsValue);
    if (!kept)
        result = SMeasVar();
    return kept;
}

}  // namespace zvk
