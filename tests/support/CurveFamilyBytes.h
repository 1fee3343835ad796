#pragma once
// A curve family's block built by hand in any of its versions, with curves
// nested as their own writers write them.

#include "MVLib/graph/XG_CurveDataBase.h"
#include "support/StreamBytes.h"

#include <optional>
#include <vector>

namespace streambytes {

struct TFamilyBlockRec
{
    int32_t Version = 7;
    int64_t ID = 0x0102030405060708;
    int64_t RefID = 0x1112131415161718;
    QString Legend = QStringLiteral("Leg");
    QString History = QStringLiteral("H");
    QString Name = QStringLiteral("Fam");
    QString OrgInfo = QStringLiteral("Org");
    double OrgDate = 45000.25;
    int32_t yUnit = ut_Degree;
    // The family's own abscissa record.
    int32_t N = 0;
    bool IsShared = false;
    std::vector<double> x;
    double Shift = 0;
    double Stretch = 1;
    bool Periodic = false;
    std::vector<const TCurveDataBase *> Curves;
    // The stored curve count when it is not the number of curves.
    std::optional<int32_t> Count;
    QString LinkID = QStringLiteral("Link");
    double MergeAngle = 12.5;
};

// Appends the curve's own stream, its end positions counted from the start
// of the bytes.
inline void AppendCurve(TBytes &b, const TCurveDataBase &c)
{
    auto S = TKStreamer::Create_Memory();
    if (!b.B.isEmpty())
        S->WriteBytes(b.B.constData(), int32_t(b.B.size()));
    c.StreamWriter(*S);
    b.B = BytesOf(*S);
}

inline QByteArray FamilyBlock(const TFamilyBlockRec &r)
{
    TBytes b;
    b.Block(r.Version, [&] {
        b.I64(r.ID).I64(r.RefID).Str(r.Legend).Str(r.History).Str(r.Name);
        if (r.Version >= 2)
            b.Str(r.OrgInfo).F64(r.OrgDate);
        if (r.Version >= 3)
            b.I32(r.yUnit);
        b.Block(2, [&] {
            b.I32(r.N).Bool(r.IsShared).Bool(false).Bool(false);
            for (double x : r.x)
                b.F64(x);
        });
        if (r.Version <= 5)
            b.Zeros(16);
        if (r.Version <= 4)
            b.Zeros(8);
        b.F64(r.Shift).F64(r.Stretch).Bool(r.Periodic);
        b.I32(r.Count ? *r.Count : int32_t(r.Curves.size()));
        for (const TCurveDataBase *c : r.Curves)
            AppendCurve(b, *c);
        if (r.Version >= 4)
            b.Str(r.LinkID);
        if (r.Version >= 7)
            b.F64(r.MergeAngle);
    });
    return b.B;
}

} // namespace streambytes
