#!/usr/bin/env python3
"""An independent model of the Cyanel measurement chain, checked against the library.

    cyanel_ref.py <zvk_reduce_cyanel_dump>   runs every check; exit status 0 when all hold
    cyanel_ref.py --celsius <config> <count>...   prints the model's degrees Celsius (for
                                              the expectations of other tests)

The chain is written in plain double precision with the math module (the same libm as the
library), the drift terms in numpy.float32, the band radiance by its own trapezoid rule and
the radiance quadratics by numpy.polyfit.
"""
import math
import struct
import subprocess
import sys

import numpy as np

f32 = np.float32

# One calibration, object parameters and sensor temperatures; the configurations below
# switch the clip rule and the corrections.
CAL = dict(R=2.5e8, B=3600.0, F=1.0, AtmA1=0.008, AtmA2=0.012, AtmB1=-0.002, AtmB2=-0.006, AtmX=0.8,
           TMax=373.15, TMaxWarn=378.15, TMaxClip=383.15, TMin=263.15, TMinWarn=258.15, TMinClip=253.15,
           GLens=1.0, GeThick=0.02, GeAbs=0.01, GeK=300.0)
DRIFT = dict(TCPR=1.0e6, TCPB=3000.0, TCPF=1.0, TCP0=10.0, TCP1=0.5, TCP2=-3.0, TCP3=0.2, TCP4=5.0, TCP5=0.8,
             TCP6=300.0)
OBJECT = [0.95, 293.15, 295.15, 10.0, 0.5, 0.0, 293.15, 0.9]
SENSORS = [305.0, 303.0, 306.0]
ADJUST = (1.02, 12.0)

CONFIGS = {
    'plain': dict(clip=False, drift=False, adjust=False),
    'clip': dict(clip=True, drift=False, adjust=False),
    'clip_rbf': dict(clip=True, drift=False, adjust=True),
    'clip_drift_rbf': dict(clip=True, drift=True, adjust=True),
    'drift': dict(clip=False, drift=True, adjust=False),
    # The recording of the document test: emissivity 1, no atmosphere, clip on, RBF on.
    'document': dict(clip=True, drift=False, adjust=True, object=[1.0, 293.15, 293.15, 0.0, 0.5, 0.0, 293.15, 1.0]),
}


def fl(x):
    """A number as the single-precision field holds it."""
    return float(f32(x))


def radiance(t_celsius, band_start=3.0, band_end=5.0):
    """Band radiance of a black body, trapezoids on the 0.01 micrometre grid."""
    kelvin = t_celsius + 273.15
    start = math.trunc(band_start / 0.01)
    end = math.trunc(band_end / 0.01)
    l0 = 0.01 * start
    l1 = end * 0.01
    n = int(math.ceil((l1 - l0) / 0.01))

    def spectral(lam):
        return 1.0 * 11910.7 / (math.pow(lam, 5.0) * (math.exp(14388.4 / (lam * kelvin)) - 1.0))

    total = 0.0
    prev = spectral(l0)
    for i in range(1, n + 1):
        cur = spectral(i * 0.01 + l0)
        total += (prev + cur) * 0.5 * 0.01
        prev = cur
    return total


def atm_tao(h, t, root, positive, x, a1, a2, b1, b2):
    h = max(h, 0.0)
    tc = t - 273.15
    if tc < -30:
        w = -0.79182685
    elif tc > 90:
        w = 6.04974095
    else:
        w = 1.5587 + 0.06939 * tc - 0.00027816 * tc * tc + 0.00000068455 * tc * tc * tc
    s = min(6.2365, math.sqrt(math.exp(w) * h))
    k1 = a1 + b1 * s
    k2 = a2 + b2 * s
    e1 = math.exp(-root * k1)
    e2 = math.exp(-root * k2)
    tau = x * e1 + (1 - x) * e2
    if tau < 0.4:
        return 0.4
    if tau > 1:
        far = x * math.exp(-1000 * k1) + (1 - x) * math.exp(-1000 * k2)
        return 0.4 if far > 1 else 1.0
    if x * k1 * e1 + (1 - x) * k2 * e2 < 0 and positive:
        return 0.4
    return tau


