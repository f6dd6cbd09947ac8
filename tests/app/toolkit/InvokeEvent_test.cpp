/*
 * Checks requests posted to an object as events: which event types are run, in what order, how a
 * coalesced request replaces a pending one, and how a future reports the result or the
 * cancellation. Requests wait in Qt's event queue until deliver() or an event loop hands them to a
 * Receiver, whose event() passes them to dispatchInvokeEvent. Whatever a request captures by
 * reference must therefore outlive its delivery.
 */
#include "toolkit/InvokeEvent.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A receiver that runs invoke events and records every other event type it sees.
class Receiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Invoke events are taken first; what is not one falls through to the record and then to
        // QObject.
        if (dispatchInvokeEvent(event))
            return true;
        // Wide enough for the 999 and 2001 of the range test, while Qt's own low event numbers
        // stay out of the record.
        if (event->type() >= 900 && event->type() <= 3000)
            otherTypes.push_back(event->type());
        // The base class must see the rest, since it carries out deleteLater among other things.
        return QObject::event(event);
    }
    std::vector<int> otherTypes;
};

// An event of any type that records whether it ran.
class ProbeEvent : public IInvokeEvent {
public:
    ProbeEvent(int type, bool* ran) : IInvokeEvent(type), m_ran(ran) {}
    void invoke() override { *m_ran = true; }

private:
    bool* m_ran;
};

// Runs what is queued for this thread at once, so the tests need no event loop.
void deliver()
{
    QCoreApplication::sendPostedEvents();
}

TEST(InvokeEvent, OnlyTypes1000To2000AreRunAsInvokeEvents)
{
    struct Case {
        int type;
        bool runs;
    };
    for (const Case c : {Case{999, false}, Case{1000, true}, Case{1500, true}, Case{2000, true}, Case{2001, false}}) {
        SCOPED_TRACE(c.type);
        Receiver receiver;
        bool ran = false;
        // postEvent takes ownership of the event, so it has to come from the heap.
        QCoreApplication::postEvent(&receiver, new ProbeEvent(c.type, &ran));
        deliver();
        EXPECT_EQ(ran, c.runs);
        // An event outside the range is not lost: it reaches the receiver as an ordinary event,
        // once.
        EXPECT_EQ(receiver.otherTypes.size(), c.runs ? 0u : 1u);
    }
}

TEST(InvokeEvent, OrderedRequestsRunInPostingOrder)
{
    Receiver receiver;
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
        postInvoke(&receiver, [&order, i] { order.push_back(i); });
    deliver();
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(InvokeEvent, ACoalescedRequestReplacesThePendingOneOfItsTypeOnly)
{
    Receiver receiver;
    std::vector<std::string> ran;
    constexpr int jumpType = 1004;
    constexpr int paletteType = 1011;
    postCoalescedInvoke(&receiver, jumpType, [&] { ran.push_back("jump to 0"); });
    postInvoke(&receiver, [&] { ran.push_back("ordered"); });
    postCoalescedInvoke(&receiver, paletteType, [&] { ran.push_back("palette"); });
    // Removes the pending "jump to 0" and joins the end of the queue instead of taking its place,
    // so it runs after "ordered" and "palette". The palette request has another type and is
    // untouched.
    postCoalescedInvoke(&receiver, jumpType, [&] { ran.push_back("jump to 10"); });
    deliver();
    EXPECT_EQ(ran, (std::vector<std::string>{"ordered", "palette", "jump to 10"}));
}

TEST(InvokeEvent, ARequestDroppedUnrunReleasesWhatItCaptured)
{
    Receiver receiver;
    auto captured = std::make_shared<int>(7);
    std::weak_ptr<int> watch = captured;
    bool ran = false;
    postCoalescedInvoke(&receiver, 1006, [captured, &ran] { ran = *captured == 7; });
    // From here the pending request holds the only reference, so `watch` tells when the request is
    // destroyed.
    captured.reset();
    EXPECT_FALSE(watch.expired());
    // Replacing the request must free its capture right away, before any delivery.
    postCoalescedInvoke(&receiver, 1006, [] {});
    EXPECT_TRUE(watch.expired());
    deliver();
    EXPECT_FALSE(ran);
}

TEST(InvokeEvent, RequestsRunOnTheReceiversThreadAndAFutureCarriesTheResult)
{
    QThread worker;
    worker.start();
    auto* receiver = new Receiver;
    // Its events are now delivered by the worker's event loop. A receiver with a parent could not
    // be moved.
    receiver->moveToThread(&worker);

    QObject context;
    QThread* ranOn = nullptr;
    int continued = 0;
    QEventLoop loop;
    QFuture<int> future = postInvokeWithFuture(receiver, [&ranOn] {
        ranOn = QThread::currentThread();
        return 42;
    });
    // Passing a context makes the continuation run on that object's thread, here the test's own,
    // and not on the worker.
    future.then(&context, [&](int value) {
        continued = value;
        EXPECT_EQ(QThread::currentThread(), context.thread());
        loop.quit();
    });
    // Ends the wait after ten seconds, so a lost result fails the checks below and does not hang
    // the test.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(continued, 42);
    EXPECT_EQ(ranOn, &worker);
    EXPECT_EQ(future.resultCount(), 1);

    // The receiver belongs to the worker, so it is deleted there as the thread finishes and not
    // from this thread.
    QObject::connect(&worker, &QThread::finished, receiver, &QObject::deleteLater);
    worker.quit();
    worker.wait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(InvokeEvent, APendingFutureIsCancelledWhenItsReceiverGoesAway)
{
    auto* receiver = new Receiver;
    QObject context;
    bool continued = false;
    bool cancelled = false;
    bool ran = false;
    QFuture<void> future = postInvokeWithFuture(receiver, [&ran] { ran = true; });
    future.then(&context, [&] { continued = true; }).onCanceled(&context, [&] { cancelled = true; });
    // Destroying the receiver discards its pending events unrun.
    delete receiver;
    // The handlers are tied to `context`, so events are processed before the flags are read.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(future.isFinished());
    EXPECT_TRUE(future.isCanceled());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(continued);
    EXPECT_TRUE(cancelled);
}

TEST(InvokeEvent, ACoalescedRequestPostedWhileOneRunsRunsAfterIt)
{
    Receiver receiver;
    std::vector<int> ran;
    // The running request is no longer pending, so a new one of its type must neither replace it
    // nor be dropped.
    postCoalescedInvoke(&receiver, 1001, [&] {
        ran.push_back(1);
        postCoalescedInvoke(&receiver, 1001, [&] { ran.push_back(2); });
    });
    deliver();
    // A second pass, so that the test holds even if the inner request is left over from the first.
    deliver();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

} // namespace
