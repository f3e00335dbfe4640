#pragma once
#include <cstddef>
#include <string>

// Saving so that a reader finds the old content or the new, never a mix: the new
// content is written aside, forced to the disk and closed, every step checked,
// and only then renamed over the old. On any failure the old stays as it was,
// what was written aside goes, and error names the file and the reason.

// path (a native path) gets data whole; the bytes go to path + ".new" first.
bool SaveFileWhole(const std::string& path, const void* data, size_t size, std::string& error);
inline bool SaveFileWhole(const std::string& path, const std::string& data, std::string& error)
{
    return SaveFileWhole(path, data.data(), data.size(), error);
}

// Forces every file under folder, and the folders themselves, to the disk (with
// the rest of its file system).
bool SyncFolderTree(const std::string& folder, std::string& error);

// The folder staged (written whole and synced) takes target's place in one step;
// the old target, if any, is removed afterwards. Where the file system cannot
// exchange two folders at once, the old target is moved to target + ".old" for
// the moment between two renames.
bool ReplaceFolderWhole(const std::string& staged, const std::string& target, std::string& error);

// Keeps the file at path as it was beside it (path + ".damaged"), whatever is
// saved over it next: a second name for it, or else a copy of bytes when they
// were read. Answers the sentence that says so ("; the file as it was is in
// <name>.damaged"), or an empty text when neither could be made or path is
// not a regular file.
std::string KeepDamaged(const std::string& path, const char* name, const std::string& bytes, bool read);
