"""Reads what the settings pages left behind as other programs would:
  check_settings_pages.py last-seen <settings file> <year> <month> <major> <minor> <patch> <build>
    the six numbers of the last seen latest version in the program's settings file;
  check_settings_pages.py label-preview <png>
    a grab of the ROI label preview: a thermal picture under it, warm at the sample ROI's
    place and cool above it and in the corner, not a flat fill or a sideways gradient.
Prints "ok" or what differs."""
import configparser
import sys

KEYS = ("Year", "Month", "Major", "Minor", "Patch", "Build")


def last_seen(path, expected):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    if not parser.read(path, encoding="utf-8"):
        return "no settings file at " + path
    general = parser["General"] if parser.has_section("General") else {}
    found = []
    for key in KEYS:
        text = general.get("lastSeenLatestVersion" + key)
        found.append(int(text) if text is not None and text.strip().lstrip("-").isdigit() else None)
    return "ok" if found == expected else "stored %s, expected %s" % (found, expected)


def label_preview(path):
    from PIL import Image
    image = Image.open(path).convert("RGB")
    w, h = image.size
    if (w, h) != (272, 194):
        return "the preview is %dx%d, not 272x194" % (w, h)
    # Inside the sample ROI, below the label and away from the markers; and the top corner.
    warm = image.getpixel((w // 2 + 30, h // 2 + 34))
    above = image.getpixel((w // 2 + 30, 30))
    cool = image.getpixel((4, 4))
    colours = len(set(image.getdata()))
    if colours < 50:
        return "the preview has %d colours: a flat fill" % colours
    if not (warm[0] > 200 and warm[0] > warm[2]):
        return "the object under the ROI is not warm: %s" % (warm,)
    for where, colour in (("the corner", cool), ("the scene above the object", above)):
        if not (colour[0] < warm[0] - 80 and colour[2] >= colour[1]):
            return "%s is not cooler than the object: %s against %s" % (where, colour, warm)
    return "ok"


def main():
    if sys.argv[1] == "last-seen":
        print(last_seen(sys.argv[2], [int(v) for v in sys.argv[3:9]]))
    elif sys.argv[1] == "label-preview":
        print(label_preview(sys.argv[2]))
    else:
        print("unknown check " + sys.argv[1])


main()
