#include "MVLib/graphviews/XG_Contour_Raster.h"
#include "support/BaselineOnly.h"
#include "support/NaN.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr TColor32 kColors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
constexpr QRgb kBackground = 0xFFFFFFFFu;

// One row of cells, 10 pixels wide and 20 high, both node rows holding the
// same values: a cell between two equal values is whole at the levels they
// reach.
TContourMapRec Row_Map(const std::vector<double> &aValues)
{
    TContourMapRec M;
    M.Rows = M.RowsMem = 2;
    M.Cols = int32_t(aValues.size());
    for (int32_t i = 0; i < M.Cols; ++i) {
        M.Xp.push_back(10 * i);
        M.x.push_back(i);
    }
    M.Yp = {20, 0};
    M.y = {0, 1};
    M.z = {aValues, aValues};
    return M;
}

struct TRowCase
{
    const char *Name;
    std::vector<double> Levels;
    std::vector<double> Values;
    // Per cell: the index of the level whose colour its middle shows, -1 for
    // the background, -2 where the cell is crossed and not looked at.
    std::vector<int> Shown;
};

// The level a node reaches is found from its left neighbour's where it can
// be: a value on the border of the neighbour's levels belongs to the upper
// one, as it does when counted on its own.
TEST(ContourRaster, AWholeCellShowsTheLastLevelItsCornersReach)
{
    const std::vector<TRowCase> cases{
        {"a value on the next level after one below it",
         {0, 5, 10},
         {3, 3, 5, 5, 5, 5},
         {0, -2, 1, 1, 1}},
        {"a value on its level after one above it", {0, 5, 10}, {7, 7, 5, 5, 5}, {1, -2, 1, 1}},
        {"a value on the last level after one below it",
         {0, 5, 10},
         {7, 7, 10, 10, 10},
         {1, -2, 2, 2}},
        {"a missing value between equal ones", {0, 5, 10}, {6, 6, kNaN, 6, 6}, {1, -2, -2, 1}},
        {"values below the first level", {0, 5, 10}, {-1, -1, 0, 0}, {-1, -2, 0}},
        {"levels spread unevenly",
         {0, 1, 5, 100},
         {4.5, 4.5, 5, 5, 99, 99, 100, 100},
         {1, -2, 2, -2, 2, -2, 3}},
        {"infinite levels and values",
         {-kInf, 0, kInf},
         {-kInf, -kInf, 1, 1, kInf, kInf},
         {0, -2, 1, -2, 2}},
    };
    for (const TRowCase &C : cases) {
        const TContourMapRec M = Row_Map(C.Values);
        TContourRasterJob J;
        J.Map = &M;
        J.Rows = M.Rows;
        J.Cols = M.Cols;
        J.Ls = C.Levels.data();
        J.Cs = kColors;
        J.Levels = int32_t(C.Levels.size());
        J.Background = kBackground;
        QImage I(10 * (M.Cols - 1) + 1, 21, QImage::Format_ARGB32_Premultiplied);
        TContourRaster R;
        R.Paint(I, J);
        for (std::size_t c = 0; c < C.Shown.size(); ++c) {
            if (C.Shown[c] == -2)
                continue;
            const QRgb expected = C.Shown[c] < 0 ? kBackground : kColors[C.Shown[c]];
            EXPECT_EQ(I.pixel(int(10 * c + 5), 10), expected) << C.Name << ", cell " << c;
        }
    }
}

// Every value beside and between the levels, two nodes of each: the cell
// between them is whole.
void Expect_NearlyEvenLevelsShown(const std::vector<double> &levels)
{
    std::vector<TColor32> colors;
    for (std::size_t k = 0; k < levels.size(); ++k)
        colors.push_back(0xFF000000u | TColor32(20 * k + 7));
    std::vector<double> values;
    for (const double L : levels)
        for (const double v : {L, std::nextafter(L, kInf), std::nextafter(L, -kInf), L + 0.05})
            values.insert(values.end(), {v, v});
    values.insert(values.end(), {0.0, 0.0, 5.0, 5.0, kNaN, kNaN, -kInf, -kInf, kInf, kInf});
    const TContourMapRec M = Row_Map(values);
    TContourRasterJob J;
    J.Map = &M;
    J.Rows = M.Rows;
    J.Cols = M.Cols;
    J.Ls = levels.data();
    J.Cs = colors.data();
    J.Levels = int32_t(levels.size());
    J.Background = kBackground;
    QImage I(10 * (M.Cols - 1) + 1, 21, QImage::Format_ARGB32_Premultiplied);
    TContourRaster R;
    R.Paint(I, J);
    for (std::size_t c = 0; c + 1 < values.size(); c += 2) {
        const auto reached =
            std::upper_bound(levels.begin(), levels.end(), values[c]) - levels.begin();
        const QRgb expected =
            reached == 0 || std::isnan(values[c]) ? kBackground : colors[std::size_t(reached) - 1];
        EXPECT_EQ(I.pixel(int(10 * c + 5), 10), expected)
            << "value " << values[c] << " of " << levels.size() << " levels";
    }
}

