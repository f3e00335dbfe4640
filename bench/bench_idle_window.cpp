// The program left alone in a window: processor time per second of `orbeta`
// showing its main page with nothing moving (the demo drive paused:
// ORBETA_DEMO_PAUSED=1) and no input, over 30 s after its start-up, beside a
// plain SDL2 window doing nothing in the same run, and beside the cost of
// waking every 50 ms at all.
//
// Needs an X display; run it under Xvfb:
//     xvfb-run -a -s "-screen 0 1024x768x24" build/release/bench/bench_idle_window
// ORBETA_PROGRAM names another program to measure (default: the build's orbeta).
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include <SDL.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

const int kSeconds = 30;
const int kStartUpSeconds = 8;

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Processor time of every thread of a process, in seconds (the scheduler's
// nanosecond count; -1 when the process is gone).
double ChildCpuSeconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    unsigned long long total = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (in >> ns)
            total += ns;
    }
    closedir(dir);
    return (double)total * 1e-9;
}

bool HaveDisplay(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    state.SkipWithError("no X display: run under xvfb-run -a");
    return false;
}

// An 800 x 480 SDL window that shows one cleared frame and then waits for
// events, repainting only when the window system asks; woken every
// state.range(0) ms (1000: the plain window at rest; 50: the pace of the
// program's timer pass, its floor while something polls).
void BM_PlainSdlWindowIdle(benchmark::State& state)
{
    const int wakeMs = (int)state.range(0);
    if (!HaveDisplay(state))
        return;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 480, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL window");
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    auto show = [&] {
        SDL_SetRenderDrawColor(renderer, 40, 90, 200, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    };
    show();
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
        while (std::chrono::steady_clock::now() < end) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, wakeMs) && event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_EXPOSED)
                show();
        }
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["cpu_ms_per_s"] = 1000.0 * cpu / kSeconds;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PlainSdlWindowIdle)->Arg(1000)->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A thread that only sleeps in poll() for state.range(0) ms at a time: what
// waking at that pace costs by itself, before any window or program work.
void BM_BareWake(benchmark::State& state)
{
    const int wakeMs = (int)state.range(0);
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
        while (std::chrono::steady_clock::now() < end)
            poll(nullptr, 0, wakeMs);
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["cpu_ms_per_s"] = 1000.0 * cpu / kSeconds;
    }
}
BENCHMARK(BM_BareWake)->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The program in a window of its own, with a settings folder of its own: its
// start-up is left out, then its processor time over the measured seconds.
void BM_ProgramIdleWindow(benchmark::State& state)
{
    if (!HaveDisplay(state))
        return;
    const char* named = std::getenv("ORBETA_PROGRAM");
    const std::filesystem::path program =
        std::filesystem::absolute(named && *named ? named : ORBETA_BINARY_DIR "/orbeta");
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("no program to run");
        return;
    }
    char folder[] = "/tmp/orbeta-bench-idle-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder for the program's settings");
        return;
    }
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", folder, 1);
            // Nothing moves: the demo drive stands at its start.
            setenv("ORBETA_DEMO_PAUSED", "1", 1);
            unsetenv("ORBETA_HEADLESS");
            if (chdir(program.parent_path().c_str()) == 0)
                execl(program.c_str(), program.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (pid < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(kStartUpSeconds));
        const double cpu0 = ChildCpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const double cpu1 = ChildCpuSeconds(pid);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (cpu0 < 0 || cpu1 < 0) {
            state.SkipWithError("the program ended early");
            break;
        }
        state.counters["cpu_ms_per_s"] = 1000.0 * (cpu1 - cpu0) / kSeconds;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProgramIdleWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
#endif

BENCHMARK_MAIN();
