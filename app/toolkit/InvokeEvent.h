#pragma once
/// \file
/// The cross-thread invoke event: work posted to an object and run on that object's thread.

#include <QCoreApplication>
#include <QEvent>
#include <QFuture>
#include <QPromise>

#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define VELMORA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_TSAN 1
#endif
#endif
#ifdef VELMORA_TSAN
#include <sanitizer/tsan_interface.h>
#endif

/// Marks for ThreadSanitizer that what this thread wrote up to here is handed over to the
/// thread that calls `markTakenOver` with the same `token` once Qt has passed it on: Qt's
/// own hand-overs (a posted event, a future's end) go through locks inside its library,
/// which the checker cannot see in a Qt built without it. Nothing in other builds.
inline void markHandedOver([[maybe_unused]] const void* token)
{
#ifdef VELMORA_TSAN
    __tsan_release(const_cast<void*>(token));
#endif
}

/// The taking side of `markHandedOver`.
inline void markTakenOver([[maybe_unused]] const void* token)
{
#ifdef VELMORA_TSAN
    __tsan_acquire(const_cast<void*>(token));
#endif
}

namespace invoke_detail {

// An event marks its own hand-over: released once filled, acquired on arrival.
inline void markPosted(QEvent* event) { markHandedOver(event); }

inline void markArrived(QEvent* event) { markTakenOver(event); }

// Posts a filled event, marked for ThreadSanitizer.
inline void post(QObject* receiver, QEvent* event)
{
    markPosted(event);
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}

}  // namespace invoke_detail

/// An event whose `invoke()` runs a stored call on the receiving object's thread.
///
/// Event types 1000..2000 are reserved for invoke events on every receiving class: 1000
/// carries ordered one-off calls, each coalesced kind of request has its own type from
/// 1001 upwards. Receivers dispatch them with `dispatchInvokeEvent` from their `event()`.
class IInvokeEvent : public QEvent {
public:
    static constexpr int OrderedType = 1000;
    static constexpr int FirstType = 1000;
    static constexpr int LastType = 2000;

    explicit IInvokeEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}

    /// Runs the work; called once, on the receiver's thread.
    virtual void invoke() = 0;

    /// True for the event types reserved for invoke events (1000..2000 inclusive).
    static constexpr bool isInvokeType(int type)
    {
        return static_cast<unsigned>(type - FirstType) <= static_cast<unsigned>(LastType - FirstType);
    }
};

/// An invoke event holding its function object by value; `invoke()` calls it once.
/// Destroying the event unrun releases everything the function object captured.
template <typename F>
class TInvokeEvent final : public IInvokeEvent {
public:
    TInvokeEvent(int type, F function) : IInvokeEvent(type), m_function(std::move(function)) {}
    void invoke() override { m_function(); }

private:
    F m_function;
};

/// For a receiver's `event()`: runs `event` when its type is an invoke type and answers
/// true; false (the caller hands the event to its base class) otherwise.
inline bool dispatchInvokeEvent(QEvent* event)
{
    invoke_detail::markArrived(event);
    if (!IInvokeEvent::isInvokeType(event->type()))
        return false;
    static_cast<IInvokeEvent*>(event)->invoke();
    return true;
}

/// Posts `function` to `receiver` as an ordered request (type 1000): ordered requests run
/// in posting order. Thread-safe; the receiver's event queue owns the event.
template <typename F>
void postInvoke(QObject* receiver, F&& function)
{
    using Stored = std::decay_t<F>;
    invoke_detail::post(receiver, new TInvokeEvent<Stored>(IInvokeEvent::OrderedType, std::forward<F>(function)));
}

/// Posts `function` to `receiver` as a coalesced request of `type` (1001..2000): every
/// request of that type still pending is dropped unrun first, so only the latest runs.
/// Each coalesced type must be posted from one thread only, since dropping and posting
/// are two steps.
template <typename F>
void postCoalescedInvoke(QObject* receiver, int type, F&& function)
{
    using Stored = std::decay_t<F>;
    QCoreApplication::removePostedEvents(receiver, type);
    invoke_detail::post(receiver, new TInvokeEvent<Stored>(type, std::forward<F>(function)));
}

/// Posts `function` to `receiver` as an ordered request and returns the future of its
/// result, fulfilled on the receiver's thread. Continue it with a context object on the
/// caller's thread (`future.then(context, ...)`). When the receiver is destroyed before
/// the request ran, the future reports cancellation and `then` continuations do not run.
template <typename F>
auto postInvokeWithFuture(QObject* receiver, F&& function) -> QFuture<std::invoke_result_t<std::decay_t<F>>>
{
    using Function = std::decay_t<F>;
    using Result = std::invoke_result_t<Function>;
    QPromise<Result> promise;
    QFuture<Result> future = promise.future();
    auto wrapper = [promise = std::move(promise), work = Function(std::forward<F>(function))]() mutable {
        promise.start();
        if constexpr (std::is_void_v<Result>) {
            work();
        } else {
            promise.addResult(work());
        }
        promise.finish();
    };
    invoke_detail::post(receiver,
        new TInvokeEvent<decltype(wrapper)>(IInvokeEvent::OrderedType, std::move(wrapper)));
    return future;
}
