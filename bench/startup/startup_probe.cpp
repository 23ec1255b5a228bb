// SPDX-License-Identifier: MIT
// Starts a program on a bare X server (no window manager) and times its
// start-up from the moment just before it is spawned:
//   map_ms    its first top-level window is mapped: the MapNotify the server
//             sends to whoever listens on the root window for its children,
//             the moment the window becomes viewable;
//   ready_ms  that window has answered a _NET_WM_PING sent right after the map,
//             i.e. the program's event loop runs.
// Then it closes the window as a window manager would (WM_DELETE_WINDOW),
// waits for the program to end and reports its memory:
//   hwm_kb    VmHWM (peak resident set) read just before closing;
//   maxrss_kb the peak resident set over the whole run, from wait4().
// Prints one line of key=value pairs; exits non-zero on any failure.
//
//   startup_probe [--timeout SECONDS] [--on-map COMMAND] PROGRAM [ARGUMENTS...]
//
// --on-map runs the shell command COMMAND, with the program's process id as
// "$1", the moment the window is mapped, and waits for it before going on: a
// profiler can then be told to dump what it has counted up to there.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

[[noreturn]] void die(const std::string &message)
{
    std::fprintf(stderr, "startup_probe: %s\n", message.c_str());
    std::exit(2);
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        die(std::string("cannot intern ") + name);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The next event, or nullptr once deadline (in nowMs() terms) has passed.
xcb_generic_event_t *nextEvent(xcb_connection_t *c, double deadline)
{
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(c))
            return event;
        if (xcb_connection_has_error(c))
            die("lost the X connection");
        const double left = deadline - nowMs();
        if (left <= 0)
            return nullptr;
        pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(left) + 1);
    }
}

long windowPid(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = long(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

void sendProtocol(xcb_connection_t *c, xcb_window_t window, xcb_atom_t protocols,
    xcb_atom_t protocol, uint32_t stamp)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = protocol;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

long statusKb(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    double timeoutS = 30;
    const char *onMap = nullptr;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        if (std::strcmp(argv[first], "--timeout") == 0)
            timeoutS = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--on-map") == 0)
            onMap = argv[first + 1];
        else
            break;
    }
    if (first >= argc)
        die("usage: startup_probe [--timeout SECONDS] [--on-map COMMAND] PROGRAM [ARGUMENTS...]");

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        die("cannot connect to the X server");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(c, "WM_DELETE_WINDOW");
    const xcb_atom_t ping = internAtom(c, "_NET_WM_PING");
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");

    // Children's maps come with SubstructureNotify; Qt sends its ping answers
    // to the root window for StructureNotify listeners.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_void_cookie_t select
        = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t *error = xcb_request_check(c, select)) {
        std::free(error);
        die("cannot listen on the root window");
    }

    pid_t pid = 0;
    const double start = nowMs();
    if (const int error = posix_spawn(&pid, argv[first], nullptr, nullptr, argv + first, environ))
        die(std::string("cannot start ") + argv[first] + ": " + std::strerror(error));
    const double deadline = start + timeoutS * 1e3;

    auto ended = [&] {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == pid;
    };

    // Mapped: the first map of a top-level, not override-redirect window of
    // the program.
    xcb_window_t window = XCB_NONE;
    double mapped = 0;
    while (window == XCB_NONE) {
        xcb_generic_event_t *event = nextEvent(c, std::min(deadline, nowMs() + 50));
        if (!event) {
            if (ended())
                die("the program ended before mapping a window");
            if (nowMs() > deadline) {
                kill(pid, SIGKILL);
                die("no window mapped in time");
            }
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            const double at = nowMs();
            if (map->event == root && !map->override_redirect
                && windowPid(c, map->window, netWmPid) == pid) {
                window = map->window;
                mapped = at;
            }
        }
        std::free(event);
    }

    if (onMap) {
        const std::string processId = std::to_string(pid);
        const char *shellArguments[] = {"sh", "-c", onMap, "sh", processId.c_str(), nullptr};
        pid_t shell = 0;
        int shellStatus = 0;
        if (posix_spawnp(
                &shell, "sh", nullptr, nullptr, const_cast<char **>(shellArguments), environ)
                != 0
            || waitpid(shell, &shellStatus, 0) != shell || !WIFEXITED(shellStatus)
            || WEXITSTATUS(shellStatus) != 0) {
            kill(pid, SIGKILL);
            die(std::string("the command on map failed: ") + onMap);
        }
    }

    // Ready: the window answers a ping.
    sendProtocol(c, window, protocols, ping, 1);
    double ready = 0;
    while (ready == 0) {
        xcb_generic_event_t *event = nextEvent(c, deadline);
        if (!event) {
            kill(pid, SIGKILL);
            die("no answer to _NET_WM_PING in time");
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->window == root && message->data.data32[0] == ping
                && message->data.data32[2] == window)
                ready = nowMs();
        }
        std::free(event);
    }

    const long hwmKb = statusKb(pid, "VmHWM");
    sendProtocol(c, window, protocols, deleteWindow, XCB_CURRENT_TIME);
    const double closed = nowMs();

    int status = 0;
    rusage usage {};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0)
            die(std::string("wait4: ") + std::strerror(errno));
        if (nowMs() - closed > timeoutS * 1e3) {
            kill(pid, SIGKILL);
            die("the program did not end after WM_DELETE_WINDOW");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double exited = nowMs();
    xcb_disconnect(c);

    std::printf("map_ms=%.2f ready_ms=%.2f close_ms=%.1f hwm_kb=%ld maxrss_kb=%ld exit=%d\n",
        mapped - start, ready - start, exited - closed, hwmKb, usage.ru_maxrss,
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
