#pragma once
#include <string>

enum class ReadWholeResult { Ok, Missing, Failed };

// Reads the file at path (a native path) whole into bytes. Missing: there is no
// such file. Failed: problem says why ("cannot be read (reason)", "is a folder,
// not a file", "is not a file but a pipe or a device", or "too large for <kind>"
// beyond maxSize bytes, of which nothing more is read). Only regular files are
// read: a pipe would block the reader and a device may never end.
ReadWholeResult ReadFileWhole(const std::string& path, long long maxSize, const char* kind, std::string& bytes,
                              std::string& problem);

// Opens path (a native path) for reading when it is a regular file; -1 otherwise,
// with errno set (EISDIR for a folder, ENODEV for a pipe, a device or a socket).
// The open never waits on a pipe's writer.
int OpenRegularFile(const std::string& path);

// The text for a failed OpenRegularFile or read with that errno.
std::string UnreadableReason(int error);
