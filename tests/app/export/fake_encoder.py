#!/usr/bin/python3
"""A stand-in encoder for the export's tests: appends its argument list (one JSON line) to
args.jsonl beside itself, reads standard input to its end and writes the byte count into
the file after "-o". FAKE_ENCODER_MODE: "ok", "fail" (exit 3 after reading), "crash"
(killed by SIGSEGV after the first 1000 bytes), "partial" (exit 0 after the first 1000
bytes, closing its input)."""
import json
import os
import signal
import sys

here = os.path.dirname(os.path.abspath(sys.argv[0]))
with open(os.path.join(here, "args.jsonl"), "a") as log:
    log.write(json.dumps(sys.argv[1:]) + "\n")
mode = os.environ.get("FAKE_ENCODER_MODE", "ok")
stream = sys.stdin.buffer
if mode in ("crash", "partial"):
    stream.read(1000)
    if mode == "crash":
        os.kill(os.getpid(), signal.SIGSEGV)
    sys.exit(0)
count = 0
while True:
    block = stream.read(1 << 16)
    if not block:
        break
    count += len(block)
out = sys.argv[sys.argv.index("-o") + 1]
with open(out, "w") as f:
    f.write(str(count))
sys.exit(3 if mode == "fail" else 0)
