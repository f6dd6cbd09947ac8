"""render-frames, run as its users would: a FITS recording written by astropy is rendered
frame by frame, each PNG opened with PIL at the recording's size; another palette must
give other pixels; bad command lines and inputs must fail with their exit status and a
message, and leave no PNG behind.

usage: render_frames_test.py PROGRAM SCRATCH_DIR     (exit status 77: modules missing)
"""
import os
import re
import shutil
import stat
import subprocess
import sys

try:
    import numpy as np
    from astropy.io import fits
    from PIL import Image
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

W, H, N = 24, 10, 5
USAGE, FAILED, NO_UNIT, UNWRITABLE = 2, 1, 3, 4


def run(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True, timeout=60)


def fail(message):
    sys.exit(f"FAIL: {message}")


def render(program, recording, folder, *args):
    result = run(program, recording, "--out", folder, *args)
    if result.returncode != 0:
        fail(f"{args}: exit status {result.returncode}: {result.stderr}")
    return result.stdout


def pictures(folder, frames):
    """The PNGs of `frames` as arrays; each must be an RGB picture of the frame's size."""
    found = sorted(os.listdir(folder))
    expected = sorted(f"frame_{f}.png" for f in frames)
    if found != expected:
        fail(f"{folder} holds {found}, expected {expected}")
    out = {}
    for f in frames:
        with Image.open(os.path.join(folder, f"frame_{f}.png")) as image:
            if image.size != (W, H) or image.mode != "RGB":
                fail(f"frame {f}: PNG is {image.size} {image.mode}")
            out[f] = np.asarray(image).copy()
    return out


def check_timing_lines(stdout, frames):
    lines = stdout.strip().split("\n")
    if len(lines) != len(frames) + 1:
        fail(f"{len(lines)} lines for {len(frames)} frames: {stdout!r}")
    for line, f in zip(lines, frames):
        if not re.match(rf"frame {f}\t\d+\.\d+ ms\t", line):
            fail(f"frame line {line!r}")
    if not re.match(rf"{len(frames)} frames of {W}x{H} in \d+\.\d+ ms: mean ", lines[-1]):
        fail(f"summary line {lines[-1]!r}")


def check_renders(program, folder, recording):
    grey = os.path.join(folder, "grey")
    out = render(program, recording, grey)
    check_timing_lines(out, range(N))
    grey_pictures = pictures(grey, range(N))
    for f, pixels in grey_pictures.items():
        # The grey ramp: three equal channels, spread over more than one level.
        if not (np.array_equal(pixels[..., 0], pixels[..., 1]) and np.array_equal(pixels[..., 1], pixels[..., 2])):
            fail(f"frame {f}: the default palette is not grey")
        if len(np.unique(pixels[..., 0])) < 2:
            fail(f"frame {f}: the rendered frame has a single colour")

    listed = os.path.join(folder, "listed")
    out = render(program, recording, listed, "--frames", "3,1", "--unit", "counts")
    check_timing_lines(out, [3, 1])
    listed_pictures = pictures(listed, [1, 3])
    for f in (1, 3):
        if not np.array_equal(listed_pictures[f], grey_pictures[f]):
            fail(f"frame {f}: rendering it alone gave other pixels")

    coloured = os.path.join(folder, "ironbow")
    render(program, recording, coloured, "--frames", "1-2", "--palette", "Ironbow")
    for f, pixels in pictures(coloured, [1, 2]).items():
        if np.array_equal(pixels, grey_pictures[f]):
            fail(f"frame {f}: another palette gave the same pixels")


def check_errors(program, folder, recording):
    target = os.path.join(folder, "never")
    not_palette = os.path.join(folder, "tiny.pal")
    with open(not_palette, "wb") as f:
        f.write(b"no palette")
    blocked = os.path.join(folder, "a_file")
    with open(blocked, "wb") as f:
        f.write(b"x")
    cases = [
        ([], USAGE),
        ([recording, recording], USAGE),
        ([recording, "--frames"], USAGE),
        ([recording, "--frames", "3-1", "--out", target], USAGE),
        ([recording, "--frames", "1,,2", "--out", target], USAGE),
        ([recording, "--frames", "x", "--out", target], USAGE),
        ([recording, "--frames", "2-5", "--out", target], USAGE),  # past the last frame
        ([recording, "--unit", "furlongs", "--out", target], USAGE),
        ([recording, "--palette", "No Such Palette", "--out", target], USAGE),
        ([recording, "--palette", not_palette, "--out", target], USAGE),
        ([recording, "--unit", "kelvin", "--out", target], NO_UNIT),
        ([recording, "--unit", "Radiance (Factory)", "--out", target], NO_UNIT),
        ([os.path.join(folder, "missing.fits"), "--out", target], FAILED),
        ([not_palette, "--out", target], FAILED),
        ([recording, "--out", os.path.join(blocked, "below")], UNWRITABLE),
    ]
    for args, status in cases:
        result = run(program, *args)
        if result.returncode != status:
            fail(f"{args}: exit status {result.returncode}, expected {status}: {result.stderr}")
        if not result.stderr.strip():
            fail(f"{args}: no message")
    if os.path.exists(target):
        fail("a failed run left output behind")

    # A folder that exists but refuses writes (meaningless for a superuser).
    if os.geteuid() != 0:
        locked = os.path.join(folder, "locked")
        os.makedirs(locked)
        os.chmod(locked, stat.S_IRUSR | stat.S_IXUSR)
        try:
            result = run(program, recording, "--out", locked)
            if result.returncode != UNWRITABLE or not result.stderr.strip():
                fail(f"read-only folder: exit status {result.returncode}: {result.stderr}")
            if os.listdir(locked):
                fail("a read-only folder got files")
        finally:
            os.chmod(locked, stat.S_IRWXU)


def main(program, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    rng = np.random.default_rng(19)
    # Each frame a different scene: a ramp with noise, so every frame renders differently.
    ramp = np.linspace(0, 30000, W * H).reshape(H, W)
    frames = np.stack([ramp + 5000 * f + rng.integers(0, 200, size=(H, W)) for f in range(N)])
    recording = os.path.join(folder, "recording.fits")
    fits.PrimaryHDU(frames.astype(np.uint16)).writeto(recording)

    check_renders(program, folder, recording)
    check_errors(program, folder, recording)
    print("OK")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
