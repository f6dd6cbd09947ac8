#!/usr/bin/env python3
"""An independent model of the Brackwell measurement chain, checked against the library.

    brackwell_ref.py <zvk_reduce_brackwell_dump>   runs every check; exit status 0 when all hold
    brackwell_ref.py --celsius <count>...           prints the degrees Celsius that the tables of
                                                    the document test's recording hold (emissivity
                                                    1, no atmosphere)

Double precision with the math module (the same libm as the library), numpy.float32 where
the chain rounds to single precision, and the inverse fit by numpy.polyfit.
"""
import math
import struct
import subprocess
import sys

import numpy as np

f32 = np.float32

# tests/common/BrackwellCalibration.h
CAL = dict(C=[1233.0, 1.28, 5e-5, 1e-9, 1e-13, 1e-18, 1e-22], BG=100.0, R=1.0e6, B=1400.0, F=1.0,
           MinTemp=-20.0, MaxTemp=120.0, MinCounts=2000, MaxCounts=14000)
OBJECT = dict(emissivity=0.9, reflected=293.15, atmosphere=295.15, optics=290.15, optics_tau=0.9, tau=0.85)
DOCUMENT = dict(emissivity=1.0, reflected=293.15, atmosphere=293.15, optics=293.15, optics_tau=1.0, tau=1.0)
ORDERS = [-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 9]
N = 16384


class Model:
    def __init__(self, order, obj):
        c = CAL
        self.order = min(order, 6)
        self.c = c['C']
        self.bg, self.R, self.B, self.F = c['BG'], c['R'], c['B'], c['F']
        self.g = 1.0002 * self.F if self.F > 1 else 1.0002
        self.eps = f32(obj['emissivity'])
        e = float(self.eps)
        tau = float(f32(obj['tau']))
        taux = float(f32(obj['optics_tau']))
        t = 0.0
        if e > 0:
            t = (1 - e) / e * self.lg(float(f32(obj['reflected'])))
            if tau > 0:
                t += (1 - tau) / (e * tau) * self.lg(float(f32(obj['atmosphere'])))
                if 0 < taux < 1:
                    t += (1 - taux) / (e * tau * taux) * self.lg(float(f32(obj['optics'])))
        self.t = t
        self.s = 1.0 / (tau * taux)
        tmax, tmin = f32(c['MaxTemp']), f32(c['MinTemp'])
        maxk, mink = f32(float(tmax) + 273.15), f32(float(tmin) + 273.15)
        self.soft_hi_t = maxk + max(f32(2), abs(tmax) / f32(50))
        self.hard_hi_t = maxk + max(f32(5), abs(tmax) / f32(20))
        self.soft_lo_t = mink - max(f32(2), abs(tmin) / f32(50))
        self.hard_lo_t = mink - max(f32(5), abs(tmin) / f32(20))
        plain = lambda T: self.R / (math.exp(self.B / float(T)) - self.F)
        self.soft_hi, self.hard_hi = plain(self.soft_hi_t), plain(self.hard_hi_t)
        self.soft_lo, self.hard_lo = plain(self.soft_lo_t), plain(self.hard_lo_t)

    def lg(self, T):
        if T <= 0 or self.B / T >= 709.78:
            return 0.0
        return self.R / (max(self.g, math.exp(self.B / T)) - self.F)

    def poly(self, n):
        c, x, s = self.c, float(n), self.s
        o = self.order
        if o == 1:
            return (c[1] * x + c[0]) * s
        if o == -1:
            return (x - self.bg) * c[1] * s + c[0]
        if o == -2:
            return ((x - self.bg) * c[1] + c[0]) * s
        if o == 2:
            return ((c[1] * x + c[0]) + c[2] * float(n * n)) * s
        if o == 3:
            return (c[1] * x + c[0] + c[2] * x * x + c[3] * x * x * x) * s
        if o == 4:
            k = x * x * x
            return (c[1] * x + c[0] + c[2] * x * x + c[3] * k + c[4] * x * k) * s
        if o == 0:
            return x * s
        if o > 0:
            total = 0.0
            for j in range(o + 1):
                total += math.pow(x, j) * c[j]
            return total * s
        return 0.0

    def radiance(self, n):
        r = f32(self.poly(n))
        x = float(r)
        if not (x <= self.soft_lo or x >= self.soft_hi):
            return r, 0
        if x > self.hard_hi:
            return f32(self.hard_hi), 4
        if x < self.hard_lo:
            return f32(self.hard_lo), 2
        return r, 1

    def kelvin(self, r):
        S = float(f32(r) / self.eps) - self.t
        if S <= 0:
            return None
        y = self.R / S + self.F
        y = self.g if y < self.g else y
        return self.B / math.log(y)

    def table_temperature(self, r, scale):
        k = self.kelvin(r)
        if scale == 2:
            return f32(0.0) if k is None else f32(k)
        if scale == 3:
            return f32(0.0) if k is None else f32(k * 1.8)
        if scale == 1:
            return f32(-459.67) if k is None else f32(k * 1.8 - 459.67)
        return f32(-273.15) if k is None else f32(k - 273.15)

    def single_temperature(self, r, scale):
        k = self.kelvin(r)
        k = f32(0.0) if k is None else f32(k)
        k = float(k)
        return f32({0: k - 273.15, 1: k * 1.8 - 459.67, 3: k * 1.8}.get(scale, k))


