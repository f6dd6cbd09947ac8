#!/usr/bin/env python3
"""Checks of the SDK's layout that the compiler does not make: each umbrella header names
every public header of its library; inside the reduce library every folder includes only
its own floor and the floors below it, as sdk/reduce/README.md lists them; and inside each
library no folders include each other in a circle.

Every include is resolved to a file of its library: a quoted one beside the including file
first, then below src/ and include/; a public header (`zvk/reduce/X.h`) stands in the folder
of the unit that implements it. An include of another library, Qt or the standard library
is passed over.

Usage: layout_check.py <source root>               exit status 0 when the tree keeps the rules.
       layout_check.py --self-test <source root>   shows on small trees and on a copy of sdk/
                                                   that each fault is found."""
import fnmatch
import os
import re
import shutil
import sys
import tempfile

import include_graph

# The floors of sdk/reduce/src from the bottom up, as its README lists them. A folder (a
# pattern of folders below src/) includes only its own floor and the floors below it.
# `include` stands for the public headers that no unit implements (plain declarations and
# constants): they include nothing of reduce.
REDUCE_FLOORS = (
    ('include',),
    ('common', 'units'),
    ('nuc', 'lut', 'temperature', 'radiance'),
    ('atmosphere',),
    ('calmath',),
    ('palette',),
    ('roi',),
    ('saf',),
    ('norm',),
    ('kelo',),
    ('records',),
    ('records/makers',),
    ('infofile',),
    ('conversion',),
    ('framefilters', 'framefilters/*'),
    ('converters/*',),
    ('Registration.cpp',),
)
# The one file of reduce that knows every kind: it opens with whichever record sorts first
# and implements none of them.
REGISTRATION = 'Registration.cpp'
LIBRARIES = ('core', 'reduce', 'files', 'imaging')

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def umbrella_faults(root):
    """Public headers an umbrella misses, and names an umbrella includes that do not exist."""
    faults = []
    for lib in LIBRARIES:
        inc = os.path.join(root, 'sdk', lib, 'include', 'zvk')
        # The core's headers sit beside the umbrellas; the others in a folder of their name.
        folder = inc if lib == 'core' else os.path.join(inc, lib)
        prefix = _prefix(lib)
        umbrella = os.path.join(inc, lib + '.h')
        if not os.path.isfile(umbrella):
            faults.append('%s: no umbrella header' % umbrella)
            continue
        named = set(INCLUDE.findall(open(umbrella, encoding='utf-8').read()))
        present = set()
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if name.endswith('.h') and os.path.isfile(path) and path != umbrella:
                present.add(prefix + name)
        for h in sorted(present - named):
            faults.append('%s misses %s' % (os.path.relpath(umbrella, root), h))
        for h in sorted(named - present):
            if h.startswith(prefix) and '/' not in h[len(prefix):]:
                faults.append('%s names %s, which is not in its folder' % (os.path.relpath(umbrella, root), h))
    return faults


def _prefix(lib):
    return 'zvk/' if lib == 'core' else 'zvk/%s/' % lib


class Library:
    """The files of one SDK library as paths below sdk/<lib>/ (src/... and the public headers
    include/zvk/[<lib>/]X.h, its umbrella left out), and the folder each stands in."""

    def __init__(self, root, lib):
        self.lib = lib
        self.base = os.path.join(root, 'sdk', lib)
        units = include_graph.sources(os.path.join(self.base, 'src'))
        public = 'include/' + _prefix(lib)
        folder = os.path.join(self.base, public)
        headers = sorted(n for n in os.listdir(folder) if n.endswith('.h') and n != lib + '.h') \
            if os.path.isdir(folder) else []
        self.files = ['src/' + rel for rel in units] + [public + n for n in headers]
        self.known = set(self.files)
        self.owners = self._owners(units)

    def _owners(self, units):
        """The unit that implements each public header: the unit of its stem, otherwise a
        unit that opens with it (a unit includes its own header first)."""
        prefix = _prefix(self.lib)
        owners = {}
        for rel in units:
            if rel.endswith('.cpp') and not (self.lib == 'reduce' and rel == REGISTRATION):
                found = include_graph.includes(os.path.join(self.base, 'src', rel))
                if found and found[0][0].startswith(prefix):
                    owners.setdefault('include/' + found[0][0], rel)
        for rel in units:
            if rel.endswith('.cpp'):
                owners['include/%s%s.h' % (prefix, os.path.basename(rel)[:-4])] = rel
        return owners

    def folder(self, rel):
        """The folder below src/ a file stands in ('' for src/ itself), 'include' for a public
        header that no unit implements; the registration table of reduce is one of its own."""
        if rel.startswith('include/'):
            owner = self.owners.get(rel)
            return self.folder('src/' + owner) if owner else 'include'
        rel = rel[len('src/'):]
        if self.lib == 'reduce' and rel == REGISTRATION:
            return REGISTRATION
        return os.path.dirname(rel)

    def arrows(self):
        """Each include between two folders: ((from, to), (file, header))."""
        for rel in self.files:
            for header, quoted in include_graph.includes(os.path.join(self.base, rel)):
                target = include_graph.resolve(rel, header, quoted, self.known, ('src', 'include'))
                if target and self.folder(target) != self.folder(rel):
                    yield (self.folder(rel), self.folder(target)), (rel, header)


