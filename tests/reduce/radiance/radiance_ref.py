#!/usr/bin/python3
"""Reference results of the sixteen counts-to-radiance forms, written as a golden file that
ToRadianceGolden_test.cpp replays through the typed-array entry points.

    radiance_ref.py OUT_FILE

Every value is computed with Python floats (IEEE doubles, each operation rounded on its
own), math.pow for the power sums (glibc's pow, as the kernels call it) and struct's '<f'
for stores into float. The cases are drawn from a fixed seed: every form, every supported
pair of element types and the orders below, over the edge values of each source type and
random frames, with null and real offset arrays, preset maps and clip windows, and two
whole 1280 x 1024 frames.

File layout (little-endian): b"RADGOLD1", then one record per case: u32 byte length, then
fields, each u8 name length, name, u8 struct type character, u32 element count, elements.
"""

import math
import random
import struct
import sys

ORDERS = [-100, -3, -2, -1, 0, 1, 2, 3, 4, 5, 7]

# code: (struct character, minimum, maximum); None bounds for floating types
TYPES = {
    0: ('b', -128, 127),
    1: ('B', 0, 255),
    2: ('h', -32768, 32767),
    3: ('H', 0, 65535),
    4: ('i', -2**31, 2**31 - 1),
    5: ('I', 0, 2**32 - 1),
    6: ('q', -2**63, 2**63 - 1),
    8: ('f', None, None),
    9: ('d', None, None),
}
SOURCES = [9, 8, 6, 5, 4, 3, 2, 0, 1]
DESTS = [9, 8]

EDGES = [0, 65535, -128, 2**32 - 1, -2**31, 2**53 + 1, math.nan, math.inf, -math.inf, 1e300]

# form: (indexed, preset, clip, offset array)
FORMS = {}
for form in range(1, 17):
    k = form - 1
    FORMS[form] = (bool(k & 4), bool(k & 2), bool(k & 8), k % 2 == 0)


def f32(v):
    """v rounded once to the nearest float; beyond the float range, the infinity of its sign."""
    try:
        return struct.unpack('<f', struct.pack('<f', v))[0]
    except OverflowError:
        return math.copysign(math.inf, v)


def cpow(x, k):
    try:
        return math.pow(x, k)
    except OverflowError:
        # C's pow gives +-HUGE_VAL: negative for a negative base and an odd exponent.
        return -math.inf if (x < 0 and int(k) % 2 == 1) else math.inf


def coeff_count(order):
    if order < -2 or order == 0:
        return 0
    if order in (-2, -1, 1):
        return 2
    return order + 1


def rule(x, c, order, o, s):
    """The rule's value, or None below order -2."""
    if order < -2:
        return None
    if order == 1:
        return (c[1] * x + c[0]) * s
    if order == -1:
        return ((x - o) * c[1]) * s + c[0]
    if order == -2:
        return ((x - o) * c[1] + c[0]) * s
    if order == 0:
        return x * s
    if order <= 4:
        x2 = x * x
        total = (c[1] * x + c[0]) + x2 * c[2]
        if order >= 3:
            x3 = x2 * x
            total = total + x3 * c[3]
            if order == 4:
                total = total + (x3 * x) * c[4]
        return total * s
    total = 0.0
    for k in range(order + 1):
        total = total + cpow(x, float(k)) * c[k]
    return total * s


def store(v, dst):
    return f32(v) if dst == 8 else v


def clip(v, dst, flag, lo, hi, lof, hif):
    w = store(v, dst)
    if w <= lo or w >= hi:
        if w > hif:
            return store(hif, dst), flag | 4
        if w < lof:
            return store(lof, dst), flag | 2
        return w, flag | 1
    return w, flag


