// A person's hand on the mouse, for the window harness's modes.
//
// The modes' older helpers send events straight to the window, all at once and with no time
// between them. A hand's events come through the window system, each with its own time, a
// few pixels apart, with the window drawing between them; a press and its release rarely
// fall on one pixel; two clicks a moment apart are a double click, made by the application
// from those times. Controls that work under the first and fail under the second (a list
// that scrolls away under a dragged row, a divider whose binding wins back its place, a
// double click that acts twice) are found only with these.
#pragma once

#include <QPointF>

class QQuickWindow;

namespace harness::hand {

/// How a drag moves: steps of `stepPx` pixels, `pauseMs` apart, after a hold of `holdMs`
/// between the press and the first move.
struct Pace {
    double stepPx = 5;
    int pauseMs = 25;
    int holdMs = 0;
};

/// The pointer moves (no button) to `at`, as onto a control before pressing it.
void hover(QQuickWindow* window, QPointF at);
/// The left button goes down at `at`, after the pointer moved there.
void press(QQuickWindow* window, QPointF at);
/// The held button travels to `to` at `pace` (no hold).
void moveTo(QQuickWindow* window, QPointF to, Pace pace = {});
/// The left button comes up where the pointer is.
void release(QQuickWindow* window);
/// A press at `from`, the hold, moves at `pace`, and a release at `to`.
void drag(QQuickWindow* window, QPointF from, QPointF to, Pace pace = {});
/// A click whose release lands `jitter` away from its press, 60 ms later.
void click(QQuickWindow* window, QPointF at, QPointF jitter = QPointF(2, 1));
/// Two clicks `gapMs` apart, the second `jitter` from the first: the application makes the
/// second press a double click, as it does for a hand.
void doubleClick(QQuickWindow* window, QPointF at, int gapMs = 200, QPointF jitter = QPointF(1, 1));
/// Where the pointer is now, in the window's coordinates.
QPointF position();

} // namespace harness::hand
