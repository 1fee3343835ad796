#pragma once
// The baseline forms of the hot loops alone while it lives, the wider ones
// the processor may run again after, however the test ends.

#include "platform/P_Cpu.h"

class TBaselineOnly
{
public:
    explicit TBaselineOnly(bool aOnly = true) { Cpu_UseBaselineOnly(aOnly); }
    ~TBaselineOnly() { Cpu_UseBaselineOnly(false); }
    TBaselineOnly(const TBaselineOnly &) = delete;
    TBaselineOnly &operator=(const TBaselineOnly &) = delete;
};
