#pragma once
#include <string>
#include <vector>

#include "enginelib/nav/TTrackRutaBase.h"

// Track files the library opens: GPX (version 1.0 or 1.1), whose track and
// route points become the points of one track, in file order.
class TTrackFile {
public:
    struct Result {
        std::string name;                 // the first track's (or route's) name; empty when it has none
        std::vector<TPuntoTrack> points;  // distances measured along them from the first
        int skipped = 0;                  // points without a valid position, left out
        std::string problem;              // empty when the whole file read
        bool whole = true;                // false when the file is missing, unreadable, broken or not GPX
    };
    // Reads a file (a native path); what read is kept when the rest does not, and
    // problem names the file and says what was wrong.
    static Result Lee(const std::string& path);
    // Reads the bytes of a file; problems say "<label>: ...".
    static Result LeeTexto(const char* data, size_t size, const std::string& label);
    // Files beyond this are not tracks the library opens.
    static const long long kMaximumSize = 64ll << 20;
};
