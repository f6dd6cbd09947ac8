#!/usr/bin/python3
"""Reference results of the user-calibration chain and of the typed forms of its three
temperature models, written as a golden file that UserCalGolden_test.cpp replays.

    usercal_ref.py OUT_FILE
    usercal_ref.py --converter DUMP_TOOL
    usercal_ref.py --document DUMP_TOOL

The second form runs the user-calibration converter's dump program and checks every result it
prints (single values, a counts-range table, whole frame, two-preset superframe, index list
and superframe index list) against this model's chain over the parameters the converter set
up: the table path and the one-preset per-pixel path (radiance into the float destination,
then the model in place) round the radiance to float before the temperature model, the
per-preset chain of superframes does not. The third form prints the model's degrees Celsius
for the counts of the document test (the dump's "document" configuration), as repr of the
single-precision value.

The chain is computed in Python floats (IEEE doubles, each operation rounded on its own) with
math.log, math.exp and math.pow (glibc's, as the kernels call them), stores into float by
struct's '<f', and the polynomial's float accumulation of its power series by numpy.float32,
one term at a time. Cases come from a fixed seed: every chain form (counts to temperature,
counts to radiance, radiance to temperature; whole frame or index list; one record or a
preset map over presets 0 to 7 and bytes beyond) for every element pair, every counts order
and temperature model, then the lookup, polynomial, band and region forms.

File layout, text: per case a line "case NAME", then one line per field
"NAME TYPE COUNT HEX" (TYPE a struct character, HEX the little-endian bytes), then "end".
"""

import math
import os
import random
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'radiance'))
from radiance_ref import cpow, f32, rule as radiance_rule  # noqa: E402

CHARS = {0: 'b', 1: 'B', 2: 'h', 3: 'H', 4: 'i', 5: 'I', 6: 'q', 7: 'Q', 8: 'f', 9: 'd'}
BOUNDS = {0: (-128, 127), 1: (0, 255), 2: (-32768, 32767), 3: (0, 65535),
          4: (-2**31, 2**31 - 1), 5: (0, 2**32 - 1), 6: (-2**63, 2**63 - 1), 7: (0, 2**64 - 1)}
NAN = math.nan
INF = math.inf


def div(a, b):
    try:
        return a / b
    except ZeroDivisionError:
        if a != a or a == 0:
            return NAN
        return math.copysign(INF, a) * math.copysign(1.0, b)


def clog(x):
    if x != x or x < 0:
        return NAN
    if x == 0:
        return -INF
    return math.log(x)


def cexp(x):
    try:
        return math.exp(x)
    except OverflowError:
        return INF


def from_celsius(t, unit):
    if unit == 1:
        return t * 1.8 + 32.0
    if unit == 2:
        return t + 273.15
    if unit == 3:
        return (t + 273.15) * 1.8
    return t


def from_kelvin(t, unit):
    if unit == 2:
        return t
    if unit == 3:
        return t * 1.8
    if unit == 1:
        return t * 1.8 - 459.67
    return t - 273.15


def radiance(x, c, order, o, s):
    """The counts-to-radiance rule of part 1's reference; 0 below order -2."""
    v = radiance_rule(x, c, order, o, s)
    return 0.0 if v is None else v


def search(a, n, u):
    low, high = 1, n - 1
    while low <= high:
        m = (low + high) // 2
        if a[m] < u:
            low = m + 1
        elif u >= a[m - 1]:
            return m
        else:
            high = m - 1
    return None


def interp(a, b, m, u):
    return div(u - a[m - 1], a[m] - a[m - 1]) * (b[m] - b[m - 1]) + b[m - 1]


def lookup_celsius(u, r, t, n):
    """(Celsius, where): where is 'in', 'below', 'above' or 'unplaced'."""
    if u < r[0]:
        return t[0], 'below'
    if u > r[n - 1]:
        return t[n - 1], 'above'
    m = search(r, n, u)
    if m is None:
        return NAN, 'unplaced'
    return interp(r, t, m, u), 'in'


def power_series(x, c, order):
    total = 0.0
    for k in range(order + 1):
        total = total + c[k] * cpow(x, float(k))
    return total


