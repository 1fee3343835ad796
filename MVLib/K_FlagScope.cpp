/*
 * The saved value comes back, not false, so nested scopes on one flag unwind correctly.
 */
#include "MVLib/K_FlagScope.h"

TFlagScope::TFlagScope(bool &aFlag) : FFlag(aFlag), FOld(aFlag)
{
    FFlag = true;
}

TFlagScope::~TFlagScope()
{
    FFlag = FOld;
}
