"""make-sample --format SFMOV, run as its users would: the movie's header parsed and its
frames read with numpy equal the FITS sample's frames (read with astropy), and
facade-dump opens the movie through the format registry and steps through every frame;
with --presets 3 the "-PS" set holds the frames in the order they were written and the
player steps through its superframes.

usage: make_sample_sfmov_test.py MAKE_SAMPLE FACADE_DUMP SCRATCH_DIR   (77: modules missing)
"""
import os
import shutil
import subprocess
import sys

try:
    import numpy as np
    from astropy.io import fits
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

N = 3


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120)


def fail(message):
    sys.exit(f"FAIL: {message}")


def main(make_sample, facade_dump, scratch):
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    movie, sample = f"{scratch}/sample.sfmov", f"{scratch}/sample.fts"
    for path, fmt in ((movie, "SFMOV"), (sample, "FITS")):
        done = run(make_sample, path, "--frames", str(N), "--format", fmt)
        if done.returncode != 0:
            fail(f"make-sample {fmt}: {done.stderr}")
    if run(make_sample, movie, "--format", "TIFF").returncode != 2:
        fail("an unknown format is not refused")
    data = open(movie, "rb").read()
    end = data.index(b"\r\nDATA\r\n") + 8
    keys = dict(line.split(" ", 1) for line in data[:end].decode().split("\r\n")[1:-2])
    if keys["KeyWrd"] != "IMG" or keys["DaType"] != "UInt16":
        fail(f"header {keys}")
    w, h = int(keys["xPixls"]), int(keys["yPixls"])
    frames = np.frombuffer(data[end:], dtype="<u2").reshape(-1, h, w)
    expected = fits.getdata(sample).astype(np.uint16)
    if frames.shape != expected.shape or not np.array_equal(frames, expected):
        fail(f"frames {frames.shape} differ from the FITS sample's {expected.shape}")
    dumped = run(facade_dump, "--roi", "0,0,8,8", movie)
    lines = dumped.stdout.strip().split("\n")
    if dumped.returncode != 0 or len(lines) != 1 + N:
        fail(f"facade-dump: {dumped.returncode} {dumped.stdout} {dumped.stderr}")
    for f, line in enumerate(lines[1:]):
        mean = float(line.split("\t")[3])
        if abs(mean - frames[f, :8, :8].astype(np.float64).mean()) > 1e-3:
            fail(f"frame {f} mean {mean}")
    check_preset_set(make_sample, facade_dump, scratch)
    shutil.rmtree(scratch)
    return 0


def check_preset_set(make_sample, facade_dump, scratch):
    """--presets 3: a -PS0..2 set whose frames play back in the order they were written."""
    frames_n = 6
    base, sample = f"{scratch}/set.sfmov", f"{scratch}/set.fts"
    for args in ((base, "--frames", str(frames_n), "--format", "SFMOV", "--presets", "3"),
                 (sample, "--frames", str(frames_n), "--format", "FITS")):
        done = run(make_sample, *args)
        if done.returncode != 0:
            fail(f"make-sample {args}: {done.stderr}")
    if run(make_sample, base, "--format", "FITS", "--presets", "2").returncode != 2:
        fail("--presets with FITS is not refused")
    if run(make_sample, base, "--format", "SFMOV", "--presets", "9").returncode != 2:
        fail("--presets 9 is not refused")
    for p in range(3):
        if not os.path.isfile(f"{scratch}/set-PS{p}.sfmov"):
            fail(f"set-PS{p}.sfmov missing")
    # Frame f went to preset f % 3: read back in that order, the set is the sample.
    expected = fits.getdata(sample).astype(np.uint16)
    per_preset = []
    for p in range(3):
        data = open(f"{scratch}/set-PS{p}.sfmov", "rb").read()
        end = data.index(b"\r\nDATA\r\n") + 8
        per_preset.append(np.frombuffer(data[end:], dtype="<u2").reshape(-1, *expected.shape[1:]))
    played = np.stack([per_preset[f % 3][f // 3] for f in range(frames_n)])
    if not np.array_equal(played, expected):
        fail("the set's frames in written order differ from the sample")
    # The player opens the whole set and steps through it by superframe, one per preset-0 frame.
    dumped = run(facade_dump, "--roi", "0,0,8,8", f"{scratch}/set-PS0.sfmov")
    lines = dumped.stdout.strip().split("\n")
    if dumped.returncode != 0 or [line.split("\t")[0] for line in lines[1:]] != ["0", "3"]:
        fail(f"facade-dump of the set: {dumped.returncode} {dumped.stdout} {dumped.stderr}")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
