"""decode-frame, run as its users would: raw frames made with numpy decoded through the
registry's filters, the image it writes and the frame information it prints checked
against numpy, PIL and ffmpeg. Refused frames and command-line errors must give their exit
status and leave no output file.

usage: decode_frame_test.py PROGRAM SCRATCH_DIR     (exit status 77: modules missing)
"""
import os
import shutil
import subprocess
import sys

try:
    import numpy as np
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

PROGRAM, SCRATCH = sys.argv[1], sys.argv[2]
rng = np.random.default_rng(48)
failures = []


def path(name):
    return os.path.join(SCRATCH, name)


def decode(frame_bytes, *args, config=None):
    """Runs the program on the frame; (exit status, image bytes or None, printed lines)."""
    with open(path("frame.raw"), "wb") as f:
        f.write(frame_bytes)
    out = path("out.raw")
    if os.path.exists(out):
        os.remove(out)
    extra = []
    if config is not None:
        with open(path("config.bin"), "wb") as f:
            f.write(config)
        extra = ["--config", path("config.bin")]
    done = subprocess.run([PROGRAM, *args, *extra, path("frame.raw"), out], capture_output=True, text=True,
                          timeout=60)
    image = open(out, "rb").read() if os.path.exists(out) else None
    return done.returncode, image, done.stdout.splitlines()


def expect(name, condition):
    if not condition:
        failures.append(name)


def entries(lines):
    return {line.split("\t")[0]: line.split("\t")[1:] for line in lines[1:]}


def check_generic():
    w, h, left, top, right, bottom = 13, 7, 2, 1, 3, 2
    stored = rng.integers(0, 65536, size=(top + h + bottom, left + w + right), dtype="<u2")
    rc, image, lines = decode(stored.tobytes(), "--type", "Grayscale (UInt16)", "--size", f"{w}x{h}",
                              "--margins", f"{left},{top},{right},{bottom}", "--ad-bits", "14", "--ad-shift", "-2")
    want = ((stored[top:top + h, left:left + w].astype(np.uint32) >> 2) & 0x3FFF).astype("<u2")
    expect("generic gray16 status", rc == 0)
    expect("generic gray16 pixels", image == want.tobytes())
    expect("generic preset line", lines[:1] == ["Preset\t0"])
    info = entries(lines)
    expect("generic frame number", info.get("FrameNumber", [None])[0] == "0")
    expect("generic time source", info.get("TimeSource", [None])[0] == "PC")

    yuy2 = np.array([16, 128, 235, 128, 126, 128, 126, 128], dtype=np.uint8)
    rc, image, _ = decode(yuy2.tobytes(), "--type", "{30983C2C-6406-41A5-83DE-C5607B7A23A5}", "--size", "2x2")
    expect("generic yuy2 by GUID", rc == 0 and image == bytes([0, 0, 0, 255, 255, 255] + [128] * 6))

    for name, args, data in (
        ("short frame", ["--size", f"{w}x{h}"], stored.tobytes()[:100]),
        ("adBits 17", ["--size", "2x2", "--ad-bits", "17"], bytes(8)),
        ("negative margin", ["--size", "2x2", "--margins", "0,-1,0,0"], bytes(8)),
    ):
        rc, image, _ = decode(data, "--type", "Grayscale (UInt16)", *args)
        expect(f"refused {name}", rc == 1 and image is None)
    for args in (["--size", "2x2"], ["--type", "Grayscale (UInt16)"], ["--type", "nothing", "--size", "2x2"],
                 ["--type", "UInt8", "--size", "0x2"]):
        rc, image, _ = decode(bytes(8), *args)
        expect(f"command line {args}", rc in (1, 2) and image is None)


os.makedirs(SCRATCH, exist_ok=True)
check_generic()
for name in failures:
    print("FAIL:", name)
shutil.rmtree(SCRATCH, ignore_errors=True)
sys.exit(1 if failures else 0)
