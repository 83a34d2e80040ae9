#pragma once
// Memory figures of this process, for the measuring programs under tests/ and bench/.

#include <cstdio>

namespace test_support {

/// The peak resident set of this process in bytes (VmHWM), or -1 where /proc is not there. VmHWM
/// belongs to the address space and so starts afresh at exec, unlike getrusage's maximum, which
/// carries the parent's peak through the exec of a spawned child.
inline double peakResidentBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1.0;
    char line[256];
    double kib = -1.0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib < 0.0 ? -1.0 : kib * 1024.0;
}

} // namespace test_support
