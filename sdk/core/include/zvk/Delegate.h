#pragma once
/// \file
/// A small copyable callable: a stub, a state pointer and a table of two operations.
/// Unlike std::function, copies of a delegate made from a lambda share one block of
/// captures under an atomic count, so a call handed to another thread carries the very
/// state its maker captured and the last copy to go releases it, on whichever thread.

#include <atomic>
#include <type_traits>
#include <utility>

namespace zvk {

template <class Signature>
class delegate;

template <class R, class... Args>
class delegate<R(Args...)> {
 public:
  /// How copies share and release the state; absent for a delegate that owns nothing.
  struct Ops {
    void* (*clone)(void* state);
    void (*destroy)(void* state);
  };

  delegate() = default;

  /// From a lambda or other function object, whose captures are shared by every copy.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, delegate> &&
                                              std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  delegate(F&& function)  // NOLINT(google-explicit-constructor): a callable converts as std::function does
      : m_stub(&CallShared<std::decay_t<F>>),
        m_state(new Shared<std::decay_t<F>>{std::forward<F>(function)}),
        m_ops(&kSharedOps<std::decay_t<F>>) {}

  /// From a plain function.
  static delegate FromFunction(R (*function)(Args...)) {
    return function ? delegate([function](Args... args) { return function(std::forward<Args>(args)...); })
                    : delegate();
  }

  /// From a member function and its object; the object is borrowed, never released.
  template <class T, R (T::*Method)(Args...)>
  static delegate FromMember(T* object) {
    delegate result;
    if (object) {
      result.m_stub = [](void* state, Args... args) -> R {
        return (static_cast<T*>(state)->*Method)(std::forward<Args>(args)...);
      };
      result.m_state = object;
    }
    return result;
  }

  delegate(const delegate& other)
      : m_stub(other.m_stub), m_state(other.m_ops ? other.m_ops->clone(other.m_state) : other.m_state),
        m_ops(other.m_ops) {}
  delegate(delegate&& other) noexcept
      : m_stub(std::exchange(other.m_stub, nullptr)), m_state(std::exchange(other.m_state, nullptr)),
        m_ops(std::exchange(other.m_ops, nullptr)) {}
  delegate& operator=(delegate other) noexcept {
    std::swap(m_stub, other.m_stub);
    std::swap(m_state, other.m_state);
    std::swap(m_ops, other.m_ops);
    return *this;
  }
  ~delegate() {
    if (m_ops) m_ops->destroy(m_state);
  }

  explicit operator bool() const { return m_stub != nullptr; }

  /// An empty delegate does nothing and answers a value-initialised result.
  R operator()(Args... args) const {
    if (!m_stub) return R();
    return m_stub(m_state, std::forward<Args>(args)...);
  }

 private:
  template <class F>
  struct Shared {
    F function;
    std::atomic<long> references{1};
  };

  template <class F>
  static R CallShared(void* state, Args... args) {
    return static_cast<Shared<F>*>(state)->function(std::forward<Args>(args)...);
  }
  template <class F>
  static void* CloneShared(void* state) {
    static_cast<Shared<F>*>(state)->references.fetch_add(1, std::memory_order_relaxed);
    return state;
  }
  template <class F>
  static void DestroyShared(void* state) {
    auto* shared = static_cast<Shared<F>*>(state);
    if (shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared;
  }
  template <class F>
  static constexpr Ops kSharedOps{&CloneShared<F>, &DestroyShared<F>};

  R (*m_stub)(void*, Args...) = nullptr;
  void* m_state = nullptr;
  const Ops* m_ops = nullptr;
};

}  // namespace zvk
