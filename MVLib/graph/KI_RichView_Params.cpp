/*
 * Moves editor-style settings between records, a binary stream and an ini file, and holds small
 * helpers for legend tags, file-dialog state and symbol codes. Stream writers and readers work in
 * pairs that must name the same fields in the same order, since the stream carries no field names;
 * larger records nest the blocks of smaller ones. The ini route goes by key instead and offers the
 * present value as the default, so a missing key does not reset a setting. Paragraph parameters
 * are also copied through the stream pair, which ties Assign to the file format.
 */
#include "MVLib/graph/KI_RichView_Params.h"

#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Style_Utils.h"

#include <array>
#include <exception>

// ---------------------------------------------------------------------------
// Reference tags

QString Make_LegendRefTag(int64_t aID)
{
    // An ID of 12 gives the key, an equals sign and 12, which is the form that Parse_LegendRefID
    // takes apart again.
    return QStringLiteral("%1=%2").arg(QLatin1String(cLegendRefKey)).arg(aID);
}

bool Parse_LegendRefTag(const QString &aTag, QString &aValue)
{
    aValue.clear();
    if (aTag.isEmpty())
        return false;
    QString Key;
    if (!Split_AtSeparator(aTag, Key, aValue, false, QStringLiteral("=")))
        return false;
    // The key is compared last, when aValue has already been through the split, so a caller must
    // go by the result and not by whether aValue holds text.
    return Str_SameText(Key, QLatin1String(cLegendRefKey));
}

bool Parse_LegendRefID(const QString &aTag, int64_t &aID)
{
    QString Value;
    if (!Parse_LegendRefTag(aTag, Value))
        return false;
    bool Ok = false;
    const qlonglong ID = Value.toLongLong(&Ok);
    // aID is written only on success, so a caller's preset survives a foreign tag, an empty value,
    // text that is no number or a number beyond 64 bits.
    if (Ok)
        aID = ID;
    return Ok;
}

// ---------------------------------------------------------------------------
// Editor-style records

namespace {

// A set block: the member count, then one Boolean per member. A count the
// reader does not expect is skipped and leaves the set empty.
template <typename E>
void WriteFlagSet(TSet<E> aSet, TKStreamer &S)
{
    S.WriteBegin(1);
    // The count lets the reader notice that the enumeration has grown or shrunk since the block
    // was written.
    S.WriteInt(int32_t(EnumCount<E>));
    for (size_t I = 0; I < EnumCount<E>; ++I)
        S.WriteBoolean(aSet.contains(E(I)));
    S.WriteEnd();
}

template <typename E>
void ReadFlagSet(TKStreamer &S, TSet<E> &aSet)
{
    // Emptied first because the loop below only adds members and would otherwise keep old ones.
    aSet = {};
    S.ReadBegin(1);
    int32_t Count = 0;
    S.ReadInt(Count, 0, 0);
    // Flags are taken only when the counts agree. With five members now and four stored, the four
    // flags are skipped and the set stays empty, so adding a member to the enumeration drops the
    // sets in existing files.
    if (Count == int32_t(EnumCount<E>)) {
        for (size_t I = 0; I < EnumCount<E>; ++I) {
            bool On = false;
            S.ReadBoolean(On, 0, 0);
            if (On)
                aSet.include(E(I));
        }
    } else {
        // Skips one byte per stored flag, which brings the stream to the end of the block.
        S.ReadDummyBytes(Count, 0, 0);
    }
    S.ReadEnd();
}

} // namespace

void Copy_EditorFontRec(const TEditorFontRec &Source, TEditorFontRec &Dest)
{
    Dest = Source;
}

void AssignCompare_EditorFontRec(const TEditorFontRec &New, const TEditorFontRec &Old,
                                 TEditorFontRec &Self)
{
    // Each field is settled on its own from its new, old and own value, so the argument order
    // matters. The style flags go in as one set, not flag by flag.
    InheritText(New.Name, Old.Name, Self.Name);
    Inherit(New.Size, Old.Size, Self.Size);
    Inherit(New.StyleSet, Old.StyleSet, Self.StyleSet);
    Inherit(New.Color, Old.Color, Self.Color);
    Inherit(New.BkColor, Old.BkColor, Self.BkColor);
}

void StreamWriter_EditorFontRec(const TEditorFontRec &P, TKStreamer &S)
{
    // Any change to the order or type of these fields must be made in StreamReader_EditorFontRec
    // as well; the print setup and paragraph blocks both embed this one.
    S.WriteBegin(1);
    S.WriteString(P.Name);
    S.WriteInt(P.Size);
    WriteFontStyleSet(P.StyleSet, S);
    S.WriteColor(P.Color);
    S.WriteColor(P.BkColor);
    S.WriteEnd();
}

