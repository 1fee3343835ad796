/*
 * Checks the annotation box of a graph: its layout, mouse handling, storage, drawing and the
 * routines for lists of boxes. A box keeps a position and size relative to a parent rectangle, and
 * ResizeAnnot turns them into pixels, so the tests set the parent first and lay out next. A drag
 * needs a fixed order, which Grab and MoveTo keep: CheckForClick picks the handle, SetClickOffset
 * ties the mouse to the box, and Move_Annot then moves or resizes it. The storage tests compare
 * the written block with one built by hand and read back whole, old and shortened blocks.
 */
#include "MVLib/graph/XG_Annotation_Draw.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "support/StreamBytes.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace streambytes;

namespace {

// Presses on the handle, with the mouse on the handle's reference point (a
// corner, an edge's middle or, for the centre, the top-left corner), so that
// a move puts that point where the mouse goes.
void Grab(TGraphAnnot &A, TRectHandleTypes aHandle, bool aSingle)
{
    // The handles' rectangle is relative to the box's top-left corner, so that corner is added to
    // get points in the owner's coordinates.
    const TRect &R = A.OuterRect();
    const TRect H = A.Get_AnnotHandlesRect();
    const int32_t L = R.Left + H.Left, T = R.Top + H.Top, Rt = R.Left + H.Right,
                  B = R.Top + H.Bottom;
    // Indexed by the handle type: centre, then clockwise from the top-left corner. Ref below must
    // keep the same order.
    const TPoint Hit[] = {{(L + Rt) / 2, (T + B) / 2}, {L, T}, {(L + Rt) / 2, T}, {Rt, T},
                          {Rt, (T + B) / 2},           {Rt, B}, {(L + Rt) / 2, B}, {L, B},
                          {L, (T + B) / 2}};
    // The click comes first because it sets the selected handle. A failed ASSERT leaves this
    // helper only, and the calling test runs on.
    ASSERT_TRUE(A.CheckForClick(Hit[aHandle]));
    ASSERT_EQ(A.SelHandle(), aHandle);
    const int32_t MX = (R.Left + R.Right) / 2, MY = (R.Top + R.Bottom) / 2;
    const TPoint Ref[] = {{R.Left, R.Top},  {R.Left, R.Top},     {MX, R.Top},
                          {R.Right, R.Top}, {R.Right, MY},       {R.Right, R.Bottom},
                          {MX, R.Bottom},   {R.Left, R.Bottom},  {R.Left, MY}};
    // Passing the reference point as the mouse position removes the distance between handle and
    // edge, so a later Move_Annot can be given plain target coordinates.
    A.SetClickOffset(Ref[aHandle], aSingle);
}

// Moves the box's top-left corner to (X, Y), snapped.
void MoveTo(TGraphAnnot &A, int32_t X, int32_t Y)
{
    // The centre handle moves the box as a whole, and its reference point is the top-left corner.
    Grab(A, grh_Center, true);
    A.Move_Annot({X, Y});
}

// A 600 x 400 owner whose annotations sit in a 500 x 300 parent at (20, 40).
struct TOwnerFixture : testing::Test
{
    TOwnerFixture() { Owner.resize(600, 400); }

    std::unique_ptr<TGraphAnnot> NewAnnot(const QString &aText = "Note")
    {
        // Parent before layout: ResizeAnnot takes the pixels from the rectangle set here.
        auto A = std::make_unique<TGraphAnnot>(&Owner, aText);
        A->Set_ParentRectSpec(Parent);
        A->ResizeAnnot();
        return A;
    }
    // The box (X, Y, R, B), its corners on the snapping step, grabbed by aGrab.
    std::unique_ptr<TGraphAnnot> BoxAt(int32_t X, int32_t Y, int32_t R, int32_t B,
                                       TRectHandleTypes aGrab, bool aSingle = true)
    {
        // The box is placed first and sized second, since the bottom-right corner is dragged to an
        // absolute point. The coordinates should be multiples of 4, or snapping shifts them. The
        // last grab leaves the box ready for the test's own Move_Annot.
        auto A = NewAnnot();
        MoveTo(*A, X, Y);
        // The bottom-right corner gives the size.
        Grab(*A, grh_BottomRight, true);
        A->Move_Annot({R, B});
        Grab(*A, aGrab, aSingle);
        return A;
    }
    // The boxes are given a pointer to this widget. Those the tests create are locals, so they are
    // gone before the fixture destroys it.
    QWidget Owner;
    // The edges are inclusive: 519 - 20 + 1 = 500 and 339 - 40 + 1 = 300.
    const TRect Parent{20, 40, 519, 339};
};

// Both edges belong to the rectangle, hence the + 1 here and in H.
int32_t W(const TRect &R)
{
    return R.Right - R.Left + 1;
}
int32_t H(const TRect &R)
{
    return R.Bottom - R.Top + 1;
}

} // namespace

