"""A folder of images for the preview's facts, and the facts read back.

    folder_facts.py make <folder>
        writes five 8-bit grey PNG images of 160 x 120 (noise of its own in each, so that no
        two are one size) and a text file that is no image; prints "ok"
    folder_facts.py check <folder> <frames row> <size row> <duration row>
        the rows must read five frames of 160 x 120, the images' total size as the program
        writes sizes ("1.50 KB  (1536 bytes)"), and no duration ("Unknown"): still images
        record no times. Prints "ok" or what differs.
"""
import os
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT, COUNT = 160, 120, 5


def images(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".png"))


def make(folder):
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(7)
    for i in range(COUNT):
        ramp = np.add.outer(np.arange(HEIGHT), np.arange(WIDTH)) % 256
        noise = rng.integers(0, 8 * (i + 1), size=(HEIGHT, WIDTH))
        Image.fromarray(((ramp + noise) % 256).astype(np.uint8), mode="L").save(
            os.path.join(folder, f"frame{i + 1}.png"))
    with open(os.path.join(folder, "notes.txt"), "w") as notes:
        notes.write("not an image\n" * 200)
    print("ok")


def human(size):
    value, unit = float(size), "bytes"
    if value >= 1024:
        for larger in ("KB", "MB", "GB", "TB"):
            unit = larger
            value /= 1024
            if value < 1024:
                break
    return f"{value:.2f} {unit}"


def check(folder, frames_row, size_row, duration_row):
    files = images(folder)
    total = sum(os.path.getsize(path) for path in files)
    problems = []
    if len(files) != COUNT:
        problems.append(f"the folder holds {len(files)} images")
    expected_frames = f"{COUNT}  @  {WIDTH} x {HEIGHT}"
    if frames_row != expected_frames:
        problems.append(f"Frames reads {frames_row!r}, not {expected_frames!r}")
    expected_size = f"{human(total)}  ({total} bytes)"
    if size_row != expected_size:
        problems.append(f"File size reads {size_row!r}, the images hold {expected_size!r}")
    if duration_row != "Unknown":
        problems.append(f"Duration reads {duration_row!r} for images without times")
    print("ok" if not problems else "; ".join(problems))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 6 and sys.argv[1] == "check":
        check(*sys.argv[2:6])
    else:
        sys.exit(__doc__)
