#pragma once
// Memory figures of this process, for the measuring programs under tests/ and bench/.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace test_support {

/// A "Vm..." line of /proc/self/status (e.g. "VmRSS", "VmHWM") in bytes, or -1 where there is none.
inline double statusBytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1.0;
    const std::size_t length = std::strlen(field);
    char line[256];
    double kib = -1.0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, length) == 0 && line[length] == ':' &&
            std::sscanf(line + length + 1, "%lf", &kib) == 1)
            break;
    std::fclose(status);
    return kib < 0.0 ? -1.0 : kib * 1024.0;
}

/// The resident set of this process in bytes, now.
inline double residentBytes() { return statusBytes("VmRSS"); }

/// The peak resident set of this process in bytes. VmHWM belongs to the address space and so starts
/// afresh at exec, unlike getrusage's maximum, which carries the parent's peak through the exec of a
/// spawned child.
inline double peakResidentBytes() { return statusBytes("VmHWM"); }

/// Bytes the heap has handed out and not taken back. Emscripten's C library has only the older
/// mallinfo, whose int fields are wide enough for wasm's 32-bit heap.
inline std::size_t heapInUse() {
#if defined(__EMSCRIPTEN__)
    const struct mallinfo info = ::mallinfo();
    return static_cast<std::size_t>(info.uordblks) + static_cast<std::size_t>(info.hblkhd);
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace test_support