void StreamReader_EditorFontRec(TKStreamer &S, TEditorFontRec &P)
{
    S.ReadBegin(1);
    S.ReadString(P.Name, 0, 0, 0);
    S.ReadInt(P.Size, 0, 0);
    ReadFontStyleSet(S, P.StyleSet);
    S.ReadColor(P.Color, 0, 0);
    S.ReadColor(P.BkColor, 0, 0);
    S.ReadEnd();
}

void StreamWriter_EditorHeaderOptionSet(TEditorHeaderOptionSet P, TKStreamer &S)
{
    WriteFlagSet(P, S);
}

void StreamReader_EditorHeaderOptionSet(TKStreamer &S, TEditorHeaderOptionSet &P)
{
    ReadFlagSet(S, P);
}

void StreamWriter_EditorGraphSetupRec(const TEditorGraphSetupRec &P, TKStreamer &S)
{
    S.WriteBegin(1);
    S.WriteType(P.Units);
    // The two fillers, 4 and 48 bytes, hold the place between Units and StyleName. The reader
    // skips them as one stretch of 52, so the sums must stay equal.
    S.WriteDummyBytes(4);
    S.WriteDummyBytes(48);
    S.WriteString(P.StyleName);
    S.WriteEnd();
}

void StreamReader_EditorGraphSetupRec(TKStreamer &S, TEditorGraphSetupRec &P)
{
    S.ReadBegin(1);
    StreamReader_Enum(S, P.Units, 0, 0);
    S.ReadDummyBytes(52, 0, 0);
    S.ReadString(P.StyleName, 0, 0, 0);
    S.ReadEnd();
}

void StreamWriter_EditorPrintSetupRec(const TEditorPrintSetupRec &P, TKStreamer &S)
{
    // Version 2 is the layout that ends with GraphPrintItems. A further field belongs after it,
    // with a higher version here and a matching test in the reader, so that older blocks still
    // line up.
    S.WriteBegin(2);
    S.WriteType(P.Units);
    S.WriteZahl(P.Margin_Left);
    S.WriteZahl(P.Margin_Right);
    S.WriteZahl(P.Margin_Top);
    S.WriteZahl(P.Margin_Bottom);
    StreamWriter_EditorHeaderOptionSet(P.HeaderOptions, S);
    StreamWriter_EditorFontRec(P.FontHeader, S);
    StreamWriter_EditorFontRec(P.FontFooter, S);
    S.WriteString(P.PrinterName);
    S.WriteInt(P.Orientation);
    S.WriteInt(P.PaperSize);
    S.WriteString(P.CompanyName);
    S.WriteString(P.Address1);
    S.WriteString(P.Address2);
    StreamWriter_GraphDoExtPaintSet(P.GraphPrintItems, S);
    S.WriteEnd();
}

void StreamReader_EditorPrintSetupRec(TKStreamer &S, TEditorPrintSetupRec &P)
{
    const int32_t Version = S.ReadBegin(2);
    StreamReader_Enum(S, P.Units, 0, 0);
    S.ReadZahl(P.Margin_Left, 0, 0);
    S.ReadZahl(P.Margin_Right, 0, 0);
    S.ReadZahl(P.Margin_Top, 0, 0);
    S.ReadZahl(P.Margin_Bottom, 0, 0);
    StreamReader_EditorHeaderOptionSet(S, P.HeaderOptions);
    StreamReader_EditorFontRec(S, P.FontHeader);
    StreamReader_EditorFontRec(S, P.FontFooter);
    S.ReadString(P.PrinterName, 0, 0, 0);
    S.ReadInt(P.Orientation, 0, 0);
    S.ReadInt(P.PaperSize, 0, 0);
    S.ReadString(P.CompanyName, 0, 0, 0);
    S.ReadString(P.Address1, 0, 0, 0);
    S.ReadString(P.Address2, 0, 0, 0);
    // A block below version 2 ends before the paint items. They are cleared rather than left
    // alone, so a record that is reused does not keep the items of an earlier read.
    if (Version >= 2)
        StreamReader_GraphDoExtPaintSet(S, P.GraphPrintItems);
    else
        P.GraphPrintItems = {};
    S.ReadEnd();
}

void StreamWriter_EditorBkgroundRec(const TEditorBkgroundRec &P, TKStreamer &S)
{
    S.WriteBegin(1);
    S.WriteColor(P.Color);
    S.WriteEnd();
}