def poly_celsius(x, c, order):
    if 1 <= order <= 6:
        total = c[0] + c[1] * x
        p = x
        for k in range(2, order + 1):
            p = p * x
            total = total + c[k] * p
        return total
    if order == -1:
        return 0.0
    if order < -1:
        return NAN
    return power_series(x, c, order)


def float_power_series(x, c, order, unit):
    total = np.float32(0.0)
    for k in range(order + 1):
        total = np.float32(total + np.float32(c[k] * cpow(x, float(k))))
    if unit in (1, 2, 3):
        return f32(from_celsius(float(total), unit))
    return float(total)


def band(upper, lower, e):
    w = upper - lower
    centre = w * 0.5 + lower
    return centre, (w * 11910.66) * e, cpow(centre, 5.0)


def planck(L, upper, lower, e, unit):
    centre, factor, c5 = band(upper, lower, e)
    return from_kelvin(div(14388.3, centre * clog(div(factor, c5 * L) + 1.0)), unit)


def model_of(rec):
    if rec['lr'] is not None and rec['lt'] is not None and rec['lc'] > 1:
        return 'lookup'
    if rec['tc'] is not None and rec['to'] > 0:
        return 'coeffs'
    return 'planck'


def temperature(R, rec, model, com):
    e, unit = com['emis'], com['unit']
    if model == 'lookup':
        return from_celsius(lookup_celsius(div(R, e), rec['lr'], rec['lt'], rec['lc'])[0], unit)
    if model == 'coeffs':
        return from_celsius(poly_celsius(div(R, e), rec['tc'], rec['to']), unit)
    return planck(R, com['upper'], com['lower'], e, unit)


def store(v, dst):
    return f32(v) if dst == 8 else v


class Writer:
    def __init__(self, path):
        self.out = open(path, 'w')

    def case(self, name, fields):
        self.out.write('case %s\n' % name)
        for key, (ch, values) in fields.items():
            data = b''.join(struct.pack('<' + ch, v) for v in values)
            self.out.write('%s %s %d %s\n' % (key, ch, len(values), data.hex()))
        self.out.write('end\n')


# ---- sources and records

def int_values(code, rng, count):
    lo, hi = BOUNDS[code]
    edges = [v for v in (0, 1, -1, lo, hi, 2**53 + 1, 2**63, 16383) if lo <= v <= hi]
    values = list(edges)
    while len(values) < count:
        values.append(rng.randint(max(lo, -300), min(hi, 16383)) if rng.random() < 0.8
                      else rng.randint(lo, hi))
    rng.shuffle(values)
    return values[:count]


def radiance_values(code, rng, count):
    edges = [0.0, -0.0, 1e-5, 4e-4, -1e-4, NAN, INF, -INF, 1.0]
    values = edges + [rng.uniform(-2e-5, 5e-4) for _ in range(count)]
    if code == 8:
        values = [f32(v) for v in values]
    rng.shuffle(values)
    return values[:count]


def counts_values(code, rng, count):
    if code in BOUNDS:
        return int_values(code, rng, count)
    values = [rng.uniform(-300.0, 16383.0) for _ in range(count)] + [NAN, INF, -0.0, 0.5]
    if code == 8:
        values = [f32(v) for v in values]
    rng.shuffle(values)
    return values[:count]


RAD_ORDERS = [-3, -2, -1, 0, 1, 2, 3, 4, 5, 7]


def rad_record(rng, frame, order=None):
    order = rng.choice(RAD_ORDERS) if order is None else order
    coeffs = [1e-5, 2e-8] + [rng.uniform(-1e-12, 1e-12) * 10.0 ** (-4 * k) for k in range(2, 8)]
    return {'c': coeffs[:max(order + 1, 2)], 'order': order, 'offset': rng.uniform(-50, 50),
            'po': [rng.uniform(-80, 80) for _ in range(frame)] if rng.random() < 0.4 else None}


def table(rng, n):
    r = sorted(rng.uniform(1e-5, 4e-4) for _ in range(n))
    t = sorted(rng.uniform(-20.0, 300.0) for _ in range(n))
    return r, t


