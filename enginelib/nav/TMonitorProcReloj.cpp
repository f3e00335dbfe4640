/*
 * Runs a progress monitor off a clock: the constructor records the start tick, Elapsed measures
 * from it capped at the duration, and finishing, the percentage and the step text all follow from
 * that one value, so a caller only has to poll.
 */
#include "enginelib/nav/TMonitorProcReloj.h"

#include <algorithm>
#include <chrono>

#include "enginelib/base/Tick.h"

uint32_t TMonitorProcReloj::RealClock()
{
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TMonitorProcReloj::TMonitorProcReloj(std::vector<std::string> steps, uint32_t durationMs,
                                     std::function<uint32_t()> clock)
    : steps_(std::move(steps)), duration_(durationMs), clock_(clock ? std::move(clock) : &RealClock),
      start_(clock_())
{
    estadoProgreso = EstadoBarra;
}

// The cap keeps Progreso at or below 100 and the step index in range.
uint32_t TMonitorProcReloj::Elapsed() const { return std::min(TickElapsed(clock_(), start_), duration_); }

bool TMonitorProcReloj::Terminado() const
{
    return TMonitorProc::Terminado() || Cancelado() || Elapsed() >= duration_;
}

double TMonitorProcReloj::Progreso() const
{
    return duration_ == 0 ? 100.0 : 100.0 * Elapsed() / duration_;
}

DString TMonitorProcReloj::Texto_Proceso(bool trimmed) const
{
    if (steps_.empty())
        return TMonitorProc::Texto_Proceso(trimmed);
    const size_t n = steps_.size();
    // The step is the share of time gone: with 4 steps over 10000 ms and 6000 ms elapsed,
    // 6000*4/10000 = 2, the third step. The 64-bit product avoids overflow, and the min keeps the
    // last step once time is up.
    const size_t at = duration_ == 0 ? n - 1 : std::min(n - 1, (size_t)((uint64_t)Elapsed() * n / duration_));
    DString t(steps_[at].c_str());
    if (trimmed)
        t.Trim();
    return t;
}
