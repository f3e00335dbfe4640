#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "enginelib/nav/TMonitorProc.h"

// A slow process whose work is a length of time: its steps follow one another
// evenly over the duration, and it finishes when the time is up (or at once
// when cancelled), with no further call from anyone. The clock gives
// milliseconds; by default the real monotonic clock, which moves while the
// program's thread waits.
class TMonitorProcReloj : public TMonitorProc {
public:
    TMonitorProcReloj(std::vector<std::string> steps, uint32_t durationMs,
                      std::function<uint32_t()> clock = std::function<uint32_t()>());

    bool Terminado() const override;
    double Progreso() const override;
    DString Texto_Proceso(bool trimmed) const override;
    // Milliseconds since the start, at most the duration.
    uint32_t Elapsed() const;
    // The real monotonic clock in milliseconds.
    static uint32_t RealClock();

private:
    std::vector<std::string> steps_;
    uint32_t duration_;
    std::function<uint32_t()> clock_;
    uint32_t start_;
};
