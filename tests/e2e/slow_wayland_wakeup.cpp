// SPDX-License-Identifier: MIT
// Preloaded into the program by busy_exit.sh: it holds back one of Qt's
// Wayland threads exactly where each of the program's two ways out on
// Wayland is needed, as a machine too busy to give that thread a core might,
// but every time rather than now and then. SLOW_WAKEUP_HOLD says which:
//
// event-thread: the thread that reads the compositor's events for the main
// thread (a WaylandEventThread waiting in a QWaitCondition) is kept, each
// time the main thread wakes it with a read prepared for it, from going on
// until the main thread next waits with nothing to do: only then does a core
// come free. So when the close of the window ends the event loop, the thread is
// still held with that read prepared. Should Qt then be taken down, it stops
// the thread, which leaves without cancelling the read; the compositor is
// asked for an answer meanwhile (a wl_display.sync), so that the other
// thread, which reads the window's frame callbacks, is inside
// wl_display_read_events waiting for that read as it is stopped in turn.
// That is the hang the program's early end on Wayland avoids.
//
// frame-callback: the thread that handles the window's frame callbacks is
// held for good inside the first one, where it destroys the callback, as
// the window is closed. Should another thread destroy that callback meanwhile
// (the window taken down under it), that is reported and the program
// aborted: it would be destroyed twice, in memory already freed. That is what
// leaving the main window standing as it closes avoids.
//
// Qt 6.4.3 made the window destroy a frame callback under its frame lock on
// either thread ("Fix frame sync related to unprotected multithread
// access"): from then on the window cannot be taken down under that thread,
// and a thread held there would hold the lock the main thread next takes.
// So on those releases the thread is not held.
//
// SLOW_WAKEUP_MARK names a file made once the hold is in place: for
// event-thread as the program ends or stops the thread, for frame-callback as
// the thread is held, saying "held", or where it is not held, why not.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct wl_display;
struct wl_proxy;
struct wl_interface;

