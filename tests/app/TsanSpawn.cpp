// Built into the application tests only with ThreadSanitizer (ZVK_TSAN): QProcess starts its
// child with clone(CLONE_VM | CLONE_VFORK), and the sanitizer's clone handling then runs its
// after-fork bookkeeping for the child on the parent's own memory. The parent comes back with
// the sanitizer's view of it damaged: the thread that started the child no longer has its
// locks seen, so every hand-over it makes through a mutex reads as a race for the rest of the
// program, and in a program of several threads the next thread started stops the program as
// a fork's child would be stopped. As the sanitizer already does for vfork, the child gets a
// memory of its own; it still runs only until it execs, and the parent still waits for that.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) noexcept
{
    // The extra arguments are read whether or not the flags use them, as the C library's own
    // clone does; they are passed on unchanged.
    va_list rest;
    va_start(rest, argument);
    auto* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    // The next clone is the sanitizer's, which treats a child without CLONE_VM as a fork.
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~CLONE_VM;
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}