TEST_F(TOwnerFixture, ANewBoxSitsAtItsRelativePlaceInTheParent)
{
    const auto A = NewAnnot();
    // The left edge is 20 + 500 x 0.1 = 70 and the top 40 + 300 x 0.1 = 70. The far edges lie 500
    // x 0.16 = 80 and 300 x 0.16 = 48 further on, so the box is 81 by 49 pixels.
    EXPECT_EQ(A->OuterRect(), (TRect{20 + 50, 40 + 30, 20 + 130, 40 + 78}));
    EXPECT_EQ(A->GraphItemType(), gi_Annotation);
    EXPECT_EQ(A->AnnotType(), at_TextBox);
    // A plain widget owns the box, so there is no graph to return.
    EXPECT_EQ(A->Graph(), nullptr);
    EXPECT_EQ(A->GetAsText(), "Note");
    EXPECT_EQ(A->Get_HandleSize(), 5);
    EXPECT_EQ(A->Get_Spacer(), 10);
    EXPECT_EQ(A->SuitableFor(), (TGraphSet{gt_Cartesian, gt_Polar, gt_Contour}));
    // The layout keeps the stored size; a move takes it from the box, relative
    // to the owner's client rectangle, in whole percents.
    EXPECT_DOUBLE_EQ(A->RelSize().W, 0.16);
    EXPECT_EQ(A->Get_Size(false), (TWHRec{81, 49}));
    MoveTo(*A, 72, 72);
    // 81 / 601 is 0.1348, rounded to 0.13.
    EXPECT_DOUBLE_EQ(A->RelSize().W, 0.13); // 81 of 601 pixels
}

TEST_F(TOwnerFixture, LayoutsInOtherParentsKeepTheStoredPlace)
{
    // Two ways to trigger a layout, both of which must leave the stored values alone.
    const struct
    {
        const char *Name;
        void (*Layout)(TGraphAnnot &);
    } Layouts[] = {{"ResizeAnnot", [](TGraphAnnot &A) { A.ResizeAnnot(); }},
                   {"Get_Size", [](TGraphAnnot &A) { A.Get_Size(true); }}};
    // Lower, tiny, and beyond the envelope, where the box is cut and pulled in.
    const TRect Others[] = {{20, 40, 519, 84}, {20, 40, 79, 79}, {0, 0, 3, 3}, {900, 700, 2899, 1899}};
    for (const auto &L : Layouts) {
        auto A = NewAnnot();
        MoveTo(*A, 100, 120);
        // The move has rounded the stored size to whole percents, so a layout brings the box in
        // line with it before the values are noted.
        A->ResizeAnnot();
        const T2Vector Pos = A->RelPos();
        const T2DimRec Size = A->RelSize();
        const TRect Box = A->OuterRect();
        for (const TRect &O : Others) {
            // There and back again, with the same box for each parent in turn, so that small
            // losses would add up. The values are compared exactly: a layout that wrote its cut or
            // shifted box back would fail.
            A->Set_ParentRectSpec(O);
            L.Layout(*A);
            A->Set_ParentRectSpec(Parent);
            L.Layout(*A);
            EXPECT_EQ(A->RelPos(), Pos) << L.Name << " " << O.Right;
            EXPECT_EQ(A->RelSize(), Size) << L.Name << " " << O.Right;
            EXPECT_EQ(A->OuterRect(), Box) << L.Name << " " << O.Right;
        }
    }
}