namespace {

enum class Hold { None, EventThread, FrameCallback };

Hold hold()
{
    static const Hold chosen = [] {
        const char *name = std::getenv("SLOW_WAKEUP_HOLD");
        if (name && std::strcmp(name, "event-thread") == 0)
            return Hold::EventThread;
        if (name && std::strcmp(name, "frame-callback") == 0)
            return Hold::FrameCallback;
        return Hold::None;
    }();
    return chosen;
}

template<typename Function>
Function next(const char *name, const char *version = nullptr)
{
    void *found = version ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "slow_wayland_wakeup: no %s after this library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// libwayland-client comes with Qt's Wayland platform, loaded as a plugin:
// not after this library in the global scope, where RTLD_NEXT looks.
template<typename Function>
Function wayland(const char *name)
{
    void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void *found = library ? dlsym(library, name) : nullptr;
    if (!found) {
        std::fprintf(stderr, "slow_wayland_wakeup: no %s in libwayland-client\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

void mark(const char *text = "held")
{
    if (const char *path = std::getenv("SLOW_WAKEUP_MARK")) {
        const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file >= 0) {
            dprintf(file, "%s\n", text);
            close(file);
        }
    }
}

// The Qt the program runs with, as major * 10000 + minor * 100 + patch.
int qtVersion(const char **text)
{
    using Version = const char *(*)();
    const auto version = reinterpret_cast<Version>(dlsym(RTLD_DEFAULT, "qVersion"));
    *text = version ? version() : "";
    int major = 0, minor = 0, patch = 0;
    std::sscanf(*text, "%d.%d.%d", &major, &minor, &patch);
    return major * 10000 + minor * 100 + patch;
}

void pause(long nanoseconds)
{
    const timespec time {0, nanoseconds};
    nanosleep(&time, nullptr);
}

bool isMainThread()
{
    return gettid() == getpid();
}

// Qt names its Wayland threads WaylandEventThread; the kernel keeps 15
// characters.
bool isWaylandThread()
{
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    return std::strcmp(name, "WaylandEventThr") == 0;
}

bool calledFrom(void *address, const char *library)
{
    Dl_info caller {};
    return dladdr(address, &caller) != 0 && caller.dli_fname
        && std::strstr(caller.dli_fname, library);
}

// The event thread, known by its wait in a QWaitCondition, and the pipe it
// is stopped through.
std::atomic<pid_t> eventThread {0};
constexpr int pipeSlots = 8;
std::atomic<pid_t> pipeOwners[pipeSlots];
std::atomic<int> pipeWriteEnds[pipeSlots];
std::atomic<int> pipesMade {0};

std::atomic<wl_display *> display {nullptr};
// Set when the main thread prepares a read for the event thread, cleared
// when the event thread goes on to poll with it: while it is set, a stop
// leaves the read prepared.
std::atomic<bool> readPrepared {false};
std::atomic<bool> eventThreadWaits {false};
std::atomic<bool> mainThreadWaits {false};
std::atomic<unsigned> mainThreadWaitsBegun {0};
std::atomic<bool> stopping {false};
std::atomic<bool> stopWaited {false};
std::atomic<bool> answerAsked {false};
std::atomic<bool> otherThreadReads {false};

std::atomic<wl_proxy *> heldCallback {nullptr};

bool isEventThreadPipe(int fd)
{
    const pid_t owner = eventThread.load();
    const int made = std::min(pipesMade.load(), pipeSlots);
    for (int slot = 0; slot < made; ++slot) {
        if (pipeOwners[slot].load() == owner && pipeWriteEnds[slot].load() == fd)
            return owner != 0;
    }
    return false;
}

// Asks the compositor for an answer (wl_display.sync) and waits until a
// thread other than the held one waits in wl_display_read_events with it.
void makeOtherThreadRead()
{
    using Marshal
        = wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t, ...);
    using Version = uint32_t (*)(wl_proxy *);
    using Flush = int (*)(wl_display *);
    static const auto marshal = wayland<Marshal>("wl_proxy_marshal_flags");
    static const auto version = wayland<Version>("wl_proxy_get_version");
    static const auto flush = wayland<Flush>("wl_display_flush");
    static const auto callbackInterface = wayland<const wl_interface *>("wl_callback_interface");
    auto *proxy = reinterpret_cast<wl_proxy *>(display.load());
    if (!proxy || !callbackInterface) {
        std::fprintf(stderr, "slow_wayland_wakeup: no display to ask for an answer\n");
        return;
    }
    answerAsked = true;
    constexpr uint32_t sync = 0;
    marshal(proxy, sync, callbackInterface, version(proxy), 0, nullptr);
    flush(display.load());
    // A bound only against a hang of this library's own making: if it is
    // reached, the program says so, which fails the test.
    for (int waited = 0; !otherThreadReads; ++waited) {
        if (waited == 20'000) {
            std::fprintf(
                stderr, "slow_wayland_wakeup: no other thread read the compositor's answer\n");
            return;
        }
        pause(1'000'000);
    }
}

} // namespace

extern "C" int pthread_cond_wait(pthread_cond_t *condition, pthread_mutex_t *mutex)
{
    using Wait = int (*)(pthread_cond_t *, pthread_mutex_t *);
    // The version every program built since glibc 2.3.2 calls.
    static const auto wait = next<Wait>("pthread_cond_wait", "GLIBC_2.3.2");
    if (hold() != Hold::EventThread)
        return wait(condition, mutex);
    // Once the event thread has been told to stop, the main thread's next
    // wait is for it to end (QThread::wait).
    if (isMainThread() && stopping)
        stopWaited = true;
    if (!isWaylandThread() || !calledFrom(__builtin_return_address(0), "libQt6Core"))
        return wait(condition, mutex);
    eventThread = gettid();
    eventThreadWaits = true;
    const int result = wait(condition, mutex);
    eventThreadWaits = false;
    // Unlocked, so that the thread that woke this one goes on meanwhile.
    pthread_mutex_unlock(mutex);
    // A wait of the main thread's that begins and ends between two looks
    // counts too.
    const unsigned waitsBegun = mainThreadWaitsBegun;
    while (!mainThreadWaits && mainThreadWaitsBegun == waitsBegun && !(stopping && stopWaited))
        pause(1'000'000);
    pthread_mutex_lock(mutex);
    return result;
}

// The main thread waits for events: it gives up its core.
extern "C" int poll(pollfd *fds, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd *, nfds_t, int);
    static const auto real = next<Poll>("poll");
    if (hold() == Hold::EventThread && eventThread != 0 && gettid() == eventThread)
        readPrepared = false;
    if (hold() != Hold::EventThread || timeout == 0 || !isMainThread())
        return real(fds, count, timeout);
    // Something to do already: the main thread goes on without waiting.
    if (const int ready = real(fds, count, 0); ready != 0)
        return ready;
    mainThreadWaits = true;
    ++mainThreadWaitsBegun;
    const int result = real(fds, count, timeout);
    mainThreadWaits = false;
    return result;
}

extern "C" int ppoll(pollfd *fds, nfds_t count, const timespec *timeout, const sigset_t *mask)
{
    using Poll = int (*)(pollfd *, nfds_t, const timespec *, const sigset_t *);
    static const auto real = next<Poll>("ppoll");
    const bool blocks = !timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
    if (hold() == Hold::EventThread && eventThread != 0 && gettid() == eventThread)
        readPrepared = false;
    if (hold() != Hold::EventThread || !blocks || !isMainThread())
        return real(fds, count, timeout, mask);
    const timespec now {0, 0};
    if (const int ready = real(fds, count, &now, mask); ready != 0)
        return ready;
    mainThreadWaits = true;
    ++mainThreadWaitsBegun;
    const int result = real(fds, count, timeout, mask);
    mainThreadWaits = false;
    return result;
}

extern "C" int pipe2(int fds[2], int flags)
{
    using Pipe = int (*)(int[2], int);
    static const auto real = next<Pipe>("pipe2");
    const int result = real(fds, flags);
    if (result == 0 && isWaylandThread()) {
        const int slot = pipesMade.fetch_add(1);
        if (slot < pipeSlots) {
            pipeWriteEnds[slot] = fds[1];
            pipeOwners[slot] = gettid();
        }
    }
    return result;
}

// Qt stops the event thread by writing a byte into its pipe.
extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    using Write = ssize_t (*)(int, const void *, size_t);
    static const auto real = next<Write>("write");
    if (hold() == Hold::EventThread && count == 1 && isMainThread() && !stopping
        && isEventThreadPipe(fd)) {
        if (readPrepared) {
            makeOtherThreadRead();
            mark();
        }
        stopping = true;
    }
    return real(fd, buffer, count);
}

