// The layout computation on arbitrary venues and coverages, as typed or
// read from a project file: it may only fail with its range or overflow
// error, never with undefined behaviour.
#include "app/Oryx_Venue.h"
#include "tests/support/VenueLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class Input
{
public:
    Input(const uint8_t *data, size_t size) : p(data), left(size) {}

    double Next()
    {
        double x = 0;
        if (left >= sizeof x) {
            std::memcpy(&x, p, sizeof x);
            p += sizeof x;
            left -= sizeof x;
        }
        return x;
    }

private:
    const uint8_t *p;
    size_t left;
};

void Compute(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S)
{
    TVenueLayout layout;
    Compute_VenueLayout(V, S, layout);
    T3Vector first, last;
    double horiz = 0, vert = 0;
    Get_FOH_Positions(V, layout.FOH, first, last, horiz, vert);
    // The count that decides whether the scene is built at all.
    if (Get_SceneSpeakerCount(V, S, layout.FOH, layout.SR, layout.Top) < 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    TOryxVenueDimRec V;
    for (double *x :
         {&V.Length, &V.Width, &V.Height, &V.Stage_Width, &V.Stage_Floor, &V.Stage_Height,
          &V.Stage_Depth, &V.Aisle_Front, &V.Aisle_Sides, &V.Aisle_Rear})
        *x = in.Next();
    V.AudienceType = in.Next() > 0 ? aud_Standing : aud_Seated;
    TOryxSpeakerRec S;
    for (double *x :
         {&S.FOH_hcov, &S.FOH_vcov, &S.SR_hcov, &S.SR_vcov, &S.Top_f2r_cov, &S.Top_s2s_cov})
        *x = in.Next();
    try {
        Compute(V, S);
    } catch (const ERangeError &) {
    } catch (const EIntOverflow &) {
    }
    return 0;
}