// Levels nearly, but not quite, evenly spread (a tenth apart, or a whole
// step apart but for a trillionth): a value on a level, an ulp beside it or
// between two levels shows the level its comparisons reach, in either form
// of the count.
TEST(ContourRaster, AValueBesideANearlyEvenLevelShowsTheLevelItReaches)
{
    In_EitherForm([] {
        for (const std::vector<double> &levels :
             {std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2},
              std::vector<double>{0, 1, 2 - 1e-12, 3 + 1e-12, 4, 5 - 3e-13, 6, 7 + 2e-12}})
            Expect_NearlyEvenLevelsShown(levels);
    });
}

// A picture of W x H pixels in one colour, and the rows of it a fill may
// write.
struct TFillPicture
{
    QImage Image;
    TContourPixelRows Rows;

    TFillPicture(int W, int H, int aTop, int aBottom)
        : Image(W, H, QImage::Format_ARGB32_Premultiplied)
    {
        Image.fill(kBackground);
        Rows = {Image.bits(), Image.bytesPerLine(), W, aTop, aBottom};
    }
};

// Random values for the corners of a cell at a level: on it, an ulp beside
// it, missing, infinite, whole steps off it when asked, or anywhere within
// three of it.
class TCornerValues
{
public:
    explicit TCornerValues(uint32_t aSeed) : FRandom(aSeed) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }

    double Near(double L, bool aWholeSteps = false)
    {
        switch (Pick(0, aWholeSteps ? 9 : 7)) {
        case 0:
            return L;
        case 1:
            return std::nextafter(L, kInf);
        case 2:
            return std::nextafter(L, -kInf);
        case 3:
            return kNaN;
        case 4:
            return Pick(0, 1) ? kInf : -kInf;
        case 5:
            if (aWholeSteps)
                return L + Pick(-3, 3);
            [[fallthrough]];
        default:
            return L + Uniform(-3, 3);
        }
    }

    double Uniform(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(FRandom);
    }

private:
    std::mt19937 FRandom;
};

// Crossed cells a pixel or two wide and high, at random levels, with values
// at the level, beside it, missing and infinite: the fill of each takes the
// same pixels by the short way for one row as by the general way, in and
// beside the rows it may write.
TEST(ContourRaster, ASmallCellsFillIsTheSameByEitherWay)
{
    TCornerValues values(20261216);
    const auto pick = [&](int lo, int hi) { return values.Pick(lo, hi); };
    const auto value = [&](double L) { return values.Near(L); };
    int flat = 0, filled = 0;
    for (int round = 0; round < 40000; ++round) {
        const double L = values.Uniform(-5, 5);
        const std::array<double, 4> z{value(L), value(L), value(L), value(L)};
        const int x0 = pick(-3, 9), y0 = pick(-2, 7);
        const std::array<int32_t, 2> Xp{x0, x0 + pick(-1, 4)};
        const std::array<int32_t, 2> Yp{y0,
                                        y0 + (pick(0, 5) == 0 ? pick(-3, 3) : pick(0, 1) * 2 - 1)};
        TContourCellPixels iso;
        TContourCellPolygon poly;
        const int32_t n = Calc_ContourCellPix(z, Xp, Yp, L, iso, poly);
        if (n < 3)
            continue;
        const int top = pick(0, 5), bottom = std::min(top + pick(0, 6), 8);
        TFillPicture shortWay(10, 8, top, bottom), general(10, 8, top, bottom);
        Fill_ContourPolygon(shortWay.Rows, poly, n, kColors[0]);
        Fill_ContourPolygonRows(general.Rows, poly, n, kColors[0]);
        flat += std::abs(Yp[1] - Yp[0]) == 1 ? 1 : 0;
        filled += general.Image != TFillPicture(10, 8, 0, 0).Image ? 1 : 0;
        ASSERT_EQ(shortWay.Image, general.Image)
            << "cell " << Xp[0] << ".." << Xp[1] << " x " << Yp[0] << ".." << Yp[1] << ", level "
            << L << ", values " << z[0] << " " << z[1] << " " << z[2] << " " << z[3];
    }
    // The cases reached both ways and wrote pixels.
    EXPECT_GT(flat, 10000);
    EXPECT_GT(filled, 2000);
}

