"""Independent side of the file-subtraction test, run with Debian's python3, astropy and
numpy.

write DIR   writes DIR/sub.fits (astropy: uint16 frames of W x H, stored as BITPIX 16 with
            BZERO 32768), DIR/doc.f32 (the document frame, float32), and the numpy results
            for subtraction frame 2: DIR/relative.f32 (doc - frame), DIR/absolute.f32
            (shifted to a minimum of 0) and DIR/mean.txt (mean of the frame).
"""
import sys

import numpy as np
from astropy.io import fits

W, H, N, FRAME = 9, 7, 3, 2


def main(folder):
    rng = np.random.default_rng(7)
    frames = rng.integers(0, 65536, size=(N, H, W), dtype=np.uint16)
    # The extremes of the type, so that the offset convention is exercised at both ends.
    frames[FRAME, 0, 0] = 0
    frames[FRAME, 0, 1] = 65535
    # astropy stores uint16 as BITPIX 16 with BZERO 32768.
    fits.PrimaryHDU(frames).writeto(f"{folder}/sub.fits", overwrite=True)

    doc = rng.uniform(-1000.0, 70000.0, size=(H, W)).astype(np.float32)
    doc.tofile(f"{folder}/doc.f32")
    sub = frames[FRAME].astype(np.float32)
    relative = doc - sub
    relative.astype(np.float32).tofile(f"{folder}/relative.f32")
    (relative - relative.min()).astype(np.float32).tofile(f"{folder}/absolute.f32")
    with open(f"{folder}/mean.txt", "w") as f:
        f.write(repr(float(frames[FRAME].astype(np.float64).mean())))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "write":
        sys.exit(__doc__)
    main(sys.argv[2])
