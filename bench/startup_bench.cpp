// Start-up of two programs, side by side in one run: the time from spawning a
// process to the first Expose of its window with the expected caption, and the
// process's peak resident memory. It watches from outside over X, so the
// programs run unchanged, with no arguments.
//
//   startup_bench [options] PROGRAM FLOOR
//     --runs N             counted runs of each (default 15, or STARTUP_RUNS; at least 10)
//     --caption TEXT       PROGRAM's window caption (default: the main window's)
//     --floor-caption TEXT FLOOR's window caption (default "Floor")
//     --show-output        keep the programs' stdout and stderr
//
// Runs alternate A B A B ... after one warm-up pair, so drift on a shared
// machine falls on both alike; only the ratios of medians are compared to the targets.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Each run spawns one program, waits on the X connection for its captioned window to be exposed,
// lets it settle, then ends it and collects its peak memory. A single display connection serves
// all runs, so they must follow one another, each clearing the events left by the last. The
// samples are gathered per program, reduced to medians and quartiles, and compared as program over
// floor.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Upper limits for program median over floor median: with a floor of 100 ms, the program may take
// up to 115 ms.
constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.10;
// Applied twice in main: to the number of runs asked for and to the number that succeeded for each
// program.
constexpr int kMinRuns = 10;
// How long a program keeps running once its window is up, so that what it does
// right after the first paint counts towards its peak memory too.
constexpr auto kSettle = std::chrono::milliseconds(200);
// Counted from just before the spawn; a program with no matching window by then is stopped and its
// run fails.
constexpr auto kRunTimeout = std::chrono::seconds(20);

// The path goes to posix_spawn, which does not search PATH. The caption must equal the window's
// whole title, spaces included, or the run times out.
struct Program {
    std::string label;
    std::string path;
    std::string caption;
};

// The result of one successful run: time from spawn to Expose, peak resident memory, and window
// size, which stays 0 x 0 if the geometry could not be read.
struct Sample {
    double ms = 0;
    double mib = 0;
    int width = 0;
    int height = 0;
};

struct Stats {
    double median, min, max, q1, q3;
};

// Interpolates between neighbouring ranks of a sorted copy. With 15 samples, q = 0.25 gives pos
// 3.5, halfway between the fourth and fifth smallest, and q = 0.5 gives exactly the eighth. The
// input must not be empty; main checks the sample counts before coming here.
double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(pos);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

Stats statsOf(const std::vector<double>& v)
{
    return {quantile(v, 0.5), quantile(v, 0.0), quantile(v, 1.0), quantile(v, 0.25), quantile(v, 0.75)};
}

// Owns the X connection and the subscription to new top-level windows. Check ok() before any other
// use: it is true only once the root window has accepted the event mask.
class Display {
public:
    Display()
    {
        int screenNumber = 0;
        // A null name makes xcb use DISPLAY. The returned connection is never null, even on
        // failure, so errors are asked for separately; the early return leaves ok_ false.
        conn_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(conn_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        // Steps to the screen that DISPLAY names, since each screen has its own root window.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        netWmName_ = atom("_NET_WM_NAME");
        utf8String_ = atom("UTF8_STRING");
        // Top-level windows are the root's children: it reports each one created.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // The checked form waits for the server's verdict, so a refusal shows up here and not
        // later as an event in the queue.
        xcb_generic_error_t* error =
            xcb_request_check(conn_, xcb_change_window_attributes_checked(conn_, root_, XCB_CW_EVENT_MASK, &mask));
        ok_ = error == nullptr;
        std::free(error);
    }
    ~Display()
    {
        // A connection that failed to open must be disconnected too, to free its memory.
        if (conn_)
            xcb_disconnect(conn_);
    }
    // A copy would disconnect the same connection a second time.
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return ok_; }
    xcb_connection_t* conn() const { return conn_; }
    xcb_window_t root() const { return root_; }

