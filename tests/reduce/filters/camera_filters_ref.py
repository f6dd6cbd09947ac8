#!/usr/bin/env python3
"""Encoders of the camera frame headers, written from their layout tables with struct and
numpy, and an independent model of what each filter must report, checked against the
library through zvk_reduce_filters_dump.

    camera_filters_ref.py <zvk_reduce_camera_filters_dump> [family ...]   exit status 0 when all hold

Every family builds frames with random fields (fixed seed), runs them through the dump in
one batch and compares records, item texts, times (against datetime), pixels and the frame
bytes left behind. Floats compare by their bits.
"""
import datetime
import json
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy as np

f32 = np.float32
FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)


def fbits(v):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(f32(v))))[0]


def guid(text):
    return text


def fmt_shortest32(v):
    """fmt's "{}" of a float: the shortest text that reads back, without a trailing '.0'."""
    v = f32(v)
    if v != 0 and (abs(v) < 1e-4 or abs(v) >= 1e16):
        return np.format_float_scientific(v, unique=True, trim='-', exp_digits=2)
    return np.format_float_positional(v, unique=True, trim='-')


def fmt_shortest64(v):
    v = float(v)
    if v != v or v in (float('inf'), float('-inf')):
        return repr(v)
    r = repr(v)
    return r[:-2] if r.endswith('.0') else r


def flag(b):
    return 'T' if b else 'F'


# CDateTime as the dump prints it: y, month, day, day of year, h, mi, s, ms, us, clock, tz, bias.
UNKNOWN, UTC = 2, 0


def irig_time(day, h, mi, s, ms, us, year=None):
    """A CDateTime of a CIrigDate: without a year the clock is IrigNoYear with year 1976."""
    y = 1976 if year is None else year
    ndays = 366 if (y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)) else 365
    if day < 1 or day > ndays:
        return None  # left to the core's own tests
    d = datetime.date(y, 1, 1) + datetime.timedelta(days=day - 1)
    return [y, d.month, d.day, day, h, mi, s, ms, us, 0 if year is not None else 1, UNKNOWN, None]


