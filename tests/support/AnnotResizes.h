#pragma once
// A new annotation on a 500 x 300 graph, the window shrunk and restored: the
// layouts place the box from its stored relative position and size and leave
// those as they are, so the box comes back where it was and a save stores
// what was there before.

#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

namespace annotresizes {

struct TAnnotPlace
{
    T2Vector Pos;
    T2DimRec Size;
    TRect Box;
};

inline TAnnotPlace PlaceOf(const TGraphAnnot &A)
{
    return {A.RelPos(), A.RelSize(), A.OuterRect()};
}

inline void Expect_SameStored(const TAnnotPlace &A, const TAnnotPlace &B, const char *aWhere)
{
    EXPECT_EQ(A.Pos.x, B.Pos.x) << aWhere;
    EXPECT_EQ(A.Pos.y, B.Pos.y) << aWhere;
    EXPECT_EQ(A.Size.W, B.Size.W) << aWhere;
    EXPECT_EQ(A.Size.H, B.Size.H) << aWhere;
}

inline void Layout_At(TKGraph_Marker &G, int aW, int aH)
{
    G.resize(aW, aH);
    G.SizeAll();
}

inline QByteArray Saved(const TKGraph_Marker &G)
{
    return streambytes::Written([&](TKStreamer &S) { G.StreamWriter(S); });
}

// The graph is laid out at 500 x 300, given a new annotation and taken
// through sizes too small for the box and back.
inline void Expect_AnnotKeptThroughResizes(TKGraph_Marker &G)
{
    Layout_At(G, 500, 300);
    G.Execute_Annot_New(nullptr);
    Layout_At(G, 500, 300);
    ASSERT_EQ(G.AnnotList().Count(), 1);
    const TGraphAnnot &A = *G.Annot(0);
    const TAnnotPlace Before = PlaceOf(A);
    const QByteArray Bytes = Saved(G);

    struct TSize
    {
        int W, H;
        const char *Name;
    };
    // The first two once more: a second pass must not go on drifting.
    const TSize Small[] = {{500, 45, "500 x 45"}, {60, 40, "60 x 40"},
                           {500, 45, "500 x 45 again"}, {60, 40, "60 x 40 again"}};
    for (const TSize &S : Small) {
        Layout_At(G, S.W, S.H);
        // The small plot cuts the pixel box, not the stored values.
        EXPECT_LT(A.OuterRect().Bottom - A.OuterRect().Top, Before.Box.Bottom - Before.Box.Top)
            << S.Name;
        Expect_SameStored(PlaceOf(A), Before, S.Name);
        Layout_At(G, 500, 300);
        Expect_SameStored(PlaceOf(A), Before, S.Name);
        EXPECT_EQ(A.OuterRect(), Before.Box) << S.Name;
    }
    EXPECT_EQ(streambytes::Hex(Saved(G)), streambytes::Hex(Bytes));
}

} // namespace annotresizes
