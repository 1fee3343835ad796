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
    return Str_SameText(Key, QLatin1String(cLegendRefKey));
}

bool Parse_LegendRefID(const QString &aTag, int64_t &aID)
{
    QString Value;
    if (!Parse_LegendRefTag(aTag, Value))
        return false;
    bool Ok = false;
    const qlonglong ID = Value.toLongLong(&Ok);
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
    S.WriteInt(int32_t(EnumCount<E>));
    for (size_t I = 0; I < EnumCount<E>; ++I)
        S.WriteBoolean(aSet.contains(E(I)));
    S.WriteEnd();
}

template <typename E>
void ReadFlagSet(TKStreamer &S, TSet<E> &aSet)
{
    aSet = {};
    S.ReadBegin(1);
    int32_t Count = 0;
    S.ReadInt(Count, 0, 0);
    if (Count == int32_t(EnumCount<E>)) {
        for (size_t I = 0; I < EnumCount<E>; ++I) {
            bool On = false;
            S.ReadBoolean(On, 0, 0);
            if (On)
                aSet.include(E(I));
        }
    } else {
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
    InheritText(New.Name, Old.Name, Self.Name);
    Inherit(New.Size, Old.Size, Self.Size);
    Inherit(New.StyleSet, Old.StyleSet, Self.StyleSet);
    Inherit(New.Color, Old.Color, Self.Color);
    Inherit(New.BkColor, Old.BkColor, Self.BkColor);
}

void StreamWriter_EditorFontRec(const TEditorFontRec &P, TKStreamer &S)
{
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
    S.ReadEnd();
    *this = R;
}

void TEditorParaParamClass::Assign(const TEditorParaParamClass &Source)
{
    Assign_ThroughStream(Source, *this);
}

void TEditorParaParamClass::Assign_Compare(const TEditorParaParamClass &P1,
                                           const TEditorParaParamClass &P2,
                                           bool /*ForStyleManager*/)
{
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
    if (!(Scaled > -2147483648.0 && Scaled < 2147483647.0))
        return 0;
    return Round_Int(Scaled);
}

template <typename E>
void ReadIniEnum(TIniFile &aIni, const QString &aKey, E &aValue)
{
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
    FParaName = aIniFile.ReadString(Sec, QStringLiteral("ParaName"), FParaName);
    FNextParaName = aIniFile.ReadString(Sec, QStringLiteral("NextParaName"), FNextParaName);
    FKeyShortCut = aIniFile.ReadString(Sec, QStringLiteral("KeyShortCut"), FKeyShortCut);
    ReadIniEnum(aIniFile, QStringLiteral("HorizAlign"), FHorizAlign);
    ReadIniEnum(aIniFile, QStringLiteral("ParaUnits"), FUnits);
    const auto ReadIndent = [&](const char *aKey, double &aValue) {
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
    return aKind == fdk_Picture ? QStringLiteral("Picture") : QStringLiteral("Text");
}

QString FileDialogKey(const char *aStem, int32_t aKind)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(aStem), FileDialogKindName(aKind));
}

} // namespace

void Read_FileDialogState(const QString &aSection, QString &aFolder, int32_t &aFilterIndex,
                          int32_t aKind)
{
    const QString Documents = Get_MyDocumentsFolder();
    try {
        auto Ini = Get_ProgramIniFile();
        aFolder = Ini->ReadString(aSection, FileDialogKey("RecentPath", aKind), Documents);
        aFilterIndex =
            Ini->ReadInteger(aSection, FileDialogKey("LastFilterIndex", aKind), aFilterIndex);
    } catch (const std::exception &) {
        aFolder = Documents;
        aFilterIndex = 0;
    }
}

void Write_FileDialogState(const QString &aSection, const QString &aFolder, int32_t aFilterIndex,
                           int32_t aKind)
{
    try {
        auto Ini = Get_ProgramIniFile();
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
    AddRange(32, 47);
    AddRange(58, 126);
    AddRange(161, 254);
    return Chars;
}
