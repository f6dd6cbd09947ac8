"""make-sample --start and facade-dump --times, run as their users would: in every format
that stores frame times, a recording whose first frame lies 0.3 s before the end of 2024
reads back with frame k at the start + k / 30 s, ascending, each with its year (the ones past
midnight in 2025, frame 9 on midnight itself); make-sample takes the format from the name's
suffix when --format is not given, and refuses a suffix of no format, a start it cannot stamp,
a start for FITS, options that cannot go together and values out of range, naming them; a
calibrated recording follows the suffix too, and a preset set reports each file it writes.
--help and -h, alone or among other options, print the usage and exit 0, writing nothing.

usage: make_sample_times_test.py MAKE_SAMPLE FACADE_DUMP SCRATCH_DIR
"""
import datetime
import os
import shutil
import subprocess
import sys

START = "2024:366:23:59:59.700000"
FRAMES = 20
TICKS_PER_SECOND = 10_000_000  # FILETIME ticks of 100 ns
FRAMES_PER_SECOND = 30
# Frame 9 lies 0.3 s after the start: exactly midnight, which a summed 1/30 s step rounded to
# the tick misses by a microsecond.
MIDNIGHT_FRAME = 9
# (format, suffix, what the format keeps of a time: 1 tick = 100 ns)
FORMATS = [
    ("PTW", ".ptw", 10),
    ("ATS", ".ats", 10),
    ("SEQ-IDG", ".seq", 10),
    ("SEQ-VFF", ".seq", 10000),
    ("SEQ-AFF-ZQM", ".seq", 10000),
    ("SEQ-AIDI", ".seq", 10000),
    ("SFMOV", ".sfmov", 10),
]


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120)


def fail(message):
    sys.exit(f"FAIL: {message}")