// The run of a flat cell filled into the picture, clipped to it.
void Fill_Run(TFillPicture &P, const TContourFlatCellFill &aFill, int32_t aRow, QRgb c)
{
    const int32_t x0 = std::max(aFill.X0, 0), x1 = std::min(aFill.X1, P.Image.width());
    if (aRow >= 0 && aRow < P.Image.height() && x0 < x1)
        std::fill(reinterpret_cast<QRgb *>(P.Image.scanLine(aRow)) + x0,
                  reinterpret_cast<QRgb *>(P.Image.scanLine(aRow)) + x1, c);
}

// Crossed cells one pixel row high, either way up, of any width and
// direction, reaching past both sides of the picture, at random levels with
// values at the level, beside it, missing, infinite and whole steps from it
// (crossings halfway, where rounding ties): the flat routine gives the
// result and iso-line of the general one, and its runs the pixels the
// general fill gives the polygon.
TEST(ContourRaster, AFlatCellsRunsAreItsPolygonsFill)
{
    TCornerValues values(41);
    const auto pick = [&](int lo, int hi) { return values.Pick(lo, hi); };
    const auto value = [&](double L) { return values.Near(L, true); };
    // Pictures kept from round to round: their pixels are never shared.
    TFillPicture general(10, 4, 0, 4), runs(10, 4, 0, 4), blank(10, 4, 0, 4);
    int filled = 0, pastSides = 0, saddles = 0;
    for (int round = 0; round < 400000; ++round) {
        const double L = pick(0, 3) == 0 ? pick(-2, 2) : values.Uniform(-5, 5);
        const std::array<double, 4> z{value(L), value(L), value(L), value(L)};
        const std::array<double, 2> low{z[0], z[1]}, high{z[3], z[2]};
        const int32_t x0 = pick(-5, 12);
        const std::array<int32_t, 2> Xp{x0, x0 + (pick(0, 3) == 0 ? pick(-16, 16) : pick(-2, 3))};
        const int32_t y0 = pick(0, 3);
        const std::array<int32_t, 2> Yp{y0, y0 + pick(0, 1) * 2 - 1};
        TContourCellPixels iso, flatIso;
        TContourCellPolygon poly;
        TContourFlatCellFill fill;
        const int32_t n = Calc_ContourCellPix(z, Xp, Yp, L, iso, poly);
        const int32_t flatN =
            Calc_ContourFlatCellPix(low.data(), high.data(), Xp, Yp, L, flatIso, fill);
        const auto cell = [&] {
            std::ostringstream s;
            s << "cell " << Xp[0] << ".." << Xp[1] << " x " << Yp[0] << ".." << Yp[1] << ", level "
              << L << ", values " << z[0] << " " << z[1] << " " << z[2] << " " << z[3]
              << ", polygon";
            for (int32_t v = 0; v < n; ++v)
                s << " " << poly[std::size_t(v)].X << "," << poly[std::size_t(v)].Y;
            s << ", run " << fill.X0 << ".." << fill.X1;
            return s.str();
        };
        ASSERT_EQ(flatN, n) << cell();
        if (n <= 0) {
            ASSERT_LE(fill.X1, fill.X0) << cell();
            continue;
        }
        ASSERT_EQ(flatIso.m, iso.m) << cell();
        for (std::size_t p = 0; p < std::size_t(iso.m); ++p)
            ASSERT_EQ(flatIso.PixPos[p], iso.PixPos[p]) << cell() << ", point " << p;
        general.Image.fill(kBackground);
        runs.Image.fill(kBackground);
        Fill_ContourPolygonRows(general.Rows, poly, n, kColors[2]);
        Fill_Run(runs, fill, std::min(Yp[0], Yp[1]), kColors[2]);
        ASSERT_EQ(runs.Image, general.Image) << cell();
        filled += general.Image != blank.Image ? 1 : 0;
        pastSides += fill.X0 < 0 && fill.X1 > 0 ? 1 : 0;
        pastSides += fill.X0 < 10 && fill.X1 > 10 ? 1 : 0;
        saddles += iso.m == 4 ? 1 : 0;
    }
    EXPECT_GT(filled, 50000);
    EXPECT_GT(pastSides, 10000);
    EXPECT_GT(saddles, 5000);
}

