#!/usr/bin/env python3
"""Holds the folders of app/ to the table of which folder may include which: every
`#include` and `Q_MOC_INCLUDE` of a .h or .cpp file is resolved to a file of app/ (a quoted
one beside the including file first, then below app/, so "../imageview/X.h" counts as
imageview/; an angle one below app/), and an include that reaches no file of app/ (Qt, the
standard library, the SDK) is passed over.

Usage: include_directions.py <app folder>                 exit status 0 when app/ keeps the table.
       include_directions.py --self-test <app folder>     shows that each kind of fault is found,
                                                          on a small tree and on a copy of app/.
       include_directions.py --pairs <app folder>         lists the folders that include each other,
                                                          the top's files one by one and as one.
Each offending include is printed as "<file>: includes <header> (<rule>)", each circle
between folders as "cycle between folders: a/ -> b/ -> a/" with the include behind each arrow."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'layout'))
import include_graph  # noqa: E402

# The table, floors from the bottom up. A folder includes its own files, the floors below
# it, and the folders of its own floor that SAME_FLOOR lists for it. A folder counts with its
# sub-folders (document/ with models/ and models/filters/), except that an engine folder
# `X/engine/` is a folder of its own on the engines' floor, apart from X/. The top-level files
# of app/ are one folder, the top.
TOP = ''
ENGINES = 'X/engine'
FLOORS = (
    ('toolkit',),
    ('formats',),      # the formats the document's worker reads
    (ENGINES,),        # what the worker runs for a subsystem: they may include each other
    ('document',),
    ('cameralayer', 'functions', 'settings', 'plots', 'imageview', 'export', 'alignment', 'usercal'),
    ('layout',),       # reaches the root object through LayoutHost
    ('modules',),
    ('workspace',),    # reaches the root object through an interface of its own
    (TOP,),            # Backend, OstrixModel, HotkeyMediatorModel, AppStart, main ...: anything
)
SAME_FLOOR = {
    'settings': ('cameralayer', 'functions'),
    'plots': ('functions',),
    'imageview': ('settings',),
    'export': ('imageview',),
    'alignment': ('imageview',),
    'usercal': ('imageview', 'plots'),
}


def folder_of(rel):
    """The table's folder of a file, as a path relative to app/."""
    parts = rel.split('/')
    if len(parts) == 1:
        return TOP
    if len(parts) > 2 and parts[1] == 'engine' and parts[0] != 'document':
        return parts[0] + '/engine'
    return parts[0]


def shown(folder):
    return 'the top' if folder == TOP else folder + '/'


def floor_of(folder):
    """The floor's number (1 at the bottom), or None for a folder the table does not place."""
    for number, members in enumerate(FLOORS, 1):
        if folder in members or (ENGINES in members and folder.endswith('/engine')):
            return number
    return None


def rule_broken(source, target):
    """Why `source` may not include `target` (two folders of the table), or None."""
    if source == target:
        return None
    low, high = floor_of(source), floor_of(target)
    if source.endswith('/engine') and target == source[:-len('/engine')]:
        return 'an engine includes nothing of its own subsystem %s' % shown(target)
    if high < low:
        return None
    if high > low:
        return 'floor %d %s includes nothing of floor %d %s' % (low, shown(source), high, shown(target))
    if source.endswith('/engine') or target in SAME_FLOOR.get(source, ()):
        return None
    allowed = SAME_FLOOR.get(source, ())
    return 'of its own floor %s includes %s' % (
        shown(source), ', '.join(shown(f) for f in allowed) if allowed else 'nothing')


def resolved_includes(app):
    """Each include of a file below `app` that names a file of it: (file, header, that file)."""
    files = include_graph.sources(app)
    known = set(files)
    for rel in files:
        for header, quoted in include_graph.includes(os.path.join(app, rel)):
            target = include_graph.resolve(rel, header, quoted, known)
            if target is not None:
                yield rel, header, target


def check(app):
    """The report lines of every fault of the tree below `app`: unplaced folders, includes
    against the table, and circles between folders."""
    lines = []
    unplaced = sorted({folder_of(rel) for rel in include_graph.sources(app) if floor_of(folder_of(rel)) is None})
    for folder in unplaced:
        lines.append('%s: a folder the table places on no floor' % shown(folder))
    arrows = {}
    for rel, header, target_file in resolved_includes(app):
        source, target = folder_of(rel), folder_of(target_file)
        if target == source:
            continue
        arrows.setdefault((source, target), (rel, header))
        if source in unplaced or target in unplaced:
            continue
        broken = rule_broken(source, target)
        if broken:
            named = header if header == target_file else '%s (%s)' % (header, target_file)
            lines.append('%s: includes %s (%s)' % (rel, named, broken))
    return lines + include_graph.cycle_lines(arrows, shown)


