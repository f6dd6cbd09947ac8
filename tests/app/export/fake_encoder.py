#!/usr/bin/python3
"""A stand-in encoder for the export's tests: appends its argument list (one JSON line) to
args.jsonl beside itself, reads standard input to its end and writes the byte count into
the file after "-o". FAKE_ENCODER_MODE: "ok", "fail" (exit 3 after reading), "crash"
(killed by SIGSEGV after the first 1000 bytes), "hang" (reads everything, then never
ends)."""
import json
import os
import signal
import sys

here = os.path.dirname(os.path.abspath(sys.argv[0]))
with open(os.path.join(here, "args.jsonl"), "a") as log:
    log.write(json.dumps(sys.argv[1:]) + "\n")
mode = os.environ.get("FAKE_ENCODER_MODE", "ok")
stream = sys.stdin.buffer
if mode == "crash":
    stream.read(1000)
    os.kill(os.getpid(), signal.SIGSEGV)
count = 0
while True:
    block = stream.read(1 << 16)
    if not block:
        break
    count += len(block)
out = sys.argv[sys.argv.index("-o") + 1]
with open(out, "w") as f:
    f.write(str(count))
while mode == "hang":
    signal.pause()
sys.exit(3 if mode == "fail" else 0)
