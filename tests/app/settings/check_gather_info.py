"""Reads a saved Gather Information report: seven lines, each ending in CR LF, UTF-8, the
version first and the build date in its English RFC 2822 form. Prints "ok" or what differs."""
import sys


def main(path):
    data = open(path, "rb").read()
    problems = []
    if not data.endswith(b"\r\n"):
        problems.append("the report does not end in CR LF")
    lines = data.split(b"\r\n")[:-1]
    if len(lines) != 7:
        problems.append("%d lines, not 7" % len(lines))
    if any(b"\r" in line or b"\n" in line for line in lines):
        problems.append("a line holds a bare CR or LF")
    text = [line.decode("utf-8") for line in lines]
    if not text or text[0] != "Vyra Velmora Version: 2024.07.1":
        problems.append("first line %r" % (text[0] if text else None))
    names = [line.split(": ", 1)[0] for line in text]
    expected = ["Vyra Velmora Version", "Export Classification", "Build Number", "Build ID", "Build Date",
                "OS Version", "Architecture"]
    if names != expected:
        problems.append("names %r" % names)
    if "Build Date: 09 Aug 2024" not in text:
        problems.append("no English build date in %r" % text)
    print("ok" if not problems else "; ".join(problems))
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
