/*
 * Checks the rich-text editor's parameters in the two forms they are stored in, framed binary
 * blocks and ini keys, together with legend reference tags, the symbol list and the remembered
 * state of file dialogs. Expected blocks are put together by hand with TBytes and compared as hex
 * with what the writers give, which pins the stored layout. Paragraph parameters are compared
 * through BlockOf, so two objects count as equal when they write the same bytes. The ini and
 * dialog tests run on a settings sandbox, with their files below FRoot.
 */
#include "MVLib/graph/KI_RichView_Params.h"

#include "MVLib/K_Files.h"
#include "MVLib/SettingsSandbox.h"
#include "support/InheritanceCases.h"
#include "support/StreamBytes.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace streambytes;

namespace {

// Takes any callable, so that free writer functions and StreamWriter methods can share it: the
// caller wraps either in a lambda that gets the streamer.
template <typename Fn>
QByteArray Block(Fn aWrite)
{
    return Written([&](TKStreamer &S) { aWrite(S); });
}

QByteArray BlockOf(const TEditorParaParamClass &P)
{
    return Block([&](TKStreamer &S) { P.StreamWriter(S); });
}

// The stored form of a font: name, size, a nested block of style flags, text colour, background
// colour. The nested block starts with its flag count, 4; bold is the first flag and strikeout the
// last. The two between them are fixed at false, so a font that has either needs its bytes written
// out another way.
void FontBlock(TBytes &T, const QString &aName, int32_t aSize, bool aBold, bool aStrike,
               uint32_t aColor, uint32_t aBk)
{
    T.Block(1, [&] {
        T.Str(aName).I32(aSize);
        T.Block(1, [&] { T.I32(4).Bool(aBold).Bool(false).Bool(false).Bool(aStrike); });
        T.I32(int32_t(aColor)).I32(int32_t(aBk));
    });
}

// The block of default parameters, with only the alignment and the unit left open. Both are plain
// integers, so a test can store an ordinal that no enum value has. The order of the calls is the
// stored order and has to match the writer.
QByteArray ParaBlock(int32_t aAlign, int32_t aUnits)
{
    TBytes T;
    T.Block(1, [&] {
        T.Str(QStringLiteral("Normal")).I32(aAlign).I32(aUnits).F64(0).F64(0).F64(0);
        T.I32(0).I32(0).I32(100);
        FontBlock(T, QStringLiteral("Verdana"), 10, false, false, clWindowText, clNone);
        T.Str({}).Str({});
    });
    return T.B;
}

// Values away from the defaults, so that a field which a reader or Assign passes over shows in the
// bytes, for example as a line spacing of 100 instead of 150.
TEditorParaParamClass ChangedPara()
{
    TEditorParaParamClass P;
    P.FParaName = QStringLiteral("Heading");
    P.FHorizAlign = rvaDistribute;
    P.FUnits = mu_Inch;
    P.FIndentLeft = 0.5;
    P.FIndentRight = 0.25;
    // Exact in binary, so it survives a block unchanged, but midway between two hundredths, so an
    // ini file has to round it.
    P.FIndentFirst = -0.125;
    P.FSpaceBefore = 4;
    P.FSpaceAfter = 6;
    P.FLineSpacing = 150;
    P.FFont = {QStringLiteral("Liberation Serif"), 14, {gfsBold, gfsStrikeOut}, 0x0000FF, 0x00FFFF};
    P.FNextParaName = QStringLiteral("Body");
    P.FKeyShortCut = QStringLiteral("Ctrl+1");
    return P;
}

} // namespace

// ---------------------------------------------------------------------------
// Reference tags