TEST_F(TOwnerFixture, WithoutAParentSpecTheOwnersClientRectangleIsTheParent)
{
    TGraphAnnot A(&Owner, "x");
    A.ResizeAnnot();
    // The rectangle ends at 600 and 400 inclusive, so the width counts as 601.
    EXPECT_EQ(A.Get_ParentRect(), (TRect{0, 0, 600, 400}));
    EXPECT_EQ(A.OuterRect().Left, 60); // round(601 x 0.1)
    // An empty text is replaced by "1". Without an owner the parent rectangle is empty, and layout
    // and offset must cope with that.
    TGraphAnnot Lone(nullptr, "");
    EXPECT_EQ(Lone.GetAsText(), "1");
    EXPECT_EQ(Lone.Get_ParentRect(), TRect{});
    EXPECT_NO_THROW(Lone.ResizeAnnot());
    EXPECT_NO_THROW(Lone.Offset_Annot(3));
}

TEST_F(TOwnerFixture, HandlesAreHitAndGiveTheirCursors)
{
    const auto A = NewAnnot();
    struct TCase
    {
        TRectHandleTypes Handle;
        Qt::CursorShape Cursor;
    };
    const TCase Cases[] = {{grh_Center, Qt::PointingHandCursor}, {grh_TopLeft, Qt::SizeFDiagCursor},
                           {grh_TopCenter, Qt::SizeVerCursor},   {grh_TopRight, Qt::SizeBDiagCursor},
                           {grh_RightCenter, Qt::SizeHorCursor}, {grh_BottomRight, Qt::SizeFDiagCursor},
                           {grh_BottomCenter, Qt::SizeVerCursor}, {grh_BottomLeft, Qt::SizeBDiagCursor},
                           {grh_LeftCenter, Qt::SizeHorCursor}};
    for (const TCase &C : Cases) {
        // Grab itself asserts that the click hits the intended handle; the cursor then depends on
        // that handle.
        Grab(*A, C.Handle, true);
        EXPECT_EQ(A->Get_CursorId(), C.Cursor) << C.Handle;
    }
    // The box starts at (70, 70), so the owner's corner misses it and the handle chosen before is
    // dropped.
    EXPECT_FALSE(A->CheckForClick({0, 0}));
    EXPECT_EQ(A->SelHandle(), grh_Outside);
    EXPECT_EQ(A->Get_CursorId(), Qt::ArrowCursor);
}

TEST_F(TOwnerFixture, APlainMoveSnapsTheCornerToFourPixels)
{
    const struct
    {
        // The corner goes to a multiple of 4 towards zero: 7 becomes 4, and -7 becomes -4, not -8.
        int32_t Target, Expected;
    } Cases[] = {{7, 4}, {8, 8}, {-7, -4}, {101, 100}};
    for (const auto &C : Cases) {
        auto A = NewAnnot();
        const int32_t Width = W(A->OuterRect());
        MoveTo(*A, C.Target, C.Target);
        EXPECT_EQ(A->OuterRect().Left, C.Expected) << C.Target;
        EXPECT_EQ(A->OuterRect().Top, C.Expected) << C.Target;
        // The size must come through a move unchanged, though only the top-left corner is snapped.
        EXPECT_EQ(W(A->OuterRect()), Width);
    }
}

TEST_F(TOwnerFixture, ResizingKeepsTheMinimumSize)
{
    auto A = BoxAt(100, 100, 200, 160, grh_TopLeft);
    ASSERT_EQ(A->OuterRect(), (TRect{100, 100, 200, 160}));
    // Dragging the top-left corner changes origin and size together, while the bottom-right corner
    // below changes the size alone; hence the two move types.
    EXPECT_EQ(A->MoveType(), gmt_MoveStretch);
    // The mouse goes 200 pixels past the right edge. The left edge stops 20 short of it, and the
    // right edge must not be pushed along.
    A->Move_Annot({400, 100});
    EXPECT_EQ(A->OuterRect().Left, 200 - 20);
    EXPECT_EQ(A->OuterRect().Right, 200);

    auto B = BoxAt(100, 100, 200, 160, grh_BottomRight);
    EXPECT_EQ(B->MoveType(), gmt_Stretch);
    B->Move_Annot({0, 0});
    // The fixed corner is now the top-left one, so the minimum gives 100 + 20 = 120 on both axes.
    EXPECT_EQ(B->OuterRect(), (TRect{100, 100, 120, 120}));
}

