#pragma once
#include <cstddef>
#include <functional>

namespace testpaths {

// Runs body in a child process in which no file grows past limit bytes: a write
// beyond it fails as on a full disk (no signal). Answers body's result (0 to
// 255), or -1 when the child did not end by itself.
int RunWithFileSizeLimit(size_t limit, const std::function<int()>& body);

// Runs body in a child process that is stopped after seconds and, outside the
// sanitizer builds (whose shadow memory needs the address space), may not map
// more than memory bytes beyond what it started with. Answers body's result
// (0 to 255; 251 when it threw), or -1 when the child did not end by itself
// within those bounds.
int RunBounded(int seconds, size_t memory, const std::function<int()>& body);

} // namespace testpaths
