#pragma once
#include <functional>
#include <string>

// The library's text data files: "key=value" lines; blank lines and lines starting
// with '#' are skipped, a trailing '\r' is dropped.
// Skipped: the file read, but one line or more did not and were passed over.
enum class KeyValueRead { Ok, Missing, Failed, Skipped };

// What a line without a key, or one that pair refuses, does to the read.
enum class KeyValueBadLine { Stop, Skip };

// Calls pair for each line in order; a pair that answers false refuses its line
// (it sets error). A file that cannot be read fails ("<path>: <reason>", see
// ReadFileWhole; "too large for <kind>" above maxSize).
// A line without a key ("<path>: line N is not a <item>") or a refused one stops
// the read with Failed; with Skip the read goes on, error keeps the first such
// line and counts the others, and the answer is Skipped.
KeyValueRead ReadKeyValueFile(const std::string& path, long long maxSize, const char* kind, const char* item,
                              const std::function<bool(const std::string& key, const std::string& value, int line,
                                                       std::string& error)>& pair,
                              std::string& error, KeyValueBadLine onBadLine = KeyValueBadLine::Stop);
