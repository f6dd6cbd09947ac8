"""Reference for the formula language, written from its grammar: reads formulas (one per
line, UTF-8 in hexadecimal), prints per formula "N <float.hex>", "N nan", "B 0|1", "U",
"P <position>" (refused by the parser: where the expression and its trailing white space
ended, where a conditional failed after its "?", 0 when none parsed), "S" (a symbol that does not resolve) or "E" (evaluation failed).
Named values: meas[a] = 2.5, meas[b] = -3, meas[c d] = 0, meas[t] = true."""

import ctypes
import math
import struct
import sys

LIBM = ctypes.CDLL("libm.so.6")
for fn in ("pow", "fmod", "log10", "log", "sin", "asin", "cos", "acos", "tan", "atan", "sqrt", "floor", "ceil",
           "round"):
    getattr(LIBM, fn).restype = ctypes.c_double
    getattr(LIBM, fn).argtypes = [ctypes.c_double] * (2 if fn in ("pow", "fmod") else 1)

NAMES = {"a": ("N", 2.5), "b": ("N", -3.0), "c d": ("N", 0.0), "t": ("B", True)}
MAX_NESTING = 256
SPACE = "\t\n\r "


class Refused(Exception):
    pass


class RefusedAfterQuestion(Refused):
    """A conditional failed after its "?": its expression keeps the position of the failure."""


