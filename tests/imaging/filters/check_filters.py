"""Independent numpy references of the image filters over the cases written by
TemporalNumpy_test.cpp. Each case is a line "names|params|frames w h type" (names joined
by '>' for a chain, params as key=value pairs joined by ','), the frames, every output
frame as float32 and, for a chain, each probe value mapped forward and back after every
frame. Exit status 1 on the first mismatch.

usage: check_filters.py FILE
"""
import sys

import numpy as np

PROBES = np.array([-10.0, 0.0, 123.5, 3000.0], dtype=np.float32)
F = np.float32


def parse_params(text):
    params = {}
    for item in filter(None, text.split(",")):
        key, value = item.split("=")
        params[key] = value
    return params


def change(params):
    """(frame, value) of a setting changed half-way, or None."""
    if "change" not in params:
        return None
    frame, value = params["change"].split(":")
    return int(frame), int(value)


def histories(seq, size, params):
    """For each frame: the frames held since the last restart, the current one last, with
    the size (depth or delay) in force."""
    changed = change(params)
    held = []
    for k, frame in enumerate(seq):
        if changed and k == changed[0]:
            size, held = changed[1], []
        held.append(frame)
        yield held, size


def mean_of(window, is_int):
    if is_int:
        return (np.sum(np.asarray(window, dtype=np.uint64), axis=0) // len(window)).astype(F)
    return np.mean(np.asarray(window, dtype=np.float64), axis=0).astype(F)


def frame_average(seq, params, is_int):
    return [mean_of(h[-d:], is_int) for h, d in histories(seq, int(params["depth"]), params)]


def frame_interval(seq, params, pick):
    return [pick(np.asarray(h[-d:]), axis=0).astype(F) for h, d in histories(seq, int(params["depth"]), params)]


def continuous(seq, pick):
    return [pick(seq[:k + 1], axis=0).astype(F) for k in range(len(seq))]


def high_sensitivity(seq, params, is_int):
    s = F(params["scale"])
    outs = []
    for held, depth in histories(seq, int(params["depth"]), params):
        x, before = held[-1], held[:-1][-depth:]
        if not before:
            outs.append(x.astype(F))
        elif is_int:
            outs.append(x.astype(F) - s * mean_of(before, True))
        else:
            background = np.sum(np.asarray(before, dtype=np.float64), axis=0) / len(before)
            outs.append((x.astype(np.float64) - background * np.float64(s)).astype(F))
    return outs


def sliding(seq, params):
    """Outputs and the single-value offset after each frame: frame k minus frame k - delay
    (while the history fills, minus its first frame), shifted to a minimum of 0 with the
    absolute method on frames of more than 7 pixels."""
    absolute = params.get("absolute") == "1"
    outs, offsets = [], []
    for held, delay in histories(seq, int(params["delay"]), params):
        base = held[0] if len(held) <= delay else held[-1 - delay]
        d = held[-1].astype(F) - base.astype(F)
        offset = np.mean(base.astype(np.float64))
        if absolute and d.size > 7:
            m = d.min()
            d = d - m
            offset += np.float64(m)
        outs.append(d)
        offsets.append(offset)
    return outs, offsets


def reference(seq, params):
    grab = int(params["grab"])
    return [seq[k].astype(F) if k <= grab else seq[k].astype(F) - seq[grab].astype(F) for k in range(len(seq))]


def point(name, params, x, is_int):
    with np.errstate(all="ignore"):
        if name == "Gain":
            return x.astype(F) * F(params["gain"])
        if name == "Offset":
            return x.astype(F) + F(params["offset"])
        if name == "Absolute Value":
            return np.abs(x.astype(F))
        if name == "Power":
            return np.power(x.astype(np.float64), float(params["exponent"])).astype(F)
        function = {"Natural Log": np.log, "Square Root": np.sqrt, "Exponential": np.exp}[name]
        # Integers go through double precision, floats stay single.
        return function(x.astype(np.float64)).astype(F) if is_int else function(x.astype(F))
    return None


def chain(names, params, seq, is_int):
    """Gain, Offset, Sliding Subtraction in that order: outputs, and each probe forward and
    back through the chain after every frame."""
    if names != ["Gain", "Offset", "Sliding Subtraction"]:
        sys.exit(f"no reference for the chain {names}")
    gain, offset = F(params["gain"]), F(params["offset"])
    into = [s.astype(F) * gain + offset for s in seq]
    outs, offsets = sliding(into, params)
    mapped = []
    for subtracted in offsets:
        forward = ((PROBES * gain + offset).astype(np.float64) - subtracted).astype(F)
        back = (((forward.astype(np.float64) + subtracted).astype(F)) - offset) / gain
        mapped.append(np.stack([forward, back], axis=1).reshape(-1))
    return outs, mapped


def reference_outputs(names, params, seq, is_int):
    name = names[0]
    if len(names) > 1:
        return chain(names, params, seq, is_int)
    if name == "Frame Average":
        return frame_average(seq, params, is_int), None
    if name in ("Max - Frame Interval", "Min - Frame Interval"):
        return frame_interval(seq, params, np.max if name.startswith("Max") else np.min), None
    if name in ("Max - Continuous", "Min - Continuous"):
        return continuous(seq, np.max if name.startswith("Max") else np.min), None
    if name == "High Sensitivity Mode (HSM)":
        return high_sensitivity(seq, params, is_int), None
    if name == "Sliding Subtraction":
        return sliding(seq, params)[0], None
    if name == "Reference Frame Subtraction":
        return reference(seq, params), None
    return [point(name, params, x, is_int) for x in seq], None


def tolerance(name, is_int):
    """Running float sums in the history filters against sums taken afresh here; libm and
    numpy single-precision functions may differ in the last place."""
    if name in ("Natural Log", "Square Root", "Exponential", "Power"):
        return 1e-6, 0.0
    if is_int or name in ("Gain", "Offset", "Absolute Value"):
        return 0.0, 0.0
    return 0.0, 2e-3


def check(what, got, ref, rtol, atol):
    if not np.allclose(got, ref, rtol=rtol, atol=atol, equal_nan=True):
        bad = np.flatnonzero(~np.isclose(got, ref, rtol=rtol, atol=atol, equal_nan=True))
        i = bad[0]
        print(f"{what}: {len(bad)} values differ, first at {i}: {got.flat[i]} against numpy {ref.flat[i]}")
        sys.exit(1)


def main(path):
    cases = 0
    with open(path, "rb") as f:
        while line := f.readline():
            names_text, params_text, shape = line.decode().rstrip("\n").split("|")
            names, params = names_text.split(">"), parse_params(params_text)
            frames, w, h, code = map(int, shape.split())
            is_int = code == 3
            dtype = np.uint16 if is_int else np.float32
            n = w * h
            seq = list(np.frombuffer(f.read(frames * n * np.dtype(dtype).itemsize), dtype=dtype).reshape(frames, n))
            outs = np.frombuffer(f.read(frames * n * 4), dtype=F).reshape(frames, n)
            mapped = None
            if len(names) > 1:
                mapped = np.frombuffer(f.read(frames * len(PROBES) * 8), dtype=F).reshape(frames, -1)
            ref_outs, ref_mapped = reference_outputs(names, params, seq, is_int)
            rtol, atol = tolerance(names[-1], is_int)
            label = f"{names_text} [{params_text}] {'uint16' if is_int else 'float'}"
            for k in range(frames):
                check(f"{label} frame {k}", outs[k], np.asarray(ref_outs[k], dtype=F), rtol, atol)
                if mapped is not None:
                    check(f"{label} single values after frame {k}", mapped[k], ref_mapped[k], 1e-6, 1e-3)
                    # The way back gives the probe again, up to single-precision rounding.
                    check(f"{label} round trip after frame {k}", mapped[k][1::2], PROBES, 1e-6, 2e-3)
            cases += 1
    if cases == 0:
        sys.exit("no cases")
    print(f"{cases} filter cases match numpy")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
