// SPDX-License-Identifier: MIT
// Preloaded into the program by busy_exit.sh: each time Qt's Wayland event
// thread wakes from waiting for the main thread (a QWaitCondition), it is
// kept 30 ms from looking again, as a thread that a busy machine leaves
// without a core would be. That widens, from microseconds, the moment in
// which the program once hung for good as it ended. Its other waits, in
// libwayland, go on at once: held there, the thread would deliver frame
// callbacks late enough to race a closing window, a fault of Qt's own that
// is not this test's.
//
// SLOW_WAKEUP_MARK names a file that is made the first time a thread is held
// back, so that the test can tell the hold happened at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void markHeld()
{
    static bool marked = false;
    if (marked)
        return;
    marked = true;
    if (const char *mark = std::getenv("SLOW_WAKEUP_MARK")) {
        const int file = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0)
            close(file);
    }
}

} // namespace

extern "C" int pthread_cond_wait(pthread_cond_t *condition, pthread_mutex_t *mutex)
{
    using Wait = int (*)(pthread_cond_t *, pthread_mutex_t *);
    // The version every program built since glibc 2.3.2 calls.
    static const auto wait
        = reinterpret_cast<Wait>(dlvsym(RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2"));
    const int result = wait(condition, mutex);
    // Qt names its Wayland threads WaylandEventThread; the kernel keeps 15
    // characters. A QWaitCondition waits from Qt's core library.
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    Dl_info caller {};
    if (std::strcmp(name, "WaylandEventThr") == 0
        && dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_fname
        && std::strstr(caller.dli_fname, "libQt6Core")) {
        markHeld();
        // Unlocked, so that the thread that woke this one goes on meanwhile.
        pthread_mutex_unlock(mutex);
        const timespec hold {0, 30'000'000};
        nanosleep(&hold, nullptr);
        pthread_mutex_lock(mutex);
    }
    return result;
}
