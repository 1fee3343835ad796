#pragma once
// A named sequence of steps, for the tests that take a table of such
// sequences and check after every step.

#include <vector>

template <class TStep>
struct TStepSequence
{
    const char *Name;
    std::vector<TStep> Steps;
};