// A row of flat cells and the crossed cells of it to work out.
struct TFlatRow
{
    std::vector<double> Low, High;
    std::vector<int32_t> Xp;
    std::array<int32_t, 2> Yp{};
    std::vector<TContourCrossing> Cells;
};

const std::vector<double> kFlatLevels{-2, -1, -0.5, 0, 0.25, 1, 2.5, 1e300, -3e-310};

// Values at random levels, whole steps from them, beside them, missing,
// infinite or, in some rows, at the ends of the range; columns rising,
// falling or far from zero; any number of crossed cells, often few.
TFlatRow Random_FlatRow(TCornerValues &values)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    const std::array<double, 10> extremes{kMax,    -kMax, 1e300, -1e300, 3e-310,
                                          -3e-310, 0.0,   -0.0,  1e16,   -1e16};
    TFlatRow R;
    const int32_t cols = values.Pick(1, 60);
    const bool extreme = values.Pick(0, 3) == 0;
    const int columns = values.Pick(0, 3);
    const int32_t start = columns == 3 ? values.Pick(-500000000, 500000000) : values.Pick(-3, 3);
    for (int32_t i = 0; i <= cols; ++i) {
        for (std::vector<double> *row : {&R.Low, &R.High}) {
            const double L = kFlatLevels[std::size_t(values.Pick(0, int(kFlatLevels.size()) - 1))];
            row->push_back(extreme && values.Pick(0, 2) == 0
                               ? extremes[std::size_t(values.Pick(0, int(extremes.size()) - 1))]
                               : values.Near(L, true));
        }
        const int32_t step =
            columns == 3 && values.Pick(0, 9) == 0 ? values.Pick(0, 20000000) : values.Pick(0, 3);
        R.Xp.push_back(i == 0 ? start : R.Xp.back() + (columns == 2 ? -step : step));
    }
    R.Yp = values.Pick(0, 1) ? std::array<int32_t, 2>{8, 7} : std::array<int32_t, 2>{7, 8};
    for (int32_t i = 0; i < cols; ++i)
        for (int32_t k = 0; k < int32_t(kFlatLevels.size()); ++k)
            if (values.Pick(0, 2) == 0)
                R.Cells.push_back({i, k});
    if (values.Pick(0, 2) == 0)
        R.Cells.resize(std::min(R.Cells.size(), std::size_t(values.Pick(0, 7))));
    return R;
}

void Calc_FlatRow(const TFlatRow &R, std::vector<TContourCellPixels> &aIsos,
                  std::vector<TContourFlatCellFill> &aFills)
{
    Calc_ContourFlatCellsPix(R.Low.data(), R.High.data(), R.Xp.data(), R.Yp, kFlatLevels.data(),
                             R.Cells.data(), R.Cells.size(), aIsos.data(), aFills.data());
}

