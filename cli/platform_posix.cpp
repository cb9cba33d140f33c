#include <sys/stat.h>

#include <thread>

#include "cli/platform.h"
#if defined(__linux__)
#include <sched.h>
#endif

namespace orvane::cli {

unsigned AvailableCores() {
#if defined(__linux__)
  // The processors of the affinity mask: what taskset or a container allows.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0)
      return static_cast<unsigned>(count);
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

bool StandardInputIsRegularFile() {
  struct stat st;
  return fstat(0, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace orvane::cli
