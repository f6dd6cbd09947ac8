"""The temporal plot's x-axis operations, computed independently of the model.

Argument: a JSON list of cases, each with the data range "a", "b", the target "t", whether
the view follows ("follow"), the window "lo", "hi", the operation "op" and its parameters.
Prints a JSON list of [lo, hi, follow] after each case's operation.
"""
import json
import sys


def window(a, b, c, s):
    lo, hi = c - s / 2.0, c + s / 2.0
    if a > lo:
        return [a, a + s] if b > a + s else [a, b]
    if hi > b:
        return [max(b - s, a), b]
    return [lo, hi]


def run(case):
    a, b, t, follow, lo, hi = case["a"], case["b"], case["t"], case["follow"], case["lo"], case["hi"]
    op = case["op"]
    if op == "span":
        s = case["span"]
        if s == hi - lo:
            return [lo, hi, follow]
        return window(a, b, t if follow else (lo + hi) / 2.0, s) + [follow]
    if op == "pan":
        r = b - a
        new = [a + case["f1"] * r, a + case["f2"] * r]
        return new + [follow and new == [lo, hi]]
    if op == "reset":
        xs = case["x"]
        span = xs[min(49, len(xs) - 1)] - xs[0]
        return window(a, b, t, span) + [True]
    if op == "unit":
        # The window carried over in proportion into the new range [a1, b1].
        a1, b1, t1 = case["a1"], case["b1"], case["t1"]
        l1 = a1 + (lo - a) / (b - a) * (b1 - a1)
        r1 = a1 + (hi - a) / (b - a) * (b1 - a1)
        return window(a1, b1, t1 if follow else (l1 + r1) / 2.0, r1 - l1) + [follow]
    if op == "restore":
        # Stash in this range, change to [a1, b1] in another unit, restore.
        a1, b1, t1 = case["a1"], case["b1"], case["t1"]
        fraction = (hi - lo) / (b - a)
        l1 = a1 + (lo - a) / (b - a) * (b1 - a1)
        r1 = a1 + (hi - a) / (b - a) * (b1 - a1)
        l1, r1 = window(a1, b1, t1 if follow else (l1 + r1) / 2.0, r1 - l1)
        s = fraction * (b1 - a1)
        if s == r1 - l1:
            return [l1, r1, follow]
        return window(a1, b1, t1 if follow else (l1 + r1) / 2.0, s) + [follow]
    raise ValueError(op)


print(json.dumps([run(c) for c in json.loads(sys.argv[1])]))
