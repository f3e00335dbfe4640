/*
 * Runs a test body in a forked child under resource limits while the parent blocks in waitpid and
 * reads only the exit status. RunWithFileSizeLimit caps file growth with RLIMIT_FSIZE; RunBounded
 * caps wall time with an alarm and, outside sanitizer builds, the address space with RLIMIT_AS.
 * The body's result is masked to 0..255, 250 means setrlimit failed, and a child that did not exit
 * by itself answers -1.
 */
#include "support/LimitedChild.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

namespace testpaths {

int RunWithFileSizeLimit(size_t limit, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim = {rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
            _exit(250);
        // _exit leaves without running the parent's atexit handlers or static destructors a second
        // time in the child.
        _exit(body() & 0xFF);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORBETA_SHADOW_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORBETA_SHADOW_MEMORY 1
#endif

#ifndef ORBETA_SHADOW_MEMORY
namespace {
// The child's mapped bytes now, from /proc.
size_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmSize:") == 0)
            return size_t(std::stoull(line.substr(7))) * 1024;
    return 0;
}
} // namespace
#endif

int RunBounded(int seconds, size_t memory, const std::function<int()>& body)
{
    // Buffered stdio is flushed before fork so the child cannot write the parent's pending output
    // again.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGALRM, SIG_DFL);
        alarm(unsigned(seconds));
#ifndef ORBETA_SHADOW_MEMORY
        // The cap is measured from the child's size at fork: with 200 MB mapped and memory at 64
        // MB, mapping stops at 264 MB.
        const rlim_t limit = rlim_t(MappedBytes() + memory);
        const rlimit lim = {limit, limit};
        if (setrlimit(RLIMIT_AS, &lim) != 0)
            _exit(250);
#else
        (void)memory;
#endif
        // An exception must not go back up into the test runner's loop, which
        // would run the other tests again in this child.
        try {
            _exit(body() & 0xFF);
        } catch (...) {
            _exit(251);
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testpaths