def temp_record(rng, kind=None):
    kind = rng.choice(['lookup', 'lookup1', 'coeffs', 'coeffs0', 'none', 'both']) if kind is None else kind
    rec = {'lr': None, 'lt': None, 'lc': 0, 'tc': None, 'to': 0}
    if kind in ('lookup', 'lookup1', 'both'):
        n = 1 if kind == 'lookup1' else rng.randint(2, 12)
        rec['lr'], rec['lt'] = table(rng, n)
        rec['lc'] = n
    if kind in ('coeffs', 'lookup1', 'both', 'coeffs0'):
        order = 0 if kind == 'coeffs0' else rng.choice([1, 2, 3, 4, 5, 6, 7, 9])
        rec['tc'] = [rng.uniform(-50, 50)] + [rng.uniform(-1, 1) * 10.0 ** (3 * k + 2)
                                               for k in range(1, order + 1)]
        rec['to'] = order
    return rec


def common(rng):
    return {'scale': rng.choice([1.0, 1.25, 2.0]), 'emis': rng.choice([1.0, 0.5, 0.93]),
            'unit': rng.choice([0, 1, 2, 3, 4, 7]),
            'upper': rng.choice([5.0, 14.0]), 'lower': rng.choice([3.0, 8.0])}


def record_fields(f, p, rad, temp):
    if rad is not None:
        f['rc.%d' % p] = ('d', rad['c'])
        if rad['po'] is not None:
            f['rpo.%d' % p] = ('d', rad['po'])
    if temp is not None:
        if temp['lr'] is not None:
            f['lr.%d' % p] = ('d', temp['lr'])
            f['lt.%d' % p] = ('d', temp['lt'])
        if temp['tc'] is not None:
            f['tc.%d' % p] = ('d', temp['tc'])


def chain_case(w, rng, kind, listed, preset, src, dst, rads=None, temps=None, values=None):
    frame = 37
    count = 29 if listed else frame
    values = values or (radiance_values(src, rng, frame) if kind == 2 else counts_values(src, rng, frame))
    idx = [rng.randrange(frame) for _ in range(count)] if listed else None
    presets = 8 if preset else 1
    rads = rads or [rad_record(rng, frame) for _ in range(presets)]
    temps = temps or [temp_record(rng) for _ in range(presets)]
    com = common(rng)
    valid = [rng.random() < 0.75 for _ in range(8)] if preset else [True]
    pmap = [rng.choice(range(10)) if rng.random() < 0.1 else rng.randrange(8)
            for _ in range(frame)] if preset else None
    models = [model_of(t) if valid[p] else 'planck' for p, t in enumerate(temps)]
    out = []
    for i in range(count):
        j = idx[i] if listed else i
        p = pmap[j] if preset else 0
        if p >= 8:
            out.append(store(NAN, dst))
            continue
        x = float(values[j])
        v = x
        if kind != 2:
            rad = rads[p]
            o = rad['po'][j] if (rad['po'] is not None and valid[p]) else rad['offset']
            v = radiance(x, rad['c'], rad['order'], o, com['scale'])
        if kind != 1:
            v = temperature(v, temps[p], models[p], com)
        out.append(store(v, dst))
    f = {'kind': ('I', [kind]), 'listed': ('I', [int(listed)]), 'preset': ('I', [int(preset)]),
         'src': ('I', [src]), 'dst': ('I', [dst]), 'n': ('I', [count]),
         'src_data': (CHARS[src], values)}
    if listed:
        f['idx'] = ('I', idx)
    if preset:
        f['map'] = ('B', pmap)
        f['valid'] = ('B', [int(v) for v in valid])
    f['ro'] = ('i', [r['order'] for r in rads])
    f['roff'] = ('d', [r['offset'] for r in rads])
    f['lc'] = ('i', [t['lc'] for t in temps])
    f['to'] = ('i', [t['to'] for t in temps])
    for p in range(presets):
        record_fields(f, p, rads[p], temps[p])
    f['com'] = ('d', [com['scale'], com['emis'], com['upper'], com['lower']])
    f['unit'] = ('I', [com['unit']])
    f['dst_out'] = (CHARS[dst], out)
    w.case('chain', f)