def _shown(folder):
    if folder == 'include':
        return 'a public header no unit implements'
    return folder if folder.endswith('.cpp') else 'src/%s/' % folder if folder else 'src/'


def reduce_floor(folder):
    """The floor's number of a folder of reduce (0 at the bottom), None when the list
    places it nowhere."""
    for number, patterns in enumerate(REDUCE_FLOORS):
        if any(fnmatch.fnmatchcase(folder, p) and (p.count('/') == folder.count('/')) for p in patterns):
            return number
    return None


def arrow_faults(root):
    """Includes of reduce that run to a higher floor, folders the floor list does not place,
    and for every library the circles between its folders."""
    faults = []
    for lib in LIBRARIES:
        library = Library(root, lib)
        where = 'sdk/%s/' % lib
        arrows = {}
        for (source, target), (rel, header) in library.arrows():
            arrows.setdefault((source, target), ('%s%s' % (where, rel), header))
            if lib != 'reduce':
                continue
            low, high = reduce_floor(source), reduce_floor(target)
            if low is None or high is None or high <= low:
                continue
            faults.append('%s%s: includes %s (floor %d %s includes nothing of floor %d %s)' % (
                where, rel, header, low, _shown(source), high, _shown(target)))
        if lib == 'reduce':
            for folder in sorted({library.folder(rel) for rel in library.files}):
                if reduce_floor(folder) is None:
                    faults.append('%s%s: a folder the floor list of sdk/reduce/README.md does not place' % (
                        where, _shown(folder)))
        faults.extend(include_graph.cycle_lines(arrows, lambda f: where + _shown(f)))
    return faults


def _write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'a', encoding='utf-8') as f:
        f.write(text)


