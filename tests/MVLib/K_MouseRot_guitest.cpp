/*
 * Checks how TKMouseRot turns mouse drags, key directions and direct calls into three angles, and
 * how it prints, converts and streams them. A drag runs through MouseDown, MouseMove and MouseUp
 * against a client rectangle whose full width or height stands for 250 degrees, and sums wrap at
 * 360. Mouse points are snapped to a grid step shared by the whole library, so the drag tests use
 * a fixture that saves, sets and restores it. The stream tests write blocks to memory, rewind and
 * read them into an object that starts with other angles.
 */
#include "MVLib/K_MouseRot.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <limits>

namespace {

// The three values differ, so an angle that lands on the wrong axis shows up.
const T3Vector cStart{-240, 180, 65};
// Right and Bottom are the last pixels inside, so the width is 499 - 0 + 1 = 500. The expected
// angles depend on that extra 1.
const TRect cClient{0, 0, 499, 399}; // 500 x 400 pixels

void ExpectAngles(const TKMouseRot &aRot, const T3Vector &aExpected)
{
    const T3Vector a = aRot.Get_RotAngles();
    EXPECT_NEAR(a.x, aExpected.x, 1e-9);
    EXPECT_NEAR(a.y, aExpected.y, 1e-9);
    EXPECT_NEAR(a.z, aExpected.z, 1e-9);
}

// The 3D view drags with a pixel snap of 1.
class MouseRot : public testing::Test
{
protected:
    void SetUp() override
    {
        // The step outlives the test, so the old one is kept for TearDown; otherwise a step of 1
        // would carry over into later tests.
        FOldStep = Get_GridStep();
        Set_GridStep(1);
    }
    void TearDown() override { Set_GridStep(FOldStep); }

    int32_t FOldStep = 10;
};

} // namespace

struct TDragCase
{
    const char *Name;
    TGLRotationTypes Type;
    TPoint To;
    bool HorizConstrain;
    T3Vector Angles;
};

// Builds on MouseRot so that the cases run with a step of 1. With a step of 10 the target {253,
// 197} would snap to {250, 190} and give other angles.
class MouseRotDrag : public MouseRot, public testing::WithParamInterface<TDragCase>
{};

// HasMoved follows the mouse point, not the angles: the constrained drag straight down counts as
// movement although it turns nothing.
TEST_P(MouseRotDrag, FromTheCentre)
{
    const TDragCase &c = GetParam();
    TKMouseRot rot(c.Type, cStart);
    rot.MouseDown({250, 200}, cClient, c.HorizConstrain);
    EXPECT_FALSE(rot.HasMoved());
    rot.MouseMove(c.To, cClient, c.HorizConstrain);
    ExpectAngles(rot, c.Angles);
    // An unknown type takes no movement at all.
    EXPECT_EQ(rot.HasMoved(), c.Type <= glr_EulerZ && !(c.To == TPoint{250, 200}));
}

// 100 pixels of 500 turn 50 degrees, 100 of 400 62.5 degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseRotDrag,
    testing::Values(
        TDragCase{"RightTurnsZ", glr_EulerZ, {350, 200}, false, {-240, 180, 115}},
        TDragCase{"DownTurnsX", glr_EulerZ, {250, 300}, false, {-177.5, 180, 65}},
        TDragCase{"ConstrainedDownTurnsNothing", glr_EulerZ, {250, 300}, true, {-240, 180, 65}},
        TDragCase{"ConstrainedDiagonalTurnsZOnly", glr_EulerZ, {350, 300}, true, {-240, 180, 115}},
        TDragCase{"DiagonalTurnsBoth", glr_EulerZ, {253, 197}, false, {-240 - 1.875, 180, 66.5}},
        TDragCase{"XTypeTurnsY", glr_EulerX, {350, 300}, false, {-177.5, 230, 65}},
        TDragCase{"YTypeTurnsY", glr_EulerY, {150, 200}, false, {-240, 130, 65}},
        TDragCase{"NoMovement", glr_EulerZ, {250, 200}, false, {-240, 180, 65}},
        TDragCase{"UnknownType", TGLRotationTypes(3), {350, 300}, false, {-240, 180, 65}}),
    [](const testing::TestParamInfo<TDragCase> &info) { return info.param.Name; });

