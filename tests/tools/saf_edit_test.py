"""saf-edit, run as its users would, on a SAF file with 64 MiB of data: after each edit the
header must equal this script's model of the pad and in-place rules byte for byte, the
printed data position must be the model's, and the data's sha256 must not change. Bad
command lines and files that are not SAF must fail without touching the file.

usage: saf_edit_test.py PROGRAM SCRATCH_DIR
"""
import hashlib
import os
import shutil
import subprocess
import sys

PAD_TEXTS = [b"The pad tag is used to    ", b"reserve space for newly   ", b"added tags which limits   ",
             b"the need for file rewrites", b"and improves performance  "]
DATA_BYTES = 64 << 20


def fail(message):
    sys.exit(f"FAIL: {message}")


def pad_block(size):
    r, k = size % 40, size // 40
    full = (k - 1 if k else 0) if r < 15 else k
    lines = [b"saf_padding " + PAD_TEXTS[i % 5] + b"\r\n" for i in range(full)]
    if r < 15 and k:
        lines.append(b"saf_padding " + PAD_TEXTS[full % 5] + b" " * r + b"\r\n")
    elif r >= 15:
        lines.append(b"saf_padding " + PAD_TEXTS[full % 5][: r - 14] + b"\r\n")
    block = b"".join(lines)
    assert len(block) == size, (size, len(block))
    return block


def header_bytes(tags, pad):
    lines = b"".join(n + b" " + v + b"\r\n" for n, v in tags[:-1])
    return lines + pad_block(pad) + b"DATA\r\n"


class Model:
    """The header as the program should leave it: tags, data position and file size."""

    def __init__(self, tags, position, size):
        self.tags, self.position, self.size = tags, position, size

    def find(self, name):
        for i, (n, _) in enumerate(self.tags):
            if n.lower() == name.lower():
                return i
        return -1

    def apply(self, edits):
        for kind, name, value in edits:
            i = self.find(name)
            if kind == "set" and i >= 0:
                self.tags[i] = (self.tags[i][0], value)
            elif kind == "set":
                self.tags.insert(len(self.tags) - 1, (name, value))
            elif i >= 0:
                del self.tags[i]
        a = sum(len(n) + len(v) + 3 for n, v in self.tags[:-1]) + 6
        b = self.position
        if b == self.size:
            pad = 0
        elif a == b:
            pad = 0
        elif b < a + 16 or b > a + 4096:
            pad = 2048
        else:
            pad = b - a
        expected = header_bytes(self.tags, pad)
        self.size = self.size - b + len(expected)
        self.position = len(expected)
        return expected


def args_of(edits):
    out = []
    for kind, name, value in edits:
        out += ["--remove", name.decode()] if kind == "remove" else [(name + b"=" + value).decode()]
    return out


def main():
    program, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    path = os.path.join(scratch, "movie.sfmov")
    tags = [(b"HdSize", b"auto"), (b"KeyWrd", b"IMG"), (b"xPixls", b"4096"), (b"yPixls", b"4096"), (b"DATA", b"")]
    header = header_bytes(tags, 2048)
    data = bytes(range(256)) * (DATA_BYTES // 256)
    digest = hashlib.sha256(data).hexdigest()
    with open(path, "wb") as f:
        f.write(header)
        f.write(data)
    model = Model(tags, len(header), len(header) + len(data))

    grow = [("set", b"Fill%03d" % i, b"v" * 90) for i in range(40)]
    steps = [
        ("a 20-byte value stays in the reserve", [("set", b"Note", b"x" * 20)]),
        ("a changed value and a removal", [("set", b"XPIXLS", b"640"), ("remove", b"Note", b"")]),
        ("growing past the reserve moves the data", grow),
        ("removing most of it trims the reserve", [("remove", n, b"") for _, n, _ in grow[:35]]),
        ("removing the rest stays", [("remove", n, b"") for _, n, _ in grow[35:]]),
        ("an edit in place again", [("set", b"KeyWrd", b"IMG2")]),
    ]
    for what, edits in steps:
        expected = model.apply(edits)
        run = subprocess.run([program, path, *args_of(edits)], capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            fail(f"{what}: exit {run.returncode}: {run.stderr}")
        if run.stdout.strip() != str(model.position):
            fail(f"{what}: printed {run.stdout.strip()!r}, model {model.position}")
        with open(path, "rb") as f:
            got = f.read(len(expected))
            rest = hashlib.sha256(f.read()).hexdigest()
        if got != expected:
            fail(f"{what}: header differs from the model")
        if rest != digest:
            fail(f"{what}: the data changed")
        if os.path.getsize(path) != model.size:
            fail(f"{what}: size {os.path.getsize(path)}, model {model.size}")
        print(f"ok: {what} (data at {model.position})")

    before = open(path, "rb").read(model.position)
    for bad in (["--remove"], ["=x"], ["a b=c"], []):
        run = subprocess.run([program, *([path] if bad else []), *bad], capture_output=True, timeout=60)
        if run.returncode != 2:
            fail(f"command line {bad}: exit {run.returncode}")
    not_saf = os.path.join(scratch, "plain.bin")
    with open(not_saf, "wb") as f:
        f.write(b"not a header")
    if subprocess.run([program, not_saf, "A=1"], capture_output=True, timeout=60).returncode != 1:
        fail("a file that is not SAF must fail")
    if open(not_saf, "rb").read() != b"not a header" or open(path, "rb").read(model.position) != before:
        fail("a failed run touched a file")
    shutil.rmtree(scratch)
    print("ok")


main()