# A small SDK that keeps the rules: a unit on each floor of reduce that reaches down by
# each kind of include (a public header, a path below src/, a relative path, an angle
# include, a private header beside it), and a files and an imaging library whose folders
# include one way, with a format table on top.
R = 'sdk/reduce/'
CLEAN_SDK = {
    R + 'include/zvk/reduce/TempType.h': '#include <cstdint>\n',
    R + 'include/zvk/reduce/Units.h': '#include <cstdint>\n',
    R + 'src/units/Units.cpp': '#include "zvk/reduce/Units.h"\n#include "zvk/Format.h"\n',
    R + 'src/common/Parallel.h': '',
    R + 'include/zvk/reduce/ConvertTemperature.h': '#include "zvk/reduce/Units.h"\n',
    R + 'src/temperature/ConvertTemperature.cpp': '#include "zvk/reduce/ConvertTemperature.h"\n#include "common/Parallel.h"\n'
    '#include "zvk/reduce/TempType.h"\n#include "lut/ApplyLUT_impl.h"\n',
    R + 'src/lut/ApplyLUT_impl.h': '#include "../common/Parallel.h"\n',
    R + 'include/zvk/reduce/Palette.h': '',
    R + 'src/palette/Palette.cpp': '#include "zvk/reduce/Palette.h"\n',
    R + 'include/zvk/reduce/Stats.h': '#include "zvk/reduce/Palette.h"\n',
    R + 'src/roi/Stats.cpp': '#include "zvk/reduce/Stats.h"\n#include "lut/ApplyLUT_impl.h"\n#include "Kept.h"\n',
    R + 'src/roi/Kept.h': '#include "zvk/reduce/Units.h"\n',
    R + 'include/zvk/reduce/NormFile.h': '',
    R + 'src/norm/NormFile.cpp': '#include "zvk/reduce/NormFile.h"\n',
    R + 'include/zvk/reduce/KeloFile.h': '#include "zvk/reduce/NormFile.h"\n',
    R + 'src/kelo/KeloFile.cpp': '#include "zvk/reduce/KeloFile.h"\n',
    R + 'include/zvk/reduce/KeloReduceObject.h': '#include <zvk/reduce/KeloFile.h>\n',
    R + 'src/records/KeloReduceObject.cpp': '#include "zvk/reduce/KeloReduceObject.h"\n#include "NewRecordOfKind.h"\n',
    R + 'src/records/NewRecordOfKind.h': '',
    R + 'include/zvk/reduce/NorrvikReduceObjects.h': '',
    R + 'src/records/makers/NorrvikReduceObjects.cpp': '#include "zvk/reduce/NorrvikReduceObjects.h"\n#include "../NewRecordOfKind.h"\n',
    R + 'include/zvk/reduce/Converter.h': '#include "zvk/reduce/KeloReduceObject.h"\n',
    R + 'src/conversion/Converter.cpp': '#include "zvk/reduce/Converter.h"\n#include "zvk/reduce/Stats.h"\n',
    R + 'include/zvk/reduce/TemperatureConverter.h': '#include "zvk/reduce/Converter.h"\n',
    R + 'src/conversion/TemperatureConverter.cpp': '#include "zvk/reduce/TemperatureConverter.h"\n#include "zvk/reduce/ConvertTemperature.h"\n',
    R + 'src/framefilters/FrameFilterSupport.h': '#include "zvk/reduce/NorrvikReduceObjects.h"\n',
    R + 'src/framefilters/k415/K415.cpp': '#include "framefilters/FrameFilterSupport.h"\n#include "../yuv/Yuv.h"\n',
    R + 'src/framefilters/yuv/Yuv.h': '',
    R + 'include/zvk/reduce/CyanelConverter.h': '#include "zvk/reduce/Converter.h"\n',
    R + 'src/converters/cyanel/CyanelConverter.cpp': '#include "zvk/reduce/CyanelConverter.h"\n',
    R + 'include/zvk/reduce/NorrvikConverter.h': '#include "zvk/reduce/CyanelConverter.h"\n',
    R + 'src/converters/norrvik/NorrvikConverter.cpp': '#include "zvk/reduce/NorrvikConverter.h"\n#include "framefilters/FrameFilterSupport.h"\n',
    R + 'src/converters/norrvik/Model.h': '',
    R + 'src/Registration.cpp': '#include "zvk/reduce/KeloReduceObject.h"\n#include "zvk/reduce/NorrvikConverter.h"\n',
    'sdk/files/include/zvk/files/ImagerFile.h': '#include "zvk/reduce/Units.h"\n',
    'sdk/files/src/imager/ImagerFile.cpp': '#include "zvk/files/ImagerFile.h"\n',
    'sdk/files/include/zvk/files/PTWImagerFile.h': '#include "zvk/files/ImagerFile.h"\n',
    'sdk/files/src/ptw/PTWImagerFile.cpp': '#include "zvk/files/PTWImagerFile.h"\n',
    'sdk/files/src/FormatTable.cpp': '#include "zvk/files/PTWImagerFile.h"\n',
    'sdk/imaging/include/zvk/imaging/ImageData.h': '',
    'sdk/imaging/src/frame/ImageData.cpp': '#include "zvk/imaging/ImageData.h"\n',
    'sdk/imaging/include/zvk/imaging/FusionRenderer.h': '#include "zvk/imaging/ImageData.h"\n',
    'sdk/imaging/src/fusion/FusionRenderer.cpp': '#include "zvk/imaging/FusionRenderer.h"\n',
    'sdk/imaging/src/pipeline/ImageRenderer.cpp': '#include "zvk/imaging/FusionRenderer.h"\n',
}

