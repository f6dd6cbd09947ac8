#!/usr/bin/env python3
"""Checks of the SDK's layout that the compiler does not make: each umbrella header names
every public header of its library, and inside the reduce library the includes run one way
only (records, common and the kernel folders look at no converter, frame filter or the
registration table; the frame filters look at no converter).

Usage: layout_check.py <source root>   exit status 0 when the tree keeps both rules.
       layout_check.py --self-test     shows on small trees that each fault is found."""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The floors of sdk/reduce/src that may only look down, and what they may not look at.
LOW_FLOORS = ('records', 'common', 'nuc', 'lut', 'temperature', 'radiance', 'roi', 'atmosphere', 'calmath')
HIGH_FOR_LOW = ('converters', 'framefilters', 'Registration')
HIGH_FOR_FILTERS = ('converters',)


def umbrella_faults(root):
    """Public headers an umbrella misses, and names an umbrella includes that do not exist."""
    faults = []
    for lib in ('core', 'reduce', 'files', 'imaging'):
        inc = os.path.join(root, 'sdk', lib, 'include', 'zvk')
        # The core's headers sit beside the umbrellas; the others in a folder of their name.
        folder = inc if lib == 'core' else os.path.join(inc, lib)
        prefix = 'zvk/' if lib == 'core' else 'zvk/%s/' % lib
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


def _sources(src):
    for dirpath, _, names in os.walk(src):
        for name in names:
            if name.endswith(('.h', '.cpp', '.cpp.in')):
                yield os.path.relpath(os.path.join(dirpath, name), src)


def _owner_map(src, files):
    """The source file that implements each public header: the unit of its stem, otherwise
    a unit that opens with it (a unit includes its own header first). The registration
    table opens with whichever record sorts first and implements none of them."""
    owners = {}
    for rel in files:
        if rel.endswith('.cpp') and _floor(rel) != 'Registration':
            found = INCLUDE.findall(open(os.path.join(src, rel), encoding='utf-8').read())
            if found and found[0].startswith('zvk/reduce/'):
                owners.setdefault(found[0], rel)
    for rel in files:
        if rel.endswith('.cpp'):
            owners['zvk/reduce/%s.h' % os.path.basename(rel)[:-4]] = rel
    return owners


def _floor(rel):
    head = rel.split('/')[0]
    return 'Registration' if head.startswith('Registration.') else head


def arrow_faults(root):
    """Includes inside sdk/reduce/src that run from a lower floor to a higher one."""
    src = os.path.join(root, 'sdk', 'reduce', 'src')
    files = sorted(_sources(src))
    known = set(files)
    owners = _owner_map(src, files)
    faults = []
    # A public header stands on the floor of the unit that implements it.
    public = os.path.join(root, 'sdk', 'reduce', 'include')
    headers = []
    if os.path.isdir(public):
        for name in sorted(os.listdir(os.path.join(public, 'zvk', 'reduce'))):
            inc = 'zvk/reduce/' + name
            if inc in owners:
                headers.append((os.path.join(public, inc), 'sdk/reduce/include/' + inc, owners[inc]))
    units = [(os.path.join(src, rel), 'sdk/reduce/src/' + rel, rel) for rel in files]
    for path, shown, rel in units + headers:
        floor = _floor(rel)
        if floor in LOW_FLOORS:
            banned = HIGH_FOR_LOW
        elif floor == 'framefilters':
            banned = HIGH_FOR_FILTERS
        else:
            continue
        for inc in INCLUDE.findall(open(path, encoding='utf-8').read()):
            if inc.startswith('zvk/reduce/'):
                target = owners.get(inc)
            else:
                own = os.path.normpath(os.path.join(os.path.dirname(rel), inc))
                target = own if own in known else os.path.normpath(inc)
            if target and target in known and _floor(target) in banned and _floor(target) != floor:
                faults.append('%s includes "%s" (%s)' % (shown, inc, target))
    return faults


