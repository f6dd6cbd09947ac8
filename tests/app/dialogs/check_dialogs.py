#!/usr/bin/env python3
"""Reads back what the program wrote through its dialogs, with readers of its own.

    check_dialogs.py csv PATH               a CSV of at least two rows with a number
    check_dialogs.py image PATH             one image PIL decodes
    check_dialogs.py series FOLDER COUNT    COUNT images of one size in the folder
    check_dialogs.py xml PATH [XPATH TEXT]  well-formed for xmllint (XPATH gives TEXT)
    check_dialogs.py html PATH TEXT         an HTML page whose text holds TEXT
    check_dialogs.py sheet PATH TEXT        such a page that opens with its doctype, the
                                                 UTF-8 charset and only then <html>
    check_dialogs.py log PATH LOG           a copy of the log LOG as it was then
    check_dialogs.py frames FOLDER BYTES    the folder's one file, at least BYTES long (a
                                                 recording of that many bytes of pixels)

Prints "ok" and exits with 0 when the file is as described; otherwise says why.
"""
import csv
import glob
import html.parser
import os
import subprocess
import sys


def check_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    numbers = 0
    for row in rows:
        for field in row:
            try:
                float(field)
                numbers += 1
            except ValueError:
                pass
    if len(rows) < 2 or numbers == 0:
        return "%d rows, %d numbers" % (len(rows), numbers)
    return None


def check_image(path):
    from PIL import Image
    with Image.open(path) as image:
        image.load()
        if image.width < 16 or image.height < 16:
            return "an image of %d x %d" % image.size
    return None


def check_series(folder, count):
    from PIL import Image
    sizes = []
    for name in sorted(glob.glob(os.path.join(folder, "*"))):
        with Image.open(name) as image:
            image.load()
            sizes.append(image.size)
    if len(sizes) != int(count) or len(set(sizes)) != 1:
        return "%d images of sizes %s" % (len(sizes), sorted(set(sizes)))
    return None


def check_xml(path, xpath=None, text=None):
    run = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    if run.returncode != 0:
        return "xmllint: " + run.stderr.strip()
    if xpath:
        run = subprocess.run(["xmllint", "--xpath", xpath, path], capture_output=True, text=True)
        if run.stdout.strip() != text:
            return "%s gives %r, not %r" % (xpath, run.stdout.strip(), text)
    return None


class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def check_html(path, text):
    parser = Text()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    if text not in parser.parts and text not in "".join(parser.parts):
        return "no %r in its text" % text
    return None


def check_sheet(path, text):
    start = '<!DOCTYPE html><meta charset="UTF-8"><html>'
    with open(path, "rb") as f:
        head = f.read(len(start))
    if head != start.encode("ascii"):
        return "it opens with %r, not %r" % (head, start)
    return check_html(path, text)


def check_log(path, log):
    with open(path, "rb") as f:
        saved = f.read()
    with open(log, "rb") as f:
        now = f.read()
    if not saved or not now.startswith(saved):
        return "%d bytes that do not begin the log's %d" % (len(saved), len(now))
    return None


def check_frames(folder, size):
    names = os.listdir(folder)
    if len(names) != 1:
        return "the folder holds %s" % names
    length = os.path.getsize(os.path.join(folder, names[0]))
    if length < int(size):
        return "%s holds %d bytes, not %s" % (names[0], length, size)
    return None


CHECKS = {"csv": check_csv, "image": check_image, "series": check_series, "xml": check_xml,
          "html": check_html, "sheet": check_sheet, "log": check_log, "frames": check_frames}

if __name__ == "__main__":
    try:
        problem = CHECKS[sys.argv[1]](*sys.argv[2:])
    except Exception as error:  # the reader's own complaint is the message
        problem = "%s: %s" % (type(error).__name__, error)
        if isinstance(error, FileNotFoundError):
            folder = os.path.dirname(sys.argv[2])
            problem += "; the folder holds %s" % sorted(os.listdir(folder))
    print("ok" if problem is None else problem)
    sys.exit(0 if problem is None else 1)
