// The layout computation on arbitrary venues and coverages, as typed or
// read from a project file: it may only fail with its range or overflow
// error, never with undefined behaviour.
#include "app/Oryx_Venue.h"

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
    TOryxLISIRec lisi;
    TOryxFOHRec foh;
    TOryxSRRec sr;
    TOryxTopRec top;
    Init_FOH(foh);
    Init_SR(sr);
    Init_Top(top);
    Calc_LISI(V, lisi);
    Calc_FOH(V, S, foh);
    Calc_SR(V, S, lisi, sr);
    Calc_Top(V, S, top);
    sr.Height_Top = Calc_SecondLayerHeight(V, top);

    T3Vector first{}, last{}, front{};
    double horiz = 0, vert = 0;
    int32_t qty = 0, f2r = 0, s2s = 0;
    Get_FOH_Positions(V, foh, first, last, horiz, vert);
    for (int32_t wall = 0; wall < 4; ++wall) {
        Get_SR_Positions(V, sr, wall, first, last, horiz, vert, qty);
        if (wall == 2)
            front = first;
    }
    TQuadRec quad{};
    Get_Top_Positions(V, top, quad, horiz, vert, f2r, s2s);
    sr.HasTop = Needs_SecondLayer(S.SR_vcov, front.y, front.z, quad.P1.y, quad.P1.z);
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
