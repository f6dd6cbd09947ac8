"""POD tables of 1,000,000 rows x 12 columns written here, with a SAF header (quoted
fields) and without one: the library loads each, takes 100 edits spread over more than 64
rows (so that parsed rows and pending edits leave their caches), saves, and this script
finds the original cells in the saved table but for exactly the edits (a line saved as it
was written holds its cells; any other line is re-tokenised cell by cell).

usage: pod_ref.py EDITOR SCRATCH_DIR
"""
import os
import random
import re
import shutil
import subprocess
import sys

ROWS, COLS = 1_000_000, 12
SEPARATORS = set("\t\n\r ,;|")
SEPARATOR = re.compile(r"[\t\n\r ,;|]")
# A field of the splitter below as one match: text up to a quoted part (dropped), the
# quoted part and what follows it up to a separator (dropped), or a plain run.
TOKEN = re.compile(r'[^\t\n\r ,;|"]*"[^"]*"?[^\t\n\r ,;|]*|[^\t\n\r ,;|]+')


def fail(message):
    sys.exit(f"FAIL: {message}")


def scan(line, count):
    """The library's line splitter: separator runs split, double quotes group."""
    fields, i, n = [], 0, len(line)
    while True:
        text, j = None, i
        while j < n and line[j] not in SEPARATORS:
            if line[j] == '"':
                close = line.find('"', j + 1)
                if close < 0:
                    text, j = line[j + 1:], n
                    break
                text = line[j + 1:close]
                j = close + 1
                while j < n and line[j] not in SEPARATORS:
                    j += 1
                break
            j += 1
        fields.append(line[i:j] if text is None else text)
        if j >= n or len(fields) == count:
            break
        while j < n and line[j] in SEPARATORS:
            j += 1
        if j >= n:
            fields.append("")
            break
        i = j
    return (fields + [""] * count)[:count]


def fast_scan(line, count):
    """The same splitter for lines that neither start nor end with a separator: each
    match is a field, a quoted one reduced to the text between its quotes."""
    if not line or line[0] in SEPARATORS or line[-1] in SEPARATORS:
        return scan(line, count)
    fields = [t if '"' not in t else t.split('"')[1] for t in TOKEN.findall(line)]
    return (fields + [""] * count)[:count]


def cell(row, col):
    if col == 0:
        return str(row)
    if col % 4 == 1:
        return f"{row * 0.001:.3f}"
    if col % 4 == 2:
        return f"p {row % 97} q"
    return f"v{(row * 31 + col) % 100003}"


def field(text):
    return '""' if text == "" else (f'"{text}"' if SEPARATOR.search(text) else text)


def write_table(path, header):
    """Writes the table and returns its data lines as written, without their CR LF."""
    names = [f"c{j}" for j in range(COLS)]
    lines = ["\t".join(field(cell(row, j)) for j in range(COLS)) for row in range(ROWS)]
    with open(path, "w", newline="") as f:
        if header:
            f.write("HdSize auto\r\nKeyWrd POD\r\nNParam 12\r\nNumDPs auto\r\nPNSize 20\r\nPUSize 20\r\n"
                    "PCSize 20\r\nDATA\r\n")
        f.write("\t".join(field(n) for n in names) + "\r\n")
        f.write("\t".join(["s"] * COLS) + "\r\n")
        f.write("\t".join([field("a comment")] * COLS) + "\r\n")
        f.write("".join(line + "\r\n" for line in lines))
    return lines


def read_saved(path):
    with open(path, "rb") as f:
        blob = f.read()
    end = blob.index(b"\nDATA\r\n") + 7
    tags = dict(line.split(" ", 1) if " " in line else (line, "")
                for line in blob[:end].decode().split("\r\n") if line and not line.startswith("saf_padding"))
    lines = blob[end:].decode().split("\r\n")
    if lines[-1] != "":
        fail("the saved table does not end with CR LF")
    return tags, lines[:-1]


def check(editor, scratch, header):
    source = os.path.join(scratch, "table.pod" if header else "table.txt")
    saved = os.path.join(scratch, "saved.pod")
    written = write_table(source, header)
    rng = random.Random(50 + header)
    edits = {}
    while len(edits) < 100:
        edits[(rng.randrange(COLS), rng.randrange(ROWS))] = f"edit {len(edits)}"
    if len({row for _, row in edits}) <= 64:
        fail("the edits must touch more than 64 rows")
    edit_path = os.path.join(scratch, "edits.txt")
    with open(edit_path, "w") as f:
        for (col, row), text in edits.items():
            f.write(f"{col}\t{row}\t{text}\n")
    args = [editor, source, saved, edit_path] + ([] if header else ["--headerless"])
    run = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        fail(f"editor: {run.stderr}")
    if run.stdout.split() != ["loaded", str(ROWS), str(COLS), "saved", str(ROWS), str(COLS)]:
        fail(f"editor said {run.stdout!r}")
    tags, lines = read_saved(saved)
    if tags.get("NumDPs") != str(ROWS) or tags.get("NParam") != str(COLS) or tags.get("KeyWrd") != "POD":
        fail(f"header {tags}")
    if scan(lines[0], COLS) != [f"c{j}" for j in range(COLS)] or scan(lines[2], COLS) != ["a comment"] * COLS:
        fail("description lines")
    rows = lines[3:]
    if len(rows) != ROWS:
        fail(f"{len(rows)} rows saved")
    edited_rows = {row for _, row in edits}
    changed = 0
    for row, line in enumerate(rows):
        # A line saved exactly as it was written splits into the cells it was written from.
        if line == written[row] and row not in edited_rows:
            continue
        fields = fast_scan(line, COLS)
        want = [cell(row, col) for col in range(COLS)]
        if row in edited_rows:
            for col in range(COLS):
                if (col, row) in edits:
                    want[col] = edits[(col, row)]
                    changed += fields[col] == want[col]
        if fields != want:
            col = next(c for c in range(COLS) if fields[c] != want[c])
            fail(f"row {row} column {col}: {fields[col]!r}, expected {want[col]!r}")
    if changed != len(edits):
        fail("not every edit was found")
    print(f"ok: {'quoted' if header else 'headerless'} table, {len(edits)} edits found, nothing else changed")


def main():
    editor, scratch = sys.argv[1], sys.argv[2]
    for sample in ['1\t"a b"\tc', 'x"q r"y\tz', '""\tb', '"open to the end', 'a ,; b', '12\t"p 3 q"\t""\tv']:
        if fast_scan(sample, 6) != scan(sample, 6):
            fail(f"the two splitters disagree on {sample!r}")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    check(editor, scratch, True)
    check(editor, scratch, False)
    shutil.rmtree(scratch)


main()