TEST(LegendRefTags, MadeAndParsed)
{
    EXPECT_EQ(Make_LegendRefTag(12345), QStringLiteral("CDID=12345"));
    // This ID does not fit in 32 bits, so it has to stay 64 bits wide on its way into the text.
    EXPECT_EQ(Make_LegendRefTag(-9000000000LL), QStringLiteral("CDID=-9000000000"));
    // IsRef tells that the text has the form of a reference, Live that its value is also a number
    // that can serve as the ID: "CDID=x" is a reference but gives no ID. The text is split at its
    // first equals sign, so "CDID=1=2" has the value "1=2". Value and ID are compared only where
    // the parser is expected to succeed.
    const struct
    {
        const char *Tag;
        bool IsRef;
        const char *Value;
        bool Live;
        int64_t ID;
    } Cases[] = {
        {"CDID=12345", true, "12345", true, 12345},
        {"cdid = 7", true, "7", true, 7},
        {" CdId=  9223372036854775807 ", true, "9223372036854775807", true, INT64_MAX},
        {"CDID=x", true, "x", false, 0},
        {"CDID=", true, "", false, 0},
        {"CDID=1=2", true, "1=2", false, 0},
        {"CDID", false, "", false, 0},
        {"CURVE=7", false, "7", false, 0},
        {"", false, "", false, 0},
    };
    for (const auto &C : Cases) {
        QString Value;
        EXPECT_EQ(Parse_LegendRefTag(QString::fromLatin1(C.Tag), Value), C.IsRef) << C.Tag;
        if (C.IsRef) {
            EXPECT_EQ(Value, QString::fromLatin1(C.Value)) << C.Tag;
        }
        int64_t ID = 0;
        EXPECT_EQ(Parse_LegendRefID(QString::fromLatin1(C.Tag), ID), C.Live) << C.Tag;
        if (C.Live) {
            EXPECT_EQ(ID, C.ID) << C.Tag;
        }
    }
}

// ---------------------------------------------------------------------------
// Paragraph parameters

TEST(EditorParaParams, DefaultsAndTheirBlock)
{
    // The constructor takes its unit from the global Prg_MarginUnit, so Inch must be built while
    // the global is changed. The old unit is put back at once, because P below and whatever runs
    // later in this process read the same global.
    const TMarginUnitTypes OldUnit = Prg_MarginUnit;
    Prg_MarginUnit = mu_Inch;
    const TEditorParaParamClass Inch;
    Prg_MarginUnit = OldUnit;
    EXPECT_EQ(Inch.FUnits, mu_Inch);

    const TEditorParaParamClass P;
    EXPECT_EQ(P.FParaName, QStringLiteral("Normal"));
    EXPECT_EQ(P.FHorizAlign, rvaLeft);
    EXPECT_EQ(P.FLineSpacing, 100);
    EXPECT_EQ(P.FFont, (TEditorFontRec{QStringLiteral("Verdana"), 10, {}, clWindowText, clNone}));
    const QByteArray Bytes = BlockOf(P);
    // A block adds 16 bytes to its content and a string takes 4 bytes plus one for each character
    // here: 16 + 10 for "Normal" + 44 for the numbers + 63 for the font block + 8 for the last two
    // strings = 141.
    EXPECT_EQ(Bytes.size(), 141);
    EXPECT_EQ(Hex(Bytes), Hex(ParaBlock(rvaLeft, Prg_MarginUnit)));
}

TEST(EditorParaParams, RoundTripAndAssign)
{
    const TEditorParaParamClass P = ChangedPara();
    TEditorParaParamClass Read;
    auto S = Reader(BlockOf(P));
    Read.StreamReader(*S);
    EXPECT_EQ(Hex(BlockOf(Read)), Hex(BlockOf(P)));
    TEditorParaParamClass Copy;
    Copy.Assign(P);
    EXPECT_EQ(Hex(BlockOf(Copy)), Hex(BlockOf(P)));
}

// The alignment is stored as a 4-byte ordinal; one that names no alignment
// (or unit) keeps the value the reader had.
TEST(EditorParaParams, AlignmentIsAFourByteOrdinalAndUnknownOnesKeepTheValue)
{
    TEditorParaParamClass P;
    P.FHorizAlign = rvaDistribute;
    P.FUnits = mu_Millimeter;
    EXPECT_EQ(Hex(BlockOf(P)), Hex(ParaBlock(4, 0)));
    // The first pair lies just past the last ordinals, 4 for alignments and 2 for units. 0x104 and
    // 0x100 have the low bytes 4 and 0, which are valid ordinals, so a reader that looked at one
    // byte only would take them. -1 covers the negative side.
    for (const auto &[Align, Units] : {std::pair{5, 3}, {0x104, -1}, {-1, 0x100}}) {
        TEditorParaParamClass R;
        R.FHorizAlign = rvaCenter;
        R.FUnits = mu_Pixel;
        auto S = Reader(ParaBlock(Align, Units));
        R.StreamReader(*S);
        EXPECT_EQ(R.FHorizAlign, rvaCenter) << Align;
        EXPECT_EQ(R.FUnits, mu_Pixel) << Units;
    }
}

