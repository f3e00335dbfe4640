#pragma once
#include <string>

enum class ReadWholeResult { Ok, Missing, Failed };

// Reads the file at path (a native path) whole into bytes. Missing: there is no
// such file. Failed: problem says why ("cannot be read (reason)", or "too large
// for <kind>" beyond maxSize bytes, of which nothing more is read).
ReadWholeResult ReadFileWhole(const std::string& path, long long maxSize, const char* kind, std::string& bytes,
                              std::string& problem);
