// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the program from outside, on the X display of $DISPLAY.
//
//   x11_probe startup RUNS PROGRAM
//     starts PROGRAM RUNS times and prints the median time from the start of the
//     process to the mapping of its main window.
//   x11_probe idle LABEL PID SECONDS WINDOW...
//     watches process PID for SECONDS and prints its processor time, its wakeups
//     and the repaints the X server sees on the windows, each figure named with
//     LABEL.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kMainWindowTitle = "Kugelix";
constexpr auto kStartupTimeout = std::chrono::seconds(20);

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "x11_probe: %s\n", message.c_str());
    std::exit(1);
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;

class Display
{
public:
    Display()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            Fail("cannot open the display");
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_connection_t *Connection() const { return connection_; }

    void WatchTopLevelWindows()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    // The next event, or none once the deadline has passed.
    Event NextEvent(Clock::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
                return Event(event);
            if (xcb_connection_has_error(connection_))
                Fail("lost the display");
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return nullptr;
            pollfd socket {xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&socket, 1, int(left.count()));
        }
    }

    std::string WindowName(xcb_window_t window)
    {
        const auto cookie = xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
                xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply)
            return {};
        const auto *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
        return std::string(text, std::size_t(xcb_get_property_value_length(reply.get())));
    }

private:
    xcb_connection_t *connection_;
};

std::uint8_t EventType(const xcb_generic_event_t &event)
{
    return event.response_type & 0x7f;
}