def expected_times(resolution_ticks):
    """Frame k at START + k / 30 s, cut to what the format keeps, as the bar shows it."""
    first = datetime.datetime(2024, 12, 31, 23, 59, 59, 700000)
    texts = []
    for k in range(FRAMES):
        ticks = k * TICKS_PER_SECOND // FRAMES_PER_SECOND
        t = first + datetime.timedelta(microseconds=(ticks - ticks % resolution_ticks) // 10)
        texts.append(f"{t.year:04d}:{t.timetuple().tm_yday:03d}:{t.hour:02d}:{t.minute:02d}:{t.second:02d}."
                     f"{t.microsecond:06d}")
    return texts


def check_year_end(make_sample, facade_dump, scratch):
    for fmt, suffix, resolution in FORMATS:
        path = os.path.join(scratch, f"year-end-{fmt}{suffix}")
        made = run(make_sample, path, "--format", fmt, "--frames", str(FRAMES), "--start", START)
        if made.returncode != 0:
            fail(f"make-sample {fmt} --start: {made.returncode} {made.stderr}")
        dumped = run(facade_dump, "--times", path)
        if dumped.returncode != 0:
            fail(f"facade-dump --times on {fmt}: {dumped.returncode} {dumped.stderr}")
        times = dumped.stdout.split()
        expected = expected_times(resolution)
        if times != expected:
            fail(f"{fmt}: the frame times read back\n  {times}\nwhere written\n  {expected}")
        if times != sorted(times) or not times[-1].startswith("2025:001:"):
            fail(f"{fmt}: the times do not run on into 2025: {times}")
        if len(times) > MIDNIGHT_FRAME and times[MIDNIGHT_FRAME] != "2025:001:00:00:00.000000":
            fail(f"{fmt}: frame {MIDNIGHT_FRAME}, 0.3 s after the start, reads {times[MIDNIGHT_FRAME]}, not midnight")


def check_suffixes(make_sample, scratch):
    # (name, the format make-sample reports): the usage's OUTPUT alone.
    cases = [("a.fts", "FITS"), ("b.FITS", "FITS"), ("c.fit", "FITS"), ("d.ats", "ATS"), ("e.ptw", "PTW"),
             ("f.seq", "SEQ-IDG"), ("g.sfmov", "SFMOV")]
    for name, fmt in cases:
        path = os.path.join(scratch, name)
        made = run(make_sample, path, "--frames", "2")
        if made.returncode != 0 or f"({fmt})" not in made.stdout or not os.path.isfile(path):
            fail(f"make-sample {name}: {made.returncode} {made.stdout} {made.stderr}, expected {fmt}")
    # --format still decides over the suffix.
    made = run(make_sample, os.path.join(scratch, "h.seq"), "--frames", "2", "--format", "SEQ-VFF")
    if made.returncode != 0 or "(SEQ-VFF)" not in made.stdout:
        fail(f"--format SEQ-VFF on a .seq name: {made.stdout} {made.stderr}")


def check_refusals(make_sample, scratch):
    cases = [
        ([os.path.join(scratch, "noformat.dat")], "names no format"),
        ([os.path.join(scratch, "nosuffix")], "names no format"),
        ([os.path.join(scratch, "t.fts"), "--start", START], "FITS stores no frame times"),
        ([os.path.join(scratch, "t.ptw"), "--start", "2024:367:00:00:00.000000"], "usage"),
        ([os.path.join(scratch, "t.ptw"), "--start", "2023:366:00:00:00.000000"], "usage"),
        ([os.path.join(scratch, "t.ptw"), "--start", "366:23:59:59.700000"], "usage"),
        ([os.path.join(scratch, "t.ptw"), "--start", "2024:100:24:00:00.000000"], "usage"),
        ([os.path.join(scratch, "t.ptw"), "--start", "1969:100:00:00:00.000000"], "usage"),
        ([os.path.join(scratch, "t.ptw"), "--start", "yesterday"], "usage"),
        ([os.path.join(scratch, "t.ptw"), "--start"], "usage"),
        # A value out of its range is named with the option, and an impossible start with itself.
        ([os.path.join(scratch, "t.ats"), "--streams", "3"], '--streams takes a whole number from 1 to 2, not "3"'),
        ([os.path.join(scratch, "t.ats"), "--frames", "0"], '--frames takes a whole number from 1 to 10000, not "0"'),
        ([os.path.join(scratch, "t.ats"), "--frames", "10001"], "--frames takes a whole number from 1 to 10000"),
        ([os.path.join(scratch, "t.sfmov"), "--presets", "9"], '--presets takes a whole number from 1 to 8, not "9"'),
        ([os.path.join(scratch, "t.ptw"), "--start", "2024:100:24:00:00.000000"], '--start takes a UTC time'),
        ([os.path.join(scratch, "t.ptw"), "--start", "2024:367:00:00:00.000000"], 'not "2024:367:00:00:00.000000"'),
        ([os.path.join(scratch, "t.ptw"), "--frames"], "--frames needs a value"),
        ([os.path.join(scratch, "t.ptw"), "--colour"], "unknown option --colour"),
        # Options that cannot go together are named.
        ([os.path.join(scratch, "t.ats"), "--visible", "--calibrated"], "--visible and --calibrated cannot go together"),
        ([os.path.join(scratch, "t.ptw"), "--visible"], "--visible writes ATS only, not PTW"),
        ([os.path.join(scratch, "t.ptw"), "--streams", "2"], "--streams 2 writes ATS only, not PTW"),
        ([os.path.join(scratch, "t.ptw"), "--format", "PTW", "--calibrated"], "--calibrated writes ATS only, not PTW"),
        ([os.path.join(scratch, "t.ptw"), "--presets", "2"], "--presets applies to SFMOV only, not PTW"),
        # The calibrated recording takes its format from the suffix like any other, so a name of
        # another format is refused rather than given ATS data under a name of its own.
        ([os.path.join(scratch, "c.sfmov"), "--calibrated"], "--calibrated writes ATS only, not SFMOV"),
        ([os.path.join(scratch, "c.fts"), "--calibrated"], "--calibrated writes ATS only, not FITS"),
        ([os.path.join(scratch, "c.ptw"), "--calibrated"], "--calibrated writes ATS only, not PTW"),
        ([os.path.join(scratch, "c.seq"), "--calibrated"], "--calibrated writes ATS only, not SEQ-IDG"),
        ([os.path.join(scratch, "c"), "--calibrated"], "names no format"),
    ]
    for args, message in cases:
        made = run(make_sample, *args)
        if made.returncode != 2 or message not in made.stderr:
            fail(f"make-sample {args}: {made.returncode} {made.stderr!r}, expected 2 and {message!r}")
        if os.path.exists(args[0]) or os.path.exists(args[0] + ".ats"):
            fail(f"a refused command line wrote {args[0]}")
    if os.listdir(scratch):
        fail(f"refused command lines left {os.listdir(scratch)}")


def check_help(make_sample, scratch):
    # Alone, after an OUTPUT and beside an option that would be refused: the usage is asked for,
    # so it is printed on standard output, nothing is written and nothing is refused.
    output = os.path.join(scratch, "h.ats")
    for args in (["--help"], ["-h"], [output, "--help"], [output, "-h"], ["--colour", "-h"]):
        made = run(make_sample, *args)
        if made.returncode != 0 or not made.stdout.startswith("usage: make-sample OUTPUT") or made.stderr:
            fail(f"make-sample {args}: {made.returncode} {made.stdout!r} {made.stderr!r}, expected 0 and the usage")
        if "--frames N" not in made.stdout or "--start YYYY:DDD:HH:MM:SS.ffffff" not in made.stdout:
            fail(f"make-sample {args}: the usage lacks its options: {made.stdout!r}")
    if os.listdir(scratch):
        fail(f"asking for the usage left {os.listdir(scratch)}")


def check_reported_names(make_sample, scratch):
    # Each line names a file that was written, with its share of the frames, and nothing else
    # is reported: a preset set writes "-PS<p>" movies, not OUTPUT.
    cases = [
        ("m30.sfmov", ["--presets", "2", "--frames", "5"], [("m30-PS0.sfmov", 3), ("m30-PS1.sfmov", 2)]),
        ("one.sfmov", ["--frames", "2"], [("one.sfmov", 2)]),
        ("cal.ats", ["--calibrated", "--frames", "1"], [("cal.ats", 1)]),
        ("x.dat", ["--format", "ATS", "--frames", "2"], [("x.dat.ats", 2)]),
        ("s.seq", ["--frames", "2"], [("s.seq", 2)]),
    ]
    for name, options, expected in cases:
        made = run(make_sample, os.path.join(scratch, name), *options)
        reported = [line.split(": ", 1) for line in made.stdout.splitlines()]
        wanted = [(os.path.join(scratch, f), f"{n} frame{'s' if n != 1 else ''} of 640 x 512") for f, n in expected]
        if made.returncode != 0 or [(r[0], r[1].split(" (")[0]) for r in reported] != wanted:
            fail(f"make-sample {name} {options} reported {made.stdout!r}, expected {wanted}")
        for path, _ in wanted:
            if not os.path.isfile(path):
                fail(f"make-sample {name} {options} reported {path}, which is not there")


def main(make_sample, facade_dump, scratch):
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    check_year_end(make_sample, facade_dump, scratch)
    check_suffixes(make_sample, scratch)
    refusals = os.path.join(scratch, "refused")
    os.makedirs(refusals)
    check_refusals(make_sample, refusals)
    helped = os.path.join(scratch, "help")
    os.makedirs(helped)
    check_help(make_sample, helped)
    check_reported_names(make_sample, scratch)
    shutil.rmtree(scratch)
    print("OK")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
