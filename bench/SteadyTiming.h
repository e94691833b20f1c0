#pragma once
// Benchmarks of whole frames take milliseconds an iteration, so they run for seconds to give steady figures.
// CI only checks that every benchmark still runs: GAME_BENCH_SMOKE=1 in the environment drops that minimum,
// and --benchmark_min_time (seconds in this library version) decides alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

namespace bench_timing {

inline constexpr double kSteadySeconds = 3.0;

/// For Apply(): at least kSteadySeconds of timing, unless GAME_BENCH_SMOKE=1.
inline void Steady(benchmark::internal::Benchmark* b) {
  const char* smoke = std::getenv("GAME_BENCH_SMOKE");
  if (smoke && std::string_view(smoke) == "1") return;
  b->MinTime(kSteadySeconds);
}

}  // namespace bench_timing
