#!/usr/bin/env python3
"""Encoders of the camera frame headers, written from their layout tables with struct and
numpy, and an independent model of what each filter must report, checked against the
library through zvk_reduce_camera_filters_dump.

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

    def op(self, text, fn=None):
        self.lines.append(text)
        self.checks.append(fn or (lambda res: None))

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


# ---------------------------------------------------------------------------- YRDO lines
VENTAR, BRISEL = '{AD56BAF5-751A-4328-B058-72B124803183}', '{7E48B0A6-78A9-44BC-80E8-7888C83854F7}'
EPOCH_1601 = datetime.datetime(1601, 1, 1)


def random_stamp(rng):
    """Microseconds since 1601 of an instant between 1990 and 2030."""
    t = datetime.datetime(1990, 1, 1) + datetime.timedelta(microseconds=rng.randrange(40 * 365 * 86400 * 10 ** 6))
    return (t - EPOCH_1601) // datetime.timedelta(microseconds=1)


def random_irig(rng):
    return dict(day=rng.randrange(1, 366), hh=rng.randrange(24), mm=rng.randrange(60), ss=rng.randrange(60),
                us=rng.randrange(1000000), year=rng.randrange(10, 40))


def sensor_kelvin(raw):
    v = raw & 0x7FF
    if raw & 0x800:
        v = -v
    return f32(v * 0.0625 + 273.15)


def ventar_line(rng, magic=True):
    r = rng.getrandbits
    f = dict(stamp=random_stamp(rng), fc=r(32), vp=r(8), np=r(8), ap=r(8), page=r(8), s1=r(16), s0=r(16),
             det=f32(rng.uniform(50, 350)), clock=rng.randrange(1, 200), count=r(32) if rng.random() < 0.2 else
             rng.randrange(0, 10 ** 6), period=rng.randrange(1, 10 ** 7), trig=rng.choice([0, 0, r(8)]),
             filt=r(8), status=r(16), tflags=r(8), aux=r(16), lperiod=r(32), lphase=r(32), lflags=r(16),
             means=[r(16) for _ in range(4)], **random_irig(rng))
    line = bytearray(92)
    line[0:4] = b'YRDO' if magic else b'YRDX'
    struct.pack_into('<qIBBBBHxxHxxxxxxxxxxfIIIBBHxBHBBBIBHIIH4H', line, 8, f['stamp'], f['fc'], f['vp'], f['np'],
                     f['ap'], f['page'], f['s1'], f['s0'], f['det'], f['clock'], f['count'], f['period'], f['trig'],
                     f['filt'], f['status'], f['tflags'], f['day'], f['hh'], f['mm'], f['ss'], f['us'], f['year'],
                     f['aux'], f['lperiod'], f['lphase'], f['lflags'], *f['means'])
    return bytes(line), f


def ventar(b, rng):
    for n in range(16):
        w, h = rng.choice([(46, 2), (64, 3), (100, 1)])
        key = 'Ventar:%d' % n
        irig = n % 4 == 3
        if irig:
            b.op('irig %s - 0 0' % key)
        first_int = None
        for step, magic in enumerate([True, n % 2 == 0]):
            line, f = ventar_line(rng, magic)
            pixels = bytes(rng.getrandbits(8) for _ in range(w * h * 2))
            data = pixels + line + bytes(w * 2 - 92)
            int_us = f32(f32(f32((f['count'] + 1) & 0xFFFFFFFF) / f32(f32(f['clock']) * f32(1e6))) * f32(1e6))
            if magic:
                first_int = int_us
            shown = first_int
            rate = f32(f32(f['clock']) * f32(1e6)) / f32(f['period'])
            s0, s1 = sensor_kelvin(f['s0']), sensor_kelvin(f['s1'])
            st, lf = f['status'], f['lflags']
            items = [('IntegrationTime', fmt_shortest32(shown), 'us', 'float'),
                     ('FrameRate', fmt_shortest32(rate), 'frames/second', 'float'),
                     ('VideoPreset', '%d' % f['vp'], '', 'int'), ('NumPresets', '%d' % f['np'], '', 'int'),
                     ('DetectorTemp', fmt_shortest32(f['det']), '', 'float'),
                     ('SensorTemp[0]', fmt_shortest32(s0), 'K', 'float'),
                     ('SensorTemp[1]', fmt_shortest32(s1), 'K', 'float'),
                     ('MasterClock', fmt_shortest32(f['clock']), 'Hz', 'float'),
                     ('FilterPosition', '%d' % f['filt'], '', 'int'),
                     ('ExternalTrigger', flag(st & 1), '', 'bool'), ('TriggerInput', flag(f['trig']), '', 'bool'),
                     ('DataDisable', flag(st & 4), '', 'bool'), ('PageIndex', '%d' % f['page'], '', 'int'),
                     ('LensChange', flag(st & 8), '', 'bool'), ('LockinPeriod', '%d' % f['lperiod'], '', 'int'),
                     ('LockinPhase', '%d' % f['lphase'], '', 'int'), ('LockinMin', flag(lf & 1), '', 'bool'),
                     ('LockinMax', flag(lf & 2), '', 'bool'), ('SignalNumber', '%d' % ((lf >> 2) & 7), '', 'int')]
            items += [('LockinMeanValue[%d]' % k, '%d' % f['means'][k], '', 'int') for k in range(4)]
            fi = [(st & 2) | 1, f['stamp'], f['fc'], f['np'], (f['vp'] & 15) + 1, f['vp'] >> 4, f['ap'] + 1,
                  fbits(f['det']), fbits(s0), fbits(s1), fbits(0), fbits(0), fbits(f['clock']), int(shown),
                  fbits(rate), f['filt'], st & 1, (st >> 2) & 1, f['page'], (st >> 3) & 1, 0, f['trig'], f['aux'],
                  f['lperiod'] - (1 << 32) * (f['lperiod'] >> 31), f['lphase'] - (1 << 32) * (f['lphase'] >> 31),
                  lf & 1, (lf >> 1) & 1, (lf >> 2) & 7] + f['means'] + [
                      (f['tflags'] & 0xFE) | (1 if irig else 0), f['day'], f['hh'], f['mm'], f['ss'], f['us'],
                      f['year']]
            if irig:
                year = None if f['tflags'] & 4 else 2000 + f['year']
                time = irig_time(f['day'], f['hh'], f['mm'], f['ss'], f['us'] // 1000, f['us'] % 1000, year)
            else:
                time = filetime_time(f['stamp'] * 10, UNKNOWN, None)
            tag = 'ventar %d.%d' % (n, step)
            if magic:
                preset = f['ap'] & 7

            def on_frame(res, f=f, items=items, fi=fi, time=time, tag=tag, pixels=pixels, preset=preset, magic=magic,
                         int_us=int_us, irig=irig):
                check(res['ok'] == 1 and res['preset'] == preset, tag + ' result %r' % res['ok'])
                info = [r for r in res['records'] if r['kind'] == 'FrameInfo' and r['preset'] == preset]
                check(info and info[0]['frame'] == f['fc'] and info[0]['source'] == (3 if irig else 2), tag + ' info')
                if info:
                    check_items(tag, info[0], items)
                    check_time(tag, info[0]['time'], time)
                lfi = [r for r in res['records'] if r['kind'] == 'LorvaneFrameInfo' and r['preset'] == preset]
                check(lfi and lfi[0]['v'] == fi, tag + ' lorvane frame info %r\n   %r' % (lfi and lfi[0]['v'], fi))
                check(res['pixels'] == pixels.hex(), tag + ' pixels')

            b.frame(key, VENTAR, w, h, 'u16', data, on_frame)

            def on_basic(res, f=f, tag=tag, magic=magic, preset=preset):
                check(res['preset'] == [1, preset], tag + ' preset query')
                check(res['counter'][0] == int(magic) and res['basic'][0] == int(magic), tag + ' queries')
                if magic:
                    check(res['counter'][1] == f['fc'], tag + ' counter query')
                    check(res['time'][1] == filetime_time(f['stamp'] * 10, UNKNOWN, None), tag + ' time query')

            b.basic(key + 'q', VENTAR, w, h, data, on_basic)


def yrdo_line(rng, counter, lockin=True, bad=None):
    r = rng.getrandbits
    f = dict(stamp=random_stamp(rng), fc=counter, vp=r(8), np=r(8), ap=r(8), page=r(8),
             sens=[f32(rng.uniform(200, 400)) for _ in range(4)], det=f32(rng.uniform(50, 350)),
             clock=f32(rng.choice([50e6, 25e6, rng.uniform(1e6, 1e8)])), count=rng.randrange(10 ** 6),
             period=rng.randrange(1, 10 ** 7), filt=r(8), status=(r(16) & ~2) | (2 if lockin else 0),
             trig=rng.choice([0, r(8)]), tflags=rng.choice([0, 1, 5, r(8)]), aux=r(16), lperiod=r(32),
             lphase=r(32), lflags=r(16), means=[r(16) for _ in range(4)], **random_irig(rng))
    line = bytearray(96)
    struct.pack_into('<4sHHqIBBBB4fffIIBxHBBHBBBIBHIIH4H', line, 0, b'YRDO', 2 if bad == 'version' else 1, 48,
                     f['stamp'], f['fc'], f['vp'], f['np'], f['ap'], f['page'], *f['sens'], f['det'], f['clock'],
                     f['count'], f['period'], f['filt'], f['status'], f['trig'], f['tflags'], f['day'], f['hh'],
                     f['mm'], f['ss'], f['us'], f['year'], f['aux'], f['lperiod'], f['lphase'], f['lflags'],
                     *f['means'])
    csum = sum(struct.unpack_from('<47H', line)) & 0xFFFF
    struct.pack_into('<H', line, 94, (csum + (1 if bad == 'checksum' else 0)) & 0xFFFF)
    return bytes(line), f


def yrdo_record(f, counter):
    """The InfoImageStruct the conversion must give, as a dict of the stored fields."""
    st = f['status']
    rec = dict(size=109, flags=1 | (2 if st & 2 else 0), stamp=f['stamp'], fc=counter, np=f['np'], vpl=f['vp'] & 15,
               vph=f['vp'] >> 4, ap=f['ap'], det=f['det'], sens=f['sens'], clock=f['clock'],
               intus=f32(f32(f32(f['count'] + 1) / f['clock']) * f32(1e6)), rate=f['clock'] / f32(f['period']),
               filt=f['filt'], ext=st & 1, dis=(st >> 2) & 1, page=f['page'], lens=(st >> 3) & 1, isg=0,
               trig=f['trig'], tflags=f['tflags'], day=f['day'], hh=f['hh'], mm=f['mm'], ss=f['ss'], us=f['us'],
               year=f['year'], aux=0, lperiod=0, lphase=0, lmin=0, lmax=0, sig=0, means=[0, 0, 0, 0])
    if st & 2:
        lf = f['lflags']
        rec.update(aux=f['aux'], lperiod=f['lperiod'], lphase=f['lphase'], lmin=lf & 1, lmax=(lf >> 1) & 1,
                   sig=(lf >> 2) & 7, means=f['means'])
    return rec


def iims_record(rng):
    r = rng.getrandbits
    rec = dict(size=109, flags=r(32), stamp=random_stamp(rng), fc=r(64), np=r(16), vpl=r(16), vph=r(16), ap=r(16),
               det=f32(rng.uniform(50, 350)), sens=[f32(rng.uniform(200, 400)) for _ in range(4)],
               clock=f32(rng.uniform(1e6, 1e8)), intus=f32(rng.uniform(1, 20000)), rate=f32(rng.uniform(1, 1000)),
               filt=r(8), ext=r(1), dis=r(1), page=r(8), lens=r(1), isg=r(1), trig=r(1), tflags=rng.choice([0, 1, 5]),
               aux=r(16), lperiod=r(32), lphase=r(32), lmin=r(1), lmax=r(1), sig=r(3), means=[r(16) for _ in range(4)],
               **random_irig(rng))
    return rec


def pack_record(c):
    return struct.pack('<HIqQHHHHf4ffffBBBBBBBBHBBBIBHIIBBB4H8x', c['size'], c['flags'], c['stamp'], c['fc'], c['np'],
                       c['vpl'], c['vph'], c['ap'], c['det'], *c['sens'], c['clock'], c['intus'], c['rate'], c['filt'],
                       c['ext'], c['dis'], c['page'], c['lens'], c['isg'], c['trig'], c['tflags'], c['day'], c['hh'],
                       c['mm'], c['ss'], c['us'], c['year'], c['aux'], c['lperiod'], c['lphase'], c['lmin'],
                       c['lmax'], c['sig'], *c['means'])


def signed32(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def brisel_expect(c):
    items = [('IntegrationTime', fmt_shortest32(c['intus']), 'us', 'float'),
             ('FrameRate', fmt_shortest32(c['rate']), 'frames/second', 'float'),
             ('VideoPreset', '%d' % c['vpl'], '', 'int'), ('NumPresets', '%d' % c['np'], '', 'int'),
             ('DetectorTemp', fmt_shortest32(c['det']), 'K', 'float')]
    items += [('SensorTemp[%d]' % k, fmt_shortest32(c['sens'][k]), 'K', 'float') for k in range(4)]
    items += [('MasterClock', fmt_shortest32(c['clock']), 'Hz', 'float'),
              ('FilterPosition', '%d' % c['filt'], '', 'int'), ('ExternalTrigger', flag(c['ext']), '', 'bool'),
              ('TriggerInput', flag(c['trig']), '', 'bool'), ('DataDisable', flag(c['dis']), '', 'bool'),
              ('PageIndex', '%d' % c['page'], '', 'int'), ('LensChange', flag(c['lens']), '', 'bool'),
              ('InputSignalGrabb', flag(c['isg']), '', 'bool'), ('LockinPeriod', '%d' % c['lperiod'], '', 'int'),
              ('LockinPhase', '%d' % c['lphase'], '', 'int'), ('LockinMin', flag(c['lmin']), '', 'bool'),
              ('LockinMax', flag(c['lmax']), '', 'bool'), ('SignalNumber', '%d' % c['sig'], '', 'int')]
    items += [('LockinMeanValue[%d]' % k, '%d' % c['means'][k], '', 'int') for k in range(4)]
    fi = [signed32(c['flags']), c['stamp'], c['fc'] - (1 << 64) * (c['fc'] >> 63), c['np'], c['vpl'], c['vph'],
          c['ap'], fbits(c['det'])] + [fbits(v) for v in c['sens']] + [
              fbits(c['clock']), int(c['intus']), fbits(c['rate']), c['filt'], c['ext'], c['dis'], c['page'],
              c['lens'], c['isg'], c['trig'], c['aux'], signed32(c['lperiod']), signed32(c['lphase']), c['lmin'],
              c['lmax'], c['sig']] + c['means'] + [c['tflags'], c['day'], c['hh'], c['mm'], c['ss'],
                                                   signed32(c['us']), c['year']]
    if c['tflags'] & 1:
        year = None if c['tflags'] & 4 else 2000 + c['year']
        time = irig_time(c['day'], c['hh'], c['mm'], c['ss'], c['us'] // 1000, c['us'] % 1000, year)
    else:
        time = filetime_time(c['stamp'] * 10, UNKNOWN, None)
    return items, fi, time


def brisel(b, rng):
    w, h = 16, 3
    for n in range(12):
        key = 'Brisel:%d' % n
        counters = [rng.getrandbits(32) for _ in range(3)]
        if n == 0:
            counters = [0xFFFFFFF0, 5, 0x80000001]
        high = 0
        last = 0
        for step, fc in enumerate(counters):
            pix = [rng.getrandbits(16) for _ in range(w * h)]
            image = struct.pack('<%dH' % len(pix), *pix)
            yrdo = n == 0 or (n + step) % 2 == 0
            if yrdo:
                trailer, f = yrdo_line(rng, fc, lockin=rng.random() < 0.5)
                if last > 0x80000000 and fc < last:
                    high += 1 << 32
                last = fc
                c = yrdo_record(f, high | fc)
            else:
                c = iims_record(rng)
                trailer = b'IIMS' + pack_record(c)
            items, fi, time = brisel_expect(c)
            tag = 'brisel %d.%d %s' % (n, step, 'yrdo' if yrdo else 'iims')
            preset = pix[0] >> 14
            masked = struct.pack('<%dH' % len(pix), *[p & 0x3FFF for p in pix])

            def on_frame(res, c=c, items=items, fi=fi, time=time, tag=tag, preset=preset, masked=masked):
                check(res['ok'] == 1 and res['preset'] == preset, tag + ' result')
                info = [r for r in res['records'] if r['kind'] == 'FrameInfo' and r['preset'] == preset]
                check(info and info[0]['frame'] == c['fc'] - (1 << 64) * (c['fc'] >> 63), tag + ' frame number')
                if info:
                    check(info[0]['source'] == (3 if c['tflags'] & 1 else 2), tag + ' source')
                    check_items(tag, info[0], items)
                    check_time(tag, info[0]['time'], time)
                lfi = [r for r in res['records'] if r['kind'] == 'LorvaneFrameInfo' and r['preset'] == preset]
                check(lfi and lfi[0]['v'] == fi, tag + ' lorvane frame info\n   %r\n   %r' % (lfi and lfi[0]['v'], fi))
                cal = [r for r in res['records'] if r['kind'] == 'LorvaneFactoryCal' and r['preset'] == preset]
                check(cal and cal[0]['camTemp'] == fbits(c['det']) and cal[0]['intTime'] == fbits(c['intus']),
                      tag + ' factory cal')
                check(res['pixels'] == masked.hex(), tag + ' pixels')

            b.frame(key, BRISEL, w, h, 'u16', image + trailer, on_frame)
    # A damaged line fails the frame but not the queries.
    for bad in ('checksum', 'version'):
        line, f = yrdo_line(rng, 7, bad=bad)
        data = bytes(w * h * 2) + line

        def on_bad(res, tag='brisel ' + bad):
            check(res['ok'] == 0 and not any(r['kind'] == 'LorvaneFrameInfo' for r in res['records']), tag)

        b.frame('Brisel:bad' + bad, BRISEL, w, h, 'u16', data, on_bad)

        def on_query(res, tag='brisel query ' + bad):
            check(res['counter'] == [1, 7] and res['time'][0] == 1, tag)

        b.basic('Brisel:badq' + bad, BRISEL, w, h, data, on_query)


# ------------------------------------------------------------------ R770 header, basic data
R770_IR, R770_SCREEN, R770_UYVY = ('{07C06B52-E505-45EA-85F5-73C9E5F0519C}', '{B9A7A170-5FEF-4CBC-96E4-E6B84B9F56D7}',
                                   '{4C264D2A-288C-4A7B-A9A4-A9E18695CDFE}')
LATTOR_IR, LATTOR_UYVY = '{FD728B9B-9B9B-4098-81E4-73EC59D2505C}', '{0612D7F1-A3F5-423B-8A16-F77199066239}'

# The camera header's units as its own layout table gives them: (offset, count, width);
# width 0 is kept in stored order.
R770_UNITS = [
    (0, 14, 2), (28, 1, 0), (32, 9, 4), (68, 12, 0), (80, 1, 4), (84, 4, 0), (88, 3, 4), (100, 4, 0), (104, 2, 4),
    (112, 4, 0), (116, 4, 4), (132, 3, 4), (144, 2, 4), (152, 2, 4), (160, 2, 4), (168, 3, 4), (180, 5, 2),
    (190, 174, 0), (364, 1, 4), (368, 64, 0), (432, 2, 2), (436, 7, 4), (464, 2, 2), (468, 20, 0), (488, 1, 4),
    (492, 64, 0), (556, 2, 2), (560, 7, 4), (588, 2, 2), (592, 20, 0), (612, 1, 4), (616, 64, 0), (680, 2, 2),
    (684, 7, 4), (712, 2, 2), (716, 20, 0), (736, 2, 4), (744, 32, 0), (776, 2, 4), (784, 4, 2), (792, 2, 4),
    (800, 3, 4), (812, 12, 0), (824, 2, 4), (832, 1, 2), (834, 38, 0), (872, 2, 4), (880, 3, 2), (886, 14, 0),
    (900, 2, 4), (908, 1, 2), (910, 2, 0), (912, 8, 4), (944, 16, 0), (960, 3, 2), (966, 2, 0), (968, 1, 4),
    (972, 6, 2), (984, 20, 4), (1064, 4, 2), (1072, 28, 0), (1100, 2, 2), (1104, 2, 4), (1112, 2, 2),
    (1116, 1, 4), (1120, 5, 2), (1130, 1, 2), (1132, 1, 2), (1134, 14, 0)]


def basic_data_dtype():
    """The basic-data record as a numpy structured dtype, from the record's own field table."""
    fields = []
    at = [0]

    def add(kind, n=1):
        fields.append(('f%d' % at[0], kind) if n == 1 or kind != 'u1' else ('f%d' % at[0], 'u1', (n,)))
        at[0] += {'<u2': 2, '<u4': 4}.get(kind, n)

    def run(kind, n):
        for _ in range(n):
            add(kind)

    run('<u2', 14); add('u1', 4)
    run('<u4', 8); run('<u4', 1); add('u1', 12); run('<u4', 1); add('u1', 4); run('<u4', 3); add('u1', 4)
    run('<u4', 2); run('<u4', 5); run('<u4', 3); run('<u4', 6); run('<u4', 3)
    run('<u2', 5); add('u1', 174); run('<u4', 1); add('u1', 64)
    for _ in range(2):
        run('<u2', 2); run('<u4', 7); run('<u2', 2); add('u1', 20); run('<u4', 1); add('u1', 64)
    run('<u2', 2); run('<u4', 7); run('<u2', 2); add('u1', 20); run('<u4', 2); add('u1', 32)
    run('<u4', 2); run('<u2', 3); run('<u2', 1); run('<u4', 2); run('<u4', 3); add('u1', 12); run('<u4', 2)
    run('<u2', 1); add('u1', 38); run('<u4', 2); run('<u2', 3); add('u1', 14); run('<u4', 2); run('<u2', 1)
    add('u1', 2); run('<u4', 8); add('u1', 16); run('<u2', 3); add('u1', 2); run('<u4', 1); run('<u2', 6)
    run('<u4', 20); run('<u2', 4); add('u1', 28); run('<u2', 2); run('<u4', 2); run('<u2', 2); run('<u4', 1)
    run('<u2', 7); add('u1', 14)
    assert at[0] == 1148, at[0]
    for _ in range(20):
        run('<u4', 1); add('u1', 16); run('<u4', 2)
    for _ in range(20):
        run('<u4', 1); add('u1', 16)
    run('<u4', 1); run('<u2', 1); add('u1', 18); run('<u4', 64); add('u1', 40)
    assert at[0] == 2428, at[0]
    return np.dtype(fields)


