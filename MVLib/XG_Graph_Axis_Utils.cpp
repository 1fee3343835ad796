/*
 * Numbers the fractional octave steps 1 to 4; gsl_oct1 and decade steps give 0.
 */
#include "MVLib/XG_Graph_Axis_Utils.h"

int32_t Get_BandType(TGraphStepLogTypes aStep)
{
    switch (aStep) {
    case gsl_oct3:
        return 1;
    case gsl_oct6:
        return 2;
    case gsl_oct12:
        return 3;
    case gsl_oct24:
        return 4;
    default:
        return 0;
    }
}