void StreamReader_EditorBkgroundRec(TKStreamer &S, TEditorBkgroundRec &P)
{
    S.ReadBegin(1);
    S.ReadColor(P.Color, 0, 0);
    S.ReadEnd();
}

// ---------------------------------------------------------------------------
// TEditorParaParamClass

void TEditorParaParamClass::Init()
{
    FParaName = QStringLiteral("Normal");
    FHorizAlign = rvaLeft;
    // The unit is taken from the program-wide setting at the moment of the call; later changes to
    // that setting do not reach this object.
    FUnits = Prg_MarginUnit;
    FIndentLeft = 0;
    FIndentRight = 0;
    FIndentFirst = 0;
    FSpaceBefore = 0;
    FSpaceAfter = 0;
    FLineSpacing = 100;
    FFont = TEditorFontRec{QStringLiteral("Verdana"), 10, {}, clWindowText, clNone};
    FNextParaName.clear();
    FKeyShortCut.clear();
}

void TEditorParaParamClass::StreamWriter(TKStreamer &S) const
{
    // The reader ignores the version of this block, so a new field needs both a higher number here
    // and a version test there.
    S.WriteBegin(1);
    S.WriteString(FParaName);
    S.WriteType(FHorizAlign);
    S.WriteType(FUnits);
    S.WriteZahl(FIndentLeft);
    S.WriteZahl(FIndentRight);
    S.WriteZahl(FIndentFirst);
    S.WriteInt(FSpaceBefore);
    S.WriteInt(FSpaceAfter);
    S.WriteInt(FLineSpacing);
    StreamWriter_EditorFontRec(FFont, S);
    S.WriteString(FNextParaName);
    S.WriteString(FKeyShortCut);
    S.WriteEnd();
}

void TEditorParaParamClass::StreamReader(TKStreamer &S)
{
    // A broken block leaves the parameters as they were.
    TEditorParaParamClass R(*this);
    S.ReadBegin(1);
    S.ReadString(R.FParaName, 0, 0, 0);
    StreamReader_Enum(S, R.FHorizAlign, 0, 0);
    StreamReader_Enum(S, R.FUnits, 0, 0);
    S.ReadZahl(R.FIndentLeft, 0, 0);
    S.ReadZahl(R.FIndentRight, 0, 0);
    S.ReadZahl(R.FIndentFirst, 0, 0);
    S.ReadInt(R.FSpaceBefore, 0, 0);
    S.ReadInt(R.FSpaceAfter, 0, 0);
    S.ReadInt(R.FLineSpacing, 0, 0);
    StreamReader_EditorFontRec(S, R.FFont);
    S.ReadString(R.FNextParaName, 0, 0, 0);
    S.ReadString(R.FKeyShortCut, 0, 0, 0);
    // The working copy R is taken over only after the block has been closed, so an exception from
    // any read above skips the assignment and no half-read mixture remains.
    S.ReadEnd();
    *this = R;
}

void TEditorParaParamClass::Assign(const TEditorParaParamClass &Source)
{
    // Copying goes through StreamWriter and StreamReader, so a new field has to be added to both
    // or Assign will not carry it over.
    Assign_ThroughStream(Source, *this);
}

void TEditorParaParamClass::Assign_Compare(const TEditorParaParamClass &P1,
                                           const TEditorParaParamClass &P2,
                                           bool /*ForStyleManager*/)
{
    // The paragraph name, the units and the shortcut are not passed on, so this object keeps its
    // own. Indents are handed over as plain numbers, with no conversion between units.
    Inherit(P1.FHorizAlign, P2.FHorizAlign, FHorizAlign);
    Inherit(P1.FIndentLeft, P2.FIndentLeft, FIndentLeft);
    Inherit(P1.FIndentRight, P2.FIndentRight, FIndentRight);
    Inherit(P1.FIndentFirst, P2.FIndentFirst, FIndentFirst);
    Inherit(P1.FSpaceBefore, P2.FSpaceBefore, FSpaceBefore);
    Inherit(P1.FSpaceAfter, P2.FSpaceAfter, FSpaceAfter);
    Inherit(P1.FLineSpacing, P2.FLineSpacing, FLineSpacing);
    Inherit(P1.FNextParaName, P2.FNextParaName, FNextParaName);
    AssignCompare_EditorFontRec(P1.FFont, P2.FFont, FFont);
}

