#!/usr/bin/env python3
"""An independent model of the Ombrant calibration, checked against the library.

    ombrant_ref.py <zvk_reduce_lorvane_dump>   runs every check; exit status 0 when all hold
    ombrant_ref.py --celsius <eps> <level>...   prints the model-2 degrees Celsius of levels
                                                (for the expectations of other tests)

Numbers that the model rounds to single precision go through numpy.float32, the laws run in
double precision with the math module (the same libm as the library), and the status bytes
are numpy masks: the level window OR the temperature window.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

f32 = np.float32
f64 = np.float64

# tests/common/LorvaneCalibration.h: the calibration and object parameters.
CAL = dict(A=0.01184, B=-0.000568, C=-500.0, D=2e-5, E=0.25, F=0.9, under=1000, over=60000, TMin=263.15,
           TMax=573.15, IntTime=1000.0)
OBJECT = dict(refl=293.15, tau=0.9, atm=295.15)
CELSIUS, FAHRENHEIT, KELVIN, RANKINE = 0, 1, 2, 3


class Model:
    def __init__(self, model, p2, eps):
        self.model = model
        self.A, self.B, self.C, self.D, self.E, self.F = (f32(CAL[k]) for k in 'ABCDEF')
        self.P2 = f32(p2)
        self.it = f64(f32(CAL['IntTime']) * f32(1e-6)) + f64(self.D)
        self.eps = f32(eps) if eps != 0 else f32(1)
        self.tau = f32(OBJECT['tau'])
        self.dl_atm = self.level(f32(OBJECT['atm']))
        self.dl_refl = self.level(f32(OBJECT['refl']))
        lo = self.forward(f32(CAL['under']))
        hi = self.forward(f32(CAL['over']))
        tmin, tmax = f32(CAL['TMin']), f32(CAL['TMax'])
        self.valid_min = max(f32(lo) if lo is not None else tmin, tmin)
        self.valid_max = min(f32(hi), tmax) if hi is not None else tmax

    def x_of(self, level):
        """The normalised level plus E, double precision (level + C in single)."""
        x = f64(f32(level + self.C)) / self.it / f64(self.F)
        if self.model == 3:
            x = x + f64(self.P2) * x * x
        return x + f64(self.E)

    def forward(self, level):
        x = self.x_of(level)
        if not x > 0:
            return None
        return 1.0 / (f64(self.A) + f64(self.B) * math.log(x))

    def level(self, kelvin):
        inverse = f32(1) / f32(kelvin)
        u = math.exp((f64(inverse) - f64(self.A)) / f64(self.B))
        if self.model == 3 and self.P2 != 0:
            y = (math.sqrt(1.0 + 4.0 * f64(self.P2) * (u - f64(self.E))) - 1.0) / (2.0 * f64(self.P2))
        else:
            y = u - f64(self.E)
        return f32(self.it * f64(self.F) * y - f64(self.C))

    def correct(self, levels):
        tau, eps = self.tau, self.eps
        return (levels / tau - (f32(1) - tau) * self.dl_atm / tau - (f32(1) - eps) * self.dl_refl) / eps

    def table(self, unit):
        levels = np.arange(65536, dtype=np.float32)
        x = self.x_of(self.correct(levels))
        has = x > 0
        kelvin = np.zeros(65536)
        kelvin[has] = [1.0 / (float(self.A) + float(self.B) * math.log(v)) for v in x[has]]
        values = np.where(has, in_unit(kelvin, unit), f32(0)).astype(np.float32)
        lo, hi = in_unit(f64(self.valid_min), unit), in_unit(f64(self.valid_max), unit)
        ints = np.arange(65536)
        level_status = np.where(ints < CAL['under'], 2, np.where(ints > CAL['over'], 4, 0))
        temp_status = np.where(has & (values < lo), 2, np.where(has & (values > hi), 4, 0))
        return values, (level_status | temp_status).astype(np.uint8)


def in_unit(kelvin, unit):
    if unit == CELSIUS:
        return (kelvin - 273.15).astype(np.float32) if isinstance(kelvin, np.ndarray) else f32(kelvin - 273.15)
    if unit == FAHRENHEIT:
        v = kelvin * 1.8 - 459.67
    elif unit == RANKINE:
        v = kelvin * 1.8
    else:
        v = kelvin
    return v.astype(np.float32) if isinstance(kelvin, np.ndarray) else f32(v)


def run(dump, *args):
    return subprocess.run([dump] + [str(a) for a in args], check=True, capture_output=True).stdout


def check_table(dump, model, p2, eps, unit):
    out = run(dump, 'table', model, p2, eps, unit)
    head, body = out.split(b'\n', 1)
    got_min, got_max, got_atm, got_refl = (float.fromhex(v.decode()) for v in head.split())
    values = np.frombuffer(body[:65536 * 4], dtype=np.float32)
    status = np.frombuffer(body[65536 * 4:], dtype=np.uint8)
    ref = Model(model, p2, eps)
    want_values, want_status = ref.table(unit)
    name = 'model %d p2 %g eps %g unit %d' % (model, p2, eps, unit)
    failures = []
    for label, got, want in (('validTempMin', got_min, ref.valid_min), ('validTempMax', got_max, ref.valid_max),
                             ('atmosphere level', got_atm, ref.dl_atm), ('reflected level', got_refl, ref.dl_refl)):
        if got != float(want):
            failures.append('%s: %s %r, python %r' % (name, label, got, float(want)))
    bad = np.nonzero(values.view(np.uint32) != want_values.view(np.uint32))[0]
    if bad.size:
        i = bad[0]
        failures.append('%s: %d values differ, first level %d: %r, python %r' % (name, bad.size, i, values[i],
                                                                                   want_values[i]))
    bad = np.nonzero(status != want_status)[0]
    if bad.size:
        i = bad[0]
        failures.append('%s: %d statuses differ, first level %d: %d, python %d' % (name, bad.size, i, status[i],
                                                                                     want_status[i]))
    # The table must show every status the calibration allows, or the masks prove nothing.
    if not failures and not {0, 2, 4} <= set(np.unique(status).tolist()):
        failures.append('%s: the table lacks a status: %s' % (name, np.unique(status)))
    return failures, want_values, want_status


def check_frame(dump, table, status, type_code):
    rng = np.random.default_rng(45)
    if type_code == 3:
        src = rng.integers(0, 65536, size=640 * 512, dtype=np.uint16)
        src[:4] = [0, 65535, 999, 60001]
        index = src.astype(np.int64)
    else:
        src = rng.uniform(-100.0, 66000.0, size=640 * 512).astype(np.float32)
        src[:6] = [70000.0, -3.0, 12.5, 12.49, 0.5, 65534.6]
        index = np.clip(np.floor(src.astype(np.float64) + 0.5), 0, 65535).astype(np.int64)
    with tempfile.NamedTemporaryFile(suffix='.bin', delete=False) as f:
        f.write(src.tobytes())
        path = f.name
    try:
        out = run(dump, 'frame', 2, 0, 0.95, CELSIUS, type_code, path)
    finally:
        os.unlink(path)
    n = 640 * 512
    values = np.frombuffer(out[:4 * n], dtype=np.float32)
    got_status = np.frombuffer(out[4 * n:], dtype=np.uint8)
    failures = []
    bad = np.nonzero((values.view(np.uint32) != table[index].view(np.uint32)) | (got_status != status[index]))[0]
    if bad.size:
        i = bad[0]
        failures.append('frame of type %d: %d pixels differ, first %d (source %r): %r/%d, python %r/%d' % (
            type_code, bad.size, i, src[i], values[i], got_status[i], table[index[i]], status[index[i]]))
    return failures


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == '--celsius':
        ref = Model(2, 0.0, float(sys.argv[2]))
        for level in sys.argv[3:]:
            t = ref.forward(ref.correct(np.array([float(level)], dtype=np.float32))[0])
            print('%s %r' % (level, float(f32(t - 273.15))))
        return 0
    dump = sys.argv[1]
    failures = []
    celsius = None
    for model, p2, eps, unit in ((2, 0.0, 0.95, CELSIUS), (2, 0.0, 0.0, KELVIN), (2, 0.0, 0.8, FAHRENHEIT),
                                 (3, 2e-9, 0.95, CELSIUS), (3, 2e-9, 1.0, RANKINE), (3, 0.0, 0.95, KELVIN)):
        found, values, status = check_table(dump, model, p2, eps, unit)
        failures += found
        if (model, eps, unit) == (2, 0.95, CELSIUS):
            celsius = (values, status)
    for type_code in (3, 8):
        failures += check_frame(dump, celsius[0], celsius[1], type_code)
    for f in failures:
        print(f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
