/*
 * Reads a file whole, and only when it is a regular file. OpenRegularFile opens without blocking,
 * rejects any other kind of file after checking its fstat type, and then turns blocking back on.
 * ReadFileWhole turns the resulting errno into text through UnreadableReason and reads in 64 KiB
 * chunks under a size cap.
 */
#include "enginelib/base/ReadWhole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFile(const std::string& path)
{
    // Without O_NONBLOCK the open of a pipe waits for a writer, for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    int why = 0;
    // A folder gets EISDIR, and a pipe, device or socket gets ENODEV; these are the two codes that
    // UnreadableReason words specially.
    if (::fstat(fd, &st) != 0)
        why = errno;
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    if (why != 0) {
        ::close(fd);
        // errno is set after close, so that close cannot overwrite the reason.
        errno = why;
        return -1;
    }
    // Blocking is switched back on, so reads of the open file behave as ordinary blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string UnreadableReason(int error)
{
    if (error == EISDIR)
        return "is a folder, not a file";
    if (error == ENODEV)
        return "is not a file but a pipe or a device";
    // An error of 0 is reported as EIO, so the text never reads as success.
    return std::string("cannot be read (") + std::strerror(error ? error : EIO) + ")";
}

ReadWholeResult ReadFileWhole(const std::string& path, long long maxSize, const char* kind, std::string& bytes,
                              std::string& problem)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadWholeResult::Missing;
        problem = UnreadableReason(errno);
        return ReadWholeResult::Failed;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = UnreadableReason(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // The size is checked before appending. With maxSize 100 and 90 bytes held, a 20-byte
        // chunk fails and none of it is kept. bytes is appended to and is never cleared here.
        if ((long long)bytes.size() + n > maxSize) {
            problem = std::string("too large for ") + kind;
            ok = false;
            break;
        }
        bytes.append(buf, (size_t)n);
    }
    ::close(fd);
    return ok ? ReadWholeResult::Ok : ReadWholeResult::Failed;
}