extern "C" int wl_display_prepare_read(wl_display *shown)
{
    using Prepare = int (*)(wl_display *);
    static const auto real = wayland<Prepare>("wl_display_prepare_read");
    if (hold() != Hold::EventThread || !isMainThread()
        || !calledFrom(__builtin_return_address(0), "libQt6WaylandClient"))
        return real(shown);
    // The event thread may look for the read before it waits, and then not
    // wait at all: the read is prepared once it waits, so that it is held
    // each time.
    for (int waited = 0; !eventThreadWaits; ++waited) {
        if (waited == 20'000) {
            std::fprintf(stderr, "slow_wayland_wakeup: the event thread did not wait\n");
            break;
        }
        pause(1'000'000);
    }
    const int result = real(shown);
    if (result == 0) {
        display = shown;
        readPrepared = true;
    }
    return result;
}

extern "C" int wl_display_read_events(wl_display *shown)
{
    using Read = int (*)(wl_display *);
    static const auto real = wayland<Read>("wl_display_read_events");
    if (hold() == Hold::EventThread) {
        if (gettid() == eventThread)
            readPrepared = false;
        else if (answerAsked && isWaylandThread())
            otherThreadReads = true;
    }
    return real(shown);
}

extern "C" void wl_display_cancel_read(wl_display *shown)
{
    using Cancel = void (*)(wl_display *);
    static const auto real = wayland<Cancel>("wl_display_cancel_read");
    if (hold() == Hold::EventThread && gettid() == eventThread)
        readPrepared = false;
    real(shown);
}

extern "C" [[noreturn]] void _Exit(int status)
{
    using Exit = void (*)(int);
    static const auto real = next<Exit>("_Exit");
    if (hold() == Hold::EventThread && readPrepared)
        mark();
    real(status);
    std::abort();
}

extern "C" void wl_proxy_destroy(wl_proxy *proxy)
{
    using Destroy = void (*)(wl_proxy *);
    using Class = const char *(*)(wl_proxy *);
    static const auto real = wayland<Destroy>("wl_proxy_destroy");
    static const auto className = wayland<Class>("wl_proxy_get_class");
    if (hold() == Hold::FrameCallback) {
        if (proxy == heldCallback.load()) {
            std::fprintf(stderr,
                "slow_wayland_wakeup: a frame callback was destroyed while the thread handling it "
                "was inside it\n");
            std::abort();
        }
        wl_proxy *none = nullptr;
        if (isWaylandThread() && std::strcmp(className(proxy), "wl_callback") == 0
            && heldCallback.compare_exchange_strong(none, proxy)) {
            const char *version = nullptr;
            if (qtVersion(&version) >= 60403) {
                char why[128];
                std::snprintf(why, sizeof why,
                    "not held: Qt %s destroys a frame callback under the window's lock", version);
                mark(why);
            } else {
                mark();
                for (;;)
                    pause(100'000'000);
            }
        }
    }
    real(proxy);
}
