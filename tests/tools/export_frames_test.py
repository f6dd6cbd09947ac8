"""export-frames, run as its users would: a FITS recording written by astropy is exported
headless as 16-bit PNG frames (opened with PIL, equal to the frames), as one CSV frame
(read with Python's csv, CRLF rows), as 32-bit float TIFF frames (tiffinfo), as rendered
PNG frames (PIL), JPEG and BMP pictures (ImageMagick's identify), a radiometric JPEG whose
payload segments exiftool lists, a player package, and AVI, MP4 and WebM movies (ffprobe);
bad command lines fail with their exit status and a message.

usage: export_frames_test.py PROGRAM SCRATCH_DIR     (exit status 77: modules missing)
"""
import csv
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

W, H, N = 64, 48, 5
FAILED, USAGE = 1, 2


def run(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True, timeout=120)


def fail(message):
    sys.exit(f"FAIL: {message}")


def main():
    program, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    frames = (np.arange(N * H * W).reshape(N, H, W) * 7 % 60000).astype(np.uint16)
    recording = os.path.join(scratch, "recording.fits")
    fits.PrimaryHDU(frames).writeto(recording)

    out = os.path.join(scratch, "png")
    result = run(program, recording, "--format", "Png16", "--frames", "3", "--out", os.path.join(out, "run.png"))
    if result.returncode != 0:
        fail(f"Png16: exit status {result.returncode}: {result.stdout} {result.stderr}")
    if not result.stdout.startswith("Export is complete."):
        fail(f"Png16 message: {result.stdout!r}")
    found = sorted(os.listdir(out))
    if found != ["run_0.png", "run_1.png", "run_2.png"]:
        fail(f"Png16 wrote {found}")
    for f in range(3):
        with Image.open(os.path.join(out, f"run_{f}.png")) as image:
            pixels = np.asarray(image).astype(np.uint16)
        # The recording's rows may be stored bottom-up; the export shows them as the viewer does.
        if not (np.array_equal(pixels, frames[f]) or np.array_equal(pixels, frames[f][::-1])):
            fail(f"frame {f}: PNG differs from the recording")

    target = os.path.join(scratch, "one.csv")
    result = run(program, recording, "--format", "Csv", "--out", target)
    if result.returncode != 0:
        fail(f"Csv: exit status {result.returncode}: {result.stderr}")
    with open(target, newline="") as text:
        raw = text.read()
    if raw.count("\r\n") != H or raw.count("\n") != H:
        fail("Csv rows do not all end with CRLF")
    with open(target, newline="") as text:
        cells = np.array([[float(c) for c in row] for row in csv.reader(text)])
    if cells.shape != (H, W) or not (np.array_equal(cells, frames[0]) or np.array_equal(cells, frames[0][::-1])):
        fail(f"Csv cells differ from frame 0: {cells.shape}")

    # More frames than the recording holds: every frame, one file each.
    result = run(program, recording, "--format", "Tiff32", "--frames", "9", "--out", os.path.join(scratch, "s.tif"))
    if result.returncode != 0:
        fail(f"Tiff32: exit status {result.returncode}: {result.stdout} {result.stderr}")
    found = sorted(f for f in os.listdir(scratch) if f.startswith("s_"))
    if found != [f"s_{f}.tif" for f in range(N)]:
        fail(f"Tiff32 series wrote {found}")
    info = subprocess.run(["tiffinfo", os.path.join(scratch, "s_4.tif")], capture_output=True, text=True).stdout
    if "Bits/Sample: 32" not in info or "IEEE floating point" not in info:
        fail(f"Tiff32 page: {info}")

    result = run(program, recording, "--format", "Png", "--frames", "2", "--out", os.path.join(scratch, "r.png"))
    if result.returncode != 0:
        fail(f"Png: exit status {result.returncode}: {result.stdout} {result.stderr}")
    for f in range(2):
        with Image.open(os.path.join(scratch, f"r_{f}.png")) as image:
            if image.mode != "RGB" or image.size != (W, H):
                fail(f"Png frame {f}: {image.mode} {image.size}")
    for name, kind in (("Jpeg", "JPEG"), ("Bmp", "BMP3"), ("RadiometricJpeg", "JPEG")):
        target = os.path.join(scratch, f"still-{name}.{'bmp' if name == 'Bmp' else 'jpg'}")
        result = run(program, recording, "--format", name, "--out", target)
        if result.returncode != 0:
            fail(f"{name}: exit status {result.returncode}: {result.stdout} {result.stderr}")
        seen = subprocess.run(["identify", "-format", "%m %wx%h", target], capture_output=True, text=True).stdout
        if seen != f"{kind} {W}x{H}":
            fail(f"{name}: identify says {seen!r}")
    if shutil.which("exiftool"):
        listing = subprocess.run(["exiftool", "-v", os.path.join(scratch, "still-RadiometricJpeg.jpg")],
                                 capture_output=True, text=True).stdout
        if listing.count("APP1") < 1:
            fail(f"RadiometricJpeg: no APP1 segment: {listing}")
    package = os.path.join(scratch, "player.qzr")
    result = run(program, recording, "--format", "Qzr", "--out", package)
    if result.returncode != 0 or "Elapsed time" not in result.stdout:
        fail(f"Qzr: exit status {result.returncode}: {result.stdout} {result.stderr}")
    with open(package, "rb") as data:
        if data.read(4) != b"QZR_":
            fail("Qzr: no package signature")

    # Movies: the AVI writer, and MP4 and WebM through the encoders beside the program.
    for name, codec in (("Avi", "rawvideo"), ("Mp4", "h264"), ("WebM", "vp9")):
        movie = os.path.join(scratch, "m." + name.lower())
        result = run(program, recording, "--format", name, "--frames", "2", "--out", movie)
        if result.returncode != 0 or "Elapsed time" not in result.stdout:
            fail(f"{name}: exit status {result.returncode}: {result.stdout} {result.stderr}")
        seen = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                               "stream=codec_name,nb_read_frames", "-of", "csv=p=0", movie],
                              capture_output=True, text=True).stdout.strip()
        if seen != f"{codec},2":
            fail(f"{name}: ffprobe says {seen!r}")
    for args in (["--format", "png16", "--out", target], ["--format", "Csv"], ["--format", "Csv", "--frames", "0",
                 "--out", target], ["--format", "Csv", "--bogus", "--out", target]):
        result = run(program, recording, *args)
        if result.returncode != USAGE or not result.stderr:
            fail(f"{args}: exit status {result.returncode}")
    result = run(program, os.path.join(scratch, "missing.fits"), "--format", "Csv", "--out", target)
    if result.returncode != FAILED:
        fail(f"missing recording: exit status {result.returncode}")
    print("export-frames: all checks passed")


main()