TEST_F(TOwnerFixture, EdgesAndCornersMoveTheirSides)
{
    const struct
    {
        TRectHandleTypes Handle;
        // An edge handle uses one coordinate: {150, 80} on the top edge moves Top to 80 and
        // ignores the 150. A corner uses both.
        TPoint To;
        TRect Expected;
    } Cases[] = {{grh_TopCenter, {150, 80}, {100, 80, 200, 160}},
                 {grh_RightCenter, {240, 120}, {100, 100, 240, 160}},
                 {grh_BottomCenter, {150, 200}, {100, 100, 200, 200}},
                 {grh_LeftCenter, {60, 130}, {60, 100, 200, 160}},
                 {grh_TopRight, {240, 80}, {100, 80, 240, 160}},
                 {grh_BottomLeft, {80, 180}, {80, 100, 200, 180}}};
    for (const auto &C : Cases) {
        auto A = BoxAt(100, 100, 200, 160, C.Handle);
        A->Move_Annot(C.To);
        EXPECT_EQ(A->OuterRect(), C.Expected) << C.Handle;
    }
}

TEST_F(TOwnerFixture, ACircleStaysSquare)
{
    auto A = NewAnnot();
    TAnnotParamClass P;
    // The parameters are read, changed in one field and set again, so the rest keep their values.
    A->Get_Param(P);
    P.FFrameStyleType = rst_Circle;
    A->Set_Param(P);
    A->ResizeAnnot();
    // The layout would give 81 by 49 pixels; for a circle it must come out with equal sides.
    EXPECT_EQ(W(A->OuterRect()), H(A->OuterRect()));
    const TRect Before = A->OuterRect();
    Grab(*A, grh_RightCenter, true);
    // Only the right edge is dragged, so the height has to follow the width. The 0 is ignored by
    // this handle.
    A->Move_Annot({Before.Right + 40, 0});
    EXPECT_EQ(W(A->OuterRect()), H(A->OuterRect()));
    EXPECT_GT(W(A->OuterRect()), W(Before));

    const TRect R = A->OuterRect();
    Grab(*A, grh_BottomRight, true);
    // The two axes are pulled by different amounts, 32 and 8, and the result must still be square.
    A->Move_Annot({R.Right + 32, R.Bottom + 8});
    EXPECT_EQ(W(A->OuterRect()), H(A->OuterRect()));
}

TEST_F(TOwnerFixture, ABoxOutsideTheEnvelopeIsPulledBackByTheGridStep)
{
    auto A = NewAnnot();
    MoveTo(*A, 1000, 2000);
    // The envelope is the owner's client rectangle, 0..600 by 0..400.
    EXPECT_EQ(A->OuterRect().Left, 600 - Get_GridStep());
    EXPECT_EQ(A->OuterRect().Top, 400 - Get_GridStep());
    // No new grab is needed: the handle and click offset from MoveTo are still in force. This time
    // the far edges are held one step inside.
    A->Move_Annot({-1000, -1000});
    EXPECT_EQ(A->OuterRect().Right, Get_GridStep());
    EXPECT_EQ(A->OuterRect().Bottom, Get_GridStep());

    // The step is taken as it is at that moment.
    const int32_t Saved = Get_GridStep();
    Set_GridStep(20);
    A->Move_Annot({1000, 2000});
    EXPECT_EQ(A->OuterRect().Left, 580);
    Set_GridStep(Saved);
}

TEST_F(TOwnerFixture, ABoxWiderThanTheEnvelopeIsCut)
{
    auto A = NewAnnot();
    // The parent is 3000 pixels wide while the envelope remains the owner's 601, so half the
    // parent's width is far too much.
    A->Set_ParentRectSpec({0, 0, 2999, 299});
    A->Set_RelSize({0.5, 0.16});
    A->ResizeAnnot(); // 1500 pixels wide in a 601-pixel envelope
    // The cut leaves the box 10 pixels wider than the envelope, 611 in all.
    EXPECT_EQ(W(A->OuterRect()), 601 + 10);
}

TEST_F(TOwnerFixture, WithSeveralSelectedACornerMovesTheBox)
{
    // The false says that the box is not the only one selected. The corner handle then moves it
    // instead of resizing it.
    auto A = BoxAt(100, 100, 200, 160, grh_TopLeft, false);
    EXPECT_EQ(A->MoveType(), gmt_Move);
    A->Move_Annot({140, 140});
    // Left goes from 100 to 140, and the far edges follow by the same 40.
    EXPECT_EQ(A->OuterRect(), (TRect{140, 140, 240, 200}));
}

