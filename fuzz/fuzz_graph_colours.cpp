// Arbitrary input read as the graph library's colour data: the first byte
// chooses a colour-map file, one of the five HSL colour blocks, a colour-map
// block, a contour-style block or a curve scheme text; the rest is the input.
// Readers may only fail with the library's own exceptions, and whatever they
// read must write and read back unchanged.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_ContourColors.h"
#include "MVLib/graph/XG_HSL_Utils.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/StreamBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

namespace {

// Reads an array from the bytes; when that works, writes it and reads it back.
template <typename Arr, typename Read, typename WriteFn>
void Array_Block(const QByteArray &aBytes, Read aRead, WriteFn aWrite)
{
    Arr A{};
    try {
        // Only this first read may fail quietly, since the bytes are arbitrary. The second read
        // below stands outside the try, so an exception on bytes the writer itself produced
        // escapes and ends the run as a finding.
        aRead(*streambytes::Reader(aBytes), A);
    } catch (const EMVException &) {
        return;
    }
    const QByteArray Again = streambytes::Written([&](TKStreamer &S) { aWrite(S, A); });
    Arr B{};
    aRead(*streambytes::Reader(Again), B);
    Require(B == A);
}

void Check_Map(const TContourColor &Map)
{
    // Colours keep their top byte clear, so 0x00FFFFFF passes and 0x01000000 fails.
    for (TColor C : Map.Colors())
        Require((C >> 24) == 0);
    // Besides positions from 0 to 1, this asks for one below, one above and NaN; each must still
    // give a plain colour.
    for (double x : {-1.0, 0.0, 0.37, 1.0, 2.0, std::nan("")})
        Require((Map.Get_Color({1, 0}, x) >> 24) == 0);
}

void Map_Block(const QByteArray &aBytes)
{
    TContourColor Map;
    try {
        Map.StreamReader(*streambytes::Reader(aBytes));
    } catch (const EMVException &) {
        return;
    }
    Check_Map(Map);
    TContourColor Back;
    // The map is written and read back outside the try, so a rejected rewrite counts as a failure,
    // not as bad input.
    Back.StreamReader(*streambytes::Reader(streambytes::Written([&](TKStreamer &S) { Map.StreamWriter(S); })));
    Require(Back.MapName() == Map.MapName());
    Require(Back.Colors() == Map.Colors());
}

void Contours_Block(const QByteArray &aBytes)
{
    TStyleContours C;
    try {
        C.StreamReader(*streambytes::Reader(aBytes));
    } catch (const EMVException &) {
        return;
    }
    TStyleContours Back;
    Back.StreamReader(*streambytes::Reader(streambytes::Written([&](TKStreamer &S) { C.StreamWriter(S); })));
    Require(Back.HasSameValues(C));
    // C and Back hold equal values by now; combining them must still leave the full set of
    // built-in maps in the result.
    TStyleContours Heir;
    Heir.Assign_Compare(C, Back, false);
    Require(Heir.FColors_BuildIn.Count() == TContourColor::NumBuildIns);
}

void Map_File(const QByteArray &aBytes)
{
    // One folder serves the whole process, and each input overwrites the same file in it.
    static QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("CCC.ccc"));
    {
        // The inner scope closes the file, which flushes the bytes to disk before the reader opens
        // it by name.
        QFile F(Name);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        F.write(aBytes);
    }
    TObjList Maps;
    try {
        // A plain false return is a failure here: the reader must succeed or throw.
        Require(Read_ContourColorFile(Name, Maps));
    } catch (const EMVException &) {
    }
    // Runs after an exception too, so maps added to the list before the error are checked as well.
    for (int32_t I = 0; I < Maps.Count(); ++I)
        Check_Map(*static_cast<const TContourColor *>(Maps.Get(I)));
}

void Scheme_Text(const QByteArray &aBytes)
{
    TCurveHSLArr Arr;
    // The array is filled before parsing because the loop below checks every entry, even when the
    // text is refused partway.
    Init_CurveScheme(Arr);
    try {
        Parse_CurveScheme(QString::fromUtf8(aBytes), Arr);
    } catch (const EMVException &) {
    }
    for (const TCurveHSLRec &R : Arr)
        Require(Enum_InRange<TCurveSymbolTypes>(R.Symbol) && (R.HSL >> 24) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    const QByteArray Bytes(reinterpret_cast<const char *>(aData) + 1, qsizetype(aSize - 1));
    // The remainder maps every byte value to a target: 10 gives 1, the background block, and 17
    // gives 8, the scheme text in the default branch.
    switch (aData[0] % 9) {
    case 0:
        Map_File(Bytes);
        break;
    case 1:
        Array_Block<TBkGroundHSLArr>(Bytes, Read_BkGroundHSLs, Write_BkGroundHSLs);
        break;
    case 2:
        Array_Block<TGridLineHSLArr>(Bytes, Read_GridLineHSLs, Write_GridLineHSLs);
        break;
    case 3:
        Array_Block<TGridItemHSLArr>(Bytes, Read_GridItemHSLs, Write_GridItemHSLs);
        break;
    case 4:
        Array_Block<TContourOutlineHSLArr>(Bytes, Read_ContourOutlineHSLs,
                                           Write_ContourOutlineHSLs);
        break;
    case 5:
        Array_Block<TCurveHSLArr>(Bytes, Read_CurveHSLs, Write_CurveHSLs);
        break;
    case 6:
        Map_Block(Bytes);
        break;
    case 7:
        Contours_Block(Bytes);
        break;
    default:
        Scheme_Text(Bytes);
        break;
    }
    return 0;
}
