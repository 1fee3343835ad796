#pragma once
// The quiet NaN that the number tests feed in where a value is missing.

#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