// Rows of flat cells crossed at random levels: the row's cells worked out
// together give each cell's iso-line and run as the cell alone does, in the
// widest form the processor runs and in the baseline one.
TEST(ContourRaster, AFlatRowsCellsTogetherAreEachCellAlone)
{
    In_EitherForm([&] {
        TCornerValues values(16);
        int filled = 0, saddles = 0;
        for (int round = 0; round < 3000; ++round) {
            const TFlatRow R = Random_FlatRow(values);
            std::vector<TContourCellPixels> isos(R.Cells.size());
            std::vector<TContourFlatCellFill> fills(R.Cells.size());
            Calc_FlatRow(R, isos, fills);
            for (std::size_t c = 0; c < R.Cells.size(); ++c) {
                const std::size_t i = std::size_t(R.Cells[c].Col);
                TContourCellPixels iso;
                TContourFlatCellFill fill;
                Calc_ContourFlatCellPix(&R.Low[i], &R.High[i], {R.Xp[i], R.Xp[i + 1]}, R.Yp,
                                        kFlatLevels[std::size_t(R.Cells[c].Level)], iso, fill);
                ASSERT_EQ(isos[c].m, iso.m) << "round " << round << ", cell " << c;
                for (int32_t p = 0; p < iso.m; ++p)
                    ASSERT_EQ(isos[c].PixPos[std::size_t(p)], iso.PixPos[std::size_t(p)]) << round;
                // Only the columns a run takes matter: an empty run is empty.
                const bool empty = fill.X1 <= fill.X0;
                ASSERT_EQ(fills[c].X1 <= fills[c].X0, empty) << round;
                if (!empty) {
                    ASSERT_TRUE(fills[c].X0 == fill.X0 && fills[c].X1 == fill.X1) << round;
                }
                filled += empty ? 0 : 1;
                saddles += iso.m == 4 ? 1 : 0;
            }
        }
        EXPECT_GT(filled, 5000);
        EXPECT_GT(saddles, 100);
    });
}

// The widest form writes every place of every cell's record as the baseline
// one does, the ones a caller does not read too, on the same rows into the
// same leftovers.
TEST(ContourRaster, AFlatRowsCellsAreAlikeInEitherForm)
{
    TCornerValues values(61);
    std::mt19937 junk(5);
    for (int round = 0; round < 3000; ++round) {
        const TFlatRow R = Random_FlatRow(values);
        std::vector<TContourCellPixels> leftovers(R.Cells.size());
        for (TContourCellPixels &iso : leftovers) {
            for (TPoint &p : iso.PixPos)
                p = {int32_t(junk()), int32_t(junk())};
            iso.m = int32_t(junk());
        }
        std::vector<TContourCellPixels> isos[2] = {leftovers, leftovers};
        std::vector<TContourFlatCellFill> fills[2] = {
            std::vector<TContourFlatCellFill>(R.Cells.size(), {-7, 9}),
            std::vector<TContourFlatCellFill>(R.Cells.size(), {-7, 9})};
        for (int form = 0; form < 2; ++form) {
            const TBaselineOnly only(form == 1);
            Calc_FlatRow(R, isos[form], fills[form]);
        }
        for (std::size_t c = 0; c < R.Cells.size(); ++c) {
            ASSERT_EQ(isos[0][c].m, isos[1][c].m) << "round " << round << ", cell " << c;
            for (std::size_t p = 0; p < isos[0][c].PixPos.size(); ++p)
                ASSERT_EQ(isos[0][c].PixPos[p], isos[1][c].PixPos[p])
                    << "round " << round << ", cell " << c << ", point " << p;
            ASSERT_EQ(fills[0][c].X0, fills[1][c].X0) << "round " << round << ", cell " << c;
            ASSERT_EQ(fills[0][c].X1, fills[1][c].X1) << "round " << round << ", cell " << c;
        }
    }
}

// A pixel row and the segments of every level as a row of flat cells takes
// them: the row's levels and colours, with the columns past it up to the
// reach and none beyond (a sanitizing build sees a read or write there), and
// per level the segments before the row's and room for two per cell,
// holding junk.
struct TFlatRowDraw
{
    std::vector<uint16_t> Shown;
    std::vector<TColor32> Pixels;
    std::vector<std::vector<TContourSegmentPix>> Segments;
    std::vector<std::size_t> Counts;
    int32_t SegmentCells = 0;
};

TFlatRowDraw Random_FlatRowDraw(TCornerValues &values, int32_t aReach, std::size_t aCells)
{
    TFlatRowDraw R;
    for (int32_t x = 0; x < aReach; ++x) {
        R.Shown.push_back(uint16_t(values.Pick(0, int(kFlatLevels.size()))));
        R.Pixels.push_back(TColor32(values.Pick(0, 1 << 30)));
    }
    R.Segments.resize(kFlatLevels.size());
    for (std::vector<TContourSegmentPix> &level : R.Segments) {
        R.Counts.push_back(std::size_t(values.Pick(0, 3)));
        level.resize(R.Counts.back() + 2 * aCells);
        for (TContourSegmentPix &S : level)
            S = {{values.Pick(-99, 99), values.Pick(-99, 99)}, {values.Pick(-99, 99), 0}};
    }
    R.SegmentCells = values.Pick(0, 5);
    return R;
}