def chain_cases(w, rng):
    for kind in range(3):
        sources = [8, 9] if kind == 2 else list(range(10))
        for listed in (False, True):
            for preset in (False, True):
                for src in sources:
                    for dst in (8, 9):
                        for _ in range(3):
                            chain_case(w, rng, kind, listed, preset, src, dst)
    # Every counts order under every model, one record, whole frame.
    for order in RAD_ORDERS:
        for model in ('lookup', 'lookup1', 'coeffs', 'coeffs0', 'none', 'both'):
            for dst in (8, 9):
                chain_case(w, rng, 0, False, False, 3, dst, rads=[rad_record(rng, 37, order)],
                           temps=[temp_record(rng, model)])
    # uint64 and int64 edges.
    for src, v in ((7, 2**64 - 1), (6, 2**53 + 1), (7, 2**63)):
        chain_case(w, rng, 1, False, False, src, 9, rads=[rad_record(rng, 37, 0)],
                   values=[v] * 37)


# ---- the models' typed forms

def lookup_cases(w, rng):
    for variant in range(4):
        for src in (8, 9):
            for dst in (8, 9):
                for _ in range(6):
                    frame, count = 23, 17
                    accept = rng.random() < 0.6
                    e, unit = rng.choice([1.0, 0.5]), rng.choice([0, 1, 2, 3, 4])
                    values = radiance_values(src, rng, frame)
                    if rng.random() < 0.5:
                        values = [v for v in values if v == v] + [1e-4] * 3
                        values = values[:frame]
                    idx = [rng.randrange(frame) for _ in range(count)]
                    dst_in = [store(rng.uniform(-1, 1), dst) for _ in range(count)]
                    out = list(dst_in)
                    f = {'variant': ('I', [variant]), 'src': ('I', [src]), 'dst': ('I', [dst]),
                         'n': ('I', [count]), 'src_data': (CHARS[src], values), 'idx': ('I', idx),
                         'accept': ('I', [int(accept)]), 'emis': ('d', [e]), 'unit': ('I', [unit])}
                    result = True
                    if variant < 2:
                        n = rng.choice([1, 2, 5, 9])
                        r, t = table(rng, n)
                        f['lr.0'], f['lt.0'], f['lc'] = ('d', r), ('d', t), ('i', [n])
                        if n < 2:
                            result = False
                        else:
                            for i in range(count):
                                u = div(float(values[idx[i] if variant else i]), e)
                                c, where = lookup_celsius(u, r, t, n)
                                if where in ('below', 'above') and not accept:
                                    result = False
                                    break
                                if where == 'unplaced':
                                    result = False
                                out[i] = store(from_celsius(c, unit), dst)
                    else:
                        counts = [rng.choice([0, 1, 2, 5, 8]) if rng.random() < 0.2
                                  else rng.choice([2, 5, 8]) for _ in range(4)]
                        tables = [table(rng, max(n, 1)) for n in counts]
                        pmap = [4 if rng.random() < 0.04 else rng.randrange(4) for _ in range(frame)]
                        f['map'], f['lc'] = ('B', pmap), ('i', counts)
                        for p in range(4):
                            f['lr.%d' % p], f['lt.%d' % p] = ('d', tables[p][0]), ('d', tables[p][1])
                        for i in range(count):
                            p = pmap[idx[i] if variant == 3 else i]
                            if p > 3 or counts[p] < 1:
                                result = False
                                break
                            r, t = tables[p]
                            n = counts[p]
                            u = div(float(values[i]), e)
                            j = 0
                            while j < n and not (r[j] >= u):
                                j += 1
                            if j == 0 or j == n:
                                if not accept:
                                    result = False
                                    break
                                c = t[0] if j == 0 else t[n - 1]
                            else:
                                c = interp(r, t, j, u)
                            out[i] = store(from_celsius(c, unit), dst)
                    f['result'] = ('I', [int(result)])
                    f['dst_in'] = (CHARS[dst], dst_in)
                    f['dst_out'] = (CHARS[dst], out)
                    w.case('lookup', f)


def poly_value(x, c, order, unit, dst, series_everywhere=False):
    if series_everywhere or order == 0 or order > 6:
        if dst == 8:
            return float_power_series(x, c, order, unit)
        return from_celsius(power_series(x, c, order), unit)
    return store(from_celsius(poly_celsius(x, c, order), unit), dst)


