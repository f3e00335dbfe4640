#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "enginelib/base/DString.h"

// What the library's text files of records share: lines of "key=value" fields
// between "|", texts keeping their bytes with '\', '|' and bytes below 0x20
// written as \\, \| and \xHH; a first line naming the form and a last line
// counting the records ("end 3"), so that a file cut short shows. A file that
// does not read whole is named, and kept beside it as it was.
namespace recordtext {

void Escape(std::string& out, const DString& text);
// Appends a number in its shortest form that reads back the same.
void AppendNumber(std::string& out, double value);
bool ParseInt(std::string_view text, int& value);
bool ParseInt64(std::string_view text, long long& value);
// A finite number.
bool ParseDouble(std::string_view text, double& value);

// Calls field with each key and its unescaped value, in order; false when the
// line is damaged (a field without '=', a bad escape) or field answers false.
bool ForEachField(std::string_view line, const std::function<bool(std::string_view key, const std::string& value)>& field);

// "word N" with N a whole number from 0.
bool CountLine(std::string_view line, const char* word, int& n);
// "3 damaged lines", "1 damaged line"; many: the plural when it is not what + "s"
// ("1 entry", "2 entries").
std::string Lines(int n, const char* what, const char* many = nullptr);

// What walking a file's lines found.
struct RecordLines {
    int damaged = 0;        // lines that did not read
    int counted = -1;       // the "end" line's count; -1 without one
    bool cutShort = false;  // the last line had no end of line
    std::string unknownForm;
};
// Calls line with each line after the form's line (header) and before the "end"
// line, blank lines left out; line answers false for a damaged one. A first line
// that is not the form's is damaged, and still goes to line when firstIsRecord
// says it reads as one; one that names another version of the form (stem)
// stops the walk. Lines after "end" are damaged.
RecordLines ForEachRecordLine(const std::string& text, const char* header, const char* stem,
                              const std::function<bool(std::string_view)>& firstIsRecord,
                              const std::function<bool(std::string_view)>& line);
// What kept a walked file from reading whole, of records read out of it
// ("2 damaged lines, 3 places expected, 2 found"), more after the damaged lines;
// empty when it read whole.
std::string RecordProblem(const std::string& text, const RecordLines& r, int records, const char* item,
                          const std::string& more = "");

} // namespace recordtext
