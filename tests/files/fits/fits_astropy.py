"""Independent side of the FITS tests, run with Debian's python3 and astropy.

write DIR   writes astropy's own files (every supported BITPIX and offset convention,
            comments on cards, extra HDUs) and the ones the reader must refuse.
check FILE TYPE W H N   reads a file the C++ writer made and checks header and pixels
            against the shared formula; warnings count as failures.
"""
import sys
import warnings

import numpy as np
from astropy.io import fits

W, H, N = 5, 3, 2


def formula(kind, w=W, h=H, n=N):
    z, y, x = np.meshgrid(np.arange(n), np.arange(h), np.arange(w), indexing="ij")
    k = (x * 37 + y * 101 + z * 7).astype(np.int64)
    if kind == "uint8":
        return (k % 256).astype(np.uint8)
    if kind == "int8":
        return (k % 256 - 128).astype(np.int8)
    if kind == "int16":
        return (k * 97 % 65536 - 32768).astype(np.int16)
    if kind == "uint16":
        return (k * 97 % 65536).astype(np.uint16)
    if kind == "int32":
        return (k * 40503001 % 2**32 - 2**31).astype(np.int32)
    if kind == "uint32":
        return (k * 40503001 % 2**32).astype(np.uint32)
    if kind == "float32":
        return (x * 0.5 - y * 1.25 + z * 100.0).astype(np.float32)
    if kind == "float64":
        return (x * 0.001 - y * 1e5 + z).astype(np.float64)
    raise ValueError(kind)


def write(folder):
    for kind in ["uint8", "int8", "int16", "uint16", "int32", "uint32", "float32", "float64"]:
        hdu = fits.PrimaryHDU(formula(kind))
        hdu.header["OBJECT"] = ("target", "a comment after the value")
        hdu.writeto(f"{folder}/{kind}.fits", overwrite=True)
    # Scaled: raw int16 with BSCALE 2 and BZERO 32768 reads as float raw * 2 + 32768.
    hdu = fits.PrimaryHDU(formula("int16").astype(np.float64) * 2 + 32768)
    hdu.scale("int16", bzero=32768, bscale=2)
    hdu.writeto(f"{folder}/scaled16.fits", overwrite=True)
    # Extra HDUs after the primary image are left alone.
    table = fits.BinTableHDU.from_columns([fits.Column(name="a", format="J", array=np.arange(4))])
    fits.HDUList([fits.PrimaryHDU(formula("uint16")), fits.ImageHDU(formula("float32")), table]).writeto(
        f"{folder}/extra_hdus.fits", overwrite=True)
    fits.PrimaryHDU(formula("uint16", n=1)[0]).writeto(f"{folder}/two_axes.fits", overwrite=True)
    # Refused: 64-bit integers, a primary without pixels ahead of a table, one axis, four axes.
    fits.PrimaryHDU(formula("int32").astype(np.int64)).writeto(f"{folder}/bitpix64.fits", overwrite=True)
    fits.HDUList([fits.PrimaryHDU(), table]).writeto(f"{folder}/table_only.fits", overwrite=True)
    fits.PrimaryHDU(np.arange(7, dtype=np.int16)).writeto(f"{folder}/one_axis.fits", overwrite=True)
    fits.PrimaryHDU(np.zeros((2, 2, 3, 4), dtype=np.int16)).writeto(f"{folder}/four_axes.fits", overwrite=True)


def check(path, kind, w, h, n):
    warnings.simplefilter("error")
    with fits.open(path) as hdul:
        hdul.verify("exception")
        hdr = hdul[0].header
        data = hdul[0].data
        expect = {"NAXIS": 3, "NAXIS1": w, "NAXIS2": h, "NAXIS3": n,
                  "BITPIX": {"uint8": 8, "uint16": 16, "float32": -32}[kind]}
        for key, value in expect.items():
            if hdr[key] != value:
                sys.exit(f"{key} is {hdr[key]}, expected {value}")
        if hdr["CREATOR"] != "Qvor":
            sys.exit(f"CREATOR is {hdr['CREATOR']!r}")
        want = formula(kind, w, h, n)
        if data.dtype.newbyteorder("=") != want.dtype or not np.array_equal(data, want):
            sys.exit(f"pixels differ: {data.dtype} {data.ravel()[:6]} vs {want.ravel()[:6]}")
    with open(path, "rb") as f:
        size = len(f.read())
    if size % 2880:
        sys.exit(f"file size {size} is not a multiple of 2880")
    print("OK")


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:7]))