// The colour of shown level k.
TColor32 Flat_ShownColor(std::size_t k)
{
    return 0xFF000000u | TColor32(0x050309u * k);
}

// The row drawn by Draw_ContourFlatCellsPix into R, with the reach, the
// count and which of the destinations it has.
void Draw_FlatRow(const TFlatRow &F, TFlatRowDraw &R, int32_t aWidth, int32_t aReach, bool aCounted,
                  bool aSegments, bool aRaised)
{
    std::vector<TContourSegmentPix *> bases;
    for (std::vector<TContourSegmentPix> &level : R.Segments)
        bases.push_back(level.data());
    std::vector<TColor32> colors;
    for (std::size_t k = 0; k <= kFlatLevels.size(); ++k)
        colors.push_back(Flat_ShownColor(k));
    TContourFlatCellsDraw D;
    D.Segments = aSegments ? bases.data() : nullptr;
    D.Counts = R.Counts.data();
    if (aRaised) {
        D.Shown = R.Shown.data();
        D.Pixels = R.Pixels.data();
        D.Colors = colors.data();
    }
    D.Width = aWidth;
    D.Reach = aReach;
    D.Counted = aCounted;
    D.SegmentCells = R.SegmentCells;
    Draw_ContourFlatCellsPix(F.Low.data(), F.High.data(), F.Xp.data(), F.Yp, kFlatLevels.data(),
                             F.Cells.data(), F.Cells.size(), D);
    R.SegmentCells = D.SegmentCells;
}

// The same row as the painter took the cells' iso-lines and runs one by
// one: each run clipped to the row raises the columns below its level, and
// each iso-line's segments go to its level, one for two points, two for
// four.
void Take_FlatRow(const TFlatRow &F, TFlatRowDraw &R, int32_t aWidth, bool aCounted, bool aSegments,
                  bool aRaised)
{
    std::vector<TContourCellPixels> isos(F.Cells.size());
    std::vector<TContourFlatCellFill> fills(F.Cells.size());
    Calc_FlatRow(F, isos, fills);
    for (std::size_t c = 0; c < F.Cells.size(); ++c) {
        const std::size_t k = std::size_t(F.Cells[c].Level);
        const TContourCellPixels &iso = isos[c];
        const bool segment = iso.m == 2 || iso.m == 4;
        R.SegmentCells += aCounted && segment ? 1 : 0;
        if (aSegments && segment)
            for (std::size_t p = 0; p < std::size_t(iso.m); p += 2)
                R.Segments[k][R.Counts[k]++] = {iso.PixPos[p], iso.PixPos[p + 1]};
        if (!aRaised)
            continue;
        const uint16_t level = uint16_t(k + 1);
        for (int32_t x = std::max(fills[c].X0, 0); x < std::min(fills[c].X1, aWidth); ++x)
            if (R.Shown[std::size_t(x)] < level) {
                R.Shown[std::size_t(x)] = level;
                R.Pixels[std::size_t(x)] = Flat_ShownColor(level);
            }
    }
}

