#pragma once
#include <string>

#include "enginelib/base/DString.h"

// The library's own texts (the names of its folders and settings groups, its
// messages, the drive's instructions) in the language the user chose: the
// current language table's text for key, else the English given. Without a
// running library, the English.
DString LibText(const std::string& key, const char* english);
// The same text taken as a format whose one "%s" receives value.
DString LibTextWith(const std::string& key, const char* englishFormat, const std::string& value);
// A file request's filter: the kind named by key and its patterns (none when
// key is null), then all files.
DString LibFilter(const char* key, const char* english, const char* patterns);
