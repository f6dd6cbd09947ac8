"""Makes the MATLAB fuzz seeds of this folder (run with /usr/bin/python3, numpy, scipy)."""
import os
import sys

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../../../tests/files/mat"))
import mat_scipy  # noqa: E402

mat_scipy.write(here)
with open(os.path.join(here, "scipy_v4.mat"), "rb") as f:
    whole = f.read()
with open(os.path.join(here, "truncated.mat"), "wb") as f:
    f.write(whole[:300])
