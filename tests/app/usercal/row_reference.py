"""Groups calibration points of different pages that describe the same source.

Reads a JSON list of pages, each a list of points {t, e, type, rt, re, c} in page order,
and prints the groups as lists of [page, index], ordered by the first point's temperature,
emissivity and reflected-radiance constant. Two points describe the same source when their
temperatures and emissivities differ by at most 1e-5 and their reflected radiance agrees:
the same type, then for a constant (type 1) constants within 1e-8, for a calculation
(type 2) reflected temperatures and emissivities within 1e-5.
"""
import json
import sys


def close(a, b, tolerance):
    return abs(a - b) <= tolerance


def same(p, q):
    if not (close(p["t"], q["t"], 1e-5) and close(p["e"], q["e"], 1e-5)):
        return False
    if p["type"] != q["type"]:
        return False
    if p["type"] == 1:
        return close(p["c"], q["c"], 1e-8)
    if p["type"] == 2:
        return close(p["re"], q["re"], 1e-5) and close(p["rt"], q["rt"], 1e-5)
    return True


pages = json.load(open(sys.argv[1]))
taken = set()
groups = []
for i, page in enumerate(pages):
    for j, p in enumerate(page):
        if (i, j) in taken:
            continue
        group = [[i, j]]
        for k in range(i + 1, len(pages)):
            for n, q in enumerate(pages[k]):
                if (k, n) not in taken and same(p, q):
                    group.append([k, n])
                    taken.add((k, n))
        taken.add((i, j))
        groups.append(group)


def key(group):
    p = pages[group[0][0]][group[0][1]]
    return (p["t"], p["e"], p["c"])


print(json.dumps(sorted(groups, key=key)))
