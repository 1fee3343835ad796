#pragma once

// Venue records and the speaker layout computed from them. Inside the
// computation lengths are metres and angles degrees. Frame: x from the
// stage wall (0) to the rear wall (Length), y across from -Width/2 to
// +Width/2, z up from the floor.

#include "MVLib/K_Utils.h"
#include "app/ZT_Common.h"

#include <array>
#include <cstdint>
#include <vector>

enum TOryxAudienceTypes : int32_t
{
    aud_Seated = 0,
    aud_Standing = 1
};

enum TOryxSpeakerTypes : int32_t
{
    ost_FOH = 0,
    ost_SR = 1,
    ost_SRT = 2,
    ost_Top = 3
};

enum TOryxShowTypes : int32_t
{
    ost_Speaker = 0,
    ost_Room = 1,
    ost_Stage = 2,
    ost_Audience = 3
};

enum TOryxElementTypes : int32_t
{
    oet_Speaker = 0,
    oet_Room = 1
};

using TOryxShowSet = TSet<TOryxShowTypes>;
using TQuadVector = std::vector<TQuadRec>;

// Visibility per speaker group, indexed by TOryxSpeakerTypes.
using TOryxSpeakerShowArr = std::array<bool, 4>;

struct TOryxVenueDimRec
{
    double Length = 0;
    double Width = 0;
    double Height = 0;
    double Stage_Width = 0;
    double Stage_Floor = 0;
    double Stage_Height = 0;
    double Stage_Depth = 0;
    double Aisle_Front = 0;
    double Aisle_Sides = 0;
    double Aisle_Rear = 0;
    TOryxAudienceTypes AudienceType = aud_Seated;
};

// -6 dB coverage angles in degrees.
struct TOryxSpeakerRec
{
    double FOH_hcov = 0;
    double FOH_vcov = 0;
    double SR_hcov = 0;
    double SR_vcov = 0;
    double Top_f2r_cov = 0;
    double Top_s2s_cov = 0;
};

// The listening area, centred in the audience area.
struct TOryxLISIRec
{
    double Length_aud = 0;
    double Width_aud = 0;
    double Length_LISI = 0;
    double Width_LISI = 0;
    TMinMaxRec x_Venue{}, y_Venue{}, z_Venue{};
    TMinMaxRec x_Aud{}, y_Aud{}, z_Aud{};
    TMinMaxRec x_LISI{}, y_LISI{}, z_LISI{};
};

struct TOryxFOHRec
{
    int32_t Qty = 0;
    double Step = 0;
    double Height = 0;
    bool IsVisible = false;
};

// SideQty counts the speakers on each side wall; Height_Top and HasTop
// describe the second, upper surround layer.
struct TOryxSRRec
{
    int32_t FrontQty = 0;
    int32_t SideQty = 0;
    int32_t RearQty = 0;
    double FrontStep = 0;
    double SideStep = 0;
    double RearStep = 0;
    double Height = 0;
    double Height_Top = 0;
    bool HasTop = false;
    bool IsVisible = false;
};

struct TOryxTopRec
{
    int32_t TotalQty = 0;
    int32_t F2RQty = 0;
    double F2RStep = 0;
    int32_t S2SQty = 0;
    double S2SStep = 0;
    double Height = 0;
    bool IsVisible = false;
};

// Speakers sit this far from a wall or below the ceiling (metres).
extern const double Oryx_WallOffset;
// The listening area covers this percentage of the audience area.
extern const double Oryx_LISIPercent;
// The box that stands for one speaker: width (x), height (y), depth (z) in metres.
extern const T3Vector Oryx_SpeakerBoxSize;

void Init_VenueDim(TOryxVenueDimRec &aVenue);
void Init_Speaker(TOryxSpeakerRec &aSpeaker);
void Init_FOH(TOryxFOHRec &aFOH);
void Init_SR(TOryxSRRec &aSR);
void Init_Top(TOryxTopRec &aTop);

void Get_ShowSpeakerTypes(const TOryxFOHRec &aFOH, const TOryxSRRec &aSR, const TOryxTopRec &aTop,
                          TOryxSpeakerShowArr &aShow);

double Get_EarHeight(TOryxAudienceTypes aAudience, bool aForSurround);

// The computation. A quantity that cannot be held in an Integer raises
// ERangeError, a top total beyond it EIntOverflow; the result record then
// keeps what was written before.
void Calc_LISI(const TOryxVenueDimRec &V, TOryxLISIRec &aLISI);
void Calc_FOH(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S, TOryxFOHRec &aFOH);
void Calc_SR(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S, const TOryxLISIRec &aLISI,
             TOryxSRRec &aSR);
void Calc_Top(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S, TOryxTopRec &aTop);
double Calc_SecondLayerHeight(const TOryxVenueDimRec &V, const TOryxTopRec &aTop);

// End points and aim angles of the speaker rows. Angles: horizontal from +x
// towards +y, vertical downwards (90 points straight down).
void Get_FOH_Positions(const TOryxVenueDimRec &V, const TOryxFOHRec &aFOH, T3Vector &aFirst,
                       T3Vector &aLast, double &aAngleHoriz, double &aAngleVert);
// Wall 0 is y = -Width/2, 1 is y = +Width/2, 2 the front wall, 3 the rear
// wall. For a wall without speakers (quantity <= 0) the points are left as
// the caller had them.
void Get_SR_Positions(const TOryxVenueDimRec &V, const TOryxSRRec &aSR, int32_t aWall,
                      T3Vector &aFirst, T3Vector &aLast, double &aAngleHoriz, double &aAngleVert,
                      int32_t &aQty);
void Get_Top_Positions(const TOryxVenueDimRec &V, const TOryxTopRec &aTop, TQuadRec &aQuad,
                       double &aAngleHoriz, double &aAngleVert, int32_t &aF2RQty, int32_t &aS2SQty);

bool Needs_SecondLayer(double aSR_vcov, double aFront_y, double aFront_z, double aTop_y,
                       double aTop_z);

// The speakers the main form's scene holds for a computed layout: a row of
// each quantity above 0, the top grid (or its row or single speaker) and,
// when the second layer is needed, the surround rows again. Worked out from
// the counts alone, before any position is made; in 64 bits, where the sum of
// Integer counts cannot overflow.
int64_t Get_SceneSpeakerCount(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S,
                              const TOryxFOHRec &aFOH, const TOryxSRRec &aSR,
                              const TOryxTopRec &aTop);

void Set_PositionsHeight(T3Vector &aFirst, T3Vector &aLast, double aHeight);
double Get_HorizDistance(const T3Vector &v);
double Get_VertDistance(const T3Vector &v);

void Convert_VenueDim(TOryxVenueDimRec &aVenue, TZTUnitTypes ToUnit, TZTUnitTypes FromUnit);
// A copy in metres. Lengths converted from feet are rounded to the nearest
// nanometre: a length and its round trip through feet differ in the last bit
// (12 m comes back as 12.000000000000002), and a count must not flip on it.
void VenueDim_ToMetres(const TOryxVenueDimRec &aSource, TOryxVenueDimRec &aDest);
void Convert_Speaker(TOryxSpeakerRec &aSpeaker, TZTUnitTypes ToUnit, TZTUnitTypes FromUnit);
void Speaker_ToMetres(const TOryxSpeakerRec &aSource, TOryxSpeakerRec &aDest);