// Times one start of the program, then ends it.
double MillisecondsToMainWindow(Display &display, char **program)
{
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("cannot start a process");
    if (pid == 0) {
        execv(program[0], program);
        _exit(127);
    }
    double milliseconds = -1;
    while (Event event = display.NextEvent(start + kStartupTimeout)) {
        if (EventType(*event) != XCB_MAP_NOTIFY)
            continue;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
        if (display.WindowName(map->window) == kMainWindowTitle) {
            milliseconds = MillisecondsSince(start);
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (milliseconds < 0)
        Fail("the main window did not appear");
    return milliseconds;
}

int Startup(int runs, char **program)
{
    if (access(program[0], X_OK) != 0)
        Fail(std::string("cannot run ") + program[0]);
    Display display;
    display.WatchTopLevelWindows();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(MillisecondsToMainWindow(display, program));
    std::sort(times.begin(), times.end());
    std::printf("startup: %.0f ms (median of %d)\n", times[times.size() / 2], runs);
    return 0;
}

// What the kernel has counted for the process, summed over its threads.
struct ProcessCounts
{
    long long clockTicks = 0;        // utime + stime
    long long runNanoseconds = 0;    // time on a processor, from the scheduler
    long long voluntarySwitches = 0; // the times a thread went to sleep
};

long long UserAndSystemTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto afterName = line.rfind(')');
    if (afterName == std::string::npos)
        Fail("cannot read the process's times");
    // After the name come the fields from the third on; utime and stime are the 14th and 15th.
    std::istringstream fields(line.substr(afterName + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long long utime = 0;
    long long stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

long long VoluntarySwitches(const std::string &statusPath)
{
    std::ifstream status(statusPath);
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stoll(line.substr(key.size()));
    }
    return 0;
}

ProcessCounts ReadProcessCounts(pid_t pid)
{
    ProcessCounts counts;
    counts.clockTicks = UserAndSystemTicks(pid);
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    std::unique_ptr<DIR, int (*)(DIR *)> folder(opendir(tasks.c_str()), closedir);
    if (!folder)
        Fail("no process " + std::to_string(pid));
    while (const dirent *entry = readdir(folder.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + entry->d_name;
        long long runNanoseconds = 0;
        std::ifstream(task + "/schedstat") >> runNanoseconds;
        counts.runNanoseconds += runNanoseconds;
        counts.voluntarySwitches += VoluntarySwitches(task + "/status");
    }
    return counts;
}

// The DAMAGE extension, spoken directly: its requests and event as the protocol lays them out.
xcb_extension_t damageExtension = {"DAMAGE", 0};

constexpr std::uint8_t kDamageQueryVersion = 0;
constexpr std::uint8_t kDamageCreate = 1;
constexpr std::uint8_t kDamageReportRawRectangles = 0;

struct DamageQueryVersionRequest
{
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t clientMajor;
    std::uint32_t clientMinor;
};

struct DamageCreateRequest
{
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t damage;
    std::uint32_t drawable;
    std::uint8_t level;
    std::uint8_t pad[3];
};

struct DamageNotifyEvent
{
    std::uint8_t type;
    std::uint8_t level;
    std::uint16_t sequence;
    std::uint32_t drawable;
    std::uint32_t damage;
    std::uint32_t timestamp;
    std::int16_t x, y;
    std::uint16_t width, height;
    std::int16_t drawableX, drawableY;
    std::uint16_t drawableWidth, drawableHeight;
};
static_assert(sizeof(DamageNotifyEvent) == 32);

// Counts what the X server reports drawn into the windows. Every drawing request
// is reported with its rectangles; those reported in one millisecond are taken as
// one repaint, the program flushing each repaint's rectangles in one go.
class DamageCounter
{
public:
    DamageCounter(Display &display, const std::vector<xcb_window_t> &windows)
        : connection_(display.Connection())
    {
        const xcb_query_extension_reply_t *extension =
                xcb_get_extension_data(connection_, &damageExtension);
        if (!extension || !extension->present)
            Fail("the X server has no DAMAGE extension");
        firstEvent_ = extension->first_event;
        QueryVersion();
        for (const xcb_window_t window : windows)
            Watch(window);
        DropCreationReports();
    }

    // Counts event if it is a damage report; false otherwise.
    bool Count(const xcb_generic_event_t &event)
    {
        if (EventType(event) != firstEvent_)
            return false;
        const auto &damage = reinterpret_cast<const DamageNotifyEvent &>(event);
        if (repaints == 0 || damage.timestamp != lastTimestamp_)
            ++repaints;
        lastTimestamp_ = damage.timestamp;
        pixels += (long long)damage.width * damage.height;
        return true;
    }

    long long repaints = 0;
    long long pixels = 0;

private:
    unsigned Send(std::uint8_t opcode, bool hasReply, void *request, std::size_t size)
    {
        const xcb_protocol_request_t protocol {1, &damageExtension, opcode,
                                               std::uint8_t(hasReply ? 0 : 1)};
        iovec parts[3];
        parts[2] = {request, size};
        return xcb_send_request(connection_, hasReply ? 0 : XCB_REQUEST_CHECKED, parts + 2,
                                &protocol);
    }

    void QueryVersion()
    {
        DamageQueryVersionRequest request {0, 0, 0, 1, 1};
        const unsigned sequence = Send(kDamageQueryVersion, true, &request, sizeof request);
        xcb_generic_error_t *error = nullptr;
        std::unique_ptr<void, FreeDeleter> reply(xcb_wait_for_reply(connection_, sequence, &error));
        std::unique_ptr<xcb_generic_error_t, FreeDeleter> failure(error);
        if (!reply)
            Fail("the DAMAGE extension did not answer");
    }

    void Watch(xcb_window_t window)
    {
        DamageCreateRequest request {
                0, 0, 0, xcb_generate_id(connection_), window, kDamageReportRawRectangles, {}};
        const xcb_void_cookie_t cookie {Send(kDamageCreate, false, &request, sizeof request)};
        std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(
                xcb_request_check(connection_, cookie));
        if (error)
            Fail("cannot watch window " + std::to_string(window));
    }

    // A new damage object reports the whole window at once, drawn or not. Each
    // creation has been checked, so those reports have all arrived.
    void DropCreationReports()
    {
        while (Event(xcb_poll_for_queued_event(connection_))) { }
    }

    xcb_connection_t *connection_;
    std::uint8_t firstEvent_ = 0;
    std::uint32_t lastTimestamp_ = 0;
};

int Idle(const char *label, pid_t pid, double seconds, const std::vector<xcb_window_t> &windows)
{
    Display display;
    DamageCounter damage(display, windows);
    const ProcessCounts before = ReadProcessCounts(pid);
    const auto start = Clock::now();
    const auto end = start
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Event event = display.NextEvent(end))
        damage.Count(*event);
    const ProcessCounts after = ReadProcessCounts(pid);
    const double elapsed = MillisecondsSince(start) / 1000;

    const double ticks =
            double(after.clockTicks - before.clockTicks) / double(sysconf(_SC_CLK_TCK));
    std::printf(
            "idle cpu, %s: %.3f %% of one core (scheduler clock; %.3f %% utime+stime, %.0f s)\n",
            label, 100 * double(after.runNanoseconds - before.runNanoseconds) / 1e9 / elapsed,
            100 * ticks / elapsed, elapsed);
    std::printf("idle wakeups, %s: %.1f per second\n", label,
                double(after.voluntarySwitches - before.voluntarySwitches) / elapsed);
    std::printf("idle repaints, %s: %.1f per second (%.0f pixels per second)\n", label,
                double(damage.repaints) / elapsed, double(damage.pixels) / elapsed);
    return 0;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: x11_probe startup RUNS PROGRAM\n"
                 "       x11_probe idle LABEL PID SECONDS WINDOW...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "startup" && argc == 4 && std::atoi(argv[2]) > 0)
        return Startup(std::atoi(argv[2]), argv + 3);
    if (command == "idle" && argc >= 6 && std::atof(argv[4]) > 0) {
        std::vector<xcb_window_t> windows;
        for (int i = 5; i < argc; ++i)
            windows.push_back(xcb_window_t(std::strtoul(argv[i], nullptr, 0)));
        return Idle(argv[2], pid_t(std::atoi(argv[3])), std::atof(argv[4]), windows);
    }
    return Usage();
}
