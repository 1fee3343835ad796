// Checks shared by the fuzz targets: invariants that abort naming the line
// they stand on, and a watch that holds every allocation of a read against
// the size of the input.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzzsupport {

// What the target reads at the moment, for the reports; empty where a
// target reads one kind only.
inline const char *gReading = "";

inline void Require_At(bool aCondition, const char *aFile, int aLine)
{
    if (aCondition)
        return;
    const char *slash = std::strrchr(aFile, '/');
    const char *name = slash ? slash + 1 : aFile;
    if (*gReading)
        std::fprintf(stderr, "%s: invariant of line %d broken (%s)\n", name, aLine, gReading);
    else
        std::fprintf(stderr, "%s: invariant of line %d broken\n", name, aLine);
    std::abort();
}

// While a read runs, every allocation is held against the input: at most
// twice its size (the UTF-16 form of a text it holds), beside the stream's
// own buffers of a fixed size.
constexpr std::size_t cFixedBuffers = 64 * 1024;
inline thread_local std::size_t gAllocLimit = 0;
inline const char *gTarget = "fuzz";

inline void Watch_Malloc(const volatile void *, std::size_t aSize)
{
    if (gAllocLimit == 0 || aSize <= gAllocLimit)
        return;
    std::fprintf(stderr, "%s: allocation of %zu bytes over the limit %zu%s%s%s\n", gTarget, aSize,
                 gAllocLimit, *gReading ? " (" : "", gReading, *gReading ? ")" : "");
    std::abort();
}

inline void Watch_Free(const volatile void *) {}

// Installs the allocation hooks for the target of that name; false where
// the sanitizer would not take them.
inline bool Install_AllocWatch(const char *aTarget)
{
    gTarget = aTarget;
    // Both hooks are needed for the pair to be installed.
    return __sanitizer_install_malloc_and_free_hooks(Watch_Malloc, Watch_Free) != 0;
}

// Holds the allocations against an input of that size while it lives.
class TAllocWatch
{
public:
    // aFixed: what the reader needs whatever the input (buffers, a document's
    // fixed share).
    explicit TAllocWatch(std::size_t aInputSize, std::size_t aFixed = cFixedBuffers)
    {
        gAllocLimit = 2 * aInputSize + aFixed;
    }
    ~TAllocWatch() { gAllocLimit = 0; }
    TAllocWatch(const TAllocWatch &) = delete;
    TAllocWatch &operator=(const TAllocWatch &) = delete;
};

} // namespace fuzzsupport

#define Require(c) fuzzsupport::Require_At((c), __FILE__, __LINE__)
