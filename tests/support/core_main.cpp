#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of the out-of-memory paths ask for more than the machine has: the
// allocator answers with null, as the C++ runtime would, instead of aborting.
// No single block beyond 4 GB is granted, so that a request the machine could
// just about serve fails at once instead of filling its memory.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=4096";
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
