#include "functions/engine/MeasFuncEvaluator.h"

#include "functions/engine/MeasOp.h"

#include <cmath>

namespace zvk {

namespace {

constexpr double kTwoPow52 = 4503599627370496.0;
constexpr double kTwoPow63 = 9223372036854775808.0;

double num(const SMeasVar& v)
{
    if (v.type == SMeasVar::Number)
        return v.value;
    return v.type == SMeasVar::Boolean && v.boolValue ? 1.0 : 0.0;
}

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
    return uint32_t(uint64_t(int64_t(v.value)));
}

double roundedUnlessHuge(double x, double (*round)(double))
{
    return std::fabs(x) < kTwoPow52 ? round(x) : x;
}

bool equal(const SMeasVar& a, const SMeasVar& b)
{
    if (a.type == SMeasVar::Boolean || b.type == SMeasVar::Boolean)
        return truth(a) == truth(b);
    return std::fabs(num(a) - num(b)) < 1e-100;
}

bool notEqual(const SMeasVar& a, const SMeasVar& b)
{
    if (a.type == SMeasVar::Boolean || b.type == SMeasVar::Boolean)
        return truth(a) != truth(b);
    const double d = num(a) - num(b);
    return !std::isnan(d) && !(std::fabs(d) < 1e-100);
}

// The machine over one run: the stack lives in the slots from the base on.
class CMachine {
public:
    CMachine(QList<SMeasVar>& vars) : m_vars(vars) {}

    bool push(const SMeasVar& v)
    {
        if (m_sp >= uint64_t(m_vars.size()))
            m_vars.resize(qsizetype(m_sp) + 1);
        m_vars[qsizetype(m_sp++)] = v;
        return true;
    }
    bool pop(SMeasVar& v)
    {
        // Never below the stack base: the value slots are not the stack's to give.
        if (m_sp == 0 || m_sp <= m_base || m_sp > uint64_t(m_vars.size()))
            return false;
        v = m_vars[qsizetype(--m_sp)];
        return true;
    }
    void setBase(unsigned base)
    {
        m_base = base;
        m_sp = base;
    }
    bool pushSlot(unsigned index)
    {
        if (index >= unsigned(m_vars.size()))
            return false;
        const SMeasVar copy = m_vars[index];
        return push(copy);
    }
    bool unary(uint8_t op);
    bool binary(uint8_t op);
    bool minMax(bool isMin, unsigned count);

private:
    QList<SMeasVar>& m_vars;
    uint64_t m_sp = 0;
    uint64_t m_base = 0;
};

bool CMachine::unary(uint8_t op)
{
    SMeasVar x;
    if (!pop(x))
        return false;
    const double n = num(x);
    switch (op) {
    case OP_LOG: return push(SMeasVar::number(std::log10(n)));
    case OP_LN: return push(SMeasVar::number(std::log(n)));
    case OP_SQUARE: return push(SMeasVar::number(n * n));
    case OP_SIN: return push(SMeasVar::number(std::sin(n)));
    case OP_ASIN: return push(SMeasVar::number(std::asin(n)));
    case OP_COS: return push(SMeasVar::number(std::cos(n)));
    case OP_ACOS: return push(SMeasVar::number(std::acos(n)));
    case OP_TAN: return push(SMeasVar::number(std::tan(n)));
    case OP_ATAN: return push(SMeasVar::number(std::atan(n)));
    case OP_SQRT: return push(SMeasVar::number(std::sqrt(n)));
    case OP_NEG: return push(SMeasVar::number(-n));
    case OP_ABS: return push(SMeasVar::number(std::fabs(n)));
    case OP_DEGTORAD: return push(SMeasVar::number(n / 57.2958));
    case OP_RADTODEG: return push(SMeasVar::number(57.2958 * n));
    case OP_NOT: return push(SMeasVar::boolean(!truth(x)));
    case OP_FLOOR: return push(SMeasVar::number(roundedUnlessHuge(n, std::floor)));
    case OP_CEIL: return push(SMeasVar::number(roundedUnlessHuge(n, std::ceil)));
    case OP_ROUND: return push(SMeasVar::number(std::round(n)));
    case OP_BITNOT: return push(SMeasVar::number(double(uint32_t(~bits(x)))));
    case OP_BOOL: return push(SMeasVar::boolean(truth(x)));
    default: return push(SMeasVar::number(n));  // OP_NUMBER
    }
}

bool CMachine::binary(uint8_t op)
{
    SMeasVar b;
    SMeasVar a;
    if (!pop(b) || !pop(a))
        return false;
    const double x = num(a);
    const double y = num(b);
    switch (op) {
    case OP_ADD: return push(SMeasVar::number(x + y));
    case OP_SUB: return push(SMeasVar::number(x - y));
    case OP_MUL: return push(SMeasVar::number(x * y));
    case OP_DIV: return push(SMeasVar::number(x / y));
    case OP_IDIV: return push(SMeasVar::number(roundedUnlessHuge(x / y, std::floor)));
    case OP_MOD: return push(SMeasVar::number(std::fmod(x, y)));
    case OP_POW: return push(SMeasVar::number(std::pow(x, y)));
    case OP_AND: return push(SMeasVar::boolean(truth(a) && truth(b)));
    case OP_OR: return push(SMeasVar::boolean(truth(a) || truth(b)));
    case OP_GT: return push(SMeasVar::boolean(x > y));
    case OP_LT: return push(SMeasVar::boolean(x < y));
    case OP_GE: return push(SMeasVar::boolean(x >= y));
    case OP_LE: return push(SMeasVar::boolean(x <= y));
    case OP_EQ: return push(SMeasVar::boolean(equal(a, b)));
    case OP_NE: return push(SMeasVar::boolean(notEqual(a, b)));
    case OP_SHL: return push(SMeasVar::number(x * std::pow(2.0, y)));
    case OP_SHR: return push(SMeasVar::number(x / std::pow(2.0, y)));
    case OP_BITOR: return push(SMeasVar::number(double(bits(a) | bits(b))));
    case OP_BITXOR: return push(SMeasVar::number(double(bits(a) ^ bits(b))));
    default: return push(SMeasVar::number(double(bits(a) & bits(b))));  // OP_BITAND
    }
}

bool CMachine::minMax(bool isMin, unsigned count)
{
    SMeasVar r;
    if (count == 0 || !pop(r))
        return false;
    for (unsigned i = 1; i < count; ++i) {
        SMeasVar p;
        if (!pop(p))
            return false;
        const double np = num(p);
        const double nr = num(r);
        r = SMeasVar::number((isMin ? np < nr : np > nr) ? np : nr);
    }
    return push(r);
}

}  // namespace