namespace {

// Indents are stored in hundredths.
int32_t IndentToIni(double aValue)
{
    const double Scaled = aValue * 100;
    // Written as a negated range test so that NaN, for which both comparisons are false, also ends
    // at 0. An indent of 1.25 becomes 125, while 30000000 would scale to 3000000000, which does
    // not fit 32 bits, and gives 0.
    if (!(Scaled > -2147483648.0 && Scaled < 2147483647.0))
        return 0;
    return Round_Int(Scaled);
}

template <typename E>
void ReadIniEnum(TIniFile &aIni, const QString &aKey, E &aValue)
{
    // The present value serves twice: as the default for a missing key and as the fallback for an
    // ordinal that the enumeration does not have.
    const int32_t Ordinal = aIni.ReadInteger(QLatin1String(cEditorStylesSection), aKey,
                                             int32_t(aValue));
    aValue = Enum_FromOrdinal<E>(Ordinal, aValue);
}

} // namespace

void TEditorParaParamClass::WriteIniFile(TIniFile &aIniFile) const
{
    const QString Sec = QLatin1String(cEditorStylesSection);
    aIniFile.WriteString(Sec, QStringLiteral("ParaName"), FParaName);
    aIniFile.WriteString(Sec, QStringLiteral("NextParaName"), FNextParaName);
    aIniFile.WriteString(Sec, QStringLiteral("KeyShortCut"), FKeyShortCut);
    // Enumerations are stored as ordinals, so reordering their members would change the meaning of
    // existing ini files.
    aIniFile.WriteInteger(Sec, QStringLiteral("HorizAlign"), int32_t(FHorizAlign));
    aIniFile.WriteInteger(Sec, QStringLiteral("ParaUnits"), int32_t(FUnits));
    aIniFile.WriteInteger(Sec, QStringLiteral("IndentLeft"), IndentToIni(FIndentLeft));
    aIniFile.WriteInteger(Sec, QStringLiteral("IndentRight"), IndentToIni(FIndentRight));
    aIniFile.WriteInteger(Sec, QStringLiteral("IndentFirst"), IndentToIni(FIndentFirst));
    aIniFile.WriteInteger(Sec, QStringLiteral("SpaceBefore"), FSpaceBefore);
    aIniFile.WriteInteger(Sec, QStringLiteral("SpaceAfter"), FSpaceAfter);
    aIniFile.WriteInteger(Sec, QStringLiteral("LineSpacing"), FLineSpacing);
    aIniFile.WriteString(Sec, QStringLiteral("FontName"), FFont.Name);
    aIniFile.WriteInteger(Sec, QStringLiteral("FontSize"), FFont.Size);
    aIniFile.WriteInteger(Sec, QStringLiteral("FontColor"), int32_t(FFont.Color));
    aIniFile.WriteInteger(Sec, QStringLiteral("FontBkColor"), int32_t(FFont.BkColor));
    IniWriteFontStyleSet(aIniFile, Sec, QStringLiteral("FontStyles"), FFont.StyleSet);
}

void TEditorParaParamClass::ReadIniFile(TIniFile &aIniFile)
{
    const QString Sec = QLatin1String(cEditorStylesSection);
    // Every read falls back on the value already held, so call Init first if missing keys should
    // give the standard values instead of what an earlier use left.
    FParaName = aIniFile.ReadString(Sec, QStringLiteral("ParaName"), FParaName);
    FNextParaName = aIniFile.ReadString(Sec, QStringLiteral("NextParaName"), FNextParaName);
    FKeyShortCut = aIniFile.ReadString(Sec, QStringLiteral("KeyShortCut"), FKeyShortCut);
    ReadIniEnum(aIniFile, QStringLiteral("HorizAlign"), FHorizAlign);
    ReadIniEnum(aIniFile, QStringLiteral("ParaUnits"), FUnits);
    const auto ReadIndent = [&](const char *aKey, double &aValue) {
        // Undoes the scaling: 125 gives 1.25. The default passes through the same scaling, so even
        // with the key missing the present value is rounded to hundredths, 1.234 coming back as
        // 1.23.
        aValue = aIniFile.ReadInteger(Sec, QLatin1String(aKey), IndentToIni(aValue)) * 0.01;
    };
    ReadIndent("IndentLeft", FIndentLeft);
    ReadIndent("IndentRight", FIndentRight);
    ReadIndent("IndentFirst", FIndentFirst);
    FSpaceBefore = aIniFile.ReadInteger(Sec, QStringLiteral("SpaceBefore"), FSpaceBefore);
    FSpaceAfter = aIniFile.ReadInteger(Sec, QStringLiteral("SpaceAfter"), FSpaceAfter);
    FLineSpacing = aIniFile.ReadInteger(Sec, QStringLiteral("LineSpacing"), FLineSpacing);
    FFont.Name = aIniFile.ReadString(Sec, QStringLiteral("FontName"), FFont.Name);
    FFont.Size = aIniFile.ReadInteger(Sec, QStringLiteral("FontSize"), FFont.Size);
    // Colours travel as signed 32-bit integers; the casts here and in WriteIniFile must mirror
    // each other.
    FFont.Color = TColor(
        aIniFile.ReadInteger(Sec, QStringLiteral("FontColor"), int32_t(FFont.Color)));
    FFont.BkColor = TColor(
        aIniFile.ReadInteger(Sec, QStringLiteral("FontBkColor"), int32_t(FFont.BkColor)));
    IniReadFontStyleSet(aIniFile, Sec, QStringLiteral("FontStyles"), FFont.StyleSet);
}

