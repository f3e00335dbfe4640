#pragma once
#include <cstddef>
#include <functional>

namespace testpaths {

// Runs body in a child process in which no file grows past limit bytes: a write
// beyond it fails as on a full disk (no signal). Answers body's result (0 to
// 255), or -1 when the child did not end by itself.
int RunWithFileSizeLimit(size_t limit, const std::function<int()>& body);

} // namespace testpaths