TEST(EditorParaParams, InheritanceTakesTheNewAncestorsValueWhereTheOldOneStands)
{
    // Each case sets one field from a number, and its last member tells whether the field is
    // inherited. The paragraph's name, unit and shortcut are not: they stay the paragraph's own
    // whatever its ancestor has. The unit is set from v - 1 because its ordinals start at 0.
    const std::vector<TInheritCase<TEditorParaParamClass>> Cases = {
        {"FHorizAlign", [](auto &p, int v) { p.FHorizAlign = TRVAlignment(v); }, true},
        {"FIndentLeft", [](auto &p, int v) { p.FIndentLeft = v * 1.5; }, true},
        {"FIndentRight", [](auto &p, int v) { p.FIndentRight = v * 1.5; }, true},
        {"FIndentFirst", [](auto &p, int v) { p.FIndentFirst = v * 1.5; }, true},
        {"FSpaceBefore", [](auto &p, int v) { p.FSpaceBefore = v; }, true},
        {"FSpaceAfter", [](auto &p, int v) { p.FSpaceAfter = v; }, true},
        {"FLineSpacing", [](auto &p, int v) { p.FLineSpacing = 100 + v; }, true},
        {"FNextParaName", [](auto &p, int v) { p.FNextParaName = QString::number(v); }, true},
        {"FFont.Name", [](auto &p, int v) { p.FFont.Name = QString::number(v); }, true},
        {"FFont.Size", [](auto &p, int v) { p.FFont.Size = v; }, true},
        {"FFont.StyleSet",
         [](auto &p, int v) { p.FFont.StyleSet = TFontStyleSet::fromMask(uint32_t(v)); }, true},
        {"FFont.Color", [](auto &p, int v) { p.FFont.Color = TColor(v); }, true},
        {"FFont.BkColor", [](auto &p, int v) { p.FFont.BkColor = TColor(v); }, true},
        {"FParaName", [](auto &p, int v) { p.FParaName = QString::number(v); }, false},
        {"FUnits", [](auto &p, int v) { p.FUnits = TMarginUnitTypes(v - 1); }, false},
        {"FKeyShortCut", [](auto &p, int v) { p.FKeyShortCut = QString::number(v); }, false},
    };
    Expect_Inheritance(Cases, true, BlockOf);
    // The font name is compared ignoring case, the next paragraph's name not.
    TEditorParaParamClass Old, New, Self;
    Old.FFont.Name = QStringLiteral("Verdana");
    Old.FNextParaName = QStringLiteral("Body");
    New.FFont.Name = QStringLiteral("Arial");
    New.FNextParaName = QStringLiteral("Text");
    Self.FFont.Name = QStringLiteral("VERDANA");
    Self.FNextParaName = QStringLiteral("BODY");
    // The new ancestor comes first, the old one second. "VERDANA" counts as equal to the old
    // "Verdana" and gives way to "Arial"; "BODY" differs from "Body", so it counts as the
    // paragraph's own and stays.
    Self.Assign_Compare(New, Old, false);
    EXPECT_EQ(Self.FFont.Name, QStringLiteral("Arial"));
    EXPECT_EQ(Self.FNextParaName, QStringLiteral("BODY"));
}

class EditorParaIni : public SettingsSandbox
{
protected:
    TIniFile Ini() { return TIniFile(FRoot + "/styles.ini"); }
};