def coeffs_cases(w, rng):
    def coeffs_for(order):
        return [rng.uniform(-50, 50)] + [rng.uniform(-2, 2) * 10.0 ** (3 * k)
                                         for k in range(1, max(order, 0) + 1)]
    for variant in range(4):
        for src in (8, 9):
            for dst in (8, 9):
                for order in ([-2, -1, 0, 1, 2, 3, 6, 7, 9] if variant < 2 else [0, 1, 3, 7]):
                    frame, count = 19, 13
                    scale, unit = rng.choice([1.0, 0.5, 2.0]), rng.choice([0, 1, 2, 3, 4])
                    values = [store(v, src) for v in [rng.uniform(-2e-3, 2e-3) for _ in range(frame - 3)] + [NAN, INF, 0.0]]
                    idx = [rng.randrange(frame) for _ in range(count)]
                    dst_in = [store(rng.uniform(-1, 1), dst) for _ in range(count)]
                    out = list(dst_in)
                    f = {'variant': ('I', [variant]), 'src': ('I', [src]), 'dst': ('I', [dst]),
                         'n': ('I', [count]), 'src_data': (CHARS[src], values), 'idx': ('I', idx),
                         'scale': ('d', [scale]), 'unit': ('I', [unit])}
                    result = True
                    if variant < 2:
                        c = coeffs_for(order)
                        f['c.0'], f['orders'] = ('d', c), ('i', [order])
                        if order < -1:
                            result = False
                        else:
                            for i in range(count):
                                x = div(float(values[idx[i] if variant else i]), scale)
                                out[i] = poly_value(x, c, order, unit, dst)
                    else:
                        orders = [rng.choice([-1, 0, 1, 3, 7]) if rng.random() < 0.15 else
                                  rng.choice([1, 2, 3, 7, order if order > 0 else 2]) for _ in range(4)]
                        cs = [coeffs_for(o) for o in orders]
                        pmap = [4 if rng.random() < 0.04 else rng.randrange(4) for _ in range(frame)]
                        f['map'], f['orders'] = ('B', pmap), ('i', orders)
                        for p in range(4):
                            f['c.%d' % p] = ('d', cs[p])
                        for i in range(count):
                            p = pmap[idx[i] if variant == 3 else i]
                            if p > 3 or orders[p] < 1:
                                result = False
                                break
                            x = div(float(values[i]), scale)
                            out[i] = poly_value(x, cs[p], orders[p], unit, dst, True)
                    f['result'] = ('I', [int(result)])
                    f['dst_in'] = (CHARS[dst], dst_in)
                    f['dst_out'] = (CHARS[dst], out)
                    w.case('coeffs', f)


def planck_cases(w, rng):
    for variant in range(2):
        for src in (8, 9):
            for dst in (8, 9):
                for _ in range(4):
                    frame, count = 21, 15
                    upper, lower = rng.choice([(5.0, 3.0), (14.0, 8.0), (3.0, 5.0)])
                    e, unit = rng.choice([1.0, 0.5, 0.0]), rng.choice([0, 1, 2, 3, 4])
                    values = radiance_values(src, rng, frame)
                    idx = [rng.randrange(frame) for _ in range(count)]
                    out = [store(planck(float(values[idx[i] if variant else i]), upper, lower, e, unit), dst)
                           for i in range(count)]
                    w.case('planck', {
                        'variant': ('I', [variant]), 'src': ('I', [src]), 'dst': ('I', [dst]),
                        'n': ('I', [count]), 'src_data': (CHARS[src], values), 'idx': ('I', idx),
                        'band': ('d', [upper, lower, e]), 'unit': ('I', [unit]),
                        'result': ('I', [1]), 'dst_in': (CHARS[dst], [store(0.25, dst)] * count),
                        'dst_out': (CHARS[dst], out)})


