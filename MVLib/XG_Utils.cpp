/*
 * Turns enumeration values into display names through one shared template over the constant
 * tables.
 */
#include "MVLib/XG_Utils.h"

namespace {

template <typename E, size_t N>
QString Table_Name(const std::array<const char *, N> &aTable, E aType)
{
    // Tested before indexing, so a value cast from a bad ordinal such as -1 throws instead of
    // reading outside the table.
    if (!Enum_InRange<E>(aType))
        throw ERangeError();
    return QString::fromUtf8(aTable[size_t(aType)]);
}

} // namespace

// ---------------------------------------------------------------------------
// Name look-ups

QString Get_CurveParamShortName(TCurveParamTypes aType)
{
    return Table_Name(CurveParamShortNames, aType);
}

QString Get_CurveSourceName(TCurveSourceTypes aType)
{
    return Table_Name(CurveSourceNames, aType);
}

QString Get_StepLogName(TGraphStepLogTypes aType)
{
    return Table_Name(StepLogNames, aType);
}