TEST_F(EditorParaIni, EveryKeyRoundTrips)
{
    const TEditorParaParamClass P = ChangedPara();
    TIniFile File = Ini();
    P.WriteIniFile(File);
    // The fallback values here differ from the expected ones, so a key that was never written
    // fails the check.
    EXPECT_EQ(File.ReadInteger("Editor Styles", "HorizAlign", -1), 4);
    EXPECT_EQ(File.ReadInteger("Editor Styles", "ParaUnits", -1), 1);
    EXPECT_EQ(File.ReadInteger("Editor Styles", "IndentFirst", 0), -12); // -12.5 to even
    // The style set is stored as ordinals joined by commas: gfsBold is 0 and gfsStrikeOut is 3.
    EXPECT_EQ(File.ReadString("Editor Styles", "FontStyles", ""), QStringLiteral("0,3"));
    TEditorParaParamClass R;
    R.ReadIniFile(File);
    TEditorParaParamClass Expected = P;
    // -0.125 becomes -12.5 hundredths, is stored as -12 and comes back as -0.12. The other two
    // indents are whole hundredths, 50 and 25, and come back as they were.
    Expected.FIndentFirst = -0.12;
    EXPECT_EQ(Hex(BlockOf(R)), Hex(BlockOf(Expected)));
}

TEST_F(EditorParaIni, IndentsAreHundredthsAndBadOrdinalsKeepTheValue)
{
    TIniFile File = Ini();
    File.WriteInteger("Editor Styles", "IndentLeft", 1250);
    // One past the last alignment, and below the first unit in the next line: both keys are
    // present but out of range.
    File.WriteInteger("Editor Styles", "HorizAlign", 5);
    File.WriteInteger("Editor Styles", "ParaUnits", -1);
    File.WriteString("Editor Styles", "FontStyles", "");
    // Starts from changed values, because a reader that fell back to the defaults on a bad or
    // missing key would go unnoticed on a default object.
    TEditorParaParamClass P = ChangedPara();
    P.ReadIniFile(File);
    EXPECT_DOUBLE_EQ(P.FIndentLeft, 12.5);
    EXPECT_EQ(P.FHorizAlign, rvaDistribute);
    EXPECT_EQ(P.FUnits, mu_Inch);
    EXPECT_EQ(P.FFont.StyleSet, (TFontStyleSet{gfsBold, gfsStrikeOut}));
    // Missing keys keep the current values.
    EXPECT_EQ(P.FParaName, QStringLiteral("Heading"));
    EXPECT_EQ(P.FLineSpacing, 150);
    // A valid ordinal under the same key is taken, so it was the value 5 that was passed over
    // before, not the key.
    File.WriteInteger("Editor Styles", "HorizAlign", 2);
    P.ReadIniFile(File);
    EXPECT_EQ(P.FHorizAlign, rvaCenter);
}

// ---------------------------------------------------------------------------
// Editor-style record blocks

TEST(EditorRecords, GraphSetupAndBackgroundBlockBytes)
{
    const TEditorGraphSetupRec Setup{mu_Inch, QStringLiteral("")};
    TBytes T;
    T.Block(1, [&] { T.I32(1).Zeros(4).Zeros(48).Str({}); });
    const QByteArray Bytes = Block([&](TKStreamer &S) { StreamWriter_EditorGraphSetupRec(Setup, S); });
    EXPECT_EQ(Bytes.size(), 76);
    EXPECT_EQ(Hex(Bytes), Hex(T.B));

    TBytes Stored;
    // The 52 bytes between the unit and the string are written as zeros and skipped on reading.
    // Filling them with 0x7f shows that nothing in them reaches the record.
    Stored.Block(1, [&] { Stored.I32(2).Append(QByteArray(52, '\x7f')).Str("Graphs"); });
    TEditorGraphSetupRec Read;
    auto S = Reader(Stored.B);
    StreamReader_EditorGraphSetupRec(*S, Read);
    EXPECT_EQ(Read, (TEditorGraphSetupRec{mu_Pixel, QStringLiteral("Graphs")}));

    const QByteArray Bk =
        Block([](TKStreamer &S2) { StreamWriter_EditorBkgroundRec(TEditorBkgroundRec{}, S2); });
    EXPECT_EQ(Bk.size(), 20);
    EXPECT_EQ(Hex(Bk), Hex(TBytes::Block(1, TBytes().I32(int32_t(clNone)).B)));
}