bool MeasFuncEvaluator::Eval(const QList<uint8_t>& code, QList<SMeasVar>& vars, SMeasVar& result)
{
    result = SMeasVar::number(0.0);
    CMachine machine(vars);
    const uint64_t size = uint64_t(code.size());
    const uint8_t* bytes = code.constData();
    uint64_t pc = 0;
    while (pc < size) {
        const uint8_t op = bytes[pc++];
        unsigned operand = 0;
        if (op == OP_BASE || op == OP_PUSH || op == OP_MIN || op == OP_MAX) {
            if (size - pc < 2)
                return false;
            operand = unsigned(bytes[pc]) | (unsigned(bytes[pc + 1]) << 8);
            pc += 2;
        }
        bool ok = true;
        switch (op) {
        case OP_END: {
            SMeasVar top;
            if (!machine.pop(top)) {
                result = SMeasVar();
                return false;
            }
            result = top;
            return true;
        }
        case OP_BASE: machine.setBase(operand); break;
        case OP_PUSH: ok = machine.pushSlot(operand); break;
        case OP_PI: ok = machine.push(SMeasVar::number(3.14159265)); break;
        case OP_E: ok = machine.push(SMeasVar::number(2.718281828)); break;
        case OP_TRUE: ok = machine.push(SMeasVar::boolean(true)); break;
        case OP_FALSE: ok = machine.push(SMeasVar::boolean(false)); break;
        case OP_COND: {
            SMeasVar c;
            SMeasVar f;
            SMeasVar v;
            ok = machine.pop(c) && machine.pop(f) && machine.pop(v) && machine.push(truth(c) ? v : f);
            break;
        }
        case OP_MIN:
        case OP_MAX: ok = machine.minMax(op == OP_MIN, operand); break;
        case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_IDIV: case OP_MOD: case OP_POW:
        case OP_AND: case OP_OR: case OP_GT: case OP_LT: case OP_GE: case OP_LE: case OP_EQ: case OP_NE:
        case OP_SHL: case OP_SHR: case OP_BITOR: case OP_BITXOR: case OP_BITAND:
            ok = machine.binary(op);
            break;
        case OP_LOG: case OP_LN: case OP_SQUARE: case OP_SIN: case OP_ASIN: case OP_COS: case OP_ACOS:
        case OP_TAN: case OP_ATAN: case OP_SQRT: case OP_NEG: case OP_ABS: case OP_DEGTORAD: case OP_RADTODEG:
        case OP_NOT: case OP_FLOOR: case OP_CEIL: case OP_ROUND: case OP_BITNOT: case OP_BOOL: case OP_NUMBER:
            ok = machine.unary(op);
            break;
        default: break;  // 51 to 255: no operation
        }
        if (!ok)
            return false;
    }
    return false;
}

bool MeasFuncEvaluator::Eval(const QList<uint8_t>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
    SMeasVar& result, IMeasFuncContext* context)
{
    if (context && !context->ResolveSymbols(symbols, vars)) {
        result = SMeasVar::number(0.0);
        return false;
    }
    return Eval(code, vars, result);
}

}  // namespace zvk