def run(dump, *args):
    return subprocess.run([dump, *args], check=True, stdout=subprocess.PIPE).stdout


def check_tables(dump, failures):
    data = run(dump, 'tables')
    block = N * 5
    assert len(data) == len(ORDERS) * 2 * block, len(data)
    for i, order in enumerate(ORDERS):
        m = Model(order, OBJECT)
        scale = i % 5
        base = i * 2 * block
        rad = np.frombuffer(data, dtype='<u4', count=N, offset=base)
        rst = np.frombuffer(data, dtype='u1', count=N, offset=base + 4 * N)
        tem = np.frombuffer(data, dtype='<u4', count=N, offset=base + block)
        tst = np.frombuffer(data, dtype='u1', count=N, offset=base + block + 4 * N)
        bad = 0
        for n in range(N):
            r, st = m.radiance(n)
            want_r = struct.unpack('<I', struct.pack('<f', r))[0]
            want_t = struct.unpack('<I', struct.pack('<f', m.table_temperature(r, scale)))[0]
            if rad[n] != want_r or rst[n] != st or tem[n] != want_t or tst[n] != st:
                bad += 1
                if bad <= 3:
                    failures.append(f'order {order} count {n}: library {rad[n]:#x}/{rst[n]} {tem[n]:#x}/{tst[n]}, '
                                    f'model {want_r:#x}/{st} {want_t:#x}')
        if bad:
            failures.append(f'order {order}: {bad} of {N} entries differ')


def check_inverse(dump, failures):
    for line in run(dump, 'inverse').decode().split('\n'):
        if not line:
            continue
        parts = line.split()
        order = int(parts[0])
        got = [float.fromhex(p) for p in parts[1:]]
        lo, hi = CAL['MinCounts'], CAL['MaxCounts']
        xs = [lo] + [lo + i * ((hi - lo) // (order + 3)) for i in range(1, order + 3)] + [hi]
        c = CAL['C']
        ys = [sum(c[j] * math.pow(float(x), j) for j in range(order + 1)) for x in xs]
        want = list(reversed(np.polyfit(np.array(ys), np.array(xs, dtype=float), order)))
        for j, (g, w) in enumerate(zip(got, want)):
            if abs(g - w) > 1e-9 * abs(w):
                failures.append(f'inverse order {order} q{j}: library {g!r}, numpy.polyfit {w!r}')


def check_single(dump, failures):
    m = Model(2, OBJECT)
    for n in [0, 1500, 2000, 6400, 14000, 15500, 16383, 30000, 65535]:
        parts = run(dump, 'single', str(n)).decode().split()
        r, st = m.radiance(n)
        if float.fromhex(parts[0]) != float(r) or int(parts[1]) != st:
            failures.append(f'single count {n}: library {parts[0]}/{parts[1]}, model {float(r)!r}/{st}')
        for scale in range(5):
            got = float.fromhex(parts[2 + scale])
            want = float(m.single_temperature(r, scale))
            if got != want:
                failures.append(f'single count {n} scale {scale}: library {got!r}, model {want!r}')


def document_celsius(n):
    m = Model(2, DOCUMENT)
    return float(m.table_temperature(m.radiance(n)[0], 0))


def check_document(dump, failures):
    for n in [3000, 6400, 9000]:
        got = float.fromhex(run(dump, 'document', str(n)).decode().split()[0])
        if got != document_celsius(n):
            failures.append(f'document count {n}: library {got!r}, model {document_celsius(n)!r}')


def main(argv):
    if len(argv) >= 2 and argv[1] == '--celsius':
        for n in argv[2:]:
            print(n, repr(document_celsius(int(n))))
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    for check in (check_tables, check_inverse, check_single, check_document):
        check(argv[1], failures)
    for f in failures:
        print(f)
    print('brackwell_ref:', 'FAILED' if failures else 'all checks hold')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
