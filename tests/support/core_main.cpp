#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of the out-of-memory paths ask for more than the machine has: the
// allocator answers with null, as the C++ runtime would, instead of aborting.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
