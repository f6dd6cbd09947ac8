#pragma once
/// \file
/// The numbering shared by the parse-tree node kinds and the byte-code operations.

#include <cstdint>

namespace zvk {

/// Node kinds of the parser and, with the same numbers, operations of the byte code.
/// As operations 0, 1 and 2 mean `OP_END`, `OP_BASE` and `OP_PUSH`; as node kinds they are
/// a symbol, a number literal and nothing.
enum EMeasOp : uint8_t {
    NODE_SYMBOL = 0,
    NODE_NUMBER = 1,
    OP_END = 0,
    OP_BASE = 1,
    OP_PUSH = 2,
    OP_ADD = 3,
    OP_SUB = 4,
    OP_MUL = 5,
    OP_DIV = 6,
    OP_IDIV = 7,
    OP_MOD = 8,
    OP_POW = 9,
    OP_LOG = 10,
    OP_LN = 11,
    OP_SQUARE = 12,
    OP_SIN = 13,
    OP_ASIN = 14,
    OP_COS = 15,
    OP_ACOS = 16,
    OP_TAN = 17,
    OP_ATAN = 18,
    OP_SQRT = 19,
    OP_PI = 20,
    OP_NEG = 21,
    OP_ABS = 22,
    OP_E = 23,
    OP_DEGTORAD = 24,
    OP_RADTODEG = 25,
    OP_TRUE = 26,
    OP_FALSE = 27,
    OP_AND = 28,
    OP_OR = 29,
    OP_NOT = 30,
    OP_GT = 31,
    OP_LT = 32,
    OP_GE = 33,
    OP_LE = 34,
    OP_EQ = 35,
    OP_NE = 36,
    OP_COND = 37,
    OP_FLOOR = 38,
    OP_CEIL = 39,
    OP_ROUND = 40,
    OP_SHL = 41,
    OP_SHR = 42,
    OP_BITNOT = 43,
    OP_BITOR = 44,
    OP_BITXOR = 45,
    OP_BITAND = 46,
    OP_BOOL = 47,
    OP_NUMBER = 48,
    OP_MIN = 49,
    OP_MAX = 50,
    NODE_ARGS = 51,
};

}  // namespace zvk
