"""make-sample --format SEQ-VFF, run as its users would: the sequence it writes walks as
back-to-back VFF records (tests/files/seq/seq_vff.py), opens through the registry in
facade-dump with its frames, and converts to temperatures through its Norrvik calibration.

usage: make_sample_seqvff_test.py MAKE_SAMPLE FACADE_DUMP SCRATCH_DIR
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
N = 3


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120)


def fail(message):
    sys.exit(f"FAIL: {message}")


def main(make_sample, facade_dump, scratch):
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    path = os.path.join(scratch, "sample.seq")
    made = run(make_sample, path, "--frames", str(N), "--format", "SEQ-VFF")
    if made.returncode != 0:
        fail(f"make-sample: {made.stderr}")
    if run(make_sample, path, "--format", "TIFF").returncode != 2:
        fail("an unknown format is not a command-line error")
    walked = run(sys.executable, os.path.join(HERE, "..", "files", "seq", "seq_vff.py"), "walk", path)
    records = [line for line in walked.stdout.splitlines() if line.startswith("record")]
    if walked.returncode != 0 or len(records) != N:
        fail(f"walk: {walked.stdout}{walked.stderr}")
    counts = run(facade_dump, "--roi", "300,200,20,20", path)
    rows = counts.stdout.strip().split("\n")[1:]
    if counts.returncode != 0 or len(rows) != N:
        fail(f"facade-dump: {counts.stdout}{counts.stderr}")
    celsius = run(facade_dump, "--roi", "0,0,640,512", "--unit", "Temperature (Factory)", "--scale", "Celsius", path)
    rows = [line.split("\t") for line in celsius.stdout.strip().split("\n")[1:]]
    if celsius.returncode != 0 or len(rows) != N:
        fail(f"facade-dump in Celsius: {celsius.stdout}{celsius.stderr}")
    for row in rows:
        low, high = float(row[4]), float(row[5])
        if not (15.0 < low < high < 90.0):
            fail(f"temperatures {low} to {high} in frame {row[0]}")
    shutil.rmtree(scratch)
    print("ok")


if __name__ == "__main__":
    main(*sys.argv[1:4])
