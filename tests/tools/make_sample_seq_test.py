#!/usr/bin/python3
"""make-sample writes each SEQ kind, and facade-dump opens and steps through every frame
in factory temperatures near the scene's background of about 29 degrees Celsius.

usage: make_sample_seq_test.py MAKE_SAMPLE FACADE_DUMP WORKDIR
"""
import os
import subprocess
import sys


def main(make_sample, facade_dump, workdir):
    os.makedirs(workdir, exist_ok=True)
    failed = False
    for kind in ("SEQ-IDG", "SEQ-AFF-ZQM", "SEQ-AIDI"):
        path = os.path.join(workdir, kind + ".seq")
        subprocess.run([make_sample, path, "--frames", "3", "--format", kind], check=True, stdout=subprocess.DEVNULL)
        out = subprocess.run([facade_dump, "--roi", "300,200,40,40", "--unit", "Temperature (Factory)", path],
                             check=True, capture_output=True, text=True).stdout.splitlines()
        rows = [line.split("\t") for line in out[1:]]
        means = [float(r[3]) for r in rows]
        if len(rows) != 3 or not all(20.0 < m < 40.0 for m in means):
            print(kind, "gave", out)
            failed = True
        os.remove(path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
