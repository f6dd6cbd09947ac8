#include "HarnessHand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QtTest/qtestmouse.h>

#include "HarnessSupport.h"

#include <algorithm>
#include <cmath>

namespace harness::hand {

namespace {

QPointF g_at;
Qt::MouseButtons g_held;

// The time a window system stamps on an event: the clock's, never behind what QTest stamped
// on its own events in the same run, so that the application's double-click and velocity
// reckoning sees time as a hand makes it.
int stamp()
{
    static QElapsedTimer clock;
    static int origin = 0;
    if (!clock.isValid()) {
        clock.start();
        origin = QTest::lastMouseTimestamp + 1000;
    }
    const int now = std::max(origin + int(clock.elapsed()), QTest::lastMouseTimestamp + 1);
    QTest::lastMouseTimestamp = now;
    return now;
}

// The event stamped `time`, or the clock's time when none is given.
void send(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButton button, int time = -1)
{
    if (type == QEvent::MouseButtonPress)
        g_held |= button;
    else if (type == QEvent::MouseButtonRelease)
        g_held &= ~button;
    g_at = at;
    if (time < 0)
        time = stamp();
    QTest::lastMouseTimestamp = std::max(QTest::lastMouseTimestamp, time);
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), g_held, button, type, Qt::NoModifier, time);
    QCoreApplication::processEvents();
}

} // namespace

QPointF position()
{
    return g_at;
}

void hover(QQuickWindow* window, QPointF at)
{
    send(window, QEvent::MouseMove, at, Qt::NoButton);
    settle(30);
}

void press(QQuickWindow* window, QPointF at)
{
    hover(window, at);
    send(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void moveTo(QQuickWindow* window, QPointF to, Pace pace)
{
    const QPointF from = g_at;
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const int steps = std::max(1, int(std::ceil(length / std::max(1.0, pace.stepPx))));
    for (int step = 1; step <= steps; ++step) {
        send(window, QEvent::MouseMove, from + (to - from) * (double(step) / steps), Qt::NoButton);
        settle(pace.pauseMs);
    }
}

void release(QQuickWindow* window)
{
    send(window, QEvent::MouseButtonRelease, g_at, Qt::LeftButton);
    settle(60);
}

void drag(QQuickWindow* window, QPointF from, QPointF to, Pace pace)
{
    press(window, from);
    settle(pace.holdMs);
    moveTo(window, to, pace);
    release(window);
}

void click(QQuickWindow* window, QPointF at, QPointF jitter)
{
    press(window, at);
    settle(30);
    send(window, QEvent::MouseMove, at + jitter, Qt::NoButton);
    settle(30);
    release(window);
}

void doubleClick(QQuickWindow* window, QPointF at, int gapMs, QPointF jitter)
{
    // The events carry the times the hand made them, counted from the first press, as a
    // window system stamps a person's clicks however long the application took over the
    // first one: stamped when sent, a slow first click (a busy machine) would part the two
    // presses by more than a double click's interval.
    hover(window, at);
    const int first = stamp();
    send(window, QEvent::MouseButtonPress, at, Qt::LeftButton, first);
    settle(20);
    send(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, first + 20);
    settle(std::max(0, gapMs - 40));
    send(window, QEvent::MouseMove, at + jitter, Qt::NoButton, first + std::max(20, gapMs - 20));
    settle(20);
    send(window, QEvent::MouseButtonPress, at + jitter, Qt::LeftButton, first + std::max(20, gapMs));
    settle(20);
    send(window, QEvent::MouseButtonRelease, at + jitter, Qt::LeftButton, first + std::max(20, gapMs) + 20);
    settle(60);
}

} // namespace harness::hand