def _write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def self_test():
    """Small trees with one fault each: the checks must name exactly that fault."""
    failures = []

    def expect(name, faults, wanted):
        if len(faults) != len(wanted) or not all(any(w in f for f in faults) for w in wanted):
            failures.append('%s: expected %s, got %s' % (name, wanted, faults))

    cases = [
        # (name, extra files, expected arrow faults)
        ('clean', {}, []),
        ('record includes a converter by path',
         {'sdk/reduce/src/records/Bad.cpp': '#include "converters/norrvik/Model.h"\n'}, ['records/Bad.cpp']),
        ('kernel includes a converter through its public header',
         {'sdk/reduce/src/nuc/Bad.cpp': '#include "zvk/reduce/NorrvikConverter.h"\n'}, ['nuc/Bad.cpp']),
        ('maker record includes a frame filter relatively',
         {'sdk/reduce/src/records/makers/Bad.cpp': '#include "../../framefilters/FrameFilterSupport.h"\n'},
         ['records/makers/Bad.cpp']),
        ('common includes the registration table',
         {'sdk/reduce/src/common/Bad.h': '#include "Registration.cpp"\n'}, ['common/Bad.h']),
        ('frame filter includes a converter',
         {'sdk/reduce/src/framefilters/k415/Bad.cpp': '#include "zvk/reduce/NorrvikConverter.h"\n'},
         ['framefilters/k415/Bad.cpp']),
        ('public header of a record includes a converter\'s header',
         {'sdk/reduce/include/zvk/reduce/NorrvikReduceObjects.h': '#include "zvk/reduce/NorrvikConverter.h"\n'},
         ['include/zvk/reduce/NorrvikReduceObjects.h']),
        ('converter includes a frame filter and a record: allowed',
         {'sdk/reduce/src/converters/norrvik/Fine.cpp':
          '#include "framefilters/FrameFilterSupport.h"\n#include "zvk/reduce/NorrvikReduceObjects.h"\n'}, []),
    ]
    base = {
        'sdk/reduce/src/Registration.cpp': '#include "zvk/reduce/NorrvikConverter.h"\n',
        'sdk/reduce/src/converters/norrvik/NorrvikConverter.cpp': '#include "zvk/reduce/NorrvikConverter.h"\n',
        'sdk/reduce/src/converters/norrvik/Model.h': '',
        'sdk/reduce/src/framefilters/FrameFilterSupport.h': '#include "zvk/reduce/NorrvikReduceObjects.h"\n',
        'sdk/reduce/src/records/makers/NorrvikReduceObjects.cpp': '#include "zvk/reduce/NorrvikReduceObjects.h"\n',
    }
    for name, extra, wanted in cases:
        with tempfile.TemporaryDirectory() as tmp:
            for rel, text in {**base, **extra}.items():
                _write(tmp, rel, text)
            expect(name, arrow_faults(tmp), wanted)

    with tempfile.TemporaryDirectory() as tmp:
        for lib, folder in (('core', 'sdk/core/include/zvk'), ('reduce', 'sdk/reduce/include/zvk/reduce'),
                            ('files', 'sdk/files/include/zvk/files'), ('imaging', 'sdk/imaging/include/zvk/imaging')):
            prefix = 'zvk/' if lib == 'core' else 'zvk/%s/' % lib
            _write(tmp, '%s/A.h' % folder, '')
            _write(tmp, '%s/B.h' % folder, '')
            names = ['A.h'] if lib == 'reduce' else ['A.h', 'B.h', 'Gone.h'] if lib == 'files' else ['A.h', 'B.h']
            _write(tmp, 'sdk/%s/include/zvk/%s.h' % (lib, lib),
                   ''.join('#include "%s%s"\n' % (prefix, n) for n in names))
        expect('umbrellas', umbrella_faults(tmp), ['reduce.h misses zvk/reduce/B.h', 'files.h names zvk/files/Gone.h'])
    for f in failures:
        print(f)
    return not failures


def main(argv):
    if argv[1:] == ['--self-test']:
        return 0 if self_test() else 1
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = umbrella_faults(argv[1]) + arrow_faults(argv[1])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