def unit_map_of_table(units, size):
    m = [0] * size
    for off, count, width in units:
        for k in range(count if width else 1):
            for j in range(width or count):
                m[off + k * (width or count) + j] = width
    return m


def unit_map_of_dtype(dt):
    m = [0] * dt.itemsize
    for name in dt.names:
        sub, off = dt.fields[name][:2]
        w = sub.itemsize if sub.shape == () else 0
        for j in range(sub.itemsize):
            m[off + j] = w
    return m


def r770_header(rng, big):
    """A header with random fields in the unit table's order, little- or big-endian, and the
    values the filters must read from it."""
    r = rng.getrandbits
    v = dict(emis=f32(rng.uniform(0.1, 1)), dist=f32(rng.uniform(0, 100)), refl=f32(rng.uniform(200, 400)),
             atm=f32(rng.uniform(200, 400)), ext=f32(rng.uniform(200, 400)), extt=f32(rng.uniform(0, 1)),
             atmt=f32(rng.uniform(0, 1)), rh=f32(rng.uniform(0, 1)),
             consts={o: f32(rng.uniform(-1e3, 1e4)) for o in (88, 92, 96, 116, 120, 124, 128, 144, 148, 152, 156,
                                                             160, 164, 780, 792)},
             k112=bytes(r(8) for _ in range(4)), i776=rng.randrange(-2 ** 31, 2 ** 31),
             i796=rng.randrange(-2 ** 31, 2 ** 31), u784=r(16), u786=r(16), u788=r(16),
             secs=rng.randrange(0, 2 ** 31), ms=rng.randrange(0, 3000), zone=rng.randrange(-720, 721),
             w1130=rng.choice([0, 0, r(16)]), counter=r(16), w22=r(16))
    units = {}
    for off, count, width in R770_UNITS:
        for k in range(count if width else 1):
            units[off + k * width if width else off] = (width, r(8 * width) if width else bytes(r(8) for _ in range(count)))
    put = lambda o, w, val: units.__setitem__(o, (w, val))
    f32u = lambda x: struct.unpack('<I', struct.pack('<f', float(x)))[0]
    put(0, 2, 2)
    put(22, 2, v['w22'])
    put(24, 2, v['counter'])
    for o, key in zip(range(32, 64, 4), ('emis', 'dist', 'refl', 'atm', 'ext', 'extt', 'atmt', 'rh')):
        put(o, 4, f32u(v[key]))
    for o, c in v['consts'].items():
        put(o, 4, f32u(c))
    put(112, 0, v['k112'])
    put(776, 4, v['i776'] & 0xFFFFFFFF)
    put(796, 4, v['i796'] & 0xFFFFFFFF)
    put(784, 2, v['u784'])
    put(786, 2, v['u786'])
    put(788, 2, v['u788'])
    put(900, 4, v['secs'])
    put(904, 4, v['ms'])
    put(908, 2, v['zone'] & 0xFFFF)
    put(1130, 2, v['w1130'])
    out = bytearray(1148)
    le = bytearray(1148)
    for o, (w, val) in units.items():
        if w:
            out[o:o + w] = val.to_bytes(w, 'big' if big else 'little')
            le[o:o + w] = val.to_bytes(w, 'little')
        else:
            out[o:o + len(val)] = val
            le[o:o + len(val)] = val
    return bytes(out), bytes(le), v


