"""Independent side of the MATLAB tests, run with Debian's python3 (numpy, scipy).

write DIR  writes scipy's version 4 files (savemat format "4": 32-bit header integers)
           and files of the 64-bit header layout, assembled with numpy.
Frame k holds element (r, c) = r * 10 + c + 100 * k + 0.25.
"""
import struct
import sys

import numpy as np
from scipy.io import savemat

ROWS, COLS = 4, 6


def frame(k, rows=ROWS, cols=COLS):
    r, c = np.meshgrid(np.arange(rows), np.arange(cols), indexing="ij")
    return (r * 10 + c + 100 * k + 0.25).astype(np.float64)


DATE = np.array([[2024, 5, 17, 13, 45, 30, 250]], dtype=np.float64)
PARAMS = np.array([[0.95, 3.5, 290.0, 291.0, 0.45, 0.9, 0.0, 295.0, 0.8]], dtype=np.float64)


def wide_matrix(name, data, type_=0):
    """One matrix of the 64-bit layout: five int64, the name, column-major doubles."""
    data = np.atleast_2d(data)
    header = struct.pack("<5q", type_, data.shape[0], data.shape[1], 0, len(name))
    return header + name + data.astype("<f8").tobytes(order="F")


def write(folder):
    # scipy: three frames, a matrix of another size between them, date and parameters.
    savemat(f"{folder}/scipy_v4.mat", {"Frame0001": frame(0), "other": np.ones((2, 3)), "Frame0002": frame(1),
                                       "rec_DateTime": DATE, "rec_ObjectParam": PARAMS, "Frame0003": frame(2)},
            format="4")
    savemat(f"{folder}/scipy_nodate.mat", {"img": frame(0)}, format="4")
    with open(f"{folder}/wide.bin", "wb") as f:
        f.write(wide_matrix(b"Frame0001", frame(0)) + wide_matrix(b"x_DateTime", DATE) +
                wide_matrix(b"Frame0002", frame(1)) + wide_matrix(b"x_ObjectParam", PARAMS) +
                wide_matrix(b"Frame0003", frame(2)) + wide_matrix(b"y_DateTime", DATE * 0 + 1))
    with open(f"{folder}/wide_img.bin", "wb") as f:
        f.write(wide_matrix(b"img", frame(0)))
    with open(f"{folder}/wide_zero_name.mat", "wb") as f:
        f.write(wide_matrix(b"Frame", frame(0)) + wide_matrix(b"t_DateTime\0", DATE))
    with open(f"{folder}/wide_date_first.mat", "wb") as f:
        f.write(wide_matrix(b"t_DateTime", DATE) + wide_matrix(b"Frame", frame(0)))
    with open(f"{folder}/wide_5000_rows.mat", "wb") as f:
        f.write(wide_matrix(b"Frame", frame(0)) + struct.pack("<5q", 0, 5000, 1, 0, 1) + b"F" +
                wide_matrix(b"Frame", frame(1)))


if __name__ == "__main__":
    write(sys.argv[2])
