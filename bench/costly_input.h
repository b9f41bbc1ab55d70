// Helpers for the benchmarks that read input made to be costly: a stream
// generated while it is read (the one the tests use), so that a gigabyte line
// costs no memory of its own, and the process's peak resident memory.
#pragma once

#include <sys/resource.h>

#include "../tests/support/endless_input.h"

namespace brevan {

inline double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// head, then unit `repeat` times, then tail, made while it is read: the
// tests' generated stream.
using testing::RepeatingBuf;

}  // namespace brevan
