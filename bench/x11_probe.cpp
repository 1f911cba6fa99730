// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the program from outside, on the X display of $DISPLAY.
//
//   x11_probe startup RUNS LABEL TITLE PROGRAM [LABEL TITLE PROGRAM]...
//     starts each PROGRAM in turn, RUNS times over, and prints for each, named
//     with LABEL, the median time from the start of the process to the mapping of
//     its window titled TITLE, and the median peak resident memory at that moment.
//   x11_probe idle LABEL PID SECONDS WINDOW...
//     watches process PID for SECONDS and prints its processor time, its wakeups
//     and the repaints the X server sees on the windows, each figure named with
//     LABEL.
//   x11_probe idle-ticks LABEL PID PERIOD_MS TICKS WINDOW...
//     the same for a process that repaints the windows every PERIOD_MS: waits for
//     a repaint and watches for TICKS periods from midway to the next, so that the
//     figures cover exactly TICKS of its ticks.
//   x11_probe expose WINDOW COUNT
//     sends WINDOW COUNT expose events for its whole area, 10 ms apart: each makes
//     the program send its picture of the window to the X server again.
//   x11_probe during LABEL PID SERVER EVENTS COMMAND...
//     runs COMMAND, which sends process PID EVENTS input events, and prints the
//     processor time and the wakeups of PID per event, and the processor time of
//     the X server, process SERVER.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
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
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

// The peak resident memory of a process in MB.
double PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = "VmHWM:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024;
    }
    return 0;
}

struct Start
{
    double milliseconds = -1;
    double peakMegabytes = 0;
};

// Times one start of the program to the mapping of its window titled title, then ends it.
Start StartOnce(Display &display, const std::string &title, char *program)
{
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("cannot start a process");
    if (pid == 0) {
        char *arguments[] = {program, nullptr};
        execv(program, arguments);
        _exit(127);
    }
    Start result;
    while (Event event = display.NextEvent(start + kStartupTimeout)) {
        if (EventType(*event) != XCB_MAP_NOTIFY)
            continue;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
        if (display.WindowName(map->window) == title) {
            result.milliseconds = MillisecondsSince(start);
            result.peakMegabytes = PeakMegabytes(pid);
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (result.milliseconds < 0)
        Fail("the window " + title + " did not appear");
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts the programs in turn, so that they share the machine's load; each is
// given by three arguments, its label, its window's title and its path.
int Startup(int runs, int programs, char **labelsTitlesAndPrograms)
{
    const auto label = [&](int i) { return labelsTitlesAndPrograms[3 * i]; };
    const auto title = [&](int i) { return labelsTitlesAndPrograms[3 * i + 1]; };
    const auto program = [&](int i) { return labelsTitlesAndPrograms[3 * i + 2]; };
    for (int i = 0; i < programs; ++i) {
        if (access(program(i), X_OK) != 0)
            Fail(std::string("cannot run ") + program(i));
    }
    Display display;
    display.WatchTopLevelWindows();
    std::vector<std::vector<double>> times(programs);
    std::vector<std::vector<double>> peaks(programs);
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < programs; ++i) {
            const Start start = StartOnce(display, title(i), program(i));
            times[i].push_back(start.milliseconds);
            peaks[i].push_back(start.peakMegabytes);
        }
    }
    for (int i = 0; i < programs; ++i) {
        std::printf("startup, %s: %.1f ms (median of %d, range %.1f to %.1f)\n", label(i),
                    Median(times[i]), runs, *std::min_element(times[i].begin(), times[i].end()),
                    *std::max_element(times[i].begin(), times[i].end()));
        std::printf("startup memory, %s: %.1f MB VmHWM (median of %d)\n", label(i),
                    Median(peaks[i]), runs);
    }
    return 0;
}

// The processor time of a whole process in nanoseconds, from the kernel's clock of
// the process: every thread's time on a processor, threads that have ended included,
// counted by the scheduler to the nanosecond (utime and stime count clock ticks of
// 10 ms, far coarser than a game left alone spends in a countdown round).
class ProcessClock
{
public:
    explicit ProcessClock(pid_t pid)
    {
        if (clock_getcpuclockid(pid, &clock_) != 0)
            Fail("no processor clock for process " + std::to_string(pid));
    }

    long long Nanoseconds() const
    {
        timespec time {};
        if (clock_gettime(clock_, &time) != 0)
            Fail("cannot read a process's processor clock");
        return (long long)time.tv_sec * 1000000000 + time.tv_nsec;
    }

private:
    clockid_t clock_ {};
};

// The fields of /proc/.../stat after the name, which may hold any character.
std::istringstream StatFields(const std::string &statPath)
{
    std::ifstream stat(statPath);
    std::string line;
    std::getline(stat, line);
    const auto afterName = line.rfind(')');
    return std::istringstream(afterName == std::string::npos ? std::string()
                                                             : line.substr(afterName + 1));
}

// The numeric field number (counted from 1, as proc(5) does) of a stat file.
long long StatField(const std::string &statPath, int number)
{
    std::istringstream fields = StatFields(statPath);
    std::string value;
    for (int field = 3; field <= number; ++field)
        fields >> value;
    return value.empty() ? -1 : std::stoll(value);
}

// The times a thread went to sleep; -1 when the thread has ended.
long long VoluntarySwitches(const std::string &statusPath)
{
    std::ifstream status(statusPath);
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stoll(line.substr(key.size()));
    }
    return -1;
}

