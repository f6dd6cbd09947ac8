"""Independent decoder of the binary Kelo calibration, written from the layout alone.

Prints one "key value" line per decoded field: where every section starts, the offsets of
the fields the tests patch, and the values the writer stored. Usage: kelo_binary.py FILE
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.out = []

    def emit(self, key, value):
        self.out.append(f"{key} {value!r}" if isinstance(value, float) else f"{key} {value}")

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise EOFError(self.pos)
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]

    def bool1(self):
        return self.take("B") == 1

    def bool4(self):
        return self.take("i") != 0

    def doubles(self, n):
        return list(self.take(f"{n}d")) if n > 1 else ([self.take("d")] if n == 1 else [])

    def archive_string(self):
        n = self.take("B")
        if n == 0xFF:
            n = self.take("H")
            if n == 0xFFFF:
                n = self.take("I")
        text = self.data[self.pos:self.pos + n]
        self.pos += n
        return text.split(b"\0")[0].decode("latin-1")

    def string(self):
        n = self.take("I")
        text = self.data[self.pos:self.pos + n]
        self.pos += n
        return text.decode("latin-1")

    def remaining(self):
        return len(self.data) - self.pos


def point5(r, key):
    for name in ("temperature", "emissivity", "area", "distance", "measurement"):
        r.emit(f"{key}.{name}", r.take("d"))
    r.emit(f"{key}.bool", r.take("B"))


def reflected(r, key):
    r.emit(f"{key}.reflectedType", r.take("I"))
    for name in ("reflectedEmissivity", "reflectedTemperature", "reflectedRadiance"):
        r.emit(f"{key}.{name}", r.take("d"))


def section0(r, state):
    r.emit("file.spectralResponseFile", r.archive_string())
    r.emit("file.responseFromFile", int(r.bool4()))
    r.emit("file.modtranFile", r.archive_string())
    r.emit("file.totTrans", int(r.bool4()))
    r.emit("file.pathThermal", int(r.bool4()))
    state["responses"] = r.take("I")
    r.emit("file.responses", state["responses"])
    for i in range(state["responses"]):
        r.emit(f"response.{i}.file", r.archive_string())
        r.emit(f"response.{i}.enabled", int(r.bool4()))
    r.emit("offset.pageCount", r.pos)
    pages = r.take("I")
    r.emit("file.pages", pages)
    state["points"] = []
    for p in range(pages):
        key = f"page.{p}"
        r.emit(f"offset.{key}.radiance", r.pos)
        r.emit(f"{key}.radiance", int(r.bool1()))
        r.emit(f"{key}.areaUnits", r.take("i"))
        r.emit(f"{key}.distanceUnits", r.take("i"))
        r.emit(f"offset.{key}.useTophat", r.pos)
        r.emit(f"{key}.useTophat", int(r.bool4()))
        for name in ("tophatStart", "tophatEnd", "tophatIncrement"):
            r.emit(f"{key}.{name}", r.take("d"))
        r.emit(f"offset.{key}.enabledCount", r.pos)
        enabled = r.take("I")
        r.emit(f"{key}.enabled", enabled)
        for i in range(enabled):
            point5(r, f"{key}.point.{i}")
        state["points"].append(enabled)
        for name in ("checkCounts", "checkRadiance"):
            r.emit(f"{key}.{name}", r.take("d"))
        r.emit(f"offset.{key}.polyOrder", r.pos)
        r.emit(f"{key}.polyOrder", r.take("I"))
        for name in ("lookupStart", "lookupEnd", "lookupEmissivity", "lookupIncrement",
                     "checkTemperature", "checkLookup"):
            r.emit(f"{key}.{name}", r.take("d"))
        r.emit(f"offset.{key}.tempPolyOrder", r.pos)
        r.emit(f"{key}.tempPolyOrder", r.take("I"))
        r.emit(f"offset.{key}.lookupCount", r.pos)
        lookup = r.take("I")
        r.emit(f"{key}.lookup", lookup)
        r.emit(f"{key}.lookupRadiance.last", r.doubles(lookup)[-1] if lookup else 0.0)
        r.emit(f"{key}.lookupTemperature.last", r.doubles(lookup)[-1] if lookup else 0.0)
    state["pages"] = pages


def section1(r, state):
    for p in range(state["pages"]):
        for i in range(state["points"][p]):
            reflected(r, f"page.{p}.point.{i}")


def section2(r, state):
    for p in range(state["pages"]):
        key = f"page.{p}"
        disabled = r.take("I")
        r.emit(f"{key}.disabled", disabled)
        for i in range(disabled):
            pk = f"{key}.point.{state['points'][p] + i}"
            point5(r, pk)
            reflected(r, pk)
        state["points"][p] += disabled


def section3(r, state):
    n = r.take("I")
    r.emit("file.spectralSamples", n)
    r.emit("file.spectralLastWavelength", (r.doubles(n) or [0.0])[-1])
    r.doubles(n)
    m = r.take("I")
    r.emit("file.modtranSamples", m)
    for name in ("modtranWavelength", "totalTrans", "pathThermal"):
        r.emit(f"file.{name}.last", (r.doubles(m) or [0.0])[-1])
    r.emit("file.bandpassLow", r.take("d"))
    r.emit("file.bandpassHigh", r.take("d"))
    for i in range(state["responses"]):
        k = r.take("I")
        r.emit(f"response.{i}.samples", k)
        r.doubles(2 * k)
    for p in range(state["pages"]):
        key = f"page.{p}"
        for i in range(state["points"][p]):
            r.emit(f"{key}.point.{i}.radiance", r.take("d"))
        c = r.take("I")
        for i, v in enumerate(r.doubles(c)):
            r.emit(f"{key}.coeff.{i}", v)
        r.emit(f"{key}.coeffs", c)
        r.emit(f"{key}.coeffR2", r.take("d"))
        t = r.take("I")
        r.emit(f"{key}.tempCoeffs", t)
        r.doubles(t)
        r.emit(f"{key}.tempCoeffR2", r.take("d"))


def section4(r, state):
    r.emit("file.bandpassOverride", int(r.bool1()))
    r.emit("file.bandpassOverrideLow", r.take("d"))
    r.emit("file.bandpassOverrideHigh", r.take("d"))
    r.emit("file.slantRange", r.take("d"))
    r.emit("file.slantRangeValid", int(r.bool1()))
    r.emit("file.fovVert", r.take("d"))
    r.emit("file.fovHorz", r.take("d"))
    r.emit("file.fovValid", int(r.bool1()))
    for p in range(state["pages"]):
        key = f"page.{p}"
        r.emit(f"{key}.overrideValid", int(r.bool1()))
        r.emit(f"{key}.overrideOrder", r.take("i"))
        n = r.take("I")
        r.emit(f"{key}.overrideCoeffs", n)
        r.doubles(n)
        r.emit(f"{key}.overrideTempValid", int(r.bool1()))
        r.emit(f"{key}.overrideTempOrder", r.take("i"))
        n = r.take("I")
        r.emit(f"{key}.overrideTempCoeffs", n)
        r.doubles(n)
        r.emit(f"{key}.tpFact", r.take("d"))
        r.emit(f"{key}.tpFactValid", int(r.bool1()))
        r.emit(f"{key}.backgroundType", r.take("i"))
        r.emit(f"{key}.backgroundValue", r.take("d"))
        r.emit(f"offset.{key}.oldImages", r.pos)
        old_images = r.take("I")
        r.emit(f"{key}.oldImages", old_images)
        for i in range(old_images):
            x, y, w, h, k = r.take("5I")
            r.emit(f"{key}.oldImage.{i}.size", f"{x},{y},{w},{h}")
            r.emit(f"{key}.oldImage.{i}.values", k)
            r.doubles(k)


def tags(r, key):
    n = r.take("I")
    r.emit(f"{key}.tags", n)
    for i in range(n):
        r.emit(f"{key}.tag.{i}.name", r.string())
        r.emit(f"{key}.tag.{i}.value", r.string())


def section5(r, state):
    tags(r, "file")
    for p in range(state["pages"]):
        tags(r, f"page.{p}")


def section6(r, state):
    r.emit("file.section6", r.take("I"))


def section7(r, state):
    for p in range(state["pages"]):
        key = f"page.{p}"
        r.emit(f"{key}.autoRange", int(r.bool1()))
        for name in ("minCounts", "maxCounts", "minRadiance", "maxRadiance", "minTemperature",
                     "maxTemperature"):
            r.emit(f"{key}.{name}", r.take("d"))


def section8(r, state):
    for p in range(state["pages"]):
        key = f"page.{p}"
        n = r.take("I")
        r.emit(f"{key}.images", n)
        for i in range(n):
            ik = f"{key}.image.{i}"
            x, y, w, h = r.take("4I")
            r.emit(f"{ik}.size", f"{x},{y},{w},{h}")
            r.emit(f"{ik}.type", r.take("B"))
            r.take("I")
            size = r.take("I")
            r.emit(f"{ik}.bytes", size)
            r.emit(f"{ik}.firstByte", r.data[r.pos] if size else 0)
            r.pos += size


def main():
    data = open(sys.argv[1], "rb").read()
    r = Reader(data)
    if data[4:8] != b"KELO" or struct.unpack_from("<H", data, 8)[0] != 0:
        print("error signature")
        return
    r.pos = 10
    state = {}
    sections = [section0, section1, section2, section3, section4, section5, section6, section7,
                section8]
    revision = 0
    try:
        for number, section in enumerate(sections):
            if number > 0 and r.remaining() == 0:
                break
            r.emit(f"offset.section.{number}", r.pos)
            revision = number
            section(r, state)
    except EOFError as end:
        r.emit("error truncated", end.args[0])
    r.emit("file.revision", revision)
    r.emit("file.size", len(data))
    r.emit("file.end", r.pos)
    print("\n".join(r.out))


main()
