"""What the layout checks of the SDK and of the application share: reading the include lines
of a C++ file, resolving each to a file of the tree, and finding the circles between folders.

An include that resolves to no file of the tree (Qt, the standard library, another library)
is none of a layout check's business and is passed over."""
import os
import re

# `#include "x"`, `#include <x>` and moc's `Q_MOC_INCLUDE("x")`, each at the start of a line, so
# that a commented-out include does not count.
INCLUDE_LINE = re.compile(
    r'^[ \t]*(?:#[ \t]*include[ \t]*(?:"(?P<quoted>[^"\n]+)"|<(?P<angle>[^>\n]+)>)'
    r'|Q_MOC_INCLUDE[ \t]*\([ \t]*"(?P<moc>[^"\n]+)"[ \t]*\))', re.M)

SOURCE_ENDINGS = ('.h', '.cpp', '.cpp.in')


def includes(path):
    """Each include of the file as (header as written, quoted): a moc include counts as quoted."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    found = []
    for m in INCLUDE_LINE.finditer(text):
        if m.group('angle'):
            found.append((m.group('angle'), False))
        else:
            found.append((m.group('quoted') or m.group('moc'), True))
    return found


def sources(root):
    """The C++ files below root, as sorted paths relative to it with '/' between folders."""
    found = []
    for dirpath, dirnames, names in os.walk(root):
        dirnames.sort()
        for name in names:
            if name.endswith(SOURCE_ENDINGS):
                found.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/'))
    return sorted(found)


def resolve(rel, header, quoted, known, bases=('',)):
    """The file of `known` (paths relative to one root) that `header`, included by `rel`,
    names: a quoted include beside the including file first, then below each of `bases`, in
    order (an angle include only the latter). None when it names no file of the tree."""
    tries = [os.path.dirname(rel)] if quoted else []
    for folder in tries + list(bases):
        candidate = os.path.normpath(os.path.join(folder, header)).replace(os.sep, '/')
        if not candidate.startswith('../') and candidate in known:
            return candidate
    return None


def folder_cycles(arrows):
    """The knots of the folder graph `arrows` ({(from, to): example}): for each set of folders
    that reach each other, a shortest circle through its first folder, as a list of folders
    that starts and ends with it."""
    graph = {}
    for a, b in arrows:
        if a != b:
            graph.setdefault(a, set()).add(b)
            graph.setdefault(b, set())
    # Tarjan's strongly connected components, iteratively, so that a deep graph cannot
    # exhaust the interpreter's stack.
    index, low, stack, on_stack, knots = {}, {}, [], set(), []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    knot = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        knot.append(member)
                        if member == node:
                            break
                    if len(knot) > 1:
                        knots.append(sorted(knot))
            elif child not in index:
                index[child] = low[child] = counter
                counter += 1
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(graph[child]))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
    circles = []
    for knot in sorted(knots):
        members = set(knot)
        first = knot[0]
        # Breadth first inside the knot, back to the first folder.
        came_from = {first: None}
        queue = [first]
        circle = None
        while queue and circle is None:
            node = queue.pop(0)
            for child in sorted(graph[node] & members):
                if child == first:
                    path = [node]
                    while came_from[path[-1]] is not None:
                        path.append(came_from[path[-1]])
                    circle = list(reversed(path)) + [first]
                    break
                if child not in came_from:
                    came_from[child] = node
                    queue.append(child)
        circles.append((knot, circle))
    return circles


def cycle_lines(arrows, name=lambda folder: folder):
    """The report of each knot of `arrows`: the circle with the include behind each arrow,
    and the other folders of the knot where it holds more than the circle."""
    lines = []
    for knot, circle in folder_cycles(arrows):
        lines.append('cycle between folders: %s' % ' -> '.join(name(f) for f in circle))
        for a, b in zip(circle, circle[1:]):
            rel, header = arrows[(a, b)]
            lines.append('  %s: includes %s' % (rel, header))
        if len(knot) > len(circle) - 1:
            lines.append('  the knot holds also %s' % ', '.join(name(f) for f in knot if f not in circle))
    return lines


def mutual_pairs(arrows):
    """The pairs of folders that include each other, each once and sorted."""
    return sorted({tuple(sorted((a, b))) for a, b in arrows if a != b and (b, a) in arrows})
