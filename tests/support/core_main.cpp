#include <QCoreApplication>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "support/AsanBuild.h"

// Tests of the out-of-memory paths ask for more than any test may have: the
// allocator answers with null, as the C++ runtime would, instead of aborting.
// The cap makes such a request fail on every machine, however much memory it
// has, before a single page of it is touched.
// The runtime's __tls_get_addr interceptor takes some thread-local blocks for
// another layout, and the leak check's tracer dies on what it reads there.
#ifdef ORYX_ASAN
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=4096:intercept_tls_get_addr=0";
}
#else
namespace {
// Without the sanitizer's allocator a cap on the address space does the same.
void Cap_AddressSpace()
{
    constexpr rlim_t cCap = rlim_t(8) << 30;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cCap)) {
        limit.rlim_cur = cCap;
        setrlimit(RLIMIT_AS, &limit);
    }
}
} // namespace
#endif

int main(int argc, char **argv)
{
#ifndef ORYX_ASAN
    Cap_AddressSpace();
#endif
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