TEST_F(TOwnerFixture, IsInRectExcludesTheRightAndBottomEdges)
{
    auto A = BoxAt(100, 100, 200, 160, grh_Center);
    // The box ends at 200 and 160, so a rectangle ending at 201 and 161 holds it. With a right
    // edge of 200 it fails, since touching that edge isn't enough.
    EXPECT_TRUE(A->IsInRect({100, 100, 201, 161}));
    EXPECT_FALSE(A->IsInRect({100, 100, 200, 161}));
    EXPECT_FALSE(A->IsInRect({101, 100, 300, 300}));
}

TEST_F(TOwnerFixture, CascadingPlacesBoxesBySpacers)
{
    struct TCase
    {
        // The offset is N x 10, taken modulo the room on each axis, then snapped to 4. N = 3 gives
        // 20 + 30 = 50, so 48. N = 30 gives 300 across but 300 mod 280 = 20 down. N = 0 lands
        // where N = 1 does.
        int32_t N;
        TPoint Expected;
    };
    // s = 10, room 500 - 20 = 480 by 300 - 20 = 280.
    const TCase Cases[] = {{0, {28, 48}}, {1, {28, 48}}, {3, {48, 68}}, {30, {20 + 300, 40 + 20}}};
    for (const TCase &C : Cases) {
        auto A = NewAnnot();
        A->ResetMoving();
        A->Offset_Annot(C.N);
        EXPECT_EQ(A->OuterRect().Left, C.Expected.X) << C.N;
        EXPECT_EQ(A->OuterRect().Top, C.Expected.Y) << C.N;
    }
}

TEST_F(TOwnerFixture, CascadingInAParentOfTwoSpacersOrLessUsesTheSpacer)
{
    // The remainder used to be taken by zero (or a negative room).
    for (const TRect P : {TRect{0, 0, 19, 19}, TRect{0, 0, 9, 9}, TRect{0, 0, 19, 100}}) {
        auto A = NewAnnot();
        A->Set_ParentRectSpec(P);
        A->ResizeAnnot();
        A->ResetMoving();
        for (const int32_t N : {0, 1, 5})
            EXPECT_NO_THROW(A->Offset_Annot(N));
        // One spacer from the left edge is 10, snapped down to 8, and a larger N doesn't change
        // it.
        EXPECT_EQ(A->OuterRect().Left, 8);
    }
}

TEST_F(TOwnerFixture, DuplicateNeedsAGraph)
{
    const auto A = NewAnnot();
    EXPECT_EQ(A->Duplicate(), nullptr);
}

TEST(GraphAnnotOnAGraph, TakesItsRectanglesFromTheGraphAndDuplicates)
{
    // Graph and box live in an inner scope, so both are destroyed before the shutdown at the end.
    GraphUnits_Startup();
    {
        TKGraph_Base G;
        // Sizing type and widget size go in before SizeAll, which works out the rectangles that
        // the box then asks for.
        G.StyleLayout().FGrid.SizingType = gsz_Window;
        G.resize(700, 500);
        G.SizeAll();
        TGraphAnnot A(&G, "On the plot");
        EXPECT_EQ(A.Graph(), &G);
        A.ResizeAnnot();
        EXPECT_EQ(A.Get_ParentRect(), G.GraphRect());
        EXPECT_EQ(A.Get_EnvelopeRect(), G.GraphRects().Env);
        EXPECT_EQ(A.Get_Spacer(), G.Get_Spacer());
        const TRect P = G.GraphRect();
        // Rounded to the nearest pixel, as in the layout; a plain cast would cut the fraction off.
        EXPECT_EQ(A.OuterRect().Left, P.Left + int32_t(std::nearbyint(W(P) * 0.1)));

        A.Set_Selected(true);
        auto D = A.Duplicate();
        ASSERT_NE(D, nullptr);
        auto *Copy = dynamic_cast<TGraphAnnot *>(D.get());
        ASSERT_NE(Copy, nullptr);
        // The copy lies 4 pixels to the right and below, so it doesn't hide the original. It also
        // takes over the selection, so a following drag acts on the copy.
        EXPECT_EQ(Copy->OuterRect().Left, A.OuterRect().Left + 4);
        EXPECT_EQ(Copy->OuterRect().Top, A.OuterRect().Top + 4);
        EXPECT_EQ(Copy->GetAsText(), "On the plot");
        EXPECT_TRUE(Copy->Selected());
        EXPECT_FALSE(A.Selected());

        // At the parent's right edge the copy goes 4 pixels to the left.
        MoveTo(A, P.Right - 2, P.Top + 8);
        const TRect Edge = A.OuterRect();
        // Snapping can take up to 3 pixels off the target, so the test first makes sure that a
        // shift to the right would really leave the parent.
        ASSERT_GT(Edge.Left + 4, P.Right);
        auto Left = A.Duplicate();
        EXPECT_EQ(static_cast<TGraphAnnot &>(*Left).OuterRect().Left, Edge.Left - 4);
    }
    GraphUnits_Shutdown();
}

