"""facade-dump, run as its users would: a FITS recording written by astropy, the
per-frame ROI statistics the program prints checked against numpy on the same frames, and
the PNG it renders opened with PIL. Command-line and input errors must give their exit
status and no PNG.

usage: facade_dump_test.py PROGRAM SCRATCH_DIR     (exit status 77: modules missing)
"""
import os
import shutil
import subprocess
import sys

try:
    import numpy as np
    from astropy.io import fits
    from PIL import Image
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

W, H, N = 16, 12, 4
# x, y, w, h: an inner block and a strip along the right edge.
ROIS = [(2, 1, 5, 4), (13, 0, 3, 12)]
PNG_FRAME = 2


def run(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True, timeout=60)


def fail(message):
    sys.exit(f"FAIL: {message}")


def check_statistics(frames, out):
    lines = out.strip().split("\n")
    if lines[0].split("\t") != ["frame", "roi", "count", "mean", "min", "max", "stddev"]:
        fail(f"header {lines[0]!r}")
    rows = [line.split("\t") for line in lines[1:]]
    if len(rows) != N * len(ROIS):
        fail(f"{len(rows)} rows for {N} frames and {len(ROIS)} ROIs")
    for row in rows:
        frame, roi, count = int(row[0]), int(row[1]), int(row[2])
        mean, lo, hi, std = map(float, row[3:])
        x, y, w, h = ROIS[roi - 1]
        values = frames[frame, y:y + h, x:x + w].astype(np.float64)
        if count != values.size or lo != values.min() or hi != values.max():
            fail(f"frame {frame} ROI {roi}: count/min/max {count} {lo} {hi}, numpy "
                 f"{values.size} {values.min()} {values.max()}")
        if not np.isclose(mean, values.mean(), rtol=1e-12, atol=0):
            fail(f"frame {frame} ROI {roi}: mean {mean}, numpy {values.mean()}")
        if not np.isclose(std, values.std(), rtol=1e-6, atol=1e-6):
            fail(f"frame {frame} ROI {roi}: standard deviation {std}, numpy {values.std()}")


def check_errors(program, folder, recording):
    png = os.path.join(folder, "never.png")
    cases = [
        (["--roi", "1,2,3", recording], 2),
        (["--roi", "1,2,3,0", recording], 2),
        (["--roi", "1,2,3,4x", recording], 2),
        (["--roi", "-1,2,3,4", recording], 2),
        (["--roi", "10,10,7,3", "--png", png, recording], 2),  # outside the 16 x 12 frame
        (["--png-frame", "99", "--png", png, recording], 1),
        (["--unit", "Temperature (Factory)", recording], 1),
        (["--roi"], 2),
        ([], 2),
        ([recording, recording], 2),
        ([os.path.join(folder, "missing.fits")], 1),
    ]
    for args, status in cases:
        result = run(program, *args)
        if result.returncode != status:
            fail(f"{args}: exit status {result.returncode}, expected {status}: {result.stderr}")
        if not result.stderr:
            fail(f"{args}: no message")
    if os.path.exists(png):
        fail("a failed run left a PNG behind")


def main(program, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    rng = np.random.default_rng(11)
    frames = rng.integers(0, 65536, size=(N, H, W), dtype=np.uint16)
    recording = os.path.join(folder, "recording.fits")
    fits.PrimaryHDU(frames).writeto(recording)

    png = os.path.join(folder, "frame.png")
    args = []
    for roi in ROIS:
        args += ["--roi", ",".join(map(str, roi))]
    result = run(program, *args, "--png", png, "--png-frame", str(PNG_FRAME), recording)
    if result.returncode != 0:
        fail(f"exit status {result.returncode}: {result.stderr}")
    check_statistics(frames, result.stdout)
    with Image.open(png) as image:
        if image.size != (W, H) or image.mode != "RGB":
            fail(f"PNG is {image.size} {image.mode}")
        pixels = np.asarray(image)
    # The rendered frame is not flat: the palette spreads random counts over colours.
    if len(np.unique(pixels.reshape(-1, 3), axis=0)) < 2:
        fail("the rendered frame has a single colour")
    check_errors(program, folder, recording)
    print("OK")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