# One fault of each kind: (what it shows, file, line added to it, what the report must name:
# the offending file, or the words of the circle).
SDK_FAULTS = (
    ('a lower floor includes a higher one by its path', R + 'src/records/Bad.cpp',
     '#include "converters/norrvik/Model.h"', R + 'src/records/Bad.cpp'),
    ('a kernel includes a converter through its public header', R + 'src/lut/Bad.cpp',
     '#include "zvk/reduce/NorrvikConverter.h"', R + 'src/lut/Bad.cpp'),
    ('an angle include of a public header', R + 'src/palette/Palette.cpp',
     '#include <zvk/reduce/Stats.h>', R + 'src/palette/Palette.cpp'),
    ('a relative path', R + 'src/records/makers/Bad.cpp',
     '#include "../../framefilters/FrameFilterSupport.h"', R + 'src/records/makers/Bad.cpp'),
    ('units include a converter', R + 'src/units/Units.cpp',
     '#include "zvk/reduce/Converter.h"', R + 'src/units/Units.cpp'),
    ('the temperature family includes the temperature converter', R + 'src/temperature/ConvertTemperature.cpp',
     '#include "zvk/reduce/TemperatureConverter.h"', R + 'src/temperature/ConvertTemperature.cpp'),
    ('norm includes kelo', R + 'src/norm/NormFile.cpp', '#include "zvk/reduce/KeloFile.h"', R + 'src/norm/NormFile.cpp'),
    ('a calibration file includes a record', R + 'src/kelo/KeloFile.cpp',
     '#include "zvk/reduce/KeloReduceObject.h"', R + 'src/kelo/KeloFile.cpp'),
    ('the ROIs include a record', R + 'src/roi/Stats.cpp', '#include "records/NewRecordOfKind.h"', R + 'src/roi/Stats.cpp'),
    ('a record includes a frame filter', R + 'src/records/KeloReduceObject.cpp',
     '#include "framefilters/k415/K415.cpp"', R + 'src/records/KeloReduceObject.cpp'),
    ('a frame filter includes a converter', R + 'src/framefilters/k415/K415.cpp',
     '#include "zvk/reduce/CyanelConverter.h"', R + 'src/framefilters/k415/K415.cpp'),
    ('a unit includes the registration table', R + 'src/common/Bad.h', '#include "Registration.cpp"', R + 'src/common/Bad.h'),
    ('a public header of a record includes a converter\'s header', R + 'include/zvk/reduce/NorrvikReduceObjects.h',
     '#include "zvk/reduce/NorrvikConverter.h"', R + 'include/zvk/reduce/NorrvikReduceObjects.h'),
    ('a public header no unit implements includes a record', R + 'include/zvk/reduce/TempType.h',
     '#include "zvk/reduce/KeloReduceObject.h"', R + 'include/zvk/reduce/TempType.h'),
    ('an include through a private header others include', R + 'src/roi/Kept.h',
     '#include "zvk/reduce/Converter.h"', R + 'src/roi/Kept.h'),
    ('a folder the floor list does not place', R + 'src/services/Service.cpp', '', R + 'src/services/'),
    ('a circle between two kernels of one floor', R + 'src/lut/ApplyLUT_impl.h', '#include "zvk/reduce/ConvertTemperature.h"',
     'cycle between folders: sdk/reduce/src/lut/ -> sdk/reduce/src/temperature/ -> sdk/reduce/src/lut/'),
    ('a circle between two converters', R + 'src/converters/cyanel/CyanelConverter.cpp',
     '#include "zvk/reduce/NorrvikConverter.h"',
     'cycle between folders: sdk/reduce/src/converters/cyanel/ -> sdk/reduce/src/converters/norrvik/ -> '
     'sdk/reduce/src/converters/cyanel/'),
    ('a circle between the format registry and a format', 'sdk/files/src/imager/ImagerFile.cpp',
     '#include "zvk/files/PTWImagerFile.h"',
     'cycle between folders: sdk/files/src/imager/ -> sdk/files/src/ptw/ -> sdk/files/src/imager/'),
    ('a circle between the fusion and the pipeline', 'sdk/imaging/src/fusion/FusionRenderer.cpp',
     '#include "../pipeline/ImageRenderer.cpp"',
     'cycle between folders: sdk/imaging/src/fusion/ -> sdk/imaging/src/pipeline/ -> sdk/imaging/src/fusion/'),
)