def calc_tao(h, t, d, *k):
    d = max(d, 0.0)
    return atm_tao(h, t, math.sqrt(d), d > 0, *k)


def model_tao(h, t, d, *k):
    """The model's form: its fields are single precision, the root of the distance too."""
    d32 = max(f32(d), f32(0))
    return atm_tao(fl(h), fl(t), float(np.sqrt(d32)), d32 > 0, *[fl(v) for v in k])


class Model:
    def __init__(self, clip, drift, adjust, object=OBJECT):
        c = {k: fl(v) for k, v in CAL.items()}
        self.c = c
        self.R, self.B, self.F = c['R'], c['B'], c['F']
        self.g = 1.0002 if f32(c['F']) <= f32(1) else 1.0002 * c['F']
        self.clip = clip
        self.drift = drift
        self.adjust = adjust
        self.gain, self.offset = (fl(ADJUST[0]), fl(ADJUST[1])) if adjust else (0.0, 0.0)
        o = [fl(v) for v in object]
        self.o = o
        self.tau = o[5] if o[5] > 0 else model_tao(o[4], o[2], o[3], c['AtmX'], c['AtmA1'], c['AtmA2'], c['AtmB1'],
                                                   c['AtmB2'])
        e, tau, te = o[0], self.tau, o[7]
        p = e * tau * te
        self.K1 = 1 / p if p > 0 else p
        self.K2 = 0.0
        if e > 0:
            k2 = (1 - e) / e * self.S(o[1])
            if tau > 0:
                k2 += (1 - tau) / (e * tau) * self.S(o[2])
                if 0 < te < 1:
                    k2 += (1 - te) / (e * tau * te) * self.S(o[6])
            self.K2 = k2
        self.drift_gain, self.drift_offset = 1.0, 0.0
        # The clip range is computed before the drift gain and offset are set.
        if clip and self.K1 > 0:
            ob = (self.S(c['TMaxClip']) + self.K2) / self.K1 + 1.01
            uwb = (self.S(c['TMaxWarn']) + self.K2) / self.K1 + 1.01
            lwb = (self.S(c['TMinWarn']) + self.K2) / self.K1 - 0.01
            ub = (self.S(c['TMinClip']) + self.K2) / self.K1 - 0.01
        else:
            ob = uwb = 100000.0
            lwb = ub = 0.000001
        if clip:
            pmax = (self.S(1e9) + self.K2) / self.K1 if self.K1 > 0 else 100000.0
            p0 = self.K2 / self.K1 if self.K1 > 0 else 100000.0
            hi = min(max(min(ob, pmax), 0.000001), 100000.0)
            lo = min(max(max(ub, p0), 0.000001), 100000.0)
        else:
            hi, lo = 100000.0, 0.000001
        pc = self.correct(65535.0)
        self.oflw = min(hi, pc)
        self.uflw = max(lo, -1.0)
        self.upper = min(uwb, self.oflw)
        self.lower = max(lwb, self.uflw)
        if drift:
            self.set_drift()

    def set_drift(self):
        c = {k: f32(v) for k, v in CAL.items()}
        d = {k: f32(v) for k, v in DRIFT.items()}
        t0, t1, t2 = (f32(v) for v in SENSORS)
        one = f32(1)
        lens = c['GeThick'] * (one - np.exp((t0 - c['GeK']) * c['GeAbs'])) + c['GLens']
        assert lens > 0
        self.drift_gain = 1.0 / float(lens)
        s1 = d['TCPR'] / (np.exp(d['TCPB'] / t1) - d['TCPF'])
        s0 = d['TCPR'] / (np.exp(d['TCPB'] / t0) - d['TCPF'])
        inner = d['TCP0'] - s1 * d['TCP1'] + d['TCP2']
        self.drift_offset = float(d['TCP4'] + (inner - s0 * d['TCP3']) + (t2 - d['TCP6']) * d['TCP5'])

    def S(self, t):
        if not (t > 0) or not (self.B / t < 709.78):
            return 0.0
        e = math.exp(self.B / t)
        return self.R / ((self.g if self.g > e else e) - self.F)

    def T(self, s):
        if not s > 0:
            return 0.0
        x = self.R / s + self.F
        return self.B / math.log(self.g if self.g > x else x)

    def correct(self, signal):
        if self.drift:
            signal = signal * self.drift_gain + self.drift_offset
        if self.adjust:
            signal = (signal - self.offset) * self.gain
        return signal

    def chain(self, count):
        """Object signal and status of a count."""
        if count == 0:
            base, signal = 32, -1.0
        else:
            base, signal = 0, self.correct(float(count))
        status = base
        if self.clip and (signal <= self.lower or signal >= self.upper):
            if signal > self.oflw:
                signal, status = self.oflw, base + 4
            elif signal < self.uflw:
                signal, status = self.uflw, base + 2
            else:
                status = base + 1
        return signal * self.K1 - self.K2, status


