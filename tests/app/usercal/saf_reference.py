#!/usr/bin/env python3
"""Reference readings for the SAF tag tests, independent of the C++ code.

Input: a JSON file {"inc": path, "numbers": [...], "names": [...]}.
Output (stdout, JSON):
  "lines":   every header line of the .inc as [name, value] (split at the first blank,
             the value after the following blanks), except the pad lines,
  "crlf":    whether every line ends in CR LF and no bare CR or LF occurs,
  "padding": the bytes the "saf_padding" lines take, line ends included,
  "last":    the last line,
  "g":       each number written with '%g',
  "params":  re.findall of the parameter pattern over each name.
"""
import json
import re
import sys

cases = json.load(open(sys.argv[1]))
out = {}
if cases.get("inc"):
    data = open(cases["inc"], "rb").read()
    text = data.decode("utf-8")
    parts = text.split("\r\n")
    out["crlf"] = parts[-1] == "" and all("\r" not in p and "\n" not in p for p in parts)
    lines, padding = [], 0
    for line in parts[:-1]:
        name, _, rest = line.partition(" ")
        if name == "saf_padding":
            padding += len(line.encode("utf-8")) + 2
            continue
        lines.append([name, rest.lstrip(" ").rstrip(" ")])
    out["lines"] = lines
    out["padding"] = padding
    out["last"] = parts[-2] if len(parts) > 1 else ""
out["g"] = ["%g" % x for x in cases.get("numbers", [])]
out["params"] = [re.findall(r"%([^%]+)%", n) for n in cases.get("names", [])]
print(json.dumps(out))