// ---------------------------------------------------------------------------
// File dialogs and symbols

namespace {

QString FileDialogKindName(int32_t aKind)
{
    // Any kind other than fdk_Picture counts as text, so an unknown value shares the text dialog's
    // keys.
    return aKind == fdk_Picture ? QStringLiteral("Picture") : QStringLiteral("Text");
}

QString FileDialogKey(const char *aStem, int32_t aKind)
{
    // The stem RecentPath gives RecentPath_Picture or RecentPath_Text, which keeps the two dialogs
    // apart within one section.
    return QStringLiteral("%1_%2").arg(QLatin1String(aStem), FileDialogKindName(aKind));
}

} // namespace

void Read_FileDialogState(const QString &aSection, QString &aFolder, int32_t &aFilterIndex,
                          int32_t aKind)
{
    // Fetched before the try block because it is both the default for a missing key and the folder
    // used after a failure.
    const QString Documents = Get_MyDocumentsFolder();
    try {
        auto Ini = Get_ProgramIniFile();
        aFolder = Ini->ReadString(aSection, FileDialogKey("RecentPath", aKind), Documents);
        // aFilterIndex goes in as the default and comes out as the result, so the caller must set
        // it before the call.
        aFilterIndex =
            Ini->ReadInteger(aSection, FileDialogKey("LastFilterIndex", aKind), aFilterIndex);
    } catch (const std::exception &) {
        // Both results are reset, even if the folder had already been read when the filter index
        // failed, so the pair never mixes stored and fallback values.
        aFolder = Documents;
        aFilterIndex = 0;
    }
}

void Write_FileDialogState(const QString &aSection, const QString &aFolder, int32_t aFilterIndex,
                           int32_t aKind)
{
    try {
        auto Ini = Get_ProgramIniFile();
        // The keys come from the same helper as in Read_FileDialogState; a stem changed in only
        // one of the two would lose the stored state.
        Ini->WriteString(aSection, FileDialogKey("RecentPath", aKind), aFolder);
        Ini->WriteInteger(aSection, FileDialogKey("LastFilterIndex", aKind), aFilterIndex);
    } catch (const std::exception &) {
        // The dialog opens in the documents folder next time.
    }
}

QString Get_SymbolChars()
{
    QString Chars;
    const auto AddRange = [&Chars](char16_t aFirst, char16_t aLast) {
        for (char16_t C = aFirst; C <= aLast; ++C)
            Chars.append(QChar(C));
    };
    // The ranges leave out the digits, 48 to 57, and the codes 127 to 160. That makes 16 + 69 + 94
    // = 179 characters, whose values are Symbol codes and become Unicode through
    // SymbolCode_ToUnicode.
    AddRange(32, 47);
    AddRange(58, 126);
    AddRange(161, 254);
    return Chars;
}

namespace {
// Codes 32 .. 126 and 160 .. 254 of the Symbol set.
constexpr std::array<char32_t, 95> cSymbolLow = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C};
// The index is the code less 160, so entries must not be inserted or removed. The 0x0000 at index
// 80 stands for code 240, which has no character.
constexpr std::array<char32_t, 95> cSymbolHigh = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118,
    0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
    0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x0000, 0x232A, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD};
} // namespace

char32_t SymbolCode_ToUnicode(int32_t aCode)
{
    // The range is tested before the subtraction, so a negative code never turns into a huge
    // index. Code 97 takes index 65 and gives 0x03B1, the Greek alpha.
    if (aCode >= 32 && aCode <= 126)
        return cSymbolLow[size_t(aCode - 32)];
    if (aCode >= 160 && aCode <= 254)
        return cSymbolHigh[size_t(aCode - 160)];
    // Reached for codes below 32, from 127 to 159 and above 254. As code 240 also yields 0,
    // callers should read 0 as no character.
    return 0;
}
