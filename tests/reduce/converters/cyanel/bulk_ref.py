#!/usr/bin/env python3
"""An independent model of the Cyanel model's bulk families, checked bit for bit.

    bulk_ref.py <zvk_reduce_cyanel_bulk_dump>   exit status 0 when every output matches

The counts rule, the chain with its clip window, the three outputs, the tables that
updateLUT fills and the store into each element type are written here from their rules:
plain double precision (the same libm log as the library), struct for float stores and
the x86 conversion for integer stores out of range (the intermediate's most negative
value). The program runs every family through its dispatcher, for all 100 pairs, with and
without status bytes, over edge values and random frames, with the models as given and
with every clip switch flipped; each destination byte and status byte must match.
"""
import math
import random
import struct
import subprocess
import sys

NAN = float('nan')
INF = float('inf')

# Element types by code: struct letter, bytes, signed, bits (None for floating types).
TYPES = [('b', 1, True, 8), ('B', 1, False, 8), ('h', 2, True, 16), ('H', 2, False, 16), ('i', 4, True, 32),
         ('I', 4, False, 32), ('q', 8, True, 64), ('Q', 8, False, 64), ('f', 4, None, None), ('d', 8, None, None)]
FLOAT, DOUBLE = 8, 9

FAMILIES = ['ObjSig', 'Rad', 'Temp', 'TempLUT', 'RadLUT', 'ObjSigLUT', 'ObjSigMap', 'RadMap', 'TempMap',
            'ObjSigList', 'RadList', 'TempList']
UNITS = [0, 1, 2, 3, 4, 99, 0xFFFFFFFF]


def f32(x):
    """x rounded to single precision, as a C cast does (infinity beyond the range)."""
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:
        return math.copysign(INF, x)


# ---- The store rule ----------------------------------------------------------------------------

def intermediate(v, width):
    """v truncated into a signed integer of `width` bits; its most negative value when it does not fit."""
    low = -(1 << (width - 1))
    if math.isnan(v) or math.isinf(v):
        return low
    t = math.trunc(v)
    return t if low <= t < -low else low


def store(v, code):
    letter, size, signed, bits = TYPES[code]
    if code == DOUBLE:
        return struct.pack('<d', v)
    if code == FLOAT:
        return struct.pack('<f', f32(v))
    if code == 7:
        if v >= 2.0 ** 63:
            bits64 = (intermediate(v - 2.0 ** 63, 64) + (1 << 63)) % (1 << 64)
        else:
            bits64 = intermediate(v, 64) % (1 << 64)
        return struct.pack('<Q', bits64)
    width = 64 if code in (5, 6) else 32
    low = intermediate(v, width) % (1 << bits)
    return struct.pack('<' + letter.upper(), low)


# ---- The counts rule and the chain ------------------------------------------------------------

def count_of(x, code):
    """Count 1..16383, or 0 for an invalid element; x is the element's value."""
    if TYPES[code][2] is None:
        if not x >= 1.0:
            return 0
        return 16383 if x >= 16383.0 else math.trunc(x)
    if x <= 0:
        return 0
    return min(x, 16383)


class Model:
    FIELDS = ['driftMode', 'driftGain', 'driftOffset', 'adjustMode', 'adjustGain', 'adjustOffset', 'clipOn',
              'lower', 'upper', 'under', 'over', 'K1', 'K2', 'c0', 'c1', 'c2', 'R', 'B', 'F']

    def __init__(self, **kw):
        for k in self.FIELDS:
            setattr(self, k, kw[k])
        # Single-precision fields hold what a float holds.
        for k in ('adjustGain', 'adjustOffset', 'R', 'B', 'F'):
            setattr(self, k, f32(getattr(self, k)))
        self.tables = None

    def packed(self):
        return struct.pack('<19d', *[float(getattr(self, k)) for k in self.FIELDS])

    def chain(self, count):
        """Object signal and status byte of a count (0: invalid)."""
        if count == 0:
            s, base = -1.0, 32
        else:
            s, base = float(count), 0
            if self.driftMode == 1:
                s = s * self.driftGain + self.driftOffset
            if self.adjustMode == 2:
                s = (s - self.adjustOffset) * self.adjustGain
        status = base
        if self.clipOn and (s <= self.lower or s >= self.upper):
            if s > self.over:
                s, status = self.over, base + 4
            elif s < self.under:
                s, status = self.under, base + 2
            else:
                status = base + 1
        return s * self.K1 - self.K2, status

    def radiance(self, S):
        return (self.c2 * S) * S + (self.c1 * S + self.c0)

    def kelvin(self, S):
        if not S > 0:
            return 0.0
        floor = 1.0002 if self.F <= 1.0 else self.F * 1.0002
        a = self.R / S + self.F
        if floor > a:
            a = floor
        return self.B / math.log(a)

    def fill_tables(self):
        temp, rad, obj, flag = [], [], [], []
        for k in range(16384):
            d, st = self.chain(k)
            o = f32(d)
            obj.append(o)
            flag.append(st)
            temp.append(f32(self.kelvin(d) - 273.15) if d > 0 else f32(-273.15))
            rad.append(f32(self.radiance(o)))
        self.tables = dict(Temp=temp, Rad=rad, ObjSig=obj, flag=flag)