class Parser:
    def __init__(self, text):
        self.t = text
        self.p = 0
        self.depth = 0

    def ch(self, i=0):
        j = self.p + i
        return self.t[j] if j < len(self.t) else ""

    def ws(self):
        while self.ch() != "" and self.ch() in SPACE:
            self.p += 1

    def lit(self, s):
        if self.t.startswith(s, self.p):
            self.p += len(s)
            return True
        return False

    def kw(self, word):
        if self.t[self.p:self.p + len(word)].lower() == word:
            self.p += len(word)
            return True
        return False

    def attempt(self, rule):
        start = self.p
        try:
            return rule()
        except Refused:
            self.p = start
            raise Refused() from None

    def expression(self):
        if self.depth > MAX_NESTING:
            raise Refused()
        self.depth += 1
        try:
            start = self.p
            try:
                return self.conditional()
            except RefusedAfterQuestion:
                raise
            except Refused:
                self.p = start
                raise
        finally:
            self.depth -= 1

    def conditional(self):
        self.ws()
        cond = self.level(0)
        self.ws()
        if not self.lit("?"):
            return cond
        try:
            self.ws()
            a = self.expression()
            self.ws()
            if not self.lit(":"):
                raise Refused()
            self.ws()
            b = self.expression()
            self.ws()
        except Refused:
            raise RefusedAfterQuestion() from None
        return ("?", cond, a, b)

    def op_at(self, level):
        c, n = self.ch(), self.ch(1)
        if level == 0:
            return "or" if self.kw("or") else None
        if level == 1:
            return "and" if self.kw("and") else None
        if level in (2, 3, 4):
            s = "|^&"[level - 2]
            return s if self.lit(s) else None
        if level == 5:
            for s in ("==", "!="):
                if self.lit(s):
                    return s
            return None
        if level == 6:
            if c not in ("<", ">") or n in ("<", ">"):
                return None
            if n == "=":
                self.p += 2
                return c + "="
            self.p += 1
            return c
        if level == 7:
            for s in ("<<", ">>"):
                if self.lit(s):
                    return s
            return None
        if level == 8:
            return c if c in ("+", "-") and self.lit(c) else None
        if level == 9:
            if self.lit("//"):
                return "//"
            if c in ("/", "%"):
                self.p += 1
                return c
            if c == "*" and n != "*":
                self.p += 1
                return "*"
            return None
        return "**" if self.lit("**") else None

    def level(self, k):
        def run():
            self.ws()
            left = self.level(k + 1) if k < 10 else self.unary()
            while True:
                self.ws()
                op = self.op_at(k)
                if op is None:
                    return left
                self.ws()
                right = self.level(k + 1) if k < 10 else self.unary()
                left = (op, left, right)
        return self.attempt(run)

    def unary(self):
        def run():
            self.ws()
            c, n = self.ch(), self.ch(1)
            if c in ("+", "-"):
                if n != "" and (n.isdigit() and n in "0123456789" or n in ".+-"):
                    return None
                self.p += 1
                x = self.terminal()
                return ("neg", x) if c == "-" else x
            if c == "~":
                self.p += 1
                return ("~", self.terminal())
            if c in ("n", "N") and self.kw("not"):
                return ("not", self.terminal())
            return None
        start = self.p
        r = self.attempt(run)
        if r is None:
            self.p = start
            return self.terminal()
        return r

    def terminal(self):
        for rule in (self.paren, self.number, self.symbol, self.call):
            try:
                return self.attempt(rule)
            except Refused:
                pass
        raise Refused()

    def paren(self):
        self.ws()
        if not self.lit("("):
            raise Refused()
        self.ws()
        x = self.expression()
        self.ws()
        if not self.lit(")"):
            raise Refused()
        return x

    def digits(self, hexa=False):
        allowed = "0123456789abcdefABCDEF" if hexa else "0123456789"
        while self.ch() != "" and self.ch() in allowed:
            self.p += 1

    def number(self):
        self.ws()
        start = self.p
        c = self.ch()
        if c == "" or c not in "0123456789+-":
            raise Refused()
        if c in "+-":
            self.p += 1
            if self.ch() == "" or self.ch() not in "0123456789.":
                raise Refused()
        if c == "0" and self.ch(1) in ("x", "X") and self.ch(1) != "":
            self.p += 2
            self.digits(True)
        else:
            self.digits()
            if self.lit("."):
                self.digits()
            if self.ch() == "e":
                q = self.p + 1
                if q < len(self.t) and self.t[q] in "+-":
                    q += 1
                if q >= len(self.t) or self.t[q] not in "0123456789":
                    raise Refused()
                self.p = q
                self.digits()
        return ("num", self.t[start:self.p])

    def word(self):
        self.ws()
        start = self.p
        while self.ch() != "" and ("a" <= self.ch() <= "z" or "A" <= self.ch() <= "Z"):
            self.p += 1
        if self.p == start:
            raise Refused()
        return self.t[start:self.p]

    def key(self, open_at_end):
        if not self.lit("["):
            raise Refused()
        out = "["
        if self.lit('"'):
            out += '"'
            while True:
                if self.p >= len(self.t):
                    raise Refused()
                c = self.t[self.p]
                self.p += 1
                out += c
                if c == "\\":
                    if self.p >= len(self.t):
                        raise Refused()
                    out += self.t[self.p]
                    self.p += 1
                elif c == '"':
                    if not self.lit("]"):
                        raise Refused()
                    return out + "]"
        while True:
            if self.p >= len(self.t):
                if open_at_end:
                    return out
                raise Refused()
            c = self.t[self.p]
            self.p += 1
            if c == "]":
                if self.lit("]"):
                    out += "]"
                    continue
                return out + "]"
            out += c

    def dot_word(self):
        if self.ch() != "." or not ("a" <= self.ch(1) <= "z" or "A" <= self.ch(1) <= "Z"):
            raise Refused()
        self.p += 1
        start = self.p
        while self.ch() != "" and ("a" <= self.ch() <= "z" or "A" <= self.ch() <= "Z"):
            self.p += 1
        return "." + self.t[start:self.p]

    def tail(self, w, after_doc):
        lw = w.lower()
        if lw == "objpar":
            return self.dot_word()
        if lw == "roi":
            return self.key(False) + self.dot_word()
        if lw == "frameinfo":
            return self.key(True)
        if after_doc:
            raise Refused()
        if lw == "meas":
            return self.key(True)
        if lw == "doc":
            k = self.key(False)
            if not self.lit("."):
                raise Refused()
            w2 = self.word()
            return k + "." + w2 + self.tail(w2, True)
        raise Refused()

    def symbol(self):
        w = self.word()
        if w.lower() in ("pi", "e", "true", "false"):
            return (w.lower(),)
        return ("sym", w + self.tail(w, False))

    FUNCS = {"log", "ln", "sin", "asin", "cos", "acos", "tan", "atan", "sqrt", "abs", "degtorad", "radtodeg",
             "floor", "ceil", "round", "bool", "number", "min", "max"}

    def call(self):
        name = self.word().lower()
        if name not in self.FUNCS:
            raise Refused()
        self.ws()
        if not self.lit("("):
            raise Refused()
        self.ws()
        args = [self.expression()]
        self.ws()
        while self.lit(","):
            self.ws()
            args.append(self.expression())
            self.ws()
        if not self.lit(")"):
            raise Refused()
        if name in ("min", "max"):
            if not 2 <= len(args) <= 65535:
                raise Refused()
        elif len(args) != 1:
            raise Refused()
        return ("call", name, args)


def resolve(text):
    """meas[KEY] with the key decoded; None when it names no value."""
    if not text.startswith("meas[") or len(text) < 6:
        return None
    body = text[5:]
    if body.startswith('"'):
        out, i = "", 1
        while True:
            if i >= len(body):
                return None
            c = body[i]
            i += 1
            if c == '"':
                break
            if c != "\\":
                out += c
                continue
            if i >= len(body):
                return None
            e = body[i]
            i += 1
            out += {"t": "\t", "n": "\n", "r": "\r", '"': '"', "'": "'", "\\": "\\"}.get(e, "")
        rest = body[i:]
    else:
        j = body.find("]")
        if j < 0:
            return None
        out, rest = body[:j], body[j:]
    if not rest.startswith("]") or out == "":
        return None
    return NAMES.get(out)


def num(v):
    if v[0] == "N":
        return v[1]
    return 1.0 if v[0] == "B" and v[1] else 0.0


def truth(v):
    if v[0] == "N":
        return abs(v[1]) > 1e-100
    return v[0] == "B" and v[1]


def bits(v):
    if v[0] != "N":
        return 1 if truth(v) else 0
    x = v[1]
    if not (-2.0 ** 63 <= x < 2.0 ** 63):
        return 0
    return int(x) & 0xFFFFFFFF