// Rows of flat cells drawn at once, in either form, raise the pixels and
// append the segments and count the cells as the cells' iso-lines and runs
// taken one by one do: in rows narrower and wider than the cells, reaching
// eight columns past the row or not, with and without segments, pixels or
// count. The segments before the row's and the columns past the row stay
// as they were; room past the segments appended may take anything.
TEST(ContourRaster, AFlatRowDrawnAtOnceIsItsCellsTakenOneByOne)
{
    In_EitherForm([&] {
        TCornerValues values(29);
        int raised = 0, segments = 0;
        for (int round = 0; round < 4000; ++round) {
            const TFlatRow F = Random_FlatRow(values);
            const int32_t width = values.Pick(1, 3) == 1 ? values.Pick(1, 12) : values.Pick(8, 120);
            const int32_t reach = width + (values.Pick(0, 1) ? 8 : 0);
            const bool counted = values.Pick(0, 3) != 0, withSegments = values.Pick(0, 3) != 0,
                       withPixels = values.Pick(0, 3) != 0;
            const TFlatRowDraw before = Random_FlatRowDraw(values, reach, F.Cells.size());
            TFlatRowDraw drawn = before, taken = before;
            Draw_FlatRow(F, drawn, width, reach, counted, withSegments, withPixels);
            Take_FlatRow(F, taken, width, counted, withSegments, withPixels);
            ASSERT_EQ(drawn.SegmentCells, taken.SegmentCells) << "round " << round;
            ASSERT_EQ(drawn.Counts, taken.Counts) << "round " << round;
            for (std::size_t k = 0; k < kFlatLevels.size(); ++k)
                for (std::size_t s = 0; s < taken.Counts[k]; ++s) {
                    ASSERT_EQ(drawn.Segments[k][s].P0, taken.Segments[k][s].P0)
                        << "round " << round << ", level " << k << ", segment " << s;
                    ASSERT_EQ(drawn.Segments[k][s].P1, taken.Segments[k][s].P1)
                        << "round " << round << ", level " << k << ", segment " << s;
                }
            ASSERT_EQ(drawn.Shown, taken.Shown) << "round " << round;
            ASSERT_EQ(drawn.Pixels, taken.Pixels) << "round " << round;
            raised += taken.Shown != before.Shown ? 1 : 0;
            segments += taken.Counts != before.Counts ? 1 : 0;
        }
        EXPECT_GT(raised, 1000);
        EXPECT_GT(segments, 1000);
    });
}

// Any polygon of up to eight vertices on two neighbouring rows, reaching
// past the picture's sides, is filled alike either way.
TEST(ContourRaster, AFlatPolygonsFillIsTheSameByEitherWay)
{
    TCornerValues values(7);
    const auto pick = [&](int lo, int hi) { return values.Pick(lo, hi); };
    for (int round = 0; round < 20000; ++round) {
        const int32_t n = pick(3, 8), y = pick(-1, 8);
        TContourCellPolygon poly;
        for (int32_t v = 0; v < n; ++v)
            poly[std::size_t(v)] = {pick(-4, 13), y + pick(0, 1)};
        TFillPicture shortWay(10, 8, 0, 8), general(10, 8, 0, 8);
        Fill_ContourPolygon(shortWay.Rows, poly, n, kColors[1]);
        Fill_ContourPolygonRows(general.Rows, poly, n, kColors[1]);
        ASSERT_EQ(shortWay.Image, general.Image) << "round " << round;
    }
}

struct TGridCase
{
    const char *Name;
    std::vector<double> Levels;
    // Values of node i of row j, from a random number in 0 .. 1.
    double (*Value)(int i, int j, double aRandom);
};

// The segments of every cell at every level as the full cell routine finds
// them, in the order the plain rule draws them.
std::vector<TContourRasterSegment> Plain_Segments(const TContourMapRec &M,
                                                  const std::vector<double> &aLevels,
                                                  const std::vector<TColor32> &aColors)
{
    std::vector<TContourRasterSegment> segments;
    for (std::size_t k = 0; k < aLevels.size(); ++k)
        for (int32_t j = 0; j + 1 < M.Rows; ++j)
            for (int32_t i = 0; i + 1 < M.Cols; ++i) {
                TRect R;
                TContourOutlineVertices V;
                TContourCellPolygon P;
                Calc_ContourCell(M, i, j, R, V, P, aLevels[k]);
                TPoint a, b;
                for (int32_t s = 0; Get_OutlineSegmentPixAt(&V, s, a, b); ++s)
                    segments.push_back({a, b, aColors[k]});
            }
    return segments;
}