def source_values(code, rng, count):
    ch, lo, hi = TYPES[code]
    if lo is not None:
        edges = [v for v in EDGES if isinstance(v, int) and lo <= v <= hi] + [lo, hi, 1]
        if lo < 0:
            edges.append(-1)
    elif code == 8:
        edges = [f32(v) for v in EDGES] + [f32(3.4028234663852886e38), f32(1.401298464324817e-45),
                                           f32(0.1), -0.0]
    else:
        edges = [float(v) for v in EDGES] + [5e-324, -0.0, 0.1]
    values = list(edges)
    while len(values) < count:
        if lo is not None:
            if rng.random() < 0.7:
                v = rng.randint(max(lo, -2000), min(hi, 16383))
            else:
                v = rng.randint(lo, hi)
        else:
            v = rng.uniform(-2000.0, 70000.0)
            if code == 8:
                v = f32(v)
        values.append(v)
    rng.shuffle(values)
    return values[:count]


def as_double(v):
    return float(v)


def coefficients(rng, order):
    return [rng.choice([1.0, -1.0]) * rng.uniform(0.25, 4.0) * 10.0 ** rng.randint(-4, 1)
            for _ in range(coeff_count(order))]


def window(rng, results, style):
    """lo, hi, loFill, hiFill drawn from the finite results, in one of several styles."""
    finite = sorted(r for r in results if r is not None and math.isfinite(r))
    if not finite:
        finite = [0.0, 1.0]

    def at(q):
        return finite[min(len(finite) - 1, int(q * len(finite)))]
    lo, hi, lof, hif = at(0.25), at(0.75), at(0.1), at(0.9)
    if style == 1:
        lof, hif = hif, lof       # high fill below the low fill
    elif style == 2:
        lo, hi = hi, lo           # empty window: everything outside
    elif style == 3:
        lof, hif = -math.inf, math.inf  # outside values keep their value with bit 1
    elif style == 4:
        lo, hi = math.nan, hi     # a NaN bound never compares true
    return [lo, hi, lof, hif]


class Case:
    def __init__(self):
        self.fields = []

    def add(self, name, ch, values):
        self.fields.append((name, ch, list(values)))

    def encode(self):
        body = b''
        for name, ch, values in self.fields:
            raw = name.encode()
            body += struct.pack('<B', len(raw)) + raw + ch.encode() + struct.pack('<I', len(values))
            body += struct.pack('<%d%s' % (len(values), ch), *values)
        return struct.pack('<I', len(body)) + body