def divide(x, y):
    if y == 0.0:
        if x == 0.0 or math.isnan(x):
            return math.nan
        return math.copysign(math.inf, x) * math.copysign(1.0, y)
    return x / y


def mul(x, y):
    # inf * 0 is NaN in IEEE arithmetic; Python agrees, and overflow gives inf.
    return x * y


def literal(text):
    if text[:2] in ("0x", "0X"):
        digits = text[2:]
        if digits == "":
            return 0.0
        v = int(digits, 16)
        return float(v) if v <= 0xFFFFFFFF else 0.0
    try:
        return float(text)
    except ValueError:
        return 0.0


def below_2_52(x):
    return abs(x) < 4503599627370496.0


BOOL_OPS = {"and", "or", ">", "<", ">=", "<=", "==", "!="}


def equal(a, b):
    if a[0] == "B" or b[0] == "B":
        return truth(a) == truth(b)
    return abs(num(a) - num(b)) < 1e-100


def binary(op, a, b):
    x, y = num(a), num(b)
    if op == "+": return ("N", x + y)
    if op == "-": return ("N", x - y)
    if op == "*": return ("N", mul(x, y))
    if op == "/": return ("N", divide(x, y))
    if op == "//":
        q = divide(x, y)
        return ("N", LIBM.floor(q) if below_2_52(q) else q)
    if op == "%": return ("N", LIBM.fmod(x, y))
    if op == "**": return ("N", LIBM.pow(x, y))
    if op == "and": return ("B", truth(a) and truth(b))
    if op == "or": return ("B", truth(a) or truth(b))
    if op == ">": return ("B", x > y)
    if op == "<": return ("B", x < y)
    if op == ">=": return ("B", x >= y)
    if op == "<=": return ("B", x <= y)
    if op == "==": return ("B", equal(a, b))
    if op == "!=":
        if a[0] == "B" or b[0] == "B":
            return ("B", truth(a) != truth(b))
        d = x - y
        return ("B", not math.isnan(d) and not abs(d) < 1e-100)
    if op == "<<": return ("N", mul(x, LIBM.pow(2.0, y)))
    if op == ">>": return ("N", divide(x, LIBM.pow(2.0, y)))
    if op == "|": return ("N", float(bits(a) | bits(b)))
    if op == "^": return ("N", float(bits(a) ^ bits(b)))
    if op == "&": return ("N", float(bits(a) & bits(b)))
    raise AssertionError(op)


def call(name, args):
    if name in ("min", "max"):
        r = args[-1]
        for p in reversed(args[:-1]):
            np_, nr = num(p), num(r)
            r = ("N", np_ if (np_ < nr if name == "min" else np_ > nr) else nr)
        return r
    v = args[0]
    x = num(v)
    if name == "bool": return ("B", truth(v))
    if name == "number": return ("N", x)
    if name == "abs": return ("N", abs(x))
    if name == "degtorad": return ("N", divide(x, 57.2958))
    if name == "radtodeg": return ("N", 57.2958 * x)
    if name in ("floor", "ceil"):
        return ("N", getattr(LIBM, name)(x) if below_2_52(x) else x)
    if name == "log": return ("N", LIBM.log10(x))
    if name == "ln": return ("N", LIBM.log(x))
    return ("N", getattr(LIBM, name)(x))


def evaluate(node):
    kind = node[0]
    if kind == "num": return ("N", literal(node[1]))
    if kind == "sym": return resolve(node[1])
    if kind == "pi": return ("N", 3.14159265)
    if kind == "e": return ("N", 2.718281828)
    if kind == "true": return ("B", True)
    if kind == "false": return ("B", False)
    if kind == "neg": return ("N", -num(evaluate(node[1])))
    if kind == "~": return ("N", float(~bits(evaluate(node[1])) & 0xFFFFFFFF))
    if kind == "not": return ("B", not truth(evaluate(node[1])))
    if kind == "?":
        # Every branch is computed; the condition picks one.
        c, a, b = evaluate(node[1]), evaluate(node[2]), evaluate(node[3])
        return a if truth(c) else b
    if kind == "call": return call(node[1], [evaluate(a) for a in node[2]])
    return binary(kind, evaluate(node[1]), evaluate(node[2]))


def symbols_resolve(node):
    if node[0] == "sym":
        return resolve(node[1]) is not None
    if node[0] == "call":
        return all(symbols_resolve(a) for a in node[2])
    return all(symbols_resolve(c) for c in node[1:] if isinstance(c, tuple))


def run(text):
    p = Parser(text)
    try:
        tree = p.expression()
    except Refused:
        return "P %d" % p.p
    if p.p != len(text):
        return "P %d" % p.p
    if not symbols_resolve(tree):
        return "S"
    v = evaluate(tree)
    if v[0] == "B":
        return "B %d" % (1 if v[1] else 0)
    if math.isnan(v[1]):
        return "N nan"
    return "N " + struct.pack(">d", v[1]).hex()


def main():
    sys.setrecursionlimit(100000)
    with open(sys.argv[1], encoding="ascii") as f:
        for line in f:
            print(run(bytes.fromhex(line.strip()).decode("utf-8")))


main()
