"""Makes the FITS fuzz seeds of this folder with astropy (run with /usr/bin/python3)."""
import os
import sys

import numpy as np
from astropy.io import fits

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(here, "../../../tests/files/fits"))
import fits_astropy  # noqa: E402

os.chdir(here)
tmp = "seeds.tmp"
os.makedirs(tmp, exist_ok=True)
fits_astropy.write(tmp)
for name in ["bitpix64", "extra_hdus", "float32", "int8", "scaled16", "table_only", "uint16"]:
    os.replace(f"{tmp}/{name}.fits", f"{name}.fits")
for f in os.listdir(tmp):
    os.remove(f"{tmp}/{f}")
os.rmdir(tmp)

hdu = fits.PrimaryHDU(fits_astropy.formula("uint8"))
hdu.header["OBSERVER"] = ("someone", "who took it")
hdu.header["COMMENT"] = "a commentary card = with an equals sign"
hdu.header["HISTORY"] = "made for the fuzz seeds"
hdu.writeto("comments.fits", overwrite=True)

# The header promises two frames; the data stops inside the second.
fits.PrimaryHDU(fits_astropy.formula("int16")).writeto("cut_frame.fits", overwrite=True)
with open("cut_frame.fits", "r+b") as f:
    f.truncate(2880 + 5 * 3 * 2 + 7)

# Lower-case keywords in the fixed-format columns, as a careless writer makes them.
cards = ["SIMPLE  =                    T", "bitpix  =                    8", "naxis   =                    2",
         "naxis1  =                    4", "naxis2  =                    2", "END"]
header = "".join(c.ljust(80) for c in cards).ljust(2880).encode()
with open("lowercase.fits", "wb") as f:
    f.write(header + bytes(range(8)).ljust(2880, b"\0"))