TEST_F(TOwnerFixture, TheBlockIsStoredAndReadBackInAnotherParent)
{
    // The parent is the plot whose size the relative size counts in.
    auto A = std::make_unique<TGraphAnnot>(&Owner, "Note");
    // Without a parent rectangle of its own the box uses the owner's client rectangle, which is
    // also what moves count the size in.
    A->ResizeAnnot();
    MoveTo(*A, 120, 100);
    const T2Vector Pos = A->RelPos();
    const T2DimRec Size = A->RelSize();
    const QByteArray Bytes = Written([&](TKStreamer &S) { A->StreamWriter(S); });

    TBytes T;
    // The expected block has version 2: the position as two doubles, the parameters, then four
    // zero bytes.
    T.Block(2, [&] {
        T.F64(Pos.x).F64(Pos.y);
        auto Probe = TKStreamer::Create_Memory();
        // As many dummy bytes go ahead as T holds so far, so the parameters are written at the
        // same stream position as in the real block; mid() then takes the dummy bytes off.
        Probe->WriteDummyBytes(int32_t(T.B.size()));
        A->AnnotParam().StreamWriter(*Probe);
        T.Append(BytesOf(*Probe).mid(T.B.size()));
        T.Zeros(4);
    });
    EXPECT_EQ(Hex(Bytes), Hex(T.B));

    TGraphAnnot B(&Owner, "other");
    auto R = Reader(Bytes);
    B.StreamReader(*R);
    // Reading is followed by AfterLoad and a layout, because the block holds relative values and
    // no pixel rectangle.
    B.AfterLoad();
    B.ResizeAnnot();
    EXPECT_EQ(B.OuterRect(), A->OuterRect());
    EXPECT_DOUBLE_EQ(B.RelPos().x, Pos.x);
    EXPECT_DOUBLE_EQ(B.RelSize().W, Size.W);
    EXPECT_EQ(B.GetAsText(), "Note");

    // A first-version block has no reserved bytes.
    TBytes V1;
    V1.Block(1, [&] {
        // 0.25 and 0.5 are exact in binary, so the values read can be compared without a
        // tolerance.
        V1.F64(0.25).F64(0.5);
        auto Probe = TKStreamer::Create_Memory();
        Probe->WriteDummyBytes(int32_t(V1.B.size()));
        A->AnnotParam().StreamWriter(*Probe);
        V1.Append(BytesOf(*Probe).mid(V1.B.size()));
    });
    TGraphAnnot Old(&Owner, "");
    auto R1 = Reader(V1.B);
    Old.StreamReader(*R1);
    EXPECT_EQ(Old.RelPos().x, 0.25);
    EXPECT_EQ(Old.RelPos().y, 0.5);
}

