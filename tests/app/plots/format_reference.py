"""Reference reading of the graph's axis formats by a regular expression.

Usage: format_reference.py FILE
FILE holds one candidate format a line. Prints, for each, "style precision extra" when the
notation accepts it ("%", an optional number, an optional "." with an optional number, an
optional ":" with an optional number, then one of d f e g as the last character; numbers
that do not fit a signed 32-bit int are refused), else "reject".
"""
import re
import sys

NOTATION = re.compile(r"%(\d*)(?:(\.)(\d*))?(?::(\d*))?([dfeg])\Z")
INT_MAX = 2**31 - 1

with open(sys.argv[1], encoding="latin-1", newline="\n") as f:
    for line in f.read().split("\n")[:-1]:
        m = NOTATION.match(line)
        if not m or any(g and int(g) > INT_MAX for g in (m.group(1), m.group(3), m.group(4))):
            print("reject")
            continue
        if m.group(2):
            precision = int(m.group(3)) if m.group(3) else 4
        else:
            precision = int(m.group(1)) if m.group(1) else 4
        extra = int(m.group(4)) if m.group(4) else 3
        print("dfeg".index(m.group(5)), precision, extra)
