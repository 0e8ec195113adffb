// The process's resident memory, for benchmarks that measure what sessions add.
#pragma once

#include <unistd.h>

#include <fstream>

namespace varnel::testing {

inline long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace varnel::testing