TEST(EditorRecords, PrintSetupRoundTripAndItsFirstVersion)
{
    TEditorPrintSetupRec P;
    P.Units = mu_Inch;
    P.Margin_Left = 1;
    P.Margin_Right = 0.75;
    P.Margin_Top = 0.5;
    P.Margin_Bottom = 1.25;
    P.HeaderOptions = {dho_DocTitle, dho_Date, dho_FooterLine};
    P.FontHeader = {QStringLiteral("Verdana"), 8, {gfsItalic}, 0x112233, clNone};
    P.FontFooter = {QStringLiteral("Arial"), 7, {gfsUnderline}, clWindowText, 0xFFFFFF};
    P.PrinterName = QStringLiteral("PDF");
    P.PaperSize = 9;
    P.Orientation = 2;
    P.CompanyName = QStringLiteral("Company");
    P.Address1 = QStringLiteral("Street 1");
    P.Address2 = QStringLiteral("Town");
    P.GraphPrintItems = {dxp_Annots, dxp_Projection};
    const QByteArray Bytes = Block([&](TKStreamer &S) { StreamWriter_EditorPrintSetupRec(P, S); });
    TEditorPrintSetupRec Read;
    auto S = Reader(Bytes);
    StreamReader_EditorPrintSetupRec(*S, Read);
    EXPECT_EQ(Read, P);

    // Orientation is stored before the paper size; the paint set is the
    // graph filer's block of 11 flags.
    TBytes T;
    // This block ends after the second address, without the graph items that the writer now puts
    // last.
    T.Block(1, [&] {
        T.I32(0).F64(1).F64(2).F64(3).F64(4);
        // Seven flags, of which only the second is set: dho_CompanyName.
        T.Block(1, [&] { T.I32(7).Bool(false).Bool(true).Zeros(5); });
        FontBlock(T, "H", 8, true, false, 1, 2);
        FontBlock(T, "F", 9, false, true, 3, 4);
        T.Str("Printer").I32(1).I32(9).Str("C").Str("A1").Str("A2");
    });
    TEditorPrintSetupRec Old;
    // Filled beforehand, so that the empty set checked below shows that the reader clears items
    // the block does not hold, rather than leaving them as they were.
    Old.GraphPrintItems = {dxp_Marker};
    auto S1 = Reader(T.B);
    StreamReader_EditorPrintSetupRec(*S1, Old);
    EXPECT_EQ(Old.Orientation, 1);
    EXPECT_EQ(Old.PaperSize, 9);
    EXPECT_EQ(Old.HeaderOptions, TEditorHeaderOptionSet{dho_CompanyName});
    EXPECT_EQ(Old.FontHeader, (TEditorFontRec{"H", 8, {gfsBold}, 1, 2}));
    EXPECT_EQ(Old.FontFooter, (TEditorFontRec{"F", 9, {gfsStrikeOut}, 3, 4}));
    EXPECT_TRUE(Old.GraphPrintItems.isEmpty());

    // The items are the last field, with 4 bytes of the outer block after them. Their own block is
    // 31 bytes: 16 of frame, 4 for the count and 11 flags. The expected block is built for the
    // offset ItemsAt, the place where the real one stands.
    const qsizetype ItemsAt = Bytes.size() - 4 - 31;
    EXPECT_EQ(Hex(Bytes.mid(ItemsAt, 31)),
              Hex(TBytes::Block(1, TBytes().I32(11).Bool(true).Zeros(9).Bool(true).B, ItemsAt)));
}

TEST(EditorRecords, SetsWithAnotherCountAreSkippedAndEmpty)
{
    TBytes T;
    // Nine flags where header options have seven. With another count the flags cannot be matched
    // to options, so the set comes out empty, without even the dho_Date it had before.
    T.Block(1, [&] { T.I32(9).Append(QByteArray(9, '\1')); });
    TEditorHeaderOptionSet Options{dho_Date};
    auto S = Reader(T.B);
    StreamReader_EditorHeaderOptionSet(*S, Options);
    EXPECT_TRUE(Options.isEmpty());
    // The whole block has been consumed although its flags were not used; otherwise the fields
    // after it would be read from the wrong place.
    EXPECT_EQ(S->Stream()->pos(), T.B.size());
}

