#pragma once

// Field-by-field cases for the parameter classes that follow an ancestor.

#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

template <typename T>
struct TInheritCase
{
    const char *Name;
    std::function<void(T &, int)> Set;
    bool Inherits;
};

// Each field set to 1 in the old ancestor and 2 in the new: an object still
// holding 1 takes 2 where the field inherits, one holding its own 3 keeps it.
// The blocks the objects write are compared, so that no other field moves.
template <typename T, typename TBlockOf>
void Expect_Inheritance(const std::vector<TInheritCase<T>> &aCases, bool aKeepNames,
                        TBlockOf aBlockOf)
{
    for (const auto &C : aCases)
        for (int SelfV : {1, 3}) {
            T Old, New, Self, Expected;
            C.Set(Old, 1);
            C.Set(New, 2);
            C.Set(Self, SelfV);
            C.Set(Expected, C.Inherits && SelfV == 1 ? 2 : SelfV);
            Self.Assign_Compare(New, Old, aKeepNames);
            EXPECT_EQ(streambytes::Hex(aBlockOf(Self)), streambytes::Hex(aBlockOf(Expected)))
                << C.Name << " self " << SelfV;
        }
}