    // Prefers the UTF-8 title and falls back to the older WM_NAME only when the first is absent or
    // of another type. Without either the result is empty. Each lookup is a round trip to the
    // server.
    std::string nameOf(xcb_window_t window)
    {
        if (auto name = property(window, netWmName_, utf8String_))
            return *name;
        return property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING).value_or(std::string());
    }

    // Gives 0 x 0 when there is no reply, for instance because the window has already gone.
    std::pair<int, int> sizeOf(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr);
        if (!reply)
            return {0, 0};
        const std::pair<int, int> size{reply->width, reply->height};
        std::free(reply);
        return size;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet, so this works before
        // any client has used the name.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // Returns nothing for a failed request, a missing property or one of another type, which is
    // what lets nameOf try its fallback. The length of 1024 counts 32-bit units, so at most 4096
    // bytes are read.
    std::optional<std::string> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, window, name, type, 0, 1024), nullptr);
        if (!reply)
            return std::nullopt;
        std::optional<std::string> result;
        if (reply->type == type && reply->format == 8)
            result.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return result;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    xcb_atom_t utf8String_ = XCB_ATOM_NONE;
    bool ok_ = false;
};

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Same environment for both programs: ours, with the X platform forced.
std::vector<std::string> childEnvironment()
{
    std::vector<std::string> env;
    // Any inherited setting is dropped before ours is added, so the variable appears once. The
    // rfind from position 0 is a prefix test.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// Runs one program at a time and measures it. It keeps a reference to the display, which must
// outlive it.
class Harness {
public:
    Harness(Display& display, bool showOutput) : display_(display), showOutput_(showOutput)
    {
        // The pointers lead into the strings of env_, so env_ must not change after this.
        // posix_spawn expects the closing null.
        for (std::string& s : env_)
            envp_.push_back(s.data());
        envp_.push_back(nullptr);
    }

    // Returns a sample only if the expected window was exposed. Once the spawn has succeeded,
    // every path goes on to reap the child, so a failed run leaves no process behind to disturb
    // the next one.
    std::optional<Sample> run(const Program& program)
    {
        // Clears what the previous program left in the queue, such as the events of its windows
        // closing.
        drain();
        std::set<xcb_window_t> watched;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!showOutput_) {
            // Applies in the child only; this process keeps its own output.
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        std::string path = program.path;
        char* argv[] = {path.data(), nullptr};

        // Taken before the spawn, so creating the process and loading the program count towards
        // the time.
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp_.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself, so that value, not errno, goes to strerror.
        if (spawned != 0) {
            std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
            return std::nullopt;
        }

        std::optional<Clock::time_point> exposed;
        xcb_window_t shown = XCB_WINDOW_NONE;
        int status = 0;
        // Filled in by whichever wait4 call reaps the child, so it is read only after that.
        rusage usage{};
        // Set once the child has been reaped: its pid may then belong to another process and must
        // not be signalled.
        bool exited = false;
        const int fd = xcb_get_file_descriptor(display_.conn());
        while (!exposed) {
            // Empties xcb's own queue before sleeping. Events may already have been read from the
            // socket along with a reply, and poll would not wake for those.
            while (xcb_generic_event_t* event = xcb_poll_for_event(display_.conn())) {
                // Read before nameOf, so that its round trips are not charged to the program.
                const Clock::time_point seen = Clock::now();
                // The top bit only marks events sent by another client; masking it leaves the
                // event type.
                switch (event->response_type & 0x7F) {
                case XCB_CREATE_NOTIFY: {
                    auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    if (created->parent == display_.root()) {
                        // As early as possible: the Expose must not come before this takes effect.
                        const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_PROPERTY_CHANGE;
                        // Not checked, to avoid waiting for a reply. If the window is already
                        // gone, the error arrives as an event and is discarded by the default
                        // case.
                        xcb_change_window_attributes(display_.conn(), created->window, XCB_CW_EVENT_MASK, &mask);
                        // Without the flush the request could sit in the output buffer while poll
                        // sleeps.
                        xcb_flush(display_.conn());
                        watched.insert(created->window);
                    }
                    break;
                }
                case XCB_EXPOSE: {
                    auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
                    // Helper windows can be exposed as well, so the caption decides which one
                    // stops the clock.
                    if (!exposed && watched.count(expose->window) &&
                        display_.nameOf(expose->window) == program.caption) {
                        exposed = seen;
                        shown = expose->window;
                    }
                    break;
                }
                default:  // property changes and the rest: only the Expose stops the clock
                    break;
                }
                std::free(event);
            }
            if (exposed)
                break;
            if (xcb_connection_has_error(display_.conn())) {
                std::fprintf(stderr, "lost the X connection\n");
                break;
            }
            // Does not block: it returns the pid only if the child has ended, so a crash at start
            // is reported at once and not after the full timeout.
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                exited = true;
                std::fprintf(stderr, "%s ended before its window was shown (status %d)\n", path.c_str(), status);
                break;
            }
            if (Clock::now() - start > kRunTimeout) {
                std::fprintf(stderr, "%s: no window \"%s\" exposed in time\n", path.c_str(), program.caption.c_str());
                break;
            }
            pollfd p{fd, POLLIN, 0};
            // The child's exit does not wake this descriptor, so the wait is capped at 20 ms to
            // keep the checks above running.
            poll(&p, 1, 20);
        }

        Sample sample;
        if (exposed) {
            sample.ms = msSince(start, *exposed);
            // Asked while the program still runs, since the window disappears with it.
            const auto [w, h] = display_.sizeOf(shown);
            sample.width = w;
            sample.height = h;
            const Clock::time_point settleEnd = *exposed + kSettle;
            while (Clock::now() < settleEnd) {
                drain();
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(settleEnd - Clock::now());
                pollfd p{fd, POLLIN, 0};
                // At least 1 ms: a remainder of 0.4 ms is cut to 0, which would spin, and a
                // negative timeout would make poll wait without limit.
                poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count())));
            }
        }
        if (!exited) {
            // Asks politely first and looks every 2 ms. After five seconds it kills the child and
            // waits for it, because the memory figure comes only with the reaping.
            kill(pid, SIGTERM);
            const Clock::time_point asked = Clock::now();
            while (wait4(pid, &status, WNOHANG, &usage) != pid) {
                if (Clock::now() - asked > std::chrono::seconds(5)) {
                    kill(pid, SIGKILL);
                    wait4(pid, &status, 0, &usage);
                    break;
                }
                usleep(2000);
            }
        }
        if (!exposed)
            return std::nullopt;
        // wait4 reports on this child, so earlier runs do not raise the figure; 51200 KiB becomes
        // 50 MiB.
        sample.mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
        return sample;
    }

