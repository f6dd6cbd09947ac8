"""Makes the VQF fuzz seeds of this folder (run with /usr/bin/python3 and numpy)."""
import os
import sys

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../../../tests/files/vqf"))
import vqf_images  # noqa: E402

vqf_images.make(here)
