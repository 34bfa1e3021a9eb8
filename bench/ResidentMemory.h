#pragma once

// The process's resident memory, for the benchmarks' memory counters.

#include <unistd.h>

#include <cstdio>

namespace quorvane {

// Resident set size in MiB, from /proc/self/statm; 0 when it cannot be read.
inline double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

} // namespace quorvane