def r770_expect(v):
    obj = [fbits(v[k]) for k in ('emis', 'dist', 'refl', 'atm', 'ext', 'extt', 'atmt', 'rh')]
    c = v['consts']
    k112 = '%08x' % struct.unpack('<I', v['k112'])[0]
    cal = [fbits(c[792]), v['i796'], v['i776'], fbits(c[780]), v['u788'], v['u784'], v['u786']] + [
        fbits(c[o]) for o in (88, 92, 96)] + [k112] + [fbits(c[o]) for o in (116, 120, 124, 128, 152, 160, 164, 156,
                                                                               144, 148)]
    ticks = v['secs'] * 10 ** 7 + v['ms'] * 10 ** 4 + 116444736000000000
    return obj, cal, filetime_time(ticks, UTC, -v['zone'])


def r770(b, rng, decode_frame=None):
    # The unit tables of the two layouts agree over the header's bytes but for offset 112.
    dt = basic_data_dtype()
    a, c = unit_map_of_table(R770_UNITS, 1148), unit_map_of_dtype(dt)[:1148]
    diff = [i for i in range(1148) if a[i] != c[i]]
    check(diff == [112, 113, 114, 115], 'unit tables differ at %r' % diff[:8])
    # SBasicData::ByteSwap is numpy's byteswap of the record; twice is the identity.
    for n in range(4):
        record = np.frombuffer(bytes(rng.getrandbits(8) for _ in range(2428)), dtype=dt)
        want = record.byteswap().tobytes()
        b.op('swapbasic R770:x - 0 0 ' + b.file(record.tobytes()),
             lambda res, want=want, n=n: check(res['bytes'] == want.hex(), 'basic-data swap %d' % n))
        b.op('swapbasic R770:x - 0 0 ' + b.file(want),
             lambda res, orig=record.tobytes(), n=n: check(res['bytes'] == orig.hex(), 'basic-data swap twice %d' % n))
    for key, ir, video in (('R770', R770_IR, R770_UYVY), ('Lattor', LATTOR_IR, LATTOR_UYVY)):
        for n in range(6):
            w, h = rng.choice([(4, 3), (8, 2), (5, 1)])
            pixels = bytes(rng.getrandbits(8) for _ in range(w * h * 2))
            state = rng.getstate()
            frames = []
            for big in (False, True):
                rng.setstate(state)
                frames.append(r770_header(rng, big))
            v = frames[0][2]
            obj, cal, time = r770_expect(v)
            for order, (hdr, le, _) in enumerate(frames):
                data = pixels + hdr
                norm = bytearray(le)
                if key == 'R770':
                    for o, val in ((2, w), (12, w - 1), (4, h), (16, h - 1)):
                        norm[o:o + 2] = (val & 0xFFFF).to_bytes(2, 'little')
                else:
                    norm[22:24] = bytes(2)
                tag = '%s %d %s' % (key, n, 'BE' if order else 'LE')
                number = v['counter'] if key == 'Lattor' else 0

                def on_frame(res, tag=tag, norm=bytes(norm), number=number, obj=obj, cal=cal, time=time, v=v, key=key,
                             pixels=pixels):
                    check(res['ok'] == 1 and res['preset'] == 0, tag + ' result')
                    check(res['after'] == (pixels + norm).hex(), tag + ' normalised frame')
                    check(res['pixels'] == pixels.hex(), tag + ' pixels')
                    info = rec(res, 'FrameInfo')
                    check(info and info['frame'] == number and info['source'] == 2, tag + ' frame info')
                    check(info and info['flag'] == (1 if (key == 'Lattor' or v['w1130'] == 0) else 0), tag + ' flag')
                    check_time(tag, info and info['time'], time)
                    o = rec(res, 'ObjectParameters')
                    check(o and o['v'][:8] == obj and o['v'][8] == 255, tag + ' object parameters')
                    fc = rec(res, 'NorrvikFactoryCal')
                    check(fc and fc['valid'] == 1 and fc['v'] == cal, tag + ' calibration %r\n   %r' % (fc and fc['v'], cal))
                    cam = rec(res, 'NorrvikCameraInfo')
                    check(cam and cam['block'] == (norm + bytes(1280)).hex() and cam['whole'] == 0 and
                          cam['prefixValid'] == 0, tag + ' camera block')

                b.frame('%s:%d%d' % (key, n, order), ir, w, h, 'u16', data, on_frame)

                def on_basic(res, tag=tag, v=v, time=time, order=order, key=key):
                    want_counter = 0
                    if key == 'Lattor':
                        want_counter = v['counter']
                    check(res['counter'] == [1, want_counter], tag + ' counter query %r' % res['counter'])
                    check(res['time'] == [1, time] and res['basic'][3] == time, tag + ' time queries')

                b.basic('%s:q%d%d' % (key, n, order), ir, w, h, data, on_basic)
        # A video frame after two IR frames of one stream: the next number, time from the PC.
        w, h = 4, 2
        hdr, _, v = r770_header(rng, False)
        data = bytes(w * h * 2) + hdr
        b.frame(key + ':seq', ir, w, h, 'none', data, lambda res: None)
        b.frame(key + ':seq', ir, w, h, 'none', data, lambda res: None)
        uyvy = bytes(rng.getrandbits(8) for _ in range(w * h * 2))
        want = uyvy_to_rgb(uyvy)
        number = 2 if key == 'R770' else 0

        def on_video(res, key=key, want=want, number=number):
            check(res['ok'] == 1 and res['pixels'] == want.hex(), key + ' video pixels')
            info = rec(res, 'FrameInfo')
            check(info and info['frame'] == number and info['source'] == 1 and info['flag'] == 1, key + ' video info')
            fc, cam = rec(res, 'NorrvikFactoryCal'), rec(res, 'NorrvikCameraInfo')
            check(fc and fc['valid'] == 0 and cam and cam['valid'] == 0, key + ' video invalidates')

        b.frame(key + ':seq', video, w, h, 'rgb', uyvy, on_video)
    # The Lattor counter is read in the order the marker declares, before or after ParseFrame.
    hdr, le, v = r770_header(rng, True)
    b.basic('Lattor:be', LATTOR_IR, 2, 1, bytes(4) + hdr,
            lambda res, v=v: check(res['counter'] == [1, v['counter']], 'Lattor counter of a big-endian header'))
    b.basic('Lattor:le', LATTOR_IR, 2, 1, bytes(4) + le,
            lambda res, v=v: check(res['counter'] == [1, v['counter']], 'Lattor counter of a normalised header'))
    # StoreFrame: index x (33 / count) ms more, in the header's own byte order.
    for big in (False, True):
        for count, step in ((2, 16), (3, 11), (4, 8)):
            w, h = 2, 2
            hdr, le, v = r770_header(rng, big)
            images = [bytes([k + 1] * (w * h * 2)) for k in range(count)]
            packet = b''.join(images) + hdr + b'tail'
            index = count - 1
            out = bytearray(images[index] + hdr + b'tail')
            ms = (v['ms'] + index * step) & 0xFFFFFFFF
            out[w * h * 2 + 904:w * h * 2 + 908] = ms.to_bytes(4, 'big' if big else 'little')
            tag = 'R770 store count %d %s' % (count, 'BE' if big else 'LE')
            b.store('R770:store', R770_IR, w, h, count, index, len(out), packet,
                    lambda res, out=bytes(out), tag=tag: check(res['ok'] == 1 and res['dst'] == out.hex(), tag))
            b.store('R770:store', R770_IR, w, h, count, index, len(out) - 1, packet,
                    lambda res, tag=tag: check(res['ok'] == 0, tag + ' short destination'))
    if decode_frame:
        decode_both_orders(rng, decode_frame, b.tmp)


