#pragma once
// What may stand where the program expects one of the user's files: a folder, a
// pipe nobody writes to (a reader that opens it waits for ever), or an endless
// device (a reader that reads to the end never ends).
#include <string>

namespace testpaths {

enum class Hostile { Folder, Pipe, EndlessDevice };

const char* HostileName(Hostile kind);

// Makes path one of them (an endless device: a symbolic link to /dev/zero).
// False when it could not be made.
bool MakeHostile(const std::string& path, Hostile kind);

// The three kinds, for tables of cases.
constexpr Hostile kHostileKinds[] = {Hostile::Folder, Hostile::Pipe, Hostile::EndlessDevice};

} // namespace testpaths