def region_cases(w, rng):
    width, height = 12, 9
    for method in ('coeffs', 'coeffsPS', 'planck'):
        for walk in ('rect', 'lines', 'mask'):
            for src in (8, 9):
                for dst in (8, 9):
                    for _ in range(4):
                        values = [store(v, src) for v in radiance_values(9, rng, width * height)]
                        values += [store(rng.uniform(0, 4e-4), src) for _ in range(width * height - len(values))]
                        stride = width + 3
                        mask = [int(rng.random() < 0.5) for _ in range(stride * height)]
                        pmap = [rng.randrange(4) for _ in range(width * height)]
                        top, bottom = sorted(rng.randrange(height) for _ in range(2))
                        left, right = sorted(rng.randrange(width) for _ in range(2))
                        if rng.random() < 0.15:
                            left, right = right + 1, left
                        lines = []
                        for _ in range(rng.randint(0, 5)):
                            a, b = rng.randrange(width), rng.randrange(width)
                            lines.append((rng.randrange(height), min(a, b), max(a, b))
                                         if rng.random() < 0.8 else (rng.randrange(height), max(a, b) + 1, min(a, b)))
                        taken = []
                        if walk == 'lines':
                            for row, x0, x1 in lines:
                                taken += [row * width + col for col in range(x0, x1 + 1)]
                        else:
                            for row in range(top, bottom + 1):
                                for col in range(left, right + 1):
                                    if walk == 'rect' or mask[row * stride + col]:
                                        taken.append(row * width + col)
                        emis, unit = rng.choice([1.0, 0.5]), rng.choice([0, 1, 2, 3, 4])
                        f = {'method': ('I', [['coeffs', 'coeffsPS', 'planck'].index(method)]),
                             'walk': ('I', [['rect', 'lines', 'mask'].index(walk)]),
                             'src': ('I', [src]), 'dst': ('I', [dst]), 'width': ('H', [width]),
                             'height': ('H', [height]), 'src_data': (CHARS[src], values),
                             'area': ('H', [top, left, bottom, right]),
                             'lines': ('H', [v for line in lines for v in line]),
                             'mask': ('B', mask), 'stride': ('I', [stride]), 'map': ('B', pmap),
                             'emis': ('d', [emis]), 'unit': ('I', [unit])}
                        dst_in = [store(rng.uniform(-1, 1), dst) for _ in range(width * height + 2)]
                        out = list(dst_in)
                        result = True
                        if method == 'planck':
                            upper, lower = 5.0, 3.0
                            f['band'] = ('d', [upper, lower])
                            for k, at in enumerate(taken):
                                out[k] = store(planck(float(values[at]), upper, lower, emis, unit), dst)
                        else:
                            presets = 4 if method == 'coeffsPS' else 1
                            orders = [rng.choice([-2, -1, 0, 1, 2, 3, 6, 7, 8]) for _ in range(presets)]
                            cs = [[rng.uniform(-50, 50)] + [rng.uniform(-2, 2) * 10.0 ** (3 * k) for k in range(1, max(o, 0) + 1)]
                                  for o in orders]
                            f['orders'] = ('i', orders)
                            for p in range(presets):
                                f['c.%d' % p] = ('d', cs[p])
                            if presets == 1 and orders[0] < -1:
                                result = False
                            else:
                                for k, at in enumerate(taken):
                                    p = pmap[at] if presets == 4 else 0
                                    x = div(float(values[at]), emis)
                                    out[k] = store(from_celsius(poly_celsius(x, cs[p], orders[p]), unit), dst)
                        f['result'] = ('I', [int(result)])
                        f['dst_in'] = (CHARS[dst], dst_in)
                        f['dst_out'] = (CHARS[dst], out)
                        w.case('region', f)


def interp_cases(w, rng):
    # numpy's own interpolation of the same tables, for a check within 2 ulp.
    for _ in range(20):
        n = rng.randint(2, 100)
        r, t = table(rng, n)
        values = [rng.uniform(r[0], r[-1]) for _ in range(50)] + r
        w.case('interp', {'lr.0': ('d', r), 'lt.0': ('d', t), 'src_data': ('d', values),
                          'numpy': ('d', [float(v) for v in np.interp(values, r, t)])})


def main():
    rng = random.Random(41)
    w = Writer(sys.argv[1])
    with np.errstate(all='ignore'):
        chain_cases(w, rng)
        lookup_cases(w, rng)
        coeffs_cases(w, rng)
        planck_cases(w, rng)
        region_cases(w, rng)
        interp_cases(w, rng)
    w.out.close()


# ---- the converter's results

def read_cases(text):
    cases, fields = [], None
    for line in text.splitlines():
        if line.startswith('case '):
            fields = {}
        elif line == 'end':
            cases.append(fields)
        else:
            name, ch, count, data = (line.split(' ') + [''])[:4]
            size = struct.calcsize('<' + ch)
            raw = bytes.fromhex(data)
            fields[name] = [struct.unpack_from('<' + ch, raw, i * size)[0] for i in range(int(count))]
    return cases