// Rows of any length, the odd ones of the wider forms included, under
// levels spread evenly, nearly so or not at all, with values on and beside
// the levels, missing and infinite, and cells crossed by many levels: the
// baseline and the wider forms paint the same picture, and either keeps
// the segments of every cell each level crosses, in the plain order.
TEST(ContourRaster, EitherFormFindsTheCrossedCellsOfEveryLevel)
{
    std::vector<double> even, nearly, uneven, many;
    for (int k = 0; k < 20; ++k) {
        even.push_back(k);
        nearly.push_back(0.1 * k + (k % 3 == 1 ? 1e-13 : 0));
    }
    uneven = {-3, 0.5, 1, 4, 4.25, 9, 16, 30};
    for (int k = 0; k < 60; ++k)
        many.push_back(0.5 * k);
    const std::vector<TGridCase> cases{
        {"even levels over a smooth field", even,
         [](int i, int j, double r) {
             return 10 + 9.5 * std::sin(i / 6.0) * std::cos(j / 2.0) + 0.3 * r;
         }},
        {"values on the levels, beside them, missing and infinite", even,
         [](int i, int j, double r) {
             const double L = std::floor(20 * r);
             switch ((i * 7 + j * 3) % 9) {
             case 0:
                 return std::nextafter(L, kInf);
             case 1:
                 return std::nextafter(L, -kInf);
             case 2:
                 return r < 0.1 ? kNaN : L;
             case 3:
                 return r < 0.1 ? (r < 0.05 ? kInf : -kInf) : L + 0.5;
             default:
                 return L + (i % 2 ? 0.0 : 0.9);
             }
         }},
        {"nearly even levels", nearly,
         [](int i, int j, double r) { return 1 + std::sin(i / 5.0 + j) + 0.01 * r; }},
        {"uneven levels", uneven, [](int i, int j, double r) { return 35 * r - 2 + (i + j) % 2; }},
        {"every cell crossed by one level", even,
         [](int i, int j, double r) { return 5 + ((i + j) % 2 ? 0.4 : -0.4) + 0.1 * r; }},
        {"cells crossed by many levels", many,
         [](int i, int j, double r) { return (i + j) % 2 ? 31 * r : 29 - 31 * r; }},
    };
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const TGridCase &C : cases)
        for (const int32_t cols :
             {2, 3, 4, 5, 8, 9, 15, 16, 17, 18, 31, 33, 63, 64, 65, 66, 81, 97, 130, 200}) {
            const int32_t rows = 5;
            TContourMapRec M;
            M.Rows = M.RowsMem = rows;
            M.Cols = cols;
            for (int32_t i = 0; i < cols; ++i) {
                M.Xp.push_back(3 * i);
                M.x.push_back(i);
            }
            for (int32_t j = 0; j < rows; ++j) {
                M.Yp.push_back(3 * (rows - 1 - j));
                M.y.push_back(j);
            }
            M.z.assign(std::size_t(rows), std::vector<double>(std::size_t(cols)));
            for (int32_t j = 0; j < rows; ++j)
                for (int32_t i = 0; i < cols; ++i)
                    M.z[std::size_t(j)][std::size_t(i)] = C.Value(i, j, unit(random));
            std::vector<TColor32> colors;
            for (std::size_t k = 0; k < C.Levels.size(); ++k)
                colors.push_back(0xFF000000u | TColor32(0x010203u * (k + 1)));
            TContourRasterJob J;
            J.Map = &M;
            J.Rows = rows;
            J.Cols = cols;
            J.Ls = C.Levels.data();
            J.Cs = colors.data();
            J.Levels = int32_t(C.Levels.size());
            J.Background = kBackground;
            const std::vector<TContourRasterSegment> plain = Plain_Segments(M, C.Levels, colors);
            std::array<QImage, 2> pictures;
            for (const bool baseline : {false, true}) {
                const TBaselineOnly only(baseline);
                TContourRaster R;
                QImage &I = pictures[baseline ? 1 : 0];
                I = QImage(3 * (cols - 1) + 1, 3 * (rows - 1) + 1,
                           QImage::Format_ARGB32_Premultiplied);
                J.Lines = crl_LevelColors;
                R.Paint(I, J);
                QImage kept = I;
                J.Lines = crl_Kept;
                R.Paint(kept, J);
                const std::vector<TContourRasterSegment> &S = R.Kept_Segments();
                ASSERT_EQ(S.size(), plain.size())
                    << C.Name << ", " << cols << " columns, baseline " << baseline;
                for (std::size_t s = 0; s < S.size(); ++s)
                    ASSERT_TRUE(S[s].P0 == plain[s].P0 && S[s].P1 == plain[s].P1 &&
                                S[s].Color == plain[s].Color)
                        << C.Name << ", " << cols << " columns, baseline " << baseline
                        << ", segment " << s;
            }
            EXPECT_TRUE(pictures[0] == pictures[1]) << C.Name << ", " << cols << " columns";
        }
}

} // namespace