// The kernel counts a thread's sleeps only while the thread lives, so the
// process's wake-ups over a window are followed thread by thread: a thread already
// running at the start counts from its count then, one started later from zero,
// and one that ends counts up to its last sample. A thread is known by its id and
// its start time, as ids are used again.
class WakeupFollower
{
public:
    explicit WakeupFollower(pid_t pid)
        : pid_(pid)
    {
        Sample(true);
    }

    void Sample() { Sample(false); }

    long long Wakeups() const
    {
        long long wakeups = 0;
        for (const Thread &thread : threads_)
            wakeups += thread.last - thread.first;
        return wakeups;
    }

private:
    struct Thread
    {
        std::string id;
        long long startTime = 0;
        long long first = 0;
        long long last = 0;
    };

    void Sample(bool atStart)
    {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task/";
        std::unique_ptr<DIR, int (*)(DIR *)> folder(opendir(tasks.c_str()), closedir);
        if (!folder)
            Fail("no process " + std::to_string(pid_));
        while (const dirent *entry = readdir(folder.get())) {
            if (entry->d_name[0] != '.')
                SampleThread(tasks + entry->d_name, entry->d_name, atStart);
        }
    }

    void SampleThread(const std::string &task, const std::string &id, bool atStart)
    {
        // A thread that ends while it is read keeps its last sample.
        const long long startTime = StatField(task + "/stat", 22);
        const long long switches = VoluntarySwitches(task + "/status");
        if (startTime < 0 || switches < 0)
            return;
        const auto known = std::find_if(threads_.begin(), threads_.end(), [&](const Thread &t) {
            return t.id == id && t.startTime == startTime;
        });
        if (known != threads_.end()) {
            known->last = switches;
            return;
        }
        threads_.push_back({id, startTime, atStart ? switches : 0, switches});
    }

    pid_t pid_;
    std::vector<Thread> threads_;
};

// What a process did over a window: its processor time and its wake-ups.
class ProcessWatch
{
public:
    explicit ProcessWatch(pid_t pid)
        : clock_(pid)
        , startNanoseconds_(clock_.Nanoseconds())
        , wakeups_(pid)
    { }

    void Sample() { wakeups_.Sample(); }

    // Since the start, sampled at this moment.
    long long Nanoseconds() const { return clock_.Nanoseconds() - startNanoseconds_; }
    long long Wakeups()
    {
        wakeups_.Sample();
        return wakeups_.Wakeups();
    }

private:
    ProcessClock clock_;
    long long startNanoseconds_;
    WakeupFollower wakeups_;
};