def pairs(app):
    """The folders that include each other, counted with the top's files one by one and
    with the top as one folder."""
    for title, fold in (('the top\'s files one by one', lambda rel: rel if '/' not in rel else folder_of(rel)),
                        ('the top as one folder', folder_of)):
        arrows = {(fold(rel), fold(target)): None for rel, _, target in resolved_includes(app)}
        found = include_graph.mutual_pairs(arrows)
        print('%d pairs of folders that include each other, %s' % (len(found), title))
        for pair in found:
            print('  %s <-> %s' % tuple(f if f.endswith(('.h', '.cpp')) else shown(f) for f in pair))
    return 0


def run(app):
    lines = check(app)
    for line in lines:
        print(line)
    if lines:
        print('include_directions: app/ breaks its table in %d place(s)' % sum(1 for l in lines if not l.startswith(' ')))
        return 1
    print('include_directions: every include of %s keeps the table' % app)
    return 0


# A small tree that keeps the table, with each kind of allowed include: beside the file, a
# relative path, an angle include of the project, a moc include, and outside includes that
# name no file of the tree.
CLEAN_TREE = {
    'toolkit/Toolkit.h': '#include <QObject>\n#include <vector>\n',
    'toolkit/Util.h': '',
    'toolkit/Toolkit.cpp': '#include "Toolkit.h"\n#include "Util.h"\n',
    'Util.h': '#include "toolkit/Toolkit.h"\n',
    'formats/Format.h': '#include "toolkit/Toolkit.h"\n#include <zvk/Path.h>\n',
    'formats/Format.cpp': '#include "Format.h"\n',
    'functions/engine/FunctionsEngine.h': '#include "formats/Format.h"\n#include "../../toolkit/Util.h"\n',
    'functions/engine/FunctionsEngine.cpp': '#include "FunctionsEngine.h"\n',
    'export/engine/ExportEngine.h': '#include "functions/engine/FunctionsEngine.h"\n',
    'export/engine/ExportEngine.cpp': '#include "ExportEngine.h"\n',
    'document/Document.h': '#include "export/engine/ExportEngine.h"\n#include "models/Model.h"\n',
    'document/Document.cpp': '#include "Document.h"\n#include "formats/Format.h"\n',
    'document/models/Model.h': '#include "filters/Filter.h"\n#include "formats/Format.h"\n',
    'document/models/filters/Filter.h': '#include "../../Document.h"\n',
    'document/models/filters/Filter.cpp': '#include "Filter.h"\n',
    'cameralayer/Camera.h': '#include "document/Document.h"\n',
    'functions/Functions.h': '#include "engine/FunctionsEngine.h"\n#include "document/models/Model.h"\n',
    'settings/Settings.h': '#include "cameralayer/Camera.h"\n#include "functions/Functions.h"\n',
    'plots/Plots.h': '#include "functions/Functions.h"\n',
    'imageview/ImageView.h': '#include "settings/Settings.h"\n#include <document/Document.h>\n',
    'imageview/ImageView.cpp': '#include "ImageView.h"\n',
    'export/Export.h': '#include "imageview/ImageView.h"\n#include "engine/ExportEngine.h"\n',
    'alignment/Alignment.h': '#include "../imageview/ImageView.h"\n',
    'usercal/UserCal.h': '#include "imageview/ImageView.h"\n#include "plots/Plots.h"\n',
    'layout/Layout.h': '#include "usercal/UserCal.h"\n#include "alignment/Alignment.h"\n#include "export/Export.h"\n',
    'layout/Layout.cpp': '#include "Layout.h"\n',
    'modules/Module.h': '#include "layout/Layout.h"\n    Q_MOC_INCLUDE("export/Export.h")\n',
    'modules/Module.cpp': '#include "Module.h"\n',
    'workspace/WorkspaceHost.h': '',
    'workspace/Workspace.h': '#include "modules/Module.h"\n#include "WorkspaceHost.h"\n',
    'workspace/WorkspaceOpen.cpp': '#include "Workspace.h"\n',
    'Backend.h': '#include "workspace/WorkspaceHost.h"\n#include "toolkit/Toolkit.h"\n',
    'Backend.cpp': '#include "Backend.h"\n#include "workspace/Workspace.h"\n',
    'OstrixModel.h': '#include "document/Document.h"\n',
    'main.cpp': '#include "Backend.h"\n#include "OstrixModel.h"\n// #include "nothing/Here.h"\n',
}