def in_unit(T, unit):
    if unit == 0:
        return T - 273.15
    if unit == 1:
        return T * 1.8 - 459.67
    if unit == 3:
        return T * 1.8
    return T


def table_in_unit(e, unit):
    if unit == 0:
        return e
    if unit == 1:
        return f32(e * 1.8 + 32.0)
    if unit == 2:
        return f32(e + 273.15)
    return f32((e + 273.15) * 1.8)


def evaluate(family, models, p, unit, values, code, presets, full_map, idx):
    """Values (doubles) and status bytes of one call, or None when the call writes nothing."""
    out, status = [], []
    for i, x in enumerate(values):
        c = count_of(x, code)
        if family.endswith('LUT'):
            m = models[p]
            if family == 'TempLUT':
                if unit not in (0, 1, 2, 3):
                    return None
                out.append(table_in_unit(m.tables['Temp'][c], unit))
            else:
                out.append(m.tables[family[:-3]][c])
            status.append(m.tables['flag'][c])
            continue
        if family.endswith('Map'):
            m = models[presets[i]]
        elif family.endswith('List'):
            m = models[full_map[idx[i]]]
        else:
            m = models[p]
        S, st = m.chain(c)
        if family.startswith('ObjSig'):
            v = S
        elif family.startswith('Rad'):
            v = m.radiance(S)
        else:
            v = in_unit(m.kelvin(S), unit)
        out.append(v)
        status.append(st)
    return out, status


# ---- Inputs ----------------------------------------------------------------------------------

EDGES = [0.0, -3.0, 0.7, 1.9, 16382.99, 16383.5, 20000.0, 65535.0, -0.0, NAN, INF, -INF, 1e9, 2.0 ** 63, 1.0,
         16383.0, 16382.0, 255.0, 128.0, -128.0, 0.999, 2.0 ** 64, -2.0 ** 63, 70000.0, 5.0, 15.0, 70.0, 5000.0,
         10.0, 20.0, 900.0, 999.0, 1000.0, 1001.0, 5001.0, 12.0]


def element(v, code):
    """An edge value as an element of the type: floats rounded, integers wrapped."""
    letter, size, signed, bits = TYPES[code]
    if bits is None:
        return f32(v) if code == FLOAT else v
    lo = -(1 << (bits - 1)) if signed else 0
    hi = lo + (1 << bits) - 1
    if math.isnan(v):
        return 0
    if math.isinf(v):
        return hi if v > 0 else lo
    t = math.trunc(v) % (1 << bits)
    return t - (1 << bits) if t > hi else t


def sources(rng, extra):
    frames = []
    for code, (letter, size, signed, bits) in enumerate(TYPES):
        values = [element(v, code) for v in EDGES]
        if bits is not None:
            lo = -(1 << (bits - 1)) if signed else 0
            values += [lo, lo + (1 << bits) - 1]
        while len(values) < len(EDGES) + 2 + extra:
            if bits is None:
                v = rng.uniform(-10.0, 20000.0)
                values.append(f32(v) if code == FLOAT else v)
            elif rng.random() < 0.7:
                values.append(element(rng.randint(-5, 20000), code))
            else:
                lo = -(1 << (bits - 1)) if signed else 0
                values.append(rng.randint(lo, lo + (1 << bits) - 1))
        frames.append(values)
    return frames


def pack_values(values, code):
    return struct.pack('<%d%s' % (len(values), TYPES[code][0]), *values)