TEST_F(TOwnerFixture, ADamagedBlockChangesNothing)
{
    auto A = NewAnnot();
    const QByteArray Bytes = Written([&](TKStreamer &S) { A->StreamWriter(S); });
    // The cuts go from 3 bytes to one byte short of the whole, so even a block that lacks its last
    // byte must be refused.
    for (const qsizetype Cut : {qsizetype(3), qsizetype(20), Bytes.size() / 2, Bytes.size() - 1}) {
        auto B = NewAnnot("Kept");
        auto R = Reader(Bytes.left(Cut));
        EXPECT_ANY_THROW(B->StreamReader(*R)) << Cut;
        // Text and position are still the old ones, so the reader may not touch the box before the
        // whole block has been read.
        EXPECT_EQ(B->GetAsText(), "Kept");
        EXPECT_DOUBLE_EQ(B->RelPos().x, 0.1);
    }
    // Positions beyond the range are held at its ends.
    TBytes Far;
    Far.Block(2, [&] {
        // 55 is held at 10 and -1e300 at -10. Without the limit the layout would have to turn a
        // huge number into an integer pixel position.
        Far.F64(55).F64(-1e300);
        auto Probe = TKStreamer::Create_Memory();
        Probe->WriteDummyBytes(int32_t(Far.B.size()));
        A->AnnotParam().StreamWriter(*Probe);
        Far.Append(BytesOf(*Probe).mid(Far.B.size()));
        Far.Zeros(4);
    });
    auto C = NewAnnot();
    auto R = Reader(Far.B);
    C->StreamReader(*R);
    EXPECT_EQ(C->RelPos().x, 10);
    EXPECT_EQ(C->RelPos().y, -10);
    EXPECT_NO_THROW(C->ResizeAnnot());
}