TEST_F(MouseRot, DragStepsFollowOnFromTheLastPoint)
{
    // Each move is measured from the previous point: z becomes 65 + 50 + 50 = 165. Measured from
    // the press, the second move would add 100 and give 215.
    TKMouseRot rot(glr_EulerZ, cStart);
    rot.MouseDown({0, 0}, cClient, false);
    rot.MouseMove({100, 0}, cClient, false);
    rot.MouseMove({200, 0}, cClient, false);
    ExpectAngles(rot, {-240, 180, 165});
    // Repeating the point is a step of zero, which also resets HasMoved.
    rot.MouseMove({200, 0}, cClient, false);
    EXPECT_FALSE(rot.HasMoved());
    rot.MouseMove({300, 0}, cClient, false);
    EXPECT_TRUE(rot.HasMoved());
    rot.MouseUp();
    EXPECT_FALSE(rot.HasMoved());
    // z = 215 + 200 wraps to 55.
    rot.MouseDown({0, 0}, cClient, false);
    rot.MouseMove({400, 0}, cClient, false);
    ExpectAngles(rot, {-240, 180, 55});
}

TEST_F(MouseRot, PressesSnapToTheLibraryGrid)
{
    // Replaces the fixture's step of 1. TearDown still restores the right value, because FOldStep
    // was read before either change.
    Set_GridStep(10);
    TKMouseRot rot(glr_EulerZ, {0, 0, 0});
    rot.MouseDown({17, 0}, cClient, false);
    // 17 and 19 both snap to 10: no movement.
    rot.MouseMove({19, 0}, cClient, false);
    EXPECT_FALSE(rot.HasMoved());
    // 27 snaps to 20, which is 10 pixels from the snapped press at 10: 10 / 500 * 250 = 5 degrees.
    rot.MouseMove({27, 0}, cClient, false);
    ExpectAngles(rot, {0, 0, 5});
}

TEST_F(MouseRot, EmptyRectangleTurnsNothing)
{
    TKMouseRot rot(glr_EulerZ, cStart);
    rot.MouseDown({0, 0}, cClient, false);
    // Both sides are 4 - 5 + 1 = 0 pixels long, so there is no size to divide the movement by and
    // the angles must stay.
    rot.MouseMove({10, 10}, {5, 5, 4, 4}, false);
    ExpectAngles(rot, cStart);
}

struct TKeyCase
{
    TGLRotationTypes Type;
    TDirTypes Dir;
    T3Vector Angles;
};

// Needs no grid step, since key turns involve no mouse points.
class MouseRotKeys : public testing::TestWithParam<TKeyCase>
{};

TEST_P(MouseRotKeys, TurnByTheIncrement)
{
    // At 300 a turn of 10 either way stays below 360, so wrapping plays no part in these cases.
    TKMouseRot rot(GetParam().Type, {300, 20, 300});
    rot.KeyDown(10, GetParam().Dir);
    ExpectAngles(rot, GetParam().Angles);
}

// Left and top subtract, right and bottom add. Horizontal keys turn z for glr_EulerZ and y for the
// other two types; a value outside the enumeration turns nothing.
INSTANTIATE_TEST_SUITE_P(Keys, MouseRotKeys,
                         testing::Values(TKeyCase{glr_EulerZ, dtLeft, {300, 20, 290}},
                                         TKeyCase{glr_EulerZ, dtRight, {300, 20, 310}},
                                         TKeyCase{glr_EulerZ, dtTop, {290, 20, 300}},
                                         TKeyCase{glr_EulerZ, dtBottom, {310, 20, 300}},
                                         TKeyCase{glr_EulerX, dtLeft, {300, 10, 300}},
                                         TKeyCase{glr_EulerY, dtRight, {300, 30, 300}},
                                         TKeyCase{TGLRotationTypes(-1), dtRight, {300, 20, 300}}));

TEST(MouseRotAngles, WrapKeepsTheSignOfTheSum)
{
    TKMouseRot rot(glr_EulerZ, {-300, 0, 300});
    // The first argument goes to z and the second to x: 300 + 100 = 400 wraps to 40, and -300 -
    // 100 = -400 wraps to -40 rather than 320.
    rot.AddRotAngles(100, -100);
    ExpectAngles(rot, {-40, 0, 40});
    rot.AddRotAngles(-80, 40);
    ExpectAngles(rot, {0, 0, -40});
    // Set_RotAngles takes the angles as they are.
    rot.Set_RotAngles({720, -400, 1});
    ExpectAngles(rot, {720, -400, 1});
    EXPECT_EQ(rot.Get_RotType(), glr_EulerZ);
    rot.Set_RotType(glr_EulerY);
    EXPECT_EQ(rot.Get_RotType(), glr_EulerY);
}