def converter_case(f):
    """(name, got, want) for every result of one dumped configuration."""
    com = {'emis': f['emis'][0], 'unit': f['unit'][0], 'upper': f['upper'][0], 'lower': f['lower'][0]}
    scale, out_unit, need = f['scale'][0], f['out_unit'][0], f['needidx'][0]
    wide = ['lookup', 'coeffs', 'planck'][f['model'][0]]
    recs = []
    for p in range(2):
        lr, lt, tc = f['lr.%d' % p], f['lt.%d' % p], f['tc.%d' % p]
        recs.append({'lr': lr or None, 'lt': lt or None, 'lc': len(lr), 'tc': tc or None, 'to': f['to.%d' % p][0],
                     'c': f['c.%d' % p], 'order': f['order.%d' % p][0], 'o': f['o.%d' % p][0],
                     'bg': f['bg.%d' % p]})
    src, pmap, idx = f['src'], f['pmap'], f['idx']

    def table_value(x, p):
        R = f32(radiance(float(x), recs[p]['c'], recs[p]['order'], recs[p]['o'], scale))
        return f32(temperature(R, recs[p], wide, com)) if out_unit == 2 else R

    def pixel_value(at, p, model, rounded):
        rec = recs[p]
        offset = rec['bg'][at] if rec['bg'] else rec['o']
        R = radiance(float(src[at]), rec['c'], rec['order'], offset, scale)
        if rounded:
            R = f32(R)
        return f32(temperature(R, rec, model, com)) if out_unit == 2 else f32(R)

    out = [('single', f['single'], [table_value(src[i], 0) for i in range(32)])]
    if 'table.1' in f:
        out.append(('table.1', f['table.1'], [table_value(1000 + k, 1) for k in range(256)]))
    if need:
        out.append(('frame', f['frame'], [pixel_value(i, 0, wide, True) for i in range(len(src))]))
        out.append(('list', f['list'], [pixel_value(i, 0, wide, True) for i in idx]))
        out.append(('super', f['super'], [pixel_value(i, pmap[i], model_of(recs[pmap[i]]), False) for i in range(len(src))]))
        out.append(('superlist', f['superlist'], [pixel_value(i, pmap[i], model_of(recs[pmap[i]]), False) for i in idx]))
    else:
        out.append(('frame', f['frame'], [table_value(v, 0) for v in src]))
        out.append(('list', f['list'], [table_value(src[i], 0) for i in idx]))
        out.append(('super', f['super'], [table_value(src[i], pmap[i]) for i in range(len(src))]))
        out.append(('superlist', f['superlist'], [table_value(src[i], pmap[i]) for i in idx]))
    return out


def same(a, b):
    return a == b or (a != a and b != b)


def check_converter(tool):
    import subprocess
    run = subprocess.run([tool], capture_output=True, text=True)
    if run.returncode != 0:
        print('the dump program failed (%d): %s' % (run.returncode, run.stderr))
        return 1
    cases = read_cases(run.stdout)
    failures = 0
    for n, f in enumerate(cases):
        for name, got, want in converter_case(f):
            bad = [i for i in range(len(want)) if not same(got[i], want[i])]
            if len(got) != len(want) or bad:
                failures += 1
                i = bad[0] if bad else 0
                print('case %d (model %d, image %d, scale %r, unit %d/%d) %s[%d]: converter %r, model %r' % (
                    n, f['model'][0], f['needidx'][0], f['scale'][0], f['out_unit'][0], f['unit'][0], name, i,
                    got[i] if i < len(got) else None, want[i] if i < len(want) else None))
    print('%d configurations, %d mismatching results' % (len(cases), failures))
    return 1 if failures or not cases else 0


def print_document(tool):
    import subprocess
    f = read_cases(subprocess.run([tool, 'document'], capture_output=True, text=True, check=True).stdout)[0]
    want = converter_case(f)[0][2]
    for k in range(7):
        print('%d %r' % (f['src'][k], want[k]))


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--document':
        sys.exit(print_document(sys.argv[2]))
    if len(sys.argv) == 3 and sys.argv[1] == '--converter':
        with np.errstate(all='ignore'):
            sys.exit(check_converter(sys.argv[2]))
    main()
