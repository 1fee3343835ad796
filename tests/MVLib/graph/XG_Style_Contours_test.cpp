/*
 * Checks the contour style: its colour maps, its stream form, its comparison, how it follows an
 * ancestor and the lines of its map list. Map files go through a temporary directory, while most
 * of the other tests start from Sample(), which builds a style of known values. Streamed() turns a
 * style into bytes, which are read back, compared, or damaged at a known place before reading. A
 * test that needs a changed style takes a new Sample() and alters that, so the tests share no
 * state.
 */
#include "MVLib/graph/XG_Style_Contours.h"

#include "MVLib/K_Streamer.h"
#include "support/StreamBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using streambytes::Reader;
using streambytes::TBytes;
using streambytes::Written;

namespace {

// The list hands out untyped objects, so the cast is right only for lists that hold nothing but
// TContourColor.
QStringList Names(const TObjList &aList)
{
    QStringList N;
    for (int32_t i = 0; i < aList.Count(); ++i)
        N << static_cast<const TContourColor *>(aList.Get(i))->MapName();
    return N;
}

const TContourColor *MapAt(const TObjList &aList, int32_t i)
{
    return static_cast<const TContourColor *>(aList.Get(i));
}

class ColourMapFile : public ::testing::Test
{
protected:
    // F closes when it goes out of scope, so the text is on disk before the caller reads the
    // returned name. Truncate lets a second call replace the first text under the same name.
    QString Write(const QByteArray &aText)
    {
        const QString Name = Dir.filePath("CCC.ccc");
        QFile F(Name);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(aText);
        return Name;
    }
    QTemporaryDir Dir;
};

TEST_F(ColourMapFile, MapsComeInTheFilesOrder)
{
    // Zebra mixes a comma with plain blanks between its numbers, and both must be accepted. Its
    // points read as pairs of position and value: green goes from (0, 1) to (1, 0) and blue stays
    // at 0.5.
    const QString Name = Write("[Zebra]\r\nR=0 0, 1 1\r\nG=0 1, 1 0\r\nB=0 0.5 1 0.5\r\n"
                               "[alpha]\r\nR=0 1 1 1\r\nG=0 0 1 1\r\nB=0 0 1 0\r\n"
                               "[Middle]\r\nR=0 0 1 1\r\nG=0 0 1 1\r\nB=1 1 0 0\r\n");
    TObjList List;
    // The list already holds one map, so the test also sees that the reading appends and leaves
    // earlier entries in place.
    List.Add(TContourColor::Create_Rainbow().release());
    EXPECT_TRUE(Read_ContourColorFile(Name, List));
    EXPECT_EQ(Names(List), (QStringList{"Rainbow (build-in)", "Zebra", "alpha", "Middle"}));
    EXPECT_FALSE(MapAt(List, 1)->IsInternal());
    // At position 0 red is 0, green 1 and blue 0.5. Blue gives 0.5 * 255 = 127.5 and comes out as
    // 127, so the fraction is cut off and not rounded up.
    EXPECT_EQ(MapAt(List, 1)->Get_Color({0, 1}, 0), Color_FromRGB(0, 255, 127));
    EXPECT_EQ(MapAt(List, 2)->NumColors(), 10);

    // A file that does not exist, an empty name and a directory are answered with false, not with
    // an exception, and the list stays empty.
    TObjList None;
    EXPECT_FALSE(Read_ContourColorFile(Dir.filePath("missing.ccc"), None));
    EXPECT_FALSE(Read_ContourColorFile(QString(), None));
    EXPECT_FALSE(Read_ContourColorFile(Dir.path(), None));
    EXPECT_EQ(None.Count(), 0);
}

TEST_F(ColourMapFile, ABadMapStopsTheReadingAfterTheGoodOnes)
{
    // The second map has no B line. The maps go into the list one by one, so Good is kept, NoBlue
    // raises the error and Later is not reached.
    const QString Name = Write("[Good]\nR=0 0 1 1\nG=0 0 1 1\nB=0 0 1 1\n"
                               "[NoBlue]\nR=0 0 1 1\nG=0 0 1 1\n"
                               "[Later]\nR=0 0 1 1\nG=0 0 1 1\nB=0 0 1 1\n");
    TObjList List;
    try {
        Read_ContourColorFile(Name, List);
        // ADD_FAILURE does not leave the test, so the list is still checked below.
        ADD_FAILURE() << "no exception";
    } catch (const EMVException &e) {
        EXPECT_EQ(e.message(), "Contour color map: Non-unique abscissa values (0) in NoBlue");
    }
    EXPECT_EQ(Names(List), QStringList{"Good"});
}

TEST(StyleContours, StartsWithTheBuiltInMaps)
{
    TStyleContours C;
    EXPECT_EQ(Names(C.FColors_BuildIn), (QStringList{"Rainbow (build-in)", "Nordpol (build-in)",
                                                     "Quarla (build-in)", "Gray (build-in)"}));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(MapAt(C.FColors_BuildIn, i)->IsInternal());
    ASSERT_TRUE(C.FColorSelected);
    EXPECT_EQ(C.FColorSelected->MapName(), "Rainbow (build-in)");
    // The selected map equals the first built-in one by name but is a separate map without the
    // internal mark.
    EXPECT_FALSE(C.FColorSelected->IsInternal());

    // Init puts the contour type back but leaves the level number switch alone, so the true set
    // here has to survive the call.
    C.FShowLevelNumbers = true;
    C.FContourType = con_None;
    C.Init();
    EXPECT_EQ(C.FContourType, con_ColorsOnly);
    EXPECT_TRUE(C.FShowLevelNumbers);
    EXPECT_EQ(C.FColors_Extra_Name, "CCC.ccc");
    EXPECT_EQ(C.FOutlineHSLs[cou_LevelMarker], (TContourOutlineHSLRec{1, coup_Opaque, 0}));
}

// The maps are made once and handed out as copies: each style gets maps of
// its own, equal to freshly made ones, that it may change alone.
TEST(StyleContours, EveryStyleGetsItsOwnCopiesOfTheBuiltInMaps)
{
    TStyleContours A, B;
    for (int32_t i = 0; i < TContourColor::NumBuildIns; ++i) {
        SCOPED_TRACE(i);
        const auto Made = TContourColor::Create_BuildIn(i);
        const TContourColor *Got = MapAt(A.FColors_BuildIn, i);
        EXPECT_NE(Got, MapAt(B.FColors_BuildIn, i));
        EXPECT_EQ(Got->IsInternal(), Made->IsInternal());
        EXPECT_EQ(Got->NumColors(), Made->NumColors());
        // Comparing the written bytes covers all that the maps store, without naming the fields
        // here.
        EXPECT_EQ(Written([&](TKStreamer &S) { Got->StreamWriter(S); }),
                  Written([&](TKStreamer &S) { Made->StreamWriter(S); }));
        for (double x : {0.0, 0.3, 0.77, 1.0})
            EXPECT_EQ(Got->Get_Color({0, 1}, x), Made->Get_Color({0, 1}, x)) << x;
    }
    const int32_t Colors = TContourColor::Create_BuildIn(0)->NumColors();
    // MapAt gives a const pointer, hence the cast. Only A's map is changed. B existed before the
    // change and Later is made after it, so the two together show that neither other styles nor
    // the source of the copies is touched.
    const_cast<TContourColor *>(MapAt(A.FColors_BuildIn, 0))->Set_NumColors(Colors + 3);
    const TStyleContours Later;
    EXPECT_EQ(MapAt(B.FColors_BuildIn, 0)->NumColors(), Colors);
    EXPECT_EQ(MapAt(Later.FColors_BuildIn, 0)->NumColors(), Colors);
}

// Each call builds a new style with the same values. The tests rely on this: two samples count as
// equal until one of them is changed.
std::unique_ptr<TStyleContours> Sample()
{
    auto C = std::make_unique<TStyleContours>();
    C->Init();
    C->FContourType = con_ColorsOutlines;
    C->FShowLevelNumbers = true;
    C->FContourOutlineBW = true;
    Set_ContourOutlineHSL(3, coup_Merge, 10, 20, 30, C->FOutlineHSLs[cou_Outline]);
    TObjList Extra;
    Extra.Add(new TContourColor("One", "0 0 1 1", "0 1 1 0", "0 0.5 1 0.5"));
    Extra.Add(new TContourColor("Two", "0 1 1 1", "0 0 1 1", "0 0 1 0"));
    // Extra is read again for the selected map below, so this call must leave the maps in the list
    // it was given.
    C->Assign_Colors_Extra("maps.ccc", Extra);
    C->FColorSelected = std::make_unique<TContourColor>(MapAt(Extra, 1));
    return C;
}

QByteArray Streamed(const TStyleContours &C)
{
    return Written([&](TKStreamer &S) { C.StreamWriter(S); });
}

TEST(StyleContours, StreamRoundTrip)
{
    const auto A = Sample();
    const QByteArray Bytes = Streamed(*A);
    TStyleContours B;
    B.StreamReader(*Reader(Bytes));
    EXPECT_TRUE(B.HasSameValues(*A));
    EXPECT_TRUE(A->HasSameValues(B));
    EXPECT_EQ(B.FOutlineHSLs, A->FOutlineHSLs);
    EXPECT_EQ(Names(B.FColors_Extra), (QStringList{"One", "Two"}));
    EXPECT_EQ(MapAt(B.FColors_Extra, 0)->Colors(), MapAt(A->FColors_Extra, 0)->Colors());
    EXPECT_EQ(B.FColorSelected->Colors(), A->FColorSelected->Colors());
    // The style had its four built-in maps before the reading. The stream must neither add to them
    // nor remove them.
    EXPECT_EQ(Names(B.FColors_BuildIn).size(), 4);
    // Written again, the same bytes.
    EXPECT_EQ(Streamed(B), Bytes);

    // The fields ahead of the nested blocks, byte for byte.
    TBytes Head;
    // The block opens with 100 plus its version, here 102, and an 8-byte position of its end. That
    // position leaves out the closing mark of 4 bytes, hence the size less 4.
    Head.I32(102).I64(Bytes.size() - 4).I32(con_ColorsOutlines).Bool(true).Bool(true);
    Head.Append(QByteArray(12, 0));
    EXPECT_EQ(Bytes.left(Head.B.size()).toHex(), Head.B.toHex());
}

TEST(StyleContours, WithoutASelectedMapStreamsAndReadsBack)
{
    auto A = Sample();
    A->FColorSelected.reset();
    // B is made with a rainbow map selected, so the reading has to remove that map and not merely
    // skip the empty place.
    TStyleContours B;
    B.StreamReader(*Reader(Streamed(*A)));
    EXPECT_FALSE(B.FColorSelected);
    EXPECT_TRUE(B.HasSameValues(*A));
}

// A first-version block holds the black-and-white byte but does not mean it.
TEST(StyleContours, OlderBlockKeepsTheBlackAndWhiteFlag)
{
    TBytes P;
    P.I32(con_OutlinesOnly).Bool(true).Bool(true).Append(QByteArray(12, 0));
    TBytes Outline;
    Outline.I32(2).I32(0).I32(1).HSL(1, 2, 3).I32(1).I32(0).HSL(4, 5, 6);
    // Blocks store the absolute position of their end, so a nested block must know where it
    // starts: 12 bytes of outer header plus what the payload holds so far.
    P.Append(TBytes::Block(1, Outline.B, 12 + P.B.size()));
    P.Str("old.ccc").I32(0);
    TBytes Map;
    // Red has the two points (0, 0) and (1, 1), green the single point (0, 0) and blue the single
    // point (0, 1). A single point holds for the whole range, so position 1 gives red 1, green 0,
    // blue 1, which is the 255, 0, 255 expected below.
    Map.U8(0).I32(2).F64(0).F64(0).F64(1).F64(1).I32(1).F64(0).F64(0).I32(1).F64(0).F64(1);
    P.Append(TBytes::Block(1, Map.B, 12 + P.B.size()));
    const QByteArray Block = TBytes::Block(1, P.B);

    TStyleContours C;
    C.FContourOutlineBW = false;
    // The number 77 lies behind the block. Data that follows must not be taken for the sign of a
    // newer stream.
    auto R = Reader(Block + TBytes().I32(77).B);
    C.StreamReader(*R);
    EXPECT_FALSE(R->IsNewerStream());
    EXPECT_EQ(C.FContourType, con_OutlinesOnly);
    EXPECT_TRUE(C.FShowLevelNumbers);
    EXPECT_FALSE(C.FContourOutlineBW);
    EXPECT_EQ(C.FOutlineHSLs[cou_Outline],
              (TContourOutlineHSLRec{1, coup_Merge, HSL_Make(1, 2, 3)}));
    EXPECT_EQ(C.FColors_Extra_Name, "old.ccc");
    EXPECT_EQ(C.FColors_Extra.Count(), 0);
    ASSERT_TRUE(C.FColorSelected);
    EXPECT_EQ(C.FColorSelected->Get_Color({0, 1}, 1), Color_FromRGB(255, 0, 255));
}

TEST(StyleContours, BrokenCountsStopTheReading)
{
    const QByteArray Good = Streamed(*Sample());
    TStyleContours C;
    // The count of file maps sits right behind the file name.
    const QByteArray Name = TBytes().Str("maps.ccc").B;
    // Name includes the length in front of the text, so the search finds the stored string and At
    // points just behind it.
    const qsizetype At = Good.indexOf(Name) + Name.size();
    // One count is negative, the other far larger than the stream could hold. Replacing 4 bytes by
    // 4 keeps the stored block ends right, so the count alone is wrong.
    for (int32_t Count : {-1, 0x10000000}) {
        QByteArray Bad = Good;
        Bad.replace(At, 4, TBytes().I32(Count).B);
        EXPECT_THROW(C.StreamReader(*Reader(Bad)), EBrokenStream) << Count;
    }
}

// One change made to a fresh sample, and whether the result still counts as equal to an unchanged
// one.
struct SameCase
{
    const char *name;
    std::function<void(TStyleContours &)> change;
    bool same;
};

TEST(StyleContours, HasSameValues)
{
    const SameCase cases[] = {
        {"nothing", [](TStyleContours &) {}, true},
        {"contour type", [](TStyleContours &c) { c.FContourType = con_None; }, false},
        {"level numbers", [](TStyleContours &c) { c.FShowLevelNumbers = false; }, false},
        {"black and white", [](TStyleContours &c) { c.FContourOutlineBW = false; }, false},
        {"outline pen", [](TStyleContours &c) { c.FOutlineHSLs[cou_LevelMarker].PenWidth = 9; },
         false},
        {"selected name",
         [](TStyleContours &c) { c.FColorSelected = TContourColor::Create_Rainbow(); }, false},
        {"selected name case",
         [](TStyleContours &c) {
             // The selected map is compared by its name only, and case counts: "two" with other
             // points differs from "Two", while "Two" with other points, in the next case, does
             // not.
             c.FColorSelected =
                 std::make_unique<TContourColor>("two", "0 0 1 1", "0 0 1 1", "0 0 1 1");
         },
         false},
        {"selected points",
         [](TStyleContours &c) {
             c.FColorSelected =
                 std::make_unique<TContourColor>("Two", "0 1 1 0", "0 0 1 1", "0 0 1 1");
         },
         true},
        {"no selection", [](TStyleContours &c) { c.FColorSelected.reset(); }, false},
        {"file name case", [](TStyleContours &c) { c.FColors_Extra_Name = "MAPS.CCC"; }, true},
        {"file name", [](TStyleContours &c) { c.FColors_Extra_Name = "other.ccc"; }, false},
        {"file map count", [](TStyleContours &c) { c.FColors_Extra.FreeObject(0); }, false},
        {"file map content",
         [](TStyleContours &c) {
             // One map goes and another comes, so the count is two again. Of the file maps only
             // the count is compared, hence the result is still the same.
             c.FColors_Extra.FreeObject(0);
             c.FColors_Extra.Add(TContourColor::Create_Rainbow().release());
         },
         true},
    };
    const auto A = Sample();
    for (const SameCase &c : cases) {
        const auto B = Sample();
        c.change(*B);
        EXPECT_EQ(A->HasSameValues(*B), c.same) << c.name;
        // Asked the other way round as well, since a map absent on one side could be handled
        // differently from one absent on the other.
        EXPECT_EQ(B->HasSameValues(*A), c.same) << c.name;
    }
}

TEST(StyleContours, InheritsFromANewAncestor)
{
    // Old is the ancestor as it was and New as it is now. A setting moves from New to the style
    // only where the style still has Old's value.
    const auto Old = Sample();
    auto New = Sample();
    New->FContourType = con_OutlinesOnly;
    New->FShowLevelNumbers = false;
    Set_ContourOutlineHSL(5, coup_Opaque, 1, 1, 1, New->FOutlineHSLs[cou_Outline]);
    Set_ContourOutlineHSL(6, coup_Opaque, 2, 2, 2, New->FOutlineHSLs[cou_LevelMarker]);
    New->FColorSelected = TContourColor::Create_BuildIn(3);
    TObjList NewMaps;
    NewMaps.Add(new TContourColor("Three", "0 0 1 1", "0 0 1 1", "0 0 1 1"));
    New->Assign_Colors_Extra("new.ccc", NewMaps);

    // Self still as Old: everything follows New.
    auto Self = Sample();
    Self->Assign_Compare(*New, *Old, false);
    EXPECT_EQ(Self->FContourType, con_OutlinesOnly);
    EXPECT_FALSE(Self->FShowLevelNumbers);
    EXPECT_EQ(Self->FOutlineHSLs, New->FOutlineHSLs);
    EXPECT_EQ(Self->FColorSelected->MapName(), "Gray (build-in)");
    // The selected map is a copy of built-in map 3 that has lost the internal mark, while the maps
    // in the built-in list keep theirs.
    EXPECT_FALSE(Self->FColorSelected->IsInternal());
    EXPECT_EQ(Self->FColors_Extra_Name, "new.ccc");
    EXPECT_EQ(Names(Self->FColors_Extra), QStringList{"Three"});
    // The built-in maps keep their mark, so the list still shows them so.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(MapAt(Self->FColors_BuildIn, i)->IsInternal()) << i;

    // Self changed by the user: its own choices stay.
    auto Own = Sample();
    Own->FContourType = con_None;
    Own->FOutlineHSLs[cou_Outline].PenWidth = 9;
    Own->FColorSelected = TContourColor::Create_Rainbow();
    // Only the file name is changed, not the maps. Name and maps go together, so the own name
    // keeps the maps One and Two as well.
    Own->FColors_Extra_Name = "mine.ccc";
    Own->Assign_Compare(*New, *Old, true);
    EXPECT_EQ(Own->FContourType, con_None);
    EXPECT_EQ(Own->FOutlineHSLs[cou_Outline].PenWidth, 9);
    // The outline entries are decided one by one: the changed cou_Outline stays, while the
    // untouched cou_LevelMarker follows.
    EXPECT_EQ(Own->FOutlineHSLs[cou_LevelMarker], New->FOutlineHSLs[cou_LevelMarker]);
    EXPECT_EQ(Own->FColorSelected->MapName(), "Rainbow (build-in)");
    EXPECT_EQ(Own->FColors_Extra_Name, "mine.ccc");
    EXPECT_EQ(Names(Own->FColors_Extra), (QStringList{"One", "Two"}));

    // Without maps on one side, New's are taken whenever it has them.
    auto Bare = Sample();
    Bare->FColorSelected.reset();
    Bare->FColors_Extra.Clear();
    // This name differs from Old's and would be kept if there were maps. As the list is empty,
    // name and maps of New are taken together.
    Bare->FColors_Extra_Name = "mine.ccc";
    Bare->Assign_Compare(*New, *Old, false);
    EXPECT_EQ(Bare->FColorSelected->MapName(), "Gray (build-in)");
    EXPECT_EQ(Bare->FColors_Extra_Name, "new.ccc");

    auto Keep = Sample();
    auto Empty = Sample();
    // The reverse case: an ancestor without a selected map and without file maps has nothing to
    // give, so the style keeps its own.
    Empty->FColorSelected.reset();
    Empty->FColors_Extra.Clear();
    Keep->Assign_Compare(*Empty, *Old, false);
    EXPECT_EQ(Keep->FColorSelected->MapName(), "Two");
    EXPECT_EQ(Names(Keep->FColors_Extra), (QStringList{"One", "Two"}));

    // A style may follow itself.
    Keep->Assign_Compare(*Keep, *Keep, false);
    // Source and target lists are the same here, so clearing the target before copying would lose
    // the maps.
    EXPECT_EQ(Names(Keep->FColors_Extra), (QStringList{"One", "Two"}));
    EXPECT_TRUE(MapAt(Keep->FColors_BuildIn, 0)->IsInternal());
}

TEST(StyleContours, ListLines)
{
    const auto C = Sample();
    // The list starts with a leftover entry, which must be gone after the filling.
    TContourColorListItems Items{{"stale", nullptr}};
    Fill_ContourColorList(C->FColorSelected.get(), &C->FColors_BuildIn, &C->FColors_Extra, Items,
                          "maps.ccc");
    QStringList Texts;
    for (const TContourColorListItem &I : Items)
        Texts << I.Text;
    EXPECT_EQ(Texts, (QStringList{"Current selection", "Two", " ", "Rainbow (build-in)",
                                  "Nordpol (build-in)", "Quarla (build-in)", "Gray (build-in)",
                                  "From file: maps.ccc", "One", "Two"}));
    // Headings carry a null map. The other lines point at the maps of the style itself, not at
    // copies, so the style must outlive the list.
    EXPECT_EQ(Items[0].Map, nullptr);
    EXPECT_EQ(Items[1].Map, C->FColorSelected.get());
    EXPECT_EQ(Items[6].Map, C->FColors_BuildIn.Get(3));
    EXPECT_EQ(Items[9].Map, C->FColors_Extra.Get(1));

    Fill_ContourColorList(nullptr, nullptr, &C->FColors_Extra, Items, "x");
    // Without a selected map and without built-in maps their headings and the blank line drop out
    // too, which leaves the file heading and its two maps.
    ASSERT_EQ(Items.size(), 3u);
    EXPECT_EQ(Items[0].Text, "From file: x");
}

} // namespace
