/*
 * Saves files and folders so that a reader sees the old content or the new. A file is written to
 * path + ".new", fsynced, closed and renamed over path. A folder is swapped in by an atomic
 * exchange where renameat2 allows it, otherwise by two renames through target + ".old". Each
 * successful rename is followed by an fsync of the parent folder, so the name change itself
 * reaches the disk; KeepDamaged falls back on SaveFileWhole for its copy.
 */
#include "enginelib/base/SaveWhole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Reason(int code) { return std::strerror(code ? code : EIO); }

// Loops because write may take only part of the buffer or be interrupted. A zero-byte write is
// turned into EIO, so the caller always finds a nonzero errno.
bool WriteAll(int fd, const char* p, size_t size)
{
    while (size) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// fsync of a file or folder by its path; 0 or the error.
int SyncPath(const std::string& path, bool folder)
{
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is taken before close, which could change it.
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

std::string ParentOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "a.cfg" has no parent part, so its folder is the current one, ".".
    return parent.empty() ? std::string(".") : parent.string();
}

// The rename itself reaches the disk with its folder.
void SyncParent(const std::string& path) { SyncPath(ParentOf(path), true); }

// Swaps the two names in one step, so target is never absent. On false, errno is left for
// ReplaceFolderWhole to decide on the fallback; where the syscall number is not defined, ENOSYS
// sends it straight there.
bool ExchangePaths(const std::string& a, const std::string& b)
{
#if defined(SYS_renameat2)
    const unsigned kExchange = 1u << 1;  // RENAME_EXCHANGE
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kExchange) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

} // namespace

bool SaveFileWhole(const std::string& path, const void* data, size_t size, std::string& error)
{
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());  // a leftover of an earlier run, or a link we must not follow
    // O_EXCL after the unlink makes the open fail rather than write through anything that
    // reappears at that name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": cannot be saved (" + Reason(errno) + ")";
        return false;
    }
    // The fsync comes before the rename; otherwise a crash could leave the new name pointing at
    // content not yet on the disk.
    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    int why = ok ? 0 : errno;
    // A close error counts only when nothing failed earlier, so why keeps the first reason.
    if (::close(fd) != 0 && ok)
        ok = false, why = errno;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0)
        ok = false, why = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        error = path + ": cannot be saved (" + Reason(why) + ")";
        return false;
    }
    // The save already stands at this point; SyncParent reports nothing back.
    SyncParent(path);
    return true;
}

bool SyncFolderTree(const std::string& folder, std::string& error)
{
    // One flush of the folder's file system: a file at a time costs a disk
    // round trip each, and a skin has hundreds of files.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // why captures errno from whichever of open or syncfs failed, before close can change it.
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int why = errno;
        if (fd >= 0)
            ::close(fd);
        error = folder + ": cannot be written (" + Reason(why) + ")";
        return false;
    }
    ::close(fd);
    return true;
}

bool ReplaceFolderWhole(const std::string& staged, const std::string& target, std::string& error)
{
    std::error_code ec;
    // When there is no target yet, a plain rename is already a single step.
    if (!fs::exists(target, ec)) {
        if (::rename(staged.c_str(), target.c_str()) != 0) {
            error = target + ": cannot be made (" + Reason(errno) + ")";
            return false;
        }
        SyncParent(target);
        return true;
    }
    if (ExchangePaths(staged, target)) {
        SyncParent(target);
        fs::remove_all(staged, ec);  // now the old content
        return true;
    }
    // Only errors meaning the exchange is unsupported here fall back to two renames; any other
    // error returns with both names as they were.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = target + ": cannot be replaced (" + Reason(errno) + ")";
        return false;
    }
    const std::string old = target + ".old";
    // A leftover .old from an earlier attempt could make the rename below fail.
    fs::remove_all(old, ec);
    if (::rename(target.c_str(), old.c_str()) != 0) {
        error = target + ": cannot be replaced (" + Reason(errno) + ")";
        return false;
    }
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        // The old folder is put back so that target is not left missing; the error reported is the
        // first one, not that of the rename back.
        const int why = errno;
        ::rename(old.c_str(), target.c_str());
        error = target + ": cannot be replaced (" + Reason(why) + ")";
        return false;
    }
    SyncParent(target);
    fs::remove_all(old, ec);
    return true;
}

std::string KeepDamaged(const std::string& path, const char* name, const std::string& bytes, bool read)
{
    // A folder, a pipe or a device holds nothing of the user's to keep.
    struct stat st;
    // stat follows a symbolic link, so the type checked is that of the file it names.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    const std::string aside = path + ".damaged";
    std::string error;
    ::unlink(aside.c_str());
    // A hard link keeps the current content under a second name without copying, and a later save
    // that renames over path leaves it intact. When linking fails, the bytes already read are
    // written out instead.
    if (::link(path.c_str(), aside.c_str()) == 0 || (read && SaveFileWhole(aside, bytes, error)))
        return std::string("; the file as it was is in ") + name + ".damaged";
    return "";
}
