"""Reads the recording's frame count and size as the file gives them and compares them with
the preview popup's "Frames" and "File size" rows: prints "ok" or what differs."""
import os
import sys

from astropy.io import fits


def main(path, frames_row, size_row):
    with fits.open(path) as hdus:
        header = hdus[0].header
        width, height = header["NAXIS1"], header["NAXIS2"]
        frames = header["NAXIS3"] if header["NAXIS"] >= 3 else 1
    expected_frames = f"{frames}  @  {width} x {height}"
    size = os.stat(path).st_size
    problems = []
    if frames_row != expected_frames:
        problems.append(f"Frames reads {frames_row!r}, the file has {expected_frames!r}")
    if not size_row.endswith(f"  ({size} bytes)"):
        problems.append(f"File size reads {size_row!r}, the file has {size} bytes")
    print("ok" if not problems else "; ".join(problems))


if __name__ == "__main__":
    main(*sys.argv[1:4])