def make_case(rng, form, dst, src, order, n, src_count, null_offsets, serial, frame=None):
    indexed, preset, clipping, arrays = FORMS[form]
    ch = TYPES[src][0]
    values = frame if frame is not None else source_values(src, rng, src_count)
    src_count = len(values)
    xs = [as_double(v) for v in values]
    case = Case()
    case.add('form', 'I', [form])
    case.add('dst', 'I', [dst])
    case.add('src', 'I', [src])
    case.add('n', 'I', [n])
    case.add('src_data', ch, values)
    if indexed:
        idx = [rng.randrange(src_count) for _ in range(n)]
        if n >= 3 and src_count > 7:
            idx[:3] = [7, 7, 2]
        case.add('idx', 'I', idx)
    else:
        idx = list(range(n))
    dst_ch = 'f' if dst == 8 else 'd'
    dst_in = [store(rng.uniform(-9.0, 9.0), dst) for _ in range(n)]
    flags_in = [rng.choice([0, 0, 1, 2, 4, 8, 0x80]) for _ in range(n)]
    case.add('dst_in', dst_ch, dst_in)
    if clipping:
        case.add('flags_in', 'B', flags_in)
    scale_choices = [1.0, 2.0, 0.5, 1.0 / 0.87, 0.0, -1.5]

    if not preset:
        c = coefficients(rng, order)
        scale = scale_choices[serial % len(scale_choices)] if serial % 5 else 1.0
        case.add('coeffs', 'd', c)
        case.add('order', 'i', [order])
        case.add('scale', 'd', [scale])
        if arrays:
            offs = None if null_offsets else [rng.uniform(-500.0, 500.0) for _ in range(src_count)]
            if offs is not None:
                case.add('offsets', 'd', offs)
            offset_of = (lambda j: 0.0) if offs is None else (lambda j: offs[j])
        else:
            off = rng.uniform(-500.0, 500.0)
            case.add('offset', 'd', [off])
            offset_of = lambda j: off
        results = [rule(xs[j], c, order, offset_of(j), scale) for j in idx]
        out = list(dst_in)
        flags = list(flags_in)
        if order >= -2:
            if clipping:
                win = window(rng, [None if r is None else store(r, dst) for r in results], serial % 6)
                case.add('window', 'd', win)
                for i, r in enumerate(results):
                    out[i], flags[i] = clip(r, dst, flags[i], *win)
            else:
                out = [store(r, dst) for r in results]
        elif clipping:
            case.add('window', 'd', [0.0, 1.0, -1.0, 2.0])
    else:
        presets = 3
        orders = [ORDERS[(ORDERS.index(order) + k * 4) % len(ORDERS)] for k in range(presets)]
        pmap = [rng.randrange(presets) for _ in range(src_count)]
        coeffs = [coefficients(rng, o) for o in orders]
        scales = [rng.choice(scale_choices) for _ in range(presets)]
        case.add('presets', 'I', [presets])
        case.add('map', 'B', pmap)
        case.add('orders', 'i', orders)
        case.add('scales', 'd', scales)
        for p in range(presets):
            case.add('coeffs.%d' % p, 'd', coeffs[p])
        if arrays:
            offs = [None if (p == 1 or null_offsets) else
                    [rng.uniform(-500.0, 500.0) for _ in range(src_count)] for p in range(presets)]
            for p in range(presets):
                if offs[p] is not None:
                    case.add('offsets.%d' % p, 'd', offs[p])

            def offset_of(p, j):
                return 0.0 if offs[p] is None else offs[p][j]
        else:
            offv = [rng.uniform(-500.0, 500.0) for _ in range(presets)]
            case.add('offsetv', 'd', offv)

            def offset_of(p, j):
                return offv[p]
        results = []
        for j in idx:
            p = pmap[j]
            results.append((p, rule(xs[j], coeffs[p], orders[p], offset_of(p, j), scales[p])))
        out = list(dst_in)
        flags = list(flags_in)
        if clipping:
            wins = [window(rng, [store(r, dst) for q, r in results if q == p and r is not None],
                           (serial + p) % 6) for p in range(presets)]
            case.add('lo', 'd', [w[0] for w in wins])
            case.add('hi', 'd', [w[1] for w in wins])
            case.add('lofill', 'd', [w[2] for w in wins])
            case.add('hifill', 'd', [w[3] for w in wins])
        for i, (p, r) in enumerate(results):
            if r is None:
                continue
            if clipping:
                out[i], flags[i] = clip(r, dst, flags[i], *wins[p])
            else:
                out[i] = store(r, dst)
    case.add('dst_out', dst_ch, out)
    if clipping:
        case.add('flags_out', 'B', flags)
    return case


def main():
    rng = random.Random(20261218)
    path = sys.argv[1]
    serial = 0
    with open(path, 'wb') as f:
        f.write(b'RADGOLD1')
        for form in range(1, 17):
            indexed, preset, clipping, arrays = FORMS[form]
            for dst in DESTS:
                for src in SOURCES:
                    for order in ORDERS:
                        nulls = [False, True] if arrays else [False]
                        for null_offsets in nulls:
                            serial += 1
                            n = [37, 1, 29, 64][serial % 4]
                            src_count = n if not indexed else 41
                            f.write(make_case(rng, form, dst, src, order, n, src_count,
                                              null_offsets, serial).encode())
        # Whole frames: uint16 counts into float, order 2 with a constant offset and order -2
        # with an offset array.
        frame = [rng.randint(0, 16383) for _ in range(1280 * 1024)]
        frame[:4] = [0, 65535, 1, 16383]
        for form, order in ((2, 2), (1, -2)):
            serial += 1
            f.write(make_case(rng, form, 8, 3, order, len(frame), len(frame), False, serial,
                              frame=frame).encode())


if __name__ == '__main__':
    main()