TEST(EditorRecords, FontRecordBlockAndInheritance)
{
    const TEditorFontRec F{QStringLiteral("Verdana"), 10, {gfsBold, gfsStrikeOut}, 0x10, clNone};
    TBytes T;
    FontBlock(T, QStringLiteral("Verdana"), 10, true, true, 0x10, clNone);
    EXPECT_EQ(Hex(Block([&](TKStreamer &S) { StreamWriter_EditorFontRec(F, S); })), Hex(T.B));

    TEditorFontRec Copy;
    Copy_EditorFontRec(F, Copy);
    EXPECT_EQ(Copy, F);
    const TEditorFontRec Old{QStringLiteral("Verdana"), 10, {}, 1, 2};
    const TEditorFontRec New{QStringLiteral("Arial"), 12, {gfsItalic}, 3, 4};
    // Field by field against Old: the name matches when case is ignored, and the empty style set
    // and colour 1 match too, so these three take New's values. Size 11 and background 5 differ
    // from 10 and 2 and stay.
    TEditorFontRec Self{QStringLiteral("verdana"), 11, {}, 1, 5};
    AssignCompare_EditorFontRec(New, Old, Self);
    EXPECT_EQ(Self, (TEditorFontRec{QStringLiteral("Arial"), 11, {gfsItalic}, 3, 5}));
}

// ---------------------------------------------------------------------------
// File dialogs and symbols

TEST(SymbolChars, TheListLeavesOutDigitsAndTheControlRange)
{
    const QString Chars = Get_SymbolChars();
    // Three runs of codes: 32 to 47 (16), 58 to 126 (69) and 161 to 254 (94). The indexes checked
    // below are the ends of these runs: 16 + 69 = 85 is where 161 starts.
    ASSERT_EQ(Chars.size(), 16 + 69 + 94);
    EXPECT_EQ(Chars.front(), QChar(u' '));
    EXPECT_EQ(Chars.back(), QChar(char16_t(254)));
    EXPECT_EQ(Chars[15], QChar(u'/'));
    EXPECT_EQ(Chars[16], QChar(u':'));
    EXPECT_EQ(Chars[84], QChar(u'~'));
    EXPECT_EQ(Chars[85], QChar(char16_t(161)));
    // Besides the digits, 0x7f and 0xff are the codes next to the ends of the last two runs.
    for (QChar Digit : QStringLiteral("0123456789\x7f\xff"))
        EXPECT_FALSE(Chars.contains(Digit));
}

class FileDialogState : public SettingsSandbox
{
};

TEST_F(FileDialogState, RoundTripPerKindAndDefaults)
{
    QString Folder;
    // Index goes in as the fallback and keeps its value when nothing is stored, while the folder
    // falls back to the documents folder.
    int32_t Index = 3;
    Read_FileDialogState("Graphs", Folder, Index, fdk_Picture);
    EXPECT_EQ(Folder, Get_MyDocumentsFolder());
    EXPECT_EQ(Index, 3);

    Write_FileDialogState("Graphs", FRoot + "/pictures", 2, fdk_Picture);
    // The kind is part of the key, so the text state written after the picture state in the same
    // section must not replace it.
    Write_FileDialogState("Graphs", FRoot + "/texts", 4, fdk_Text);
    auto Ini = Get_ProgramIniFile();
    EXPECT_EQ(Ini->ReadString("Graphs", "RecentPath_Picture", ""), FRoot + "/pictures");
    EXPECT_EQ(Ini->ReadInteger("Graphs", "LastFilterIndex_Text", 0), 4);
    Read_FileDialogState("Graphs", Folder, Index, fdk_Picture);
    EXPECT_EQ(Folder, FRoot + "/pictures");
    EXPECT_EQ(Index, 2);
}

TEST_F(FileDialogState, WritingWithoutASettingsFolderFailsSilently)
{
    // From here on the settings cannot be stored. The write has to swallow that failure, and the
    // read then behaves as if nothing had ever been saved.
    Block_ConfigHome();
    EXPECT_NO_THROW(Write_FileDialogState("Graphs", FRoot, 2, fdk_Picture));
    QString Folder;
    int32_t Index = 5;
    Read_FileDialogState("Graphs", Folder, Index, fdk_Picture);
    EXPECT_EQ(Folder, Get_MyDocumentsFolder());
    EXPECT_EQ(Index, 5);
}
