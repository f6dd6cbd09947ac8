"""Reads the program's settings file as another program would and checks the six numbers of
the last seen latest version: check_last_seen.py <settings file> <year> <month> <major> <minor>
<patch> <build>. Prints "ok" or what differs."""
import configparser
import sys

KEYS = ("Year", "Month", "Major", "Minor", "Patch", "Build")


def main():
    path, expected = sys.argv[1], [int(v) for v in sys.argv[2:8]]
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    if not parser.read(path, encoding="utf-8"):
        print("no settings file at " + path)
        return
    general = parser["General"] if parser.has_section("General") else {}
    found = []
    for key in KEYS:
        text = general.get("lastSeenLatestVersion" + key)
        found.append(int(text) if text is not None and text.strip().lstrip("-").isdigit() else None)
    print("ok" if found == expected else "stored %s, expected %s" % (found, expected))


main()