# One forbidden include of each kind: (what it shows, file, line added to it, the file the
# check must name, or a folder circle's words it must print).
FAULTS = (
    ('a lower floor includes a higher one', 'toolkit/Toolkit.cpp', '#include "formats/Format.h"', 'toolkit/Toolkit.cpp'),
    ('a quoted include found below app/ when not beside the file', 'toolkit/Toolkit.cpp', '#include "Backend.h"', 'toolkit/Toolkit.cpp'),
    ('a same-floor include the allowances do not list', 'plots/Plots.h', '#include "settings/Settings.h"', 'plots/Plots.h'),
    ('a same-floor include against its allowance', 'settings/Settings.h', '#include "imageview/ImageView.h"', 'settings/Settings.h'),
    ('an engine includes its own subsystem', 'functions/engine/FunctionsEngine.cpp', '#include "../Functions.h"', 'functions/engine/FunctionsEngine.cpp'),
    ('an engine includes document/', 'export/engine/ExportEngine.cpp', '#include "document/models/Model.h"', 'export/engine/ExportEngine.cpp'),
    ('an engine includes another subsystem', 'export/engine/ExportEngine.h', '#include "plots/Plots.h"', 'export/engine/ExportEngine.h'),
    ('document/ includes a subsystem', 'document/models/filters/Filter.cpp', '#include "imageview/ImageView.h"', 'document/models/filters/Filter.cpp'),
    ('document/ includes the top', 'document/Document.cpp', '#include "OstrixModel.h"', 'document/Document.cpp'),
    ('a subsystem includes layout/', 'imageview/ImageView.cpp', '#include "layout/Layout.h"', 'imageview/ImageView.cpp'),
    ('layout/ includes modules/', 'layout/Layout.cpp', '#include "modules/Module.h"', 'layout/Layout.cpp'),
    ('layout/ includes the top', 'layout/Layout.cpp', '#include "OstrixModel.h"', 'layout/Layout.cpp'),
    ('modules/ includes workspace/', 'modules/Module.cpp', '#include "workspace/WorkspaceHost.h"', 'modules/Module.cpp'),
    ('modules/ includes the top', 'modules/Module.cpp', '#include "OstrixModel.h"', 'modules/Module.cpp'),
    ('workspace/ includes Backend.h', 'workspace/WorkspaceOpen.cpp', '#include "Backend.h"', 'workspace/WorkspaceOpen.cpp'),
    ('a relative path', 'document/Document.cpp', '#include "../imageview/ImageView.h"', 'document/Document.cpp'),
    ('an angle include of the project', 'formats/Format.cpp', '#include <document/Document.h>', 'formats/Format.cpp'),
    ('a moc include', 'layout/Layout.h', '    Q_MOC_INCLUDE("modules/Module.h")', 'layout/Layout.h'),
    ('an include through a header others include', 'document/models/Model.h', '#include "plots/Plots.h"', 'document/models/Model.h'),
    ('a folder the table does not place', 'services/Service.h', '#include "toolkit/Toolkit.h"', 'services/'),
    ('a cycle between engines', 'functions/engine/FunctionsEngine.cpp', '#include "export/engine/ExportEngine.h"',
     'cycle between folders: export/engine/ -> functions/engine/ -> export/engine/'),
)


def _write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'a', encoding='utf-8') as f:
        f.write(text)


def _run_check(app):
    done = subprocess.run([sys.executable, os.path.abspath(__file__), app],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    return done.returncode, done.stdout.splitlines()


def _named(lines):
    """The files (or folders) a report names as offending, and its circle lines."""
    return {l.split(':')[0] for l in lines if not l.startswith((' ', 'include_directions:', 'cycle'))}


def self_test(real_app):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, 'clean')
        for rel, text in CLEAN_TREE.items():
            _write(clean, rel, text)
        status, lines = _run_check(clean)
        if status != 0:
            failures.append('the clean tree fails: %s' % lines)
        for number, (name, rel, line, wanted) in enumerate(FAULTS):
            tree = os.path.join(tmp, 'fault%d' % number)
            shutil.copytree(clean, tree)
            _write(tree, rel, line + '\n')
            status, lines = _run_check(tree)
            if wanted.startswith('cycle'):
                found = status == 1 and wanted in lines and not _named(lines)
            else:
                found = status == 1 and _named(lines) == {wanted}
            if not found:
                failures.append('%s: expected %s alone, got status %d and %s' % (name, wanted, status, lines))

        # The real tree, whatever it holds today: a file of the lowest floor that includes a
        # header of the top must be named, with that header.
        copy = os.path.join(tmp, 'app')
        shutil.copytree(real_app, copy, ignore=shutil.ignore_patterns('*.qml', '*.png', '*.svg'))
        files = include_graph.sources(copy)
        low = [rel for rel in files if folder_of(rel) == FLOORS[0][0]] or ['%s/Added.h' % FLOORS[0][0]]
        top = [rel for rel in files if folder_of(rel) == TOP and rel.endswith('.h')]
        if not top:
            failures.append('app/ holds no header at the top to include')
        else:
            _write(copy, low[0], '\n#include "%s"\n' % top[0])
            status, lines = _run_check(copy)
            if status != 1 or not any(l.startswith('%s: includes %s (' % (low[0], top[0])) for l in lines):
                failures.append('a copy of app/ with %s including %s: status %d, %s' % (low[0], top[0], status, lines))
    for failure in failures:
        print(failure)
    if not failures:
        print('include_directions: each of %d kinds of fault is found, and the clean tree passes' % len(FAULTS))
    return 1 if failures else 0


def main(argv):
    if len(argv) == 3 and argv[1] == '--self-test':
        return self_test(argv[2])
    if len(argv) == 3 and argv[1] == '--pairs':
        return pairs(argv[2])
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__)
        return 2
    return run(argv[1])


if __name__ == '__main__':
    sys.exit(main(sys.argv))
