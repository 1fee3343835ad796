#pragma once
// The baseline forms of the hot loops alone while it lives, the wider ones
// the processor may run again after, however the test ends.

#include "platform/P_Cpu.h"

#include <gtest/gtest.h>

class TBaselineOnly
{
public:
    explicit TBaselineOnly(bool aOnly = true) { Cpu_UseBaselineOnly(aOnly); }
    ~TBaselineOnly() { Cpu_UseBaselineOnly(false); }
    TBaselineOnly(const TBaselineOnly &) = delete;
    TBaselineOnly &operator=(const TBaselineOnly &) = delete;
};

// aTest() in the widest forms the processor runs, then in the baseline ones,
// each failure marked with the form it failed in.
template <class TTest>
void In_EitherForm(TTest aTest)
{
    for (const bool baseline : {false, true}) {
        SCOPED_TRACE(baseline ? "baseline form" : "widest form");
        const TBaselineOnly only(baseline);
        aTest();
    }
}