TEST_F(TOwnerFixture, ParametersTextAndRtf)
{
    auto A = NewAnnot("Plain words");
    EXPECT_EQ(A->Document().toPlainText(), "Plain words");
    TAnnotParamClass P("Changed text");
    P.FFrameWidth = 4;
    // Setting the parameters also renews the document, which so far holds the text given to the
    // constructor.
    A->Set_Param(P);
    EXPECT_EQ(A->Document().toPlainText(), "Changed text");
    TAnnotParamClass Back;
    A->Get_Param(Back);
    EXPECT_EQ(Back.FFrameWidth, 4);
    const QByteArray Rtf = A->GetAsRTF();
    EXPECT_TRUE(Rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(Rtf.contains("Changed text"));
}

TEST_F(TOwnerFixture, TheCacheFollowsChangesAndMoves)
{
    auto A = NewAnnot();
    QImage Img(600, 400, QImage::Format_RGB32);
    Img.fill(Qt::white);
    {
        // The painter's scope ends before the next one opens, because an image can have one active
        // painter at a time.
        QPainter Pt(&Img);
        A->Draw_Copy(Pt, false);
    }
    // Drawing at rest fills the cache, so this is the clean state the later steps start from.
    EXPECT_FALSE(A->IsCacheDirty());
    // The selection changes what is drawn, so it must make the cache dirty at once, before any
    // drawing.
    A->Set_Selected(true);
    EXPECT_TRUE(A->IsCacheDirty());
    A->StartMoving();
    EXPECT_TRUE(A->IsMoving());
    {
        QPainter Pt(&Img);
        A->Draw_Copy(Pt, false);
    }
    // A drawing made during a move doesn't count as a refresh.
    EXPECT_TRUE(A->IsCacheDirty());
    A->ResetMoving();
    EXPECT_FALSE(A->IsMoving());
    EXPECT_EQ(A->MoveType(), gmt_Move);
    {
        QPainter Pt(&Img);
        A->Draw_External(Pt);
    }
    // Draw_External paints without renewing the cache, so the box stays dirty although it is at
    // rest again.
    EXPECT_TRUE(A->IsCacheDirty());
}

namespace {

// What a person sees: two boxes, the second selected with its handles.
class TAnnotView : public QWidget
{
public:
    void paintEvent(QPaintEvent *) override
    {
        QPainter P(this);
        // The grey background differs from the colours tested, and the boxes are painted in list
        // order, later ones on top.
        P.fillRect(rect(), QColor(240, 240, 240));
        for (const auto &A : Annots)
            A->Draw_Copy(P, false);
    }
    std::vector<std::unique_ptr<TGraphAnnot>> Annots;
};

} // namespace

TEST(GraphAnnotPicture, BoxesWithFramesAndHandlesAreDrawn)
{
    TAnnotView View;
    View.resize(400, 260);
    // Adds a box with the given shape, place and source of its frame colour. The layout has to
    // come before MoveTo, which needs a finished rectangle to grab.
    const auto Add = [&](const QString &aText, TRectStyleTypes aShape, TPoint aAt,
                         TGraphAnnotColorTypes aFrame) {
        auto A = std::make_unique<TGraphAnnot>(&View, aText);
        TAnnotParamClass P(aText);
        P.FFrameStyleType = aShape;
        P.FFrameColorType = aFrame;
        // Colours hold red in the lowest byte: 0x000000c0 is a dark red and 0x00e0ffff is red 255,
        // green 255, blue 224.
        P.FFrameColor = 0x000000c0;
        P.FFrameWidth = 2;
        P.FBkGroundType = gab_Individual;
        P.FBkColor = 0x00e0ffff;
        P.FRelSize = {0.4, 0.35};
        P.FTextHAlign = gha_Center;
        A->Set_Param(P);
        A->ResizeAnnot();
        MoveTo(*A, aAt.X, aAt.Y);
        View.Annots.push_back(std::move(A));
    };
    // With gab_AsGraph the dark red set above is not used for the frame, which is why black is
    // expected below.
    Add("Resonance near 120 Hz", rst_Rectangle, {20, 20}, gab_AsGraph);
    Add("Selected\nnote", rst_Rounded, {200, 120}, gab_Individual);
    View.Annots[1]->Set_Selected(true);
    // grab() renders the widget without it being shown.
    const QImage Img = View.grab().toImage();
    Img.save(QStringLiteral("annotations_drawn.png"));
    // The frame of the first box is black, the second box's background shows.
    const TRect First = View.Annots[0]->OuterRect();
    // One pixel in from the left edge is still within the frame, 2 wide, and 20 down is clear of
    // the corner. The mask drops the alpha byte.
    EXPECT_EQ(QColor(Img.pixel(First.Left + 1, First.Top + 20)).rgb() & 0xffffff, 0u);
    const TRect Second = View.Annots[1]->OuterRect();
    // 12 pixels in from the far corner is clear of frame and handle, so the plain background is
    // read there.
    const QColor Inside = Img.pixel(Second.Right - 12, Second.Bottom - 12);
    EXPECT_EQ(Inside, QColor(0xff, 0xff, 0xe0));
    // Handles stand out on the corners of the selected box only.
    const TRect Hr = View.Annots[1]->Get_AnnotHandlesRect();
    const QColor Handle = Img.pixel(Second.Left + Hr.Left, Second.Top + Hr.Top);
    EXPECT_EQ(Handle, QColor(Qt::black));
}

TEST_F(TOwnerFixture, ListRoutines)
{
    TObjList List;
    List.Set_OwnsObjects(true);
    std::vector<TGraphAnnot *> Made;
    for (int I = 0; I < 4; ++I) {
        auto A = NewAnnot(QString::number(I));
        // The raw pointer is kept before release() hands the box to the list, which owns it from
        // then on. Made is valid as long as the list lives.
        Made.push_back(A.get());
        List.Add(A.release());
    }
    // With nothing selected the last box in the list is the answer.
    EXPECT_EQ(Get_SelectedOrLastAnnot(List), Made[3]);
    TRect R;
    EXPECT_FALSE(Get_SelectedAnnotsRect(List, R));
    // Selected in reverse order, which shows that the routines below go by place in the list and
    // not by the time of selection.
    Made[2]->Set_Selected(true);
    Made[1]->Set_Selected(true);
    EXPECT_EQ(Get_SelectedOrLastAnnot(List), Made[1]);
    std::vector<TGraphAnnot *> Sel;
    Get_SelectedAnnots(List, Sel);
    EXPECT_EQ(Sel, (std::vector<TGraphAnnot *>{Made[1], Made[2]}));
    EXPECT_TRUE(Get_SelectedAnnotsRect(List, R));
    // The four boxes lie at the same place, so the rectangle around both selected ones equals that
    // of either.
    EXPECT_EQ(R, Made[1]->OuterRect());
    Sort_AnnotsSelectedFirst(List);
    EXPECT_TRUE(List.ItemAs<TGraphAnnot>(0)->Selected());
    EXPECT_TRUE(List.ItemAs<TGraphAnnot>(1)->Selected());
    EXPECT_FALSE(List.ItemAs<TGraphAnnot>(2)->Selected());
    // A selected box sorts before an unselected one, and two of the same state compare equal.
    EXPECT_EQ(Compare_AnnotsSelectedFirst(Made[1], Made[0]), -1);
    EXPECT_EQ(Compare_AnnotsSelectedFirst(Made[0], Made[1]), 1);
    EXPECT_EQ(Compare_AnnotsSelectedFirst(Made[0], Made[3]), 0);
}