def uyvy_to_rgb(data):
    a = np.frombuffer(data, dtype=np.uint8)[: len(data) // 4 * 4].reshape(-1, 4).astype(np.int32)
    u, y0, v, y1 = a[:, 0], a[:, 1], a[:, 2], a[:, 3]
    d, e = u - 128, v - 128
    out = []
    for y in (y0, y1):
        c = 298 * (y - 16)
        out += [np.clip((c + 409 * e + 128) >> 8, 0, 255), np.clip((c - 100 * d - 208 * e + 128) >> 8, 0, 255),
                np.clip((c + 516 * d + 128) >> 8, 0, 255)]
    return np.stack(out, axis=1).astype(np.uint8).tobytes()


def decode_both_orders(rng, tool, tmp):
    """decode-frame gives an R770 frame in either byte order the same entries and pixels."""
    w, h = 6, 4
    pixels = bytes(rng.getrandbits(8) for _ in range(w * h * 2))
    state = rng.getstate()
    outputs = []
    for big in (False, True):
        rng.setstate(state)
        hdr, _, _ = r770_header(rng, big)
        src, dst = os.path.join(tmp, 'r770_%d.bin' % big), os.path.join(tmp, 'r770_%d.out' % big)
        with open(src, 'wb') as f:
            f.write(pixels + hdr)
        done = subprocess.run([tool, '--type', R770_IR, '--size', '%dx%d' % (w, h), src, dst],
                              capture_output=True, text=True)
        with open(dst, 'rb') as f:
            image = f.read()
        outputs.append((done.returncode, done.stdout, image))
    check(outputs[0][0] == 0 and outputs[0] == outputs[1], 'decode-frame differs between byte orders: %r' % (outputs,))
    check(outputs[0][2] == pixels, 'decode-frame pixels')


# ------------------------------------------------------------------------------------ K415
K415 = dict(F7M0='{76ECF27C-7517-49D1-AED0-8C429934409D}', FNM0='{E97ED85F-B45C-409C-B685-0568E493A9D0}',
            GIGE='{3874994E-B76D-45DE-871A-5CF46393B19B}', GIGEFLIP='{B3E83B04-FC6B-411D-B883-258685C80882}',
            UYVY='{4030E1B1-6E28-4E5C-88F7-16E54AF6A54A}', YUY2='{DDBF6368-76B6-49F2-A320-6CC47415AFD3}',
            BGR='{036DA1C3-5794-4341-8BC1-5DEEAB52DFD5}', MJLS='{ADA2658E-40C0-4C31-9C44-7667B8169FF6}',
            MJLSNT='{E0937944-536B-44E6-B8F9-513607907C4D}', MJPG='{BD7EEE6E-81B9-4D4D-A795-D40C99D6D91B}')
TRIGGERS = ['DigitalIn1', 'DigitalIn2', 'Mark', 'MarkStart', 'MarkStop']


def basic_data(rng, big, trigger_word=None, size=2428):
    """A basic-data record with random fields (the first 1148 bytes as an R770 header), in
    either byte order, and what the filters must read from it."""
    _, le, v = r770_header(rng, False)
    le = bytearray(le + bytes(rng.getrandbits(8) for _ in range(1280)))
    v['trig'] = rng.getrandbits(16) if trigger_word is None else trigger_word
    le[964:966] = struct.pack('<H', v['trig'])
    stored = np.frombuffer(bytes(le), dtype=basic_data_dtype()).byteswap().tobytes() if big else bytes(le)
    copy = bytearray(le[:min(size, 2428)] + bytes(max(0, 2428 - size)))
    if size < 2428 and big:
        # A short big-endian record is swapped after it is cut: its missing tail stays zero.
        cut = bytearray(stored[:size] + bytes(2428 - size))
        copy = bytearray(np.frombuffer(bytes(cut), dtype=basic_data_dtype()).byteswap().tobytes())
    return stored[:size], copy, v


def vff_block(basic, swap_pixels, offset=128):
    block = bytearray(offset)
    block[0:4] = b'VFF\0'
    struct.pack_into('<H', block, 64, 0x20)
    struct.pack_into('<II', block, 76, offset, len(basic))
    struct.pack_into('<HH', block, 96, 1, 1 if swap_pixels else 0)
    return bytes(block) + basic


def word_triggers(word):
    if not word & 0x8000:
        return []
    bits = [word & 0x40, word & 0x80, word & 1, word & 0x10, word & 0x20]
    return [(n, flag(b), '', 'bool') for n, b in zip(TRIGGERS, bits)]


def prefix_triggers(p):
    bits = [p[10], p[11], p[2] & 7, p[2] & 2, p[2] & 4]
    return [(n, flag(b), '', 'bool') for n, b in zip(TRIGGERS, bits)]


def ir_pixels(samples, swap, flip):
    out = samples[::-1] if flip else samples
    return out.astype('<u2').tobytes() if not swap else out.astype('<u2').byteswap().tobytes()


def yuy2_to_rgb(data):
    a = np.frombuffer(data, dtype=np.uint8).reshape(-1, 4)
    return uyvy_to_rgb(a[:, [1, 0, 3, 2]].tobytes())


def ffmpeg_jpegls(samples, tmp):
    h, w = samples.shape
    raw, out = os.path.join(tmp, 'jls_in.raw'), os.path.join(tmp, 'jls_out.jls')
    samples.astype('<u2').tofile(raw)
    done = subprocess.run(['ffmpeg', '-loglevel', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'gray16le', '-s',
                           '%dx%d' % (w, h), '-i', raw, '-frames:v', '1', '-c:v', 'jpegls', '-f', 'rawvideo', out],
                          capture_output=True, timeout=60)
    check(done.returncode == 0, 'ffmpeg wrote the JPEG-LS stream: ' + done.stderr.decode(errors='replace')[-200:])
    return open(out, 'rb').read() if done.returncode == 0 else None


def k415_ir_checks(tag, res, copy, v, obj, cal, time, items, number, source, prefix, pixels):
    check(res['ok'] == 1 and res['preset'] == 0, tag + ' result')
    info = rec(res, 'FrameInfo')
    check(info and info['frame'] == number and info['source'] == source,
          tag + ' info %r' % ((info and (info['frame'], info['source'])),))
    check(info and info['flag'] == (1 if v['w1130'] == 0 else 0), tag + ' flag')
    if info:
        check_items(tag, info, items)
        if source == 2:
            check_time(tag, info['time'], time)
    o = rec(res, 'ObjectParameters')
    check(o and o['v'][:8] == obj and o['v'][8] == 255, tag + ' object parameters')
    fc = rec(res, 'NorrvikFactoryCal')
    check(fc and fc['valid'] == 1 and fc['v'] == cal, tag + ' calibration')
    cam = rec(res, 'NorrvikCameraInfo')
    got = bytes.fromhex(cam['block']) if cam else b''
    check(got == bytes(copy) and cam['whole'] == 1,
          tag + ' camera block differs at %r' % [i for i in range(min(len(got), len(copy))) if got[i] != copy[i]][:8])
    check(cam and cam['prefix'] == (prefix or bytes(32)).hex() and cam['prefixValid'] == (1 if prefix else 0),
          tag + ' prefix block')
    if pixels is not None:
        check(res['pixels'] == pixels.hex(), tag + ' pixels')


def k415(b, rng):
    w, h = 6, 4
    for n in range(16):
        kind = ['F7M0', 'FNM0', 'GIGE', 'GIGEFLIP'][n % 4]
        big, swap, prefixed = n % 3 == 1, n % 2 == 1, n % 4 >= 2
        size = [2428, 2000, 3000][n % 3]
        stored, copy, v = basic_data(rng, big, trigger_word=[0x8031, 0x0041, 0x8041, None][n % 4], size=size)
        samples = np.array([rng.getrandbits(16) for _ in range(w * h)], dtype='<u2')
        prefix = None
        if prefixed:
            prefix = bytearray(rng.getrandbits(8) for _ in range(32))
            prefix[2], prefix[3] = rng.choice([0x04, 0, 7, 2]), rng.choice([0, 1, 6])
            prefix[10], prefix[11] = rng.choice([0, 1]), rng.choice([0, 5])
            prefix = bytes(prefix)
        frame = samples.tobytes() + (prefix or b'') + vff_block(stored, swap)
        copy[4:6] = struct.pack('<H', h)
        copy[16:18] = struct.pack('<H', h - 1)
        obj, cal, time = r770_expect(v)
        if prefixed:
            flags, marked = 0x8000, 0
            for marks in prefix[2:4]:
                if marks & 7:
                    flags, marked = flags | 1, 1
                flags |= (0x10 if marks & 2 else 0) | (0x20 if marks & 4 else 0)
            struct.pack_into('<IH', copy, 960, 1, flags)
            struct.pack_into('<I', copy, 968, marked)
            items, number, source = prefix_triggers(prefix), struct.unpack('>H', prefix[12:14])[0], 1
        else:
            items, number, source = word_triggers(v['trig']), v['counter'], 2
        pixels = ir_pixels(samples, swap, kind == 'GIGEFLIP')
        tag = 'K415 %s %d%s%s size %d' % (kind, n, ' BE' if big else '', ' prefix' if prefixed else '', size)
        b.frame('K415:%d' % n, K415[kind], w, h, 'u16', frame,
                lambda res, a=(tag, copy, v, obj, cal, time, items, number, source, prefix, pixels):
                k415_ir_checks(a[0], res, *a[1:]))
        for field in range(6):
            want = bool(items) and field < 5 and items[field][1] == 'T'
            b.trigger('K415:t', K415[kind], w, h, 1, field, frame,
                      lambda res, want=want, tag=tag, field=field:
                      check(res['ok'] == 1 and res['triggered'] == int(want), '%s trigger %d' % (tag, field)))

        def on_basic(res, tag=tag, kind=kind, prefixed=prefixed, number=number, time=time):
            check(res['counter'] == [1, number], tag + ' counter query')
            timed = kind in ('F7M0', 'FNM0')
            check(res['time'][0] == (0 if timed and prefixed else 1), tag + ' time query')
            if timed and not prefixed:
                check(res['time'][1] == time and res['basic'][3] == time, tag + ' time')

        b.basic('K415:q', K415[kind], w, h, frame, on_basic)
    # JPEG-LS IR by ffmpeg, decoded exactly, numbered by the filter; the override value
    # replaces the basic data's float at 1116.
    for n, kind in enumerate(['MJLS', 'MJLSNT', 'MJLS']):
        samples = np.array([[rng.getrandbits(16) for _ in range(w)] for _ in range(h)], dtype='<u2')
        stream = ffmpeg_jpegls(samples, b.tmp)
        if stream is None:
            continue
        stored, copy, v = basic_data(rng, n == 1, trigger_word=0x8031)
        frame = struct.pack('>I', len(stream)) + stream + vff_block(stored, False)
        copy[4:6] = struct.pack('<H', h)
        copy[16:18] = struct.pack('<H', h - 1)
        if n == 2:
            b.op('override K415:jls - 0 0 2.5')
            copy[1116:1120] = struct.pack('<f', 2.5)
        obj, cal, time = r770_expect(v)
        tag = 'K415 %s %d' % (kind, n)
        b.frame('K415:jls', K415[kind], w, h, 'u16', frame,
                lambda res, a=(tag, copy, v, obj, cal, time, word_triggers(0x8031), n, 2 if kind == 'MJLS' else 1,
                               None, samples.tobytes()): k415_ir_checks(a[0], res, *a[1:]))
        broken = frame[:4] + stream[:len(stream) // 2] + bytes(len(stream) - len(stream) // 2) + frame[4 + len(stream):]
        b.frame('K415:jlsbad', K415[kind], w, h, 'u16', broken,
                lambda res, tag=tag: check(res['ok'] == 0 and not res['records'], tag + ' broken stream refused'))
    # Video: UYVY, YUY2, bottom-up BGR and MJPG, numbered by the filter.
    video = bytes(rng.getrandbits(8) for _ in range(w * h * 2))
    bgr = np.array([rng.getrandbits(8) for _ in range(w * h * 3)], dtype=np.uint8).reshape(h, w, 3)
    expected = [('UYVY', video, uyvy_to_rgb(video)), ('YUY2', video, yuy2_to_rgb(video)),
                ('BGR', bgr.tobytes(), bgr[::-1, :, ::-1].tobytes())]
    try:
        import io
        from PIL import Image
        rgb = np.array([rng.getrandbits(8) for _ in range(w * h * 3)], dtype=np.uint8).reshape(h, w, 3)
        buf = io.BytesIO()
        Image.fromarray(rgb).save(buf, 'JPEG', quality=90)
        jpeg = buf.getvalue()
        expected.append(('MJPG', jpeg, np.asarray(Image.open(io.BytesIO(jpeg)).convert('RGB')).tobytes()))
        b.frame('K415:badjpeg', K415['MJPG'], w, h, 'rgb', jpeg[:len(jpeg) // 2],
                lambda res: check(res['ok'] == 0, 'K415 truncated MJPG refused'))
    except ImportError:
        check(False, 'PIL is missing')
    for number, (kind, data, want) in enumerate(expected):
        def on_video(res, kind=kind, want=want, number=number):
            check(res['ok'] == 1 and res['pixels'] == want.hex(), 'K415 %s pixels' % kind)
            info = rec(res, 'FrameInfo')
            check(info and info['frame'] == number and info['source'] == 1, 'K415 %s info' % kind)
            check(rec(res, 'NorrvikFactoryCal') is None, 'K415 %s creates no calibration' % kind)

        b.frame('K415:video', K415[kind], w, h, 'rgb', data, on_video)
    # StoreFrame: the prefix counter of four subframes becomes counter x 4 | index.
    for count, want in ((4, 0x4003), (3, 0x1000), (2, 0x2001)):
        stored, _, _ = basic_data(rng, False)
        prefix = bytearray(32)
        prefix[12:14] = b'\x10\x00'
        images = [bytes([k] * (w * h * 2)) for k in range(count)]
        packet = b''.join(images) + bytes(prefix) + vff_block(stored, False)
        index = min(3, count - 1)
        out = bytearray(images[index] + bytes(prefix) + vff_block(stored, False))
        out[w * h * 2 + 12:w * h * 2 + 14] = struct.pack('>H', want if count != 2 else 0x2000 | index)
        b.store('K415:store', K415['GIGE'], w, h, count, index, len(out), packet,
                lambda res, out=bytes(out), count=count: check(res['ok'] == 1 and res['dst'] == out.hex(),
                                                               'K415 store count %d' % count))


FAMILIES = {'murrel': murrel, 'halvex': halvex, 'ventar': ventar, 'brisel': brisel, 'r770': r770, 'k415': k415}


def main():
    args = sys.argv[1:]
    decode_frame = None
    if '--decode-frame' in args:
        i = args.index('--decode-frame')
        decode_frame = args[i + 1]
        del args[i:i + 2]
    dump = args[0]
    chosen = args[1:] or list(FAMILIES)
    rng = random.Random(20261218)
    with tempfile.TemporaryDirectory() as tmp:
        for name in chosen:
            b = Batch(tmp)
            if name == 'r770':
                FAMILIES[name](b, rng, decode_frame)
            else:
                FAMILIES[name](b, rng)
            b.run(dump)
            print('%s: %d commands' % (name, len(b.lines)))
    for f in FAILS[:40]:
        print('FAIL', f)
    print('%d failures' % len(FAILS))
    return 1 if FAILS else 0


if __name__ == '__main__':
    sys.exit(main())