def fit_reference(first, last, R, B, F):
    temps = list(range(first, last + 1))
    L = np.array([radiance(float(t)) for t in temps])
    S = np.array([R / (math.exp(B / (273.15 + t)) - F) for t in temps])
    fwd = np.polyfit(S, L, 2)[::-1]
    inv = np.polyfit(L, S, 2)[::-1]
    return fwd, inv


def close(a, b, rel):
    return abs(a - b) <= rel * max(abs(a), abs(b), 1e-300)


def model_args(cfg):
    cal = [CAL[k] for k in ('R', 'B', 'F', 'AtmA1', 'AtmA2', 'AtmB1', 'AtmB2', 'AtmX', 'TMax', 'TMaxWarn',
                            'TMaxClip', 'TMin', 'TMinWarn', 'TMinClip', 'GLens', 'GeThick', 'GeAbs', 'GeK')]
    drift = [1 if cfg['drift'] else 0] + [DRIFT[k] for k in ('TCPR', 'TCPB', 'TCPF', 'TCP0', 'TCP1', 'TCP2', 'TCP3',
                                                             'TCP4', 'TCP5', 'TCP6')]
    adjust = [2 if cfg['adjust'] else 0, ADJUST[0], ADJUST[1]]
    values = cal + drift + adjust + list(cfg.get('object', OBJECT)) + SENSORS + [1 if cfg['clip'] else 0]
    return ['%.9g' % v for v in values]


def check_atmosphere(tool, failures):
    k = (0.8, 0.008, 0.012, -0.002, -0.006)
    cases = [(0.5, 293.15, 0.0, k), (0.0, 293.15, 100.0, k), (0.5, 293.15, 100.0, k), (0.9, 230.0, 50.0, k),
             (0.9, 380.0, 50.0, k), (1.0, 360.0, 1000.0, k), (0.3, 300.0, 2.5, k), (-0.4, 293.15, 10.0, k),
             (0.5, 293.15, -10.0, k), (0.5, 293.15, 10.0, (0.5, -0.01, -0.02, 0.0, 0.0)),
             (0.5, 293.15, 10.0, (0.5, -0.01, 0.02, 0.0, 0.0)), (0.5, 293.15, 3.0, (0.5, 0.5, 0.6, 0.0, 0.0)),
             (0.5, 293.15, 10.0, (2.0, 0.001, 0.0005, 0.0, 0.0))]
    for h, t, d, kk in cases:
        out = subprocess.run([tool, 'atm'] + ['%r' % v for v in (h, t, d) + kk], capture_output=True, text=True,
                             check=True).stdout.split()
        got = [float.fromhex(v) for v in out]
        want = [calc_tao(h, t, d, *kk), model_tao(h, t, d, *kk)]
        if got != want:
            failures.append('transmission %r: library %r, model %r' % ((h, t, d, kk), got, want))