TEST(MouseRotAngles, MatrixIsTheEulerMatrixOfTheAngles)
{
    TKMouseRot rot(glr_EulerZ, cStart);
    TOpenGLMatrix4 expected;
    GL_Get_EulerMatrix(cStart, expected);
    EXPECT_EQ(rot.Get_OpenGLMatrix(), expected);
    TKMouseRot still(glr_EulerZ, {0, 0, 0});
    const TOpenGLMatrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(still.Get_OpenGLMatrix(), identity);
}

TEST(MouseRotAngles, Text)
{
    EXPECT_EQ(TKMouseRot(glr_EulerZ, cStart).Get_RotAnglesStr(),
              QStringLiteral("X=-240.0°, Y=180.0°, Z= 65.0°"));
    // Halves round away from zero, and the field width of 5 is a minimum, so 1234.6 is not cut.
    EXPECT_EQ(TKMouseRot(glr_EulerZ, {0.25, -0.05, 1234.56}).Get_RotAnglesStr(),
              QStringLiteral("X=  0.3°, Y= -0.1°, Z=1234.6°"));
    EXPECT_EQ(TKMouseRot(glr_EulerZ, {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(), 0})
                  .Get_RotAnglesStr(),
              QStringLiteral("X=  NAN°, Y=  INF°, Z=  0.0°"));
}

TEST(MouseRotStream, BlockLayout)
{
    auto S = TKStreamer::Create_Memory();
    TKMouseRot(glr_EulerZ, {1.5, -2.25, 3}).StreamWriter(*S);
    // Header: version + 100, end position; 4 zero bytes, three doubles,
    // 64 zero bytes; trailer: version + 100.
    ASSERT_EQ(S->Size(), 4 + 8 + 4 + 24 + 64 + 4);
    // Offsets follow from the sizes: zeros at 4 + 8 = 12, doubles at 16, the second run of zeros
    // at 16 + 24 = 40, trailer at 104.
    const QByteArray bytes(S->Memory(), int(S->Size()));
    int32_t header = 0, trailer = 0;
    std::memcpy(&header, bytes.constData(), 4);
    std::memcpy(&trailer, bytes.constData() + bytes.size() - 4, 4);
    EXPECT_EQ(header, 102);
    EXPECT_EQ(trailer, 102);
    EXPECT_EQ(bytes.mid(12, 4), QByteArray(4, '\0'));
    double angles[3];
    std::memcpy(angles, bytes.constData() + 16, 24);
    EXPECT_EQ(angles[0], 1.5);
    EXPECT_EQ(angles[1], -2.25);
    EXPECT_EQ(angles[2], 3);
    EXPECT_EQ(bytes.mid(40, 64), QByteArray(64, '\0'));

    S->Reset();
    TKMouseRot read(glr_EulerZ, cStart);
    read.StreamReader(*S);
    ExpectAngles(read, {1.5, -2.25, 3});
    EXPECT_TRUE(S->Eof());
}

TEST(MouseRotStream, NewerBlockIsReadAndItsAdditionsSkipped)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(5);
    S->WriteDummyBytes(4);
    S->Write3Vector({7, 8, 9});
    S->WriteDummyBytes(64);
    S->WriteZahl(42); // a later addition
    S->WriteEnd();
    // A second block directly behind the first shows whether the reader skipped the unknown 42 and
    // stopped exactly at the end of its own block.
    S->WriteBegin(1);
    S->WriteInt(1234);
    S->WriteEnd();
    S->Reset();
    TKMouseRot read(glr_EulerZ, cStart);
    read.StreamReader(*S);
    ExpectAngles(read, {7, 8, 9});
    EXPECT_TRUE(S->IsNewerStream());
    // The next block is read in step.
    int32_t next = 0;
    S->ReadBegin(1);
    S->ReadInt(next, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(next, 1234);
}
