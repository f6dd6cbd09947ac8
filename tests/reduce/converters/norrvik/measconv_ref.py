#!/usr/bin/env python3
"""An independent model of the Norrvik measurement model, checked against the library.

    measconv_ref.py <zvk_reduce_norrvik_dump>   runs every check; exit status 0 when all hold
    measconv_ref.py --celsius <set> <count>...  prints the degrees Celsius of counts (for the
                                                expectations of other tests)

Scalars that the model rounds to single precision go through numpy.float32, the scalar laws
run in double precision with the math module (the same libm as the library), the 65536-count
tables are numpy arrays. Statuses must match exactly, values within one float ulp.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

f32 = np.float32
f64 = np.float64

# tests/common/NorrvikCalibration.h: the three parameter sets.
LINEAR, NONLINEAR, CLIPOFF = 0, 1, 2
OBJ = dict(eps=0.95, dist=10.0, refl=293.15, atm=295.15, ext=293.15, taux=1.0, est=0.0, rh=0.5)
CAL = dict(R=15000.0, B=1400.0, F=1.0, a1=0.006569, a2=0.01262, b1=-0.0005, b2=-0.001, x=1.9, hu=773.15,
           hl=233.15, su=723.15, sl=253.15)
RAD = 31415.926535897932
WIDE_HI, WIDE_LO = 100000.0, 0.000001


def adjust(s):
    if s == NONLINEAR:
        return dict(offset=1500, gain=f32(0.05), minc=1, maxc=65534, nl=1, coeff=f32(2e-6), ref=30000)
    return dict(offset=-1000, gain=f32(0.05), minc=1, maxc=65534, nl=0, coeff=f32(0), ref=0)


class Model:
    def __init__(self, s):
        self.adj = adjust(s)
        self.clip = s != CLIPOFF
        self.o = {k: f64(f32(v)) for k, v in OBJ.items()}
        self.c = {k: f64(f32(v)) for k, v in CAL.items()}
        self.update()

    # --- the law of counts
    def raw_pow(self, c):
        """counts (int ndarray) to power, no clamping; counts 0 give 0."""
        a = self.adj
        c = np.asarray(c, dtype=np.int64)
        if a['nl'] == 0:
            p = (c + a['offset']).astype(f64) * f64(a['gain'])
        else:
            d = c - a['ref']
            t = d.astype(f32) * a['coeff']
            den = 1.0 - t.astype(f64)
            with np.errstate(divide='ignore', invalid='ignore'):
                p = np.where(den < 0.0001, WIDE_HI, d.astype(f64) * f64(a['gain']) / den + a['offset'])
        return np.where(c == 0, 0.0, p)

    def sig_of_temp(self, t):
        B, R, F = self.c['B'], self.c['R'], self.c['F']
        if not t > 0 or B / t >= 709.78:
            return 0.0
        g = 1.0002 * F if F > 1 else 1.0002
        return R / (max(math.exp(B / t), g) - F)

    def atm_tao(self):
        o, c = self.o, self.c
        t = f64(f32(o['atm'] - 273.15))
        if t < -30:
            l = -0.7918268499999997
        elif t > 90:
            l = 6.049740949999999
        else:
            l = 0.06939 * t + 1.5587 - 0.00027816 * t * t + 0.00000068455 * t * t * t
        w = math.exp(l) * o['rh']
        m = min(6.2365, math.sqrt(w))
        s = f64(np.sqrt(f32(o['dist'])))
        r1 = c['b1'] * m + c['a1']
        r2 = c['b2'] * m + c['a2']
        e1, e2 = math.exp(-s * r1), math.exp(-s * r2)
        x = c['x']
        tau = x * e1 + (1 - x) * e2
        if tau < 0.4:
            return 0.4
        if tau > 1:
            return 0.4 if x * math.exp(-1000 * r1) + (1 - x) * math.exp(-1000 * r2) > 1 else 1.0
        if x * r1 * e1 + (1 - x) * r2 * e2 < 0 and o['dist'] > 0:
            return 0.4
        return tau

    def update(self):
        o, c = self.o, self.c
        self.tau = o['est'] if o['est'] > 0 else self.atm_tao()
        g = o['eps'] * self.tau * o['taux']
        self.K1 = 1 / g if g > 0 else g
        eps, tau, taux = o['eps'], self.tau, o['taux']
        ar, aa, ae = self.sig_of_temp(o['refl']), self.sig_of_temp(o['atm']), self.sig_of_temp(o['ext'])
        k2 = 0.0
        if eps > 0:
            k2 = (1 - eps) / eps * ar
            if tau > 0:
                k2 += (1 - tau) / (eps * tau) * aa
                if 0 < taux < 1:
                    k2 += (1 - taux) / (eps * tau * taux) * ae
        self.K2 = k2
        K1, K2 = self.K1, self.K2
        if self.clip and K1 > 0:
            self.hu = (self.sig_of_temp(c['hu']) + K2) / K1 + 1.01
            self.su = (self.sig_of_temp(c['su']) + K2) / K1 + 1.01
            self.sl = (self.sig_of_temp(c['sl']) + K2) / K1 - 0.01
            self.hl = (self.sig_of_temp(c['hl']) + K2) / K1 - 0.01
        else:
            self.hu = self.su = WIDE_HI
            self.sl = self.hl = WIDE_LO
        hi, lo = WIDE_HI, WIDE_LO
        if self.clip:
            smax = self.sig_of_temp(1e9)
            pmax = (smax + K2) / K1 if K1 > 0 else WIDE_HI
            p0 = K2 / K1 if K1 > 0 else WIDE_HI
            hi = min(self.hu, pmax)
            hi = WIDE_LO if hi < WIDE_LO else min(hi, WIDE_HI)
            lo = max(self.hl, p0)
            lo = WIDE_HI if lo > WIDE_HI else max(lo, WIDE_LO)
        pmaxc = float(self.raw_pow([self.adj['maxc']])[0])
        pminc = float(self.raw_pow([self.adj['minc']])[0])
        self.oflw = min(hi, pmaxc)
        self.uflw = max(lo, pminc)
        self.upw = min(self.su, self.oflw)
        self.low = max(self.sl, self.uflw)

    def constants(self):
        return [self.tau, self.K1, self.K2, self.hu, self.su, self.sl, self.hl, self.oflw, self.uflw, self.upw,
                self.low]

    def clip_pow(self, p):
        st = np.zeros(p.shape, np.uint8)
        if not self.clip:
            return p, st
        band = (p <= self.low) | (p >= self.upw)
        over = band & (p > self.oflw)
        under = band & ~over & (p < self.uflw)
        st[band] = 1
        st[over] = 4
        st[under] = 2
        p = np.where(over, self.oflw, np.where(under, self.uflw, p))
        return p, st

    def tables(self):
        counts = np.arange(65536, dtype=np.int64)
        p, st = self.clip_pow(self.raw_pow(counts))
        st[0] |= 32
        sig = p * self.K1 - self.K2
        g = 1.0002 * self.c['F'] if self.c['F'] > 1 else 1.0002
        with np.errstate(divide='ignore', invalid='ignore'):
            kelvin = np.where(sig > 0, self.c['B'] / np.log(np.maximum(self.c['R'] / sig + self.c['F'], g)), 0.0)
        return dict(kelvin=kelvin, celsius=kelvin - 273.15, fahrenheit=kelvin * 1.8 - 459.67, signal=sig,
                    radiance=sig / RAD), st


def ulps(a, b):
    """The distance in float32 steps between two float32 arrays."""
    ia = a.astype(f32).view(np.int32).astype(np.int64)
    ib = b.astype(f32).view(np.int32).astype(np.int64)
    ia = np.where(ia < 0, -(ia & 0x7fffffff), ia)
    ib = np.where(ib < 0, -(ib & 0x7fffffff), ib)
    return np.abs(ia - ib)


def check_tables(dump):
    failures = 0
    for s in (LINEAR, NONLINEAR, CLIPOFF):
        out = subprocess.run([dump, 'table', str(s)], capture_output=True, check=True).stdout
        line, body = out.split(b'\n', 1)
        got_consts = [float.fromhex(v) for v in line.decode().split()]
        m = Model(s)
        for name, g, w in zip('tau K1 K2 hu su sl hl oflw uflw upw low'.split(), got_consts, m.constants()):
            if not math.isclose(g, w, rel_tol=1e-12, abs_tol=1e-15):
                print(f'set {s}: {name} {g!r} != {w!r}')
                failures += 1
        want, want_st = m.tables()
        n = 65536
        for i, name in enumerate(('kelvin', 'celsius', 'fahrenheit', 'signal', 'radiance')):
            got = np.frombuffer(body, dtype=f32, count=n, offset=i * 4 * n)
            d = ulps(got, want[name].astype(f32))
            if d.max() > 1:
                k = int(d.argmax())
                print(f'set {s} {name}: count {k} {got[k]!r} != {want[name][k]!r}')
                failures += 1
        got_st = np.frombuffer(body, dtype=np.uint8, count=n, offset=5 * 4 * n)
        if not np.array_equal(got_st, want_st):
            k = int(np.nonzero(got_st != want_st)[0][0])
            print(f'set {s} status: count {k} {got_st[k]} != {want_st[k]}')
            failures += 1
        # The linear set must exercise every clip result, or the status check proves little.
        if s == LINEAR and not {1, 2, 4, 32 | 2} <= set(np.unique(want_st).tolist()):
            print(f'set {s}: statuses {np.unique(want_st)} miss a clip result')
            failures += 1
    return failures


def check_frames(dump):
    """640x512 frames through the converter against the python table looked up by numpy:
    uint16 counts, and floats with halves, negatives, values above 65535, NaN and inf
    (rounded half away from zero and clamped into 0..65535 as the table lookup does)."""
    failures = 0
    rng = np.random.default_rng(46)
    n = 640 * 512
    counts = rng.integers(0, 65536, n, dtype=np.uint16)
    counts[:4] = (0, 1, 65535, 1000)
    floats = rng.uniform(-10.0, 70000.0, n).astype(f32)
    floats[:8] = (np.nan, np.inf, -np.inf, 1e30, -0.5, 0.5, 1.5, 65535.4)
    for s in (LINEAR, NONLINEAR):
        table, st = Model(s).tables()
        celsius = table['celsius'].astype(f32)
        for code, frame in ((3, counts), (8, floats)):
            with tempfile.NamedTemporaryFile(suffix='.bin', delete=False) as tmp:
                tmp.write(frame.tobytes())
            try:
                out = subprocess.run([dump, 'frame', str(s), str(code), tmp.name], capture_output=True,
                                     check=True).stdout
            finally:
                os.unlink(tmp.name)
            if frame.dtype == np.uint16:
                idx = frame.astype(np.int64)
            else:
                v = np.nan_to_num(frame.astype(f64), nan=0.0, posinf=65535.0, neginf=0.0)
                v = np.clip(v, 0.0, 65535.0)
                idx = np.floor(v + 0.5).astype(np.int64)
            got = np.frombuffer(out, dtype=f32, count=n)
            got_st = np.frombuffer(out, dtype=np.uint8, count=n, offset=4 * n)
            d = ulps(got, celsius[idx])
            if d.max() > 1:
                k = int(d.argmax())
                print(f'set {s} frame {code}: pixel {k} ({frame[k]!r}) {got[k]!r} != {celsius[idx][k]!r}')
                failures += 1
            if not np.array_equal(got_st, st[idx]):
                print(f'set {s} frame {code}: status differs')
                failures += 1
    return failures


def main(argv):
    if len(argv) >= 3 and argv[1] == '--celsius':
        t, _ = Model(int(argv[2])).tables()
        print(' '.join(repr(float(f32(t['celsius'][int(c)]))) for c in argv[3:]))
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    failures = check_tables(argv[1]) + check_frames(argv[1])
    print('measconv_ref: %s' % ('ok' if failures == 0 else f'{failures} failures'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