def check_fit(tool, failures):
    for first, last, R, B, F in [(-10, 100, 2.5e8, 3600.0, 1.0), (20, 22, 2.5e8, 3600.0, 1.0),
                                 (0, 300, 1.0e7, 1400.0, 1.5), (-40, 150, 5.0e8, 4000.0, 0.5)]:
        out = subprocess.run([tool, 'fit', str(first), str(last), '%r' % R, '%r' % B, '%r' % F], capture_output=True,
                             text=True, check=True).stdout.split()
        ok = out[0] == '1'
        got = [float.fromhex(v) for v in out[1:]]
        fwd, inv = fit_reference(first, last, R, B, F)
        if not ok:
            failures.append('fit %r refused' % ((first, last),))
            continue
        if last - first == 2:
            # Three points fix the quadratics exactly, but so badly conditioned that two
            # solvers agree only to 1e-8: the curves must pass through the points instead.
            for t in range(first, last + 1):
                L = radiance(float(t))
                S = R / (math.exp(B / (273.15 + t)) - F)
                if not close(got[0] + got[1] * S + got[2] * S * S, L, 1e-9) or \
                        not close(got[3] + got[4] * L + got[5] * L * L, S, 1e-9):
                    failures.append('fit %r misses the point at %d degrees' % ((first, last), t))
            continue
        for g, w in zip(got, list(fwd) + list(inv)):
            if not close(g, w, 1e-9):
                failures.append('fit %r: coefficient %r against polyfit %r' % ((first, last), g, w))


def check_model(tool, name, cfg, failures):
    raw = subprocess.run([tool, 'model'] + model_args(cfg), capture_output=True, check=True).stdout
    n = 65536
    head = struct.unpack('<16d', raw[:128])
    kelvin = np.frombuffer(raw, '<f8', n, 128)
    signal = np.frombuffer(raw, '<f8', n, 128 + 8 * n)
    rad = np.frombuffer(raw, '<f8', n, 128 + 16 * n)
    status = np.frombuffer(raw, 'u1', n, 128 + 24 * n)
    m = Model(cfg['clip'], cfg['drift'], cfg['adjust'], cfg.get('object', OBJECT))
    rel = 1e-6 if cfg['drift'] else 0.0
    want_head = [m.tau, m.K1, m.K2, m.oflw, m.uflw, m.upper, m.lower, m.drift_gain, m.drift_offset]
    for label, g, w in zip(['tau', 'K1', 'K2', 'overflow', 'underflow', 'upper', 'lower', 'gain', 'offset'], head,
                           want_head):
        if not close(g, w, rel):
            failures.append('%s: %s %r against %r' % (name, label, g, w))
    if head[15] != 1.0:
        failures.append('%s: no radiance fit' % name)
    fwd, inv = fit_reference(math.trunc(fl(fl(CAL['TMin']) - 273.15)), math.trunc(fl(fl(CAL['TMax']) - 273.15)),
                             fl(CAL['R']), fl(CAL['B']), fl(CAL['F']))
    for g, w in zip(head[9:15], list(fwd) + list(inv)):
        if not close(g, w, 1e-9):
            failures.append('%s: radiance coefficient %r against polyfit %r' % (name, g, w))
    c0, c1, c2 = head[9:12]
    bad = 0
    for count in range(n):
        s, st = m.chain(count)
        t = m.T(s)
        L = c0 + c1 * s + c2 * s * s
        if st != status[count] or not (close(s, signal[count], rel) and close(t, kelvin[count], rel)
                                       and close(L, rad[count], rel)):
            bad += 1
            if bad <= 5:
                failures.append('%s: count %d gives %r %r %r status %d, the model %r %r %r status %d' % (
                    name, count, signal[count], kelvin[count], rad[count], status[count], s, t, L, st))
    if bad:
        failures.append('%s: %d counts differ' % (name, bad))
    return status


def main(argv):
    if len(argv) >= 3 and argv[1] == '--celsius':
        cfg = CONFIGS[argv[2]]
        m = Model(cfg['clip'], cfg['drift'], cfg['adjust'], cfg.get('object', OBJECT))
        for count in argv[3:]:
            s, st = m.chain(int(count))
            print('%s %.17g %d' % (count, m.T(s) - 273.15, st))
        return 0
    tool = argv[1]
    failures = []
    check_atmosphere(tool, failures)
    check_fit(tool, failures)
    seen = set()
    for name, cfg in CONFIGS.items():
        seen |= set(np.unique(check_model(tool, name, cfg, failures)).tolist())
    # The configurations must reach every status the chain can give a count, or the
    # comparison proves less than it seems to.
    for want in (0, 1, 2, 4, 32, 34):
        if want not in seen:
            failures.append('no count reached status %d' % want)
    for f in failures:
        print(f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