def _umbrellas(root):
    """Umbrella headers that name every public header of the tree below root."""
    for lib in LIBRARIES:
        folder = os.path.join(root, 'sdk', lib, 'include', 'zvk', '' if lib == 'core' else lib)
        names = sorted(n for n in os.listdir(folder) if n.endswith('.h')) if os.path.isdir(folder) else []
        _write(root, 'sdk/%s/include/zvk/%s.h' % (lib, lib),
               ''.join('#include "%s%s"\n' % (_prefix(lib), n) for n in names if n != lib + '.h'))


def _named(faults):
    return {f.split(': ')[0] for f in faults if not f.startswith((' ', 'cycle'))}


def self_test(real_root):
    """Small trees with one fault each, and a copy of the real SDK with one added: the
    checks must name exactly that fault."""
    failures = []

    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, 'clean')
        for rel, text in CLEAN_SDK.items():
            _write(clean, rel, text)
        _umbrellas(clean)
        faults = umbrella_faults(clean) + arrow_faults(clean)
        if faults:
            failures.append('the clean tree: %s' % faults)
        for number, (name, rel, line, wanted) in enumerate(SDK_FAULTS):
            tree = os.path.join(tmp, 'fault%d' % number)
            shutil.copytree(clean, tree)
            _write(tree, rel, line + '\n')
            faults = arrow_faults(tree)
            if wanted.startswith('cycle'):
                found = wanted in faults and not _named(faults)
            else:
                found = _named(faults) == {wanted}
            if not found:
                failures.append('%s: expected %s alone, got %s' % (name, wanted, faults))

        # The real SDK, whatever it holds today: a file of the lowest floor of reduce that
        # includes a file of its highest must be named.
        copy = os.path.join(tmp, 'real')
        shutil.copytree(os.path.join(real_root, 'sdk'), os.path.join(copy, 'sdk'),
                        ignore=lambda d, names: [n for n in names if not os.path.isdir(os.path.join(d, n))
                                                 and not n.endswith(include_graph.SOURCE_ENDINGS)])
        library = Library(copy, 'reduce')
        floors = [reduce_floor(library.folder(rel)) for rel in library.files]
        units = [rel for rel, f in zip(library.files, floors) if rel.startswith('src/') and f == 1]
        tops = [rel for rel, f in zip(library.files, floors) if rel.startswith('src/') and f == len(REDUCE_FLOORS) - 1]
        if not units or not tops:
            failures.append('sdk/reduce holds no unit on its lowest or highest floor')
        else:
            _write(copy, R + units[0], '\n#include "%s"\n' % tops[0][len('src/'):])
            faults = arrow_faults(copy)
            if not any(f.startswith('%s%s: includes %s' % (R, units[0], tops[0][len('src/'):])) for f in faults):
                failures.append('a copy of sdk/ with %s including %s: %s' % (units[0], tops[0], faults))

    with tempfile.TemporaryDirectory() as tmp:
        for lib, folder in (('core', 'sdk/core/include/zvk'), ('reduce', 'sdk/reduce/include/zvk/reduce'),
                            ('files', 'sdk/files/include/zvk/files'), ('imaging', 'sdk/imaging/include/zvk/imaging')):
            prefix = _prefix(lib)
            _write(tmp, '%s/A.h' % folder, '')
            _write(tmp, '%s/B.h' % folder, '')
            names = ['A.h'] if lib == 'reduce' else ['A.h', 'B.h', 'Gone.h'] if lib == 'files' else ['A.h', 'B.h']
            _write(tmp, 'sdk/%s/include/zvk/%s.h' % (lib, lib),
                   ''.join('#include "%s%s"\n' % (prefix, n) for n in names))
        faults = umbrella_faults(tmp)
        wanted = ['reduce.h misses zvk/reduce/B.h', 'files.h names zvk/files/Gone.h']
        if len(faults) != len(wanted) or not all(any(w in f for f in faults) for w in wanted):
            failures.append('umbrellas: expected %s, got %s' % (wanted, faults))
    for f in failures:
        print(f)
    if not failures:
        print('layout_check: each of %d kinds of fault is found, and the clean tree passes' % len(SDK_FAULTS))
    return not failures


def main(argv):
    if len(argv) == 3 and argv[1] == '--self-test':
        return 0 if self_test(argv[2]) else 1
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = umbrella_faults(argv[1]) + arrow_faults(argv[1])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