private:
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(display_.conn()))
            std::free(event);
    }

    Display& display_;
    bool showOutput_;
    // Declared before envp_, and both exist before the constructor body links them.
    std::vector<std::string> env_ = childEnvironment();
    std::vector<char*> envp_;
};

void printRow(const char* what, const char* unit, const Stats& s)
{
    std::printf("  %-13s %-3s median %8.2f   min-max %8.2f - %8.2f   IQR %8.2f - %8.2f\n", what, unit, s.median, s.min,
                s.max, s.q1, s.q3);
}

// Returns the exit status for wrong usage, so that main can return the call directly.
int usage()
{
    std::fprintf(stderr,
                 "usage: startup_bench [--runs N] [--caption TEXT] [--floor-caption TEXT] [--show-output] "
                 "PROGRAM FLOOR\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    // --runs overrides STARTUP_RUNS, which overrides the default. Text that is not a number
    // becomes 0 and fails the minimum check.
    int runs = 15;
    if (const char* env = std::getenv("STARTUP_RUNS"))
        runs = std::atoi(env);
    Program program{"program", "", "Quorvane's  Keldora  for Conductor  Material"};
    Program floor{"floor", "", "Floor"};
    bool showOutput = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option given last without its value fails this test and reaches the branch for
        // unknown options, which prints the usage.
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--caption" && i + 1 < argc)
            program.caption = argv[++i];
        else if (arg == "--floor-caption" && i + 1 < argc)
            floor.caption = argv[++i];
        else if (arg == "--show-output")
            showOutput = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            paths.emplace_back(arg);
    }
    if (paths.size() != 2)
        return usage();
    if (runs < kMinRuns) {
        std::fprintf(stderr, "need at least %d runs of each, got %d\n", kMinRuns, runs);
        return 2;
    }
    program.path = paths[0];
    floor.path = paths[1];
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no DISPLAY: run under an X server, e.g. xvfb-run\n");
        return 2;
    }

    Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "cannot watch the X display's top-level windows\n");
        return 2;
    }
    Harness harness(display, showOutput);

    // One pair to fill the page cache and font caches; not counted.
    if (!harness.run(program) || !harness.run(floor))
        return 1;

    std::vector<Sample> a;
    std::vector<Sample> b;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        // The order within a pair is fixed, program then floor. A failure of one does not skip the
        // other, so the two vectors may differ in length.
        for (const Program* p : {&program, &floor}) {
            if (auto s = harness.run(*p))
                (p == &program ? a : b).push_back(*s);
            else
                ++failures;
        }
    }
    // With the default 15 runs, each program can lose up to five and still be judged. Passing also
    // guarantees the non-empty samples that quantile and front() need.
    if (a.size() < static_cast<std::size_t>(kMinRuns) || b.size() < static_cast<std::size_t>(kMinRuns)) {
        std::fprintf(stderr, "too few good runs (%zu and %zu; %d failed)\n", a.size(), b.size(), failures);
        return 1;
    }

    // Picks one field out of all samples through a member pointer, so time and memory share the
    // same statistics.
    auto column = [](const std::vector<Sample>& v, double Sample::*field) {
        std::vector<double> out;
        for (const Sample& s : v)
            out.push_back(s.*field);
        return out;
    };

    std::printf("Start-up to first exposed main window: %d runs each, alternated, after one warm-up pair%s\n", runs,
                failures ? " (some runs failed)" : "");
    const Stats at = statsOf(column(a, &Sample::ms));
    const Stats am = statsOf(column(a, &Sample::mib));
    const Stats bt = statsOf(column(b, &Sample::ms));
    const Stats bm = statsOf(column(b, &Sample::mib));
    for (const auto& [p, samples, t, m] : {std::tuple{&program, &a, at, am}, std::tuple{&floor, &b, bt, bm}}) {
        // The size comes from the first counted run; it lets the reader see whether both windows
        // are equally large.
        std::printf("%s  %s  (window %dx%d)\n", p->label.c_str(), p->path.c_str(), samples->front().width,
                    samples->front().height);
        printRow("time", "ms", t);
        printRow("peak RSS", "MiB", m);
    }
    const double timeRatio = at.median / bt.median;
    const double memoryRatio = am.median / bm.median;
    std::printf("program / floor, medians:\n");
    std::printf("  time   %.3f  (target <= %.2f)  %s\n", timeRatio, kTimeTarget,
                timeRatio <= kTimeTarget ? "met" : "MISSED");
    std::printf("  memory %.3f  (target <= %.2f)  %s\n", memoryRatio, kMemoryTarget,
                memoryRatio <= kMemoryTarget ? "met" : "MISSED");
    if (failures)
        std::printf("%d runs failed and are not counted\n", failures);
    // A missed target or a few failed runs still end with 0; 1 means too little was measured, and
    // 2 wrong usage or no usable display.
    return 0;
}
