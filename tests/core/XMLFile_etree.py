"""Independent reading and writing of XML for the document's cross-checks.

  XMLFile_etree.py dump FILE   prints the element tree of FILE in the checks' canonical form
  XMLFile_etree.py write FILE  writes a sample document to FILE with ElementTree

Canonical form, one line per item, every text as hex of its UTF-8 bytes:
  E <depth> <name>      an element, in document order
  A <name> <value>      its attributes, in document order
  T <text>              its text: the runs around its children, each without leading
                        whitespace, joined (the rule of the system's reader)
"""
import sys
import xml.etree.ElementTree as ET

WHITESPACE = " \t\n\r\x0b\x0c"


def hexed(text):
    return text.encode("utf-8").hex()


def dump(element, depth, out):
    out.append(f"E {depth} {hexed(element.tag)}")
    for name, value in element.attrib.items():
        out.append(f"A {hexed(name)} {hexed(value)}")
    runs = [element.text or ""] + [child.tail or "" for child in element]
    out.append("T " + hexed("".join(run.lstrip(WHITESPACE) for run in runs)))
    for child in element:
        dump(child, depth + 1, out)


def write(path):
    root = ET.Element("settings", version="3")
    root.set("note", "tab\there \"q\" 'a' <&>\r\nnext")
    scale = ET.SubElement(root, "scale", {"min": "-40", "max": "120.5", "unit": "\u00b0C"})
    scale.text = "x < y && 'z' \"w\"\r\nsecond line \u2713"
    root.append(ET.Comment(" a comment "))
    ET.SubElement(root, "empty")
    rois = ET.SubElement(root, "rois", count="2")
    for index in range(2):
        ET.SubElement(rois, "roi", id=str(index)).text = f"Spot {index}"
    ET.indent(root, space="  ")
    # Mixed content after indenting, so that ElementTree's own layout stays around it.
    mixed = ET.SubElement(root, "mixed")
    mixed.text = "before "
    ET.SubElement(mixed, "b").tail = "after"
    ET.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "dump":
        out = []
        dump(ET.parse(path).getroot(), 0, out)
        print("\n".join(out))
    elif mode == "write":
        write(path)
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