// How often the threads are sampled: a thread that lives shorter than this may be
// missed, and one that ends loses what it did after its last sample.
constexpr auto kThreadSampling = std::chrono::milliseconds(20);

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

    // Counts from now on.
    void Restart()
    {
        repaints = 0;
        pixels = 0;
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

// Watches process pid from start to end and prints its processor time, its
// wake-ups and the repaints of the windows, each figure named with label.
void Watch(Display &display, DamageCounter &damage, const char *label, pid_t pid,
           Clock::time_point start, Clock::time_point end)
{
    while (Event event = display.NextEvent(start))
        damage.Count(*event);
    damage.Restart();
    ProcessWatch process(pid);
    for (auto sample = start + kThreadSampling; sample < end; sample += kThreadSampling) {
        while (Event event = display.NextEvent(sample))
            damage.Count(*event);
        process.Sample();
    }
    while (Event event = display.NextEvent(end))
        damage.Count(*event);
    const double nanoseconds = double(process.Nanoseconds());
    const double wakeups = double(process.Wakeups());
    const double elapsed = MillisecondsSince(start) / 1000;
    std::printf("idle cpu, %s: %.4f %% of one core (%.3f ms in %.1f s, process clock)\n", label,
                100 * nanoseconds / 1e9 / elapsed, nanoseconds / 1e6, elapsed);
    std::printf("idle wakeups, %s: %.2f per second\n", label, wakeups / elapsed);
    std::printf("idle repaints, %s: %.2f per second (%.0f pixels per second)\n", label,
                double(damage.repaints) / elapsed, double(damage.pixels) / elapsed);
}

Clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int Idle(const char *label, pid_t pid, double seconds, const std::vector<xcb_window_t> &windows)
{
    Display display;
    DamageCounter damage(display, windows);
    const auto start = Clock::now();
    Watch(display, damage, label, pid, start, start + Seconds(seconds));
    return 0;
}

// A program that repaints on a timer is watched for whole periods, starting midway
// between two repaints, so that the window holds exactly ticks of its ticks
// whenever it starts.
int IdleTicks(const char *label, pid_t pid, int periodMs, int ticks,
              const std::vector<xcb_window_t> &windows)
{
    Display display;
    DamageCounter damage(display, windows);
    const std::chrono::milliseconds period(periodMs);
    const auto giveUp = Clock::now() + 4 * period;
    for (;;) {
        const Event event = display.NextEvent(giveUp);
        if (!event)
            Fail(std::string("no repaint of ") + label + " to start from");
        if (damage.Count(*event))
            break;
    }
    const auto start = Clock::now() + period / 2;
    Watch(display, damage, label, pid, start, start + ticks * period);
    return 0;
}

// The cost of input events to a process: the difference of its counts around a
// command that sends them.
int During(const char *label, pid_t pid, pid_t server, int events, char **command)
{
    ProcessWatch process(pid);
    ProcessWatch serverProcess(server);
    const pid_t child = fork();
    if (child < 0)
        Fail("cannot start a process");
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        std::this_thread::sleep_for(kThreadSampling);
        process.Sample();
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(std::string(command[0]) + " failed");
    // The last events may still be on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::printf("%s: %.0f us of processor per event, %.2f wakeups per event, X server %.0f us\n",
                label, double(process.Nanoseconds()) / 1e3 / events,
                double(process.Wakeups()) / events,
                double(serverProcess.Nanoseconds()) / 1e3 / events);
    return 0;
}

int Expose(xcb_window_t window, int count)
{
    Display display;
    xcb_connection_t *connection = display.Connection();
    std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        Fail("no window " + std::to_string(window));
    xcb_expose_event_t expose {};
    expose.response_type = XCB_EXPOSE;
    expose.window = window;
    expose.width = geometry->width;
    expose.height = geometry->height;
    for (int i = 0; i < count; ++i) {
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_EXPOSURE,
                       reinterpret_cast<const char *>(&expose));
        xcb_flush(connection);
        usleep(10000);
    }
    return 0;
}

// The window ids from argument first on.
std::vector<xcb_window_t> Windows(int argc, char **argv, int first)
{
    std::vector<xcb_window_t> windows;
    for (int i = first; i < argc; ++i)
        windows.push_back(xcb_window_t(std::strtoul(argv[i], nullptr, 0)));
    return windows;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: x11_probe startup RUNS LABEL TITLE PROGRAM [LABEL TITLE PROGRAM]...\n"
                 "       x11_probe idle LABEL PID SECONDS WINDOW...\n"
                 "       x11_probe idle-ticks LABEL PID PERIOD_MS TICKS WINDOW...\n"
                 "       x11_probe expose WINDOW COUNT\n"
                 "       x11_probe during LABEL PID SERVER EVENTS COMMAND...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "startup" && argc >= 6 && (argc - 3) % 3 == 0 && std::atoi(argv[2]) > 0)
        return Startup(std::atoi(argv[2]), (argc - 3) / 3, argv + 3);
    if (command == "idle" && argc >= 6 && std::atof(argv[4]) > 0)
        return Idle(argv[2], pid_t(std::atoi(argv[3])), std::atof(argv[4]), Windows(argc, argv, 5));
    if (command == "idle-ticks" && argc >= 7 && std::atoi(argv[4]) > 0 && std::atoi(argv[5]) > 0)
        return IdleTicks(argv[2], pid_t(std::atoi(argv[3])), std::atoi(argv[4]), std::atoi(argv[5]),
                         Windows(argc, argv, 6));
    if (command == "expose" && argc == 4 && std::atoi(argv[3]) > 0)
        return Expose(xcb_window_t(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
    if (command == "during" && argc >= 7 && std::atoi(argv[5]) > 0)
        return During(argv[2], pid_t(std::atoi(argv[3])), pid_t(std::atoi(argv[4])),
                      std::atoi(argv[5]), argv + 6);
    return Usage();
}