MODELS = [
    # The radiance examples' window: clip at 10 and 1000, warn at 20 and 900.
    dict(driftMode=0, driftGain=1.0, driftOffset=0.0, adjustMode=0, adjustGain=0.0, adjustOffset=0.0, clipOn=1,
         lower=20.0, upper=900.0, under=10.0, over=1000.0, K1=2.0, K2=100.0, c0=1.0, c1=0.5, c2=0.25, R=1e6, B=1500.0,
         F=1.0),
    # Drift and adjustment on; object signals far beyond every integer range.
    dict(driftMode=1, driftGain=1.25, driftOffset=-3.0, adjustMode=2, adjustGain=0.75, adjustOffset=12.0, clipOn=1,
         lower=0.5, upper=13000.0, under=0.25, over=14000.0, K1=1e6, K2=-7.0, c0=-3.0, c1=1.0, c2=1e-3, R=2.5e8,
         B=3600.0, F=1.5),
    # A drift mode whose low 32 bits are 1 (no drift), an adjustment mode of 3 (none), and
    # the invalid signal −1 on the lower edge and clip value (status 33).
    dict(driftMode=2.0 ** 32 + 1, driftGain=5.0, driftOffset=5.0, adjustMode=3, adjustGain=5.0, adjustOffset=5.0,
         clipOn=1, lower=-1.0, upper=16000.0, under=-1.0, over=16500.0, K1=1.0, K2=0.0, c0=0.0, c1=1.0, c2=0.0,
         R=1e6, B=1500.0, F=0.5),
    # The overflow value below −1 (status 36 and 4); radiance 2^31 and huge temperatures.
    dict(driftMode=0, driftGain=1.0, driftOffset=0.0, adjustMode=2, adjustGain=1.02, adjustOffset=12.0, clipOn=1,
         lower=0.0, upper=100.0, under=-10.0, over=-5.0, K1=3e9, K2=1.5, c0=2.0 ** 31, c1=0.0, c2=0.0, R=1e6,
         B=1e6, F=2.0),
    # A NaN drift gain: valid elements give NaN everywhere, invalid ones status 34.
    dict(driftMode=1, driftGain=NAN, driftOffset=0.0, adjustMode=0, adjustGain=0.0, adjustOffset=0.0, clipOn=1,
         lower=100.0, upper=200.0, under=50.0, over=300.0, K1=1e-3, K2=0.5, c0=0.125, c1=3.0, c2=0.5, R=0.125,
         B=1500.0, F=1.0),
    # Object signals from 2^63 past 2^64 (the uint64 path) and radiance beyond the float range.
    dict(driftMode=0, driftGain=1.0, driftOffset=0.0, adjustMode=0, adjustGain=0.0, adjustOffset=0.0, clipOn=0,
         lower=0.0, upper=20000.0, under=0.0, over=1e5, K1=1.2e15, K2=0.0, c0=0.0, c1=1.0, c2=1.0, R=1e6, B=1500.0,
         F=1.0),
]


def main(argv):
    tool = argv[1]
    rng = random.Random(47)
    frames = sources(rng, 230)
    n = len(frames[0])
    models = [Model(**m) for m in MODELS]
    presets = [rng.randrange(len(models)) for _ in range(n)]
    full_map = [rng.randrange(len(models)) for _ in range(300)]
    idx = [rng.randrange(300) for _ in range(n)]
    payload = struct.pack('<4I', len(models), n, len(full_map), len(UNITS)) + struct.pack('<%dI' % len(UNITS), *UNITS)
    payload += b''.join(m.packed() for m in models)
    payload += bytes(presets) + bytes(full_map) + struct.pack('<%dI' % n, *idx)
    payload += b''.join(pack_values(frames[code], code) for code in range(10))
    raw = subprocess.run([tool], input=payload, capture_output=True, check=True).stdout

    at = 0
    failures = []
    statuses = set()
    calls = 0
    for pass_ in range(2):
        if pass_ == 1:
            for m in models:
                m.clipOn = 0 if m.clipOn else 1
        for m in models:
            m.fill_tables()
        for family in FAMILIES:
            runs = range(len(models)) if family in FAMILIES[:6] else [0]
            units = UNITS if family.startswith('Temp') else [2]
            for p in runs:
                for unit in units:
                    per_source = [evaluate(family, models, p, unit, frames[s], s, presets, full_map, idx)
                                  for s in range(10)]
                    for d in range(10):
                        width = TYPES[d][1]
                        for s in range(10):
                            result = per_source[s]
                            if result is None:
                                want = b'\xcd' * (n * width)
                            else:
                                want = b''.join(store(v, d) for v in result[0])
                                statuses.update(result[1])
                            for with_status in (True, False):
                                got_dst = raw[at:at + n * width]
                                got_flags = raw[at + n * width:at + n * width + n]
                                at += n * width + n
                                calls += 1
                                want_flags = bytes(result[1]) if (result and with_status) else b'\xee' * n
                                if got_dst != want or got_flags != want_flags:
                                    where = '%s pass %d model %d unit %d: %d from %d, status %s' % (
                                        family, pass_, p, unit, d, s, with_status)
                                    for i in range(n):
                                        g = got_dst[i * width:(i + 1) * width]
                                        w = want[i * width:(i + 1) * width]
                                        if g != w or got_flags[i] != want_flags[i]:
                                            failures.append('%s: element %d (%r) gives %s/%d, the model %s/%d' % (
                                                where, i, frames[s][i], g.hex(), got_flags[i], w.hex(),
                                                want_flags[i]))
                                            break
    if at != len(raw):
        failures.append('the program wrote %d bytes, the model reads %d' % (len(raw), at))
    # The inputs must reach every status byte, or the comparison proves less than it seems to.
    for want in (0, 1, 2, 4, 32, 33, 34, 36):
        if want not in statuses:
            failures.append('no element reached status %d' % want)
    for f in failures[:20]:
        print(f)
    print('%d calls, %d failures' % (calls, len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