def filetime_time(ticks, tz, bias):
    """FromTimestampFiletime: the UTC breakdown of 100-ns ticks since 1601."""
    t = datetime.datetime(1601, 1, 1) + datetime.timedelta(microseconds=ticks // 10)
    doy = t.timetuple().tm_yday
    return [t.year, t.month, t.day, doy, t.hour, t.minute, t.second, t.microsecond // 1000, t.microsecond % 1000,
            0, tz, bias]


class Batch:
    """Frames written to a temporary folder and the dump commands that read them."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.lines = []
        self.checks = []
        self.n = 0

    def file(self, data):
        self.n += 1
        path = os.path.join(self.tmp, 'f%05d.bin' % self.n)
        with open(path, 'wb') as f:
            f.write(bytes(data))
        return path

    def frame(self, key, gid, w, h, view, data, fn):
        self.lines.append('frame %s %s %d %d %s %s' % (key, gid, w, h, view, self.file(data)))
        self.checks.append(fn)

    def basic(self, key, gid, w, h, data, fn):
        self.lines.append('basic %s %s %d %d %s' % (key, gid, w, h, self.file(data)))
        self.checks.append(fn)

    def store(self, key, gid, w, h, count, index, size, data, fn):
        self.lines.append('store %s %s %d %d %d %d %d %s' % (key, gid, w, h, count, index, size, self.file(data)))
        self.checks.append(fn)

    def trigger(self, key, gid, w, h, count, field, data, fn):
        self.lines.append('trigger %s %s %d %d %d %d %s' % (key, gid, w, h, count, field, self.file(data)))
        self.checks.append(fn)

    def run(self, dump):
        out = subprocess.run([dump], input='\n'.join(self.lines) + '\n', capture_output=True, text=True, check=True)
        results = [json.loads(l) for l in out.stdout.splitlines()]
        check(len(results) == len(self.checks), 'dump answered %d of %d commands' % (len(results), len(self.checks)))
        for res, fn in zip(results, self.checks):
            fn(res)


def rec(res, kind):
    for r in res['records']:
        if r['kind'] == kind:
            return r
    return None


def check_items(tag, got, want):
    got = [tuple(e) for e in got['extra']]
    for i, (g, w) in enumerate(zip(got, want)):
        check(g == tuple(w), '%s item %d: %r != %r' % (tag, i, g, tuple(w)))
    check(len(got) == len(want), '%s: %d items, expected %d' % (tag, len(got), len(want)))


def check_time(tag, got, want):
    if want is not None:
        check(got == want, '%s time %r != %r' % (tag, got, want))


# ---------------------------------------------------------------------------------- R9100
IDG, IDG_HDR = '{1A3CAA37-2D15-4D6D-B4FE-B1FC2332D49A}', '{E71E484F-1C37-4BB8-B4E2-EBF0727402F9}'


def bcd(v):
    return ((v // 10) % 10) << 4 | (v % 10)


def murrel_frame(rng, w, h):
    words = np.zeros((h + 1) * w, dtype='<u2')
    pos = lambda n: n - 45 if (n >= 69 and w < 96) else n
    f = dict(preset=rng.randrange(4), it=rng.getrandbits(32), fc=rng.getrandbits(16), res=rng.randrange(256),
             satflag=rng.randrange(2), sat=rng.getrandbits(20), fpac=rng.getrandbits(32), fpaw=rng.getrandbits(32),
             day=rng.randrange(1, 367), hh=rng.randrange(24), mm=rng.randrange(60), ss=rng.randrange(60),
             ms=rng.randrange(1000), us=rng.randrange(1000), temps=[rng.randrange(4096) for _ in range(3)])
    words[1] = f['preset'] << 4
    for i in range(4):
        sh = 24 - 8 * i
        words[2 + i] = (f['it'] >> sh) & 0xFF
        words[6 + i] = (f['fpac'] >> sh) & 0xFF
        words[10 + i] = (f['fpaw'] >> sh) & 0xFF
    words[18], words[19] = f['fc'] >> 8, f['fc'] & 0xFF
    words[20] = f['res']
    words[21] = (0x80 if f['satflag'] else 0) | (f['sat'] >> 16)
    words[22], words[23] = (f['sat'] >> 8) & 0xFF, f['sat'] & 0xFF
    us, ms, d = f['us'], f['ms'], f['day']
    words[pos(69)] = ((us // 10) % 10) << 4 | us % 10
    words[pos(70)] = (ms % 10) << 4 | (us // 100) % 10
    words[pos(71)] = ((ms // 100) % 10) << 4 | (ms // 10) % 10
    words[pos(72)], words[pos(73)], words[pos(74)] = bcd(f['ss']), bcd(f['mm']), bcd(f['hh'])
    words[pos(75)] = bcd(d)
    words[pos(76)] = ((d // 1000) % 10) << 4 | (d // 100) % 10
    for k, c in enumerate(f['temps']):
        words[pos(88 + 2 * k)] = c & 0xFF
        words[pos(89 + 2 * k)] = c >> 8
    words[w:] = np.array([rng.getrandbits(16) for _ in range(w * h)], dtype='<u2')
    return words.tobytes(), f


def murrel_expect(f):
    temps = [f32(f32(f32(c) * f32(0.00234375)) - f32(0.5)) * f32(100) for c in f['temps']]
    it_ms = (f['it'] + 93) * 8e-8 * 1000
    items = [('MR_ActivePreset', '%d' % f['preset'], '', 'int'),
             ('MR_IntegrationTime', '%f' % it_ms, 'ms', 'float'),
             ('MR_FrameCounter', '%d' % f['fc'], '', 'int'),
             ('MR_SaturationFlag', flag(f['satflag']), '', 'bool'),
             ('MR_Saturation', '%d' % f['sat'], '', 'int'),
             ('MR_FPAControlWord', '%08X' % f['fpac'], '', 'int'),
             ('MR_FPAWindowWord', '%08X' % f['fpaw'], '', 'int'),
             ('MR_Resolution', '%d' % f['res'], 'bits', 'int'),
             ('MR_FrontPannelTemp', '%f' % float(temps[0]), 'deg C', 'float'),
             ('MR_AirGapTemp', '%f' % float(temps[1]), 'deg C', 'float'),
             ('MR_DewarTemp', '%f' % float(temps[2]), 'deg C', 'float')]
    kelvin = [fbits(float(t) + 273.15) for t in temps]
    return items, kelvin


def murrel(b, rng):
    for n, (w, h) in enumerate([(96, 3), (95, 2), (120, 4), (64, 2), (200, 1)] * 4):
        data, f = murrel_frame(rng, w, h)
        items, kelvin = murrel_expect(f)
        tag = 'murrel %dx%d #%d' % (w, h, n)
        time = irig_time(f['day'], f['hh'], f['mm'], f['ss'], f['ms'], f['us'])

        def on_frame(res, data=data, f=f, items=items, kelvin=kelvin, tag=tag, time=time, w=w):
            check(res['ok'] == 1 and res['preset'] == f['preset'], tag + ' result')
            info = rec(res, 'FrameInfo')
            check(info and info['frame'] == f['fc'] and info['source'] == 3 and info['preset'] == f['preset'],
                  tag + ' frame info')
            check_items(tag, info, items)
            check_time(tag, info['time'], time)
            cal = rec(res, 'CyanelFactoryCal')
            check(cal and cal['ts'] == kelvin, tag + ' kelvin %r %r' % (cal and cal['ts'], kelvin))
            words = rec(res, 'MurrelFrameInfo')
            check(words and words['count'] == min(w, 96) and words['words'] == data[:192].hex(), tag + ' words')
            check(res['pixels'] == data[2 * w:].hex(), tag + ' pixels')

        b.frame('Murrel:%d' % n, IDG, w, h, 'u16', data, on_frame)

        def on_basic(res, f=f, tag=tag, time=time):
            check(res['preset'] == [1, f['preset']] and res['counter'] == [1, f['fc']], tag + ' queries')
            check(res['basic'][:3] == [1, f['preset'], f['fc']], tag + ' basic')
            check_time(tag + ' query', res['time'][1], time)

        b.basic('Murrel:q', IDG_HDR, w, h, data[:2 * min(w, 96)] + bytes(200), on_basic)


# ---------------------------------------------------------------------------------- R9300
HVX, HVX_HDR = '{8C2E0C91-A8D9-47E7-8667-482577F366B4}', '{20DD2639-38C0-4E57-99EE-1B9224F8E5E2}'


def halvex_frame(rng, w, h):
    words = np.zeros((h + 1) * w, dtype='<u2')
    r = lambda bits: rng.getrandbits(bits)
    f = dict(hid=r(8), preset=rng.randrange(4), it=r(32), fpa=[r(8) for _ in range(10)], fc=r(24), satth=r(16),
             satpx=r(24), locked=rng.randrange(2) * rng.randrange(1, 256), hum=r(8), pres=r(8),
             tsens=rng.randrange(-32768, 32768), fp=r(16), ag=r(16), dw=r(16), gain=r(16),
             doff=rng.randrange(-32768, 32768), adres=r(8), aoff=r(16), ain=[r(16) for _ in range(3)], din=r(8),
             dout=r(8), period=r(32), satpxth=r(32), satflag=r(8), det=r(8), roic=r(8), cam=r(8), sn=r(24), lens=r(8),
             day=rng.randrange(1, 367), hh=rng.randrange(24), mm=rng.randrange(60), ss=rng.randrange(60),
             ms=rng.randrange(1000), us=rng.randrange(1000))
    be = lambda i, v, n: [words.__setitem__(i + k, (v >> (8 * (n - 1 - k))) & 0xFF) for k in range(n)]
    le = lambda i, v, n: [words.__setitem__(i + k, (v >> (8 * k)) & 0xFF) for k in range(n)]
    words[0] = f['hid']
    words[1] = f['preset'] | (r(6) << 2)
    be(2, f['it'], 4)
    for k in range(10):
        words[6 + k] = f['fpa'][k]
    be(16, f['fc'], 3)
    be(19, f['satth'], 2)
    be(21, f['satpx'], 3)
    us, ms, d = f['us'], f['ms'], f['day']
    digits = [us % 10, (us // 10) % 10, us // 100, ms % 10, (ms // 10) % 10, ms // 100, f['ss'] % 10, f['ss'] // 10,
              f['mm'] % 10, f['mm'] // 10, f['hh'] % 10, f['hh'] // 10, d % 10, (d // 10) % 10, (d // 100) % 10,
              d // 1000]
    for k in range(8):
        words[24 + k] = digits[2 * k] | (digits[2 * k + 1] << 4)
    words[32], words[33], words[34] = f['locked'], f['hum'], f['pres']
    le(35, f['tsens'] & 0xFFFF, 2)
    le(43, f['fp'], 2)
    le(45, f['ag'], 2)
    le(47, f['dw'], 2)
    be(52, f['gain'], 2)
    be(54, f['doff'] & 0xFFFF, 2)
    words[58] = f['adres']
    be(59, f['aoff'], 2)
    for k in range(3):
        le(61 + 2 * k, f['ain'][k], 2)
    words[67], words[68] = f['din'], f['dout']
    be(69, f['period'], 4)
    be(73, f['satpxth'], 4)
    words[77] = f['satflag']
    words[117], words[118], words[119] = f['det'], f['roic'], f['cam']
    be(120, f['sn'], 3)
    words[123] = f['lens']
    words[w:] = np.array([r(16) for _ in range(w * h)], dtype='<u2')
    return words.tobytes(), f


def halvex_expect(f):
    temp = lambda c: f32(f32(f32(f32(c) / f32(1023)) * f32(2.44)) - f32(0.5)) * f32(100)
    volts = lambda c: f32(f32(c) / f32(1023)) * f32(2.44)
    it_ns = f['it'] * 156.25
    rate = 1e9 / (156.25 * f['period']) if f['period'] else float('inf')
    aoff = f32(f32(f32(f['aoff']) / f32(4095)) * f32(5)) - f32(2.5)
    x = lambda v, spec: format(float(v), spec)
    return [('R9300_ActivePreset', '%d' % f['preset'], '', 'int'),
            ('R9300_IntegrationTime', fmt_shortest64(it_ns / 1e6), 'ms', 'float'),
            ('R9300_FPAControlWord', '0x' + ''.join('%02X' % v for v in f['fpa']), '', 'ascii'),
            ('R9300_FrameCounter', '%d' % f['fc'], '', 'int'),
            ('R9300_SaturationThreshold', '%d' % f['satth'], '', 'int'),
            ('R9300_SaturationPixelThreshold', '%d' % f['satpxth'], '', 'int'),
            ('R9300_SaturatedPixels', '%d' % f['satpx'], '', 'int'),
            ('R9300_SaturationFlag', flag(f['satflag']), '', 'bool'),
            ('R9300_IRIGLocked', flag(f['locked']), '', 'bool'),
            ('R9300_HumiditySensor', '%d' % f['hum'], '', 'int'),
            ('R9300_PressureSensor', '%d' % f['pres'], '', 'int'),
            ('R9300_TempSensor', x(f32(f['tsens']) / f32(100), '.2f'), 'deg C', 'float'),
            ('R9300_FrontPanelTemp', x(temp(f['fp']), '.2f'), 'deg C', 'float'),
            ('R9300_AirGapTemp', x(temp(f['ag']), '.2f'), 'deg C', 'float'),
            ('R9300_DewarTemp', x(temp(f['dw']), '.2f'), 'deg C', 'float'),
            ('R9300_DigitalGain', x(f32(f['gain']) * f32(2.0 ** -14), '.3f'), '', 'float'),
            ('R9300_DigitalOffset', x(f32(f['doff']) * f32(0.5), '.1f'), '', 'float'),
            ('R9300_ADResolution', '%d' % f['adres'], 'bits', 'int'),
            ('R9300_AnalogOffset', x(aoff, '.2f'), 'V', 'float'),
            ('R9300_AnalogIn1', x(volts(f['ain'][0]), '.2f'), 'V', 'float'),
            ('R9300_AnalogIn2', x(volts(f['ain'][1]), '.2f'), 'V', 'float'),
            ('R9300_AnalogIn3', x(volts(f['ain'][2]), '.2f'), 'V', 'float'),
            ('R9300_DigitalIn', '%02X' % f['din'], '', 'int'),
            ('R9300_DigitalOut', '%02X' % f['dout'], '', 'int'),
            ('R9300_FrameRate', x(rate, '.2f'), 'frames/second', 'float'),
            ('R9300_DetectorType', '%d' % f['det'], '', 'int'),
            ('R9300_ROICType', '%d' % f['roic'], '', 'int'),
            ('R9300_CameraType', '%d' % f['cam'], '', 'int'),
            ('R9300_CameraSN', '%d' % f['sn'], '', 'int'),
            ('R9300_LensID', '%d' % f['lens'], '', 'int')]


def halvex(b, rng):
    for n, (w, h) in enumerate([(128, 2), (124, 3), (160, 1), (640, 2)] * 5):
        data, f = halvex_frame(rng, w, h)
        if n == 3:
            f['period'] = 0
            data = bytearray(data)
            data[138:146] = bytes(8)
            data = bytes(data)
        items = halvex_expect(f)
        tag = 'halvex %dx%d #%d' % (w, h, n)
        time = irig_time(f['day'], f['hh'], f['mm'], f['ss'], f['ms'], f['us'])

        def on_frame(res, data=data, f=f, items=items, tag=tag, time=time, w=w):
            check(res['ok'] == 1 and res['preset'] == f['preset'], tag + ' result')
            info = rec(res, 'FrameInfo')
            check(info and info['frame'] == f['fc'] and info['source'] == (3 if f['locked'] else 2), tag + ' info')
            check_items(tag, info, items)
            check_time(tag, info['time'], time)
            check(res['pixels'] == data[2 * w:].hex(), tag + ' pixels')

        b.frame('Halvex:%d' % n, HVX, w, h, 'u16', data, on_frame)

        def on_basic(res, f=f, tag=tag, time=time):
            check(res['basic'][:3] == [1, f['preset'], f['fc']], tag + ' basic')
            check_time(tag + ' query', res['time'][1], time)

        b.basic('Halvex:q', HVX_HDR, w, h, data[:2 * min(w, 128)], on_basic)


FAMILIES = {'murrel': murrel, 'halvex': halvex}


def main():
    dump = sys.argv[1]
    chosen = sys.argv[2:] or list(FAMILIES)
    rng = random.Random(20261218)
    with tempfile.TemporaryDirectory() as tmp:
        for name in chosen:
            b = Batch(tmp)
            FAMILIES[name](b, rng)
            b.run(dump)
            print('%s: %d commands' % (name, len(b.lines)))
    for f in FAILS[:40]:
        print('FAIL', f)
    print('%d failures' % len(FAILS))
    return 1 if FAILS else 0


if __name__ == '__main__':
    sys.exit(main())
