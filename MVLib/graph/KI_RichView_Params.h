#pragma once
// What the library's rich texts carry besides their characters: the tags of
// curve-legend references, the paragraph and font parameters of an editor
// style with their stream block and settings section, the other records an
// editor style stores, the remembered state of the file dialogs, and the
// character list of the symbol picker with its encoding. Nothing here draws;
// the rich-text documents themselves are handled in KI_RichView_Utils.

#include "MVLib/K_IniFile.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <cstdint>

// ---------------------------------------------------------------------------
// Curve-legend reference tags

// The key of a reference tag, "CDID=<curve id>".
inline constexpr char cLegendRefKey[] = "CDID";
// The text a reference stands as wherever no legend sample can be shown.
inline constexpr char cLegendRefText[] = "_____";

QString Make_LegendRefTag(int64_t aID);
// True when the tag is a reference: split at the first "=", its trimmed key is
// "CDID" in any case of its letters. aValue is the trimmed text after "=".
bool Parse_LegendRefTag(const QString &aTag, QString &aValue);
// A reference whose value is a 64-bit integer: the curve's identifier.
bool Parse_LegendRefID(const QString &aTag, int64_t &aID);

// ---------------------------------------------------------------------------
// Editor styles

// Stored as its ordinal, in streams and in the settings file.
enum TRVAlignment : int32_t
{
    rvaLeft,
    rvaRight,
    rvaCenter,
    rvaJustify,
    rvaDistribute
};
template <>
inline constexpr TRVAlignment EnumHigh<TRVAlignment> = rvaDistribute;

enum TEditorHeaderOptionTypes : int32_t
{
    dho_DocTitle,
    dho_CompanyName,
    dho_HeaderLine,
    dho_Date,
    dho_Address,
    dho_PageNumber,
    dho_FooterLine
};
template <>
inline constexpr TEditorHeaderOptionTypes EnumHigh<TEditorHeaderOptionTypes> = dho_FooterLine;
using TEditorHeaderOptionSet = TSet<TEditorHeaderOptionTypes>;

struct TEditorGraphSetupRec
{
    TMarginUnitTypes Units = mu_Millimeter;
    QString StyleName;
    bool operator==(const TEditorGraphSetupRec &) const = default;
};

// The margins are in Units.
struct TEditorPrintSetupRec
{
    TMarginUnitTypes Units = mu_Millimeter;
    double Margin_Left = 0;
    double Margin_Right = 0;
    double Margin_Top = 0;
    double Margin_Bottom = 0;
    TEditorHeaderOptionSet HeaderOptions;
    TEditorFontRec FontHeader;
    TEditorFontRec FontFooter;
    QString PrinterName;
    int32_t PaperSize = 0;
    int32_t Orientation = 0;
    QString CompanyName;
    QString Address1;
    QString Address2;
    TGraphDoExtPaintSet GraphPrintItems;
    bool operator==(const TEditorPrintSetupRec &) const = default;
};

struct TEditorBkgroundRec
{
    TColor Color = clNone;
    bool operator==(const TEditorBkgroundRec &) const = default;
};

void Copy_EditorFontRec(const TEditorFontRec &Source, TEditorFontRec &Dest);
// Inheritance from an ancestor font that changes from Old to New: each field
// that still holds Old's value takes New's (the name ignoring ASCII case).
void AssignCompare_EditorFontRec(const TEditorFontRec &New, const TEditorFontRec &Old,
                                 TEditorFontRec &Self);

// The record blocks of an editor style. Readers raise the streamer's errors;
// an enumeration whose stored ordinal it does not have keeps its value.
void StreamWriter_EditorFontRec(const TEditorFontRec &P, TKStreamer &S);
void StreamReader_EditorFontRec(TKStreamer &S, TEditorFontRec &P);
void StreamWriter_EditorHeaderOptionSet(TEditorHeaderOptionSet P, TKStreamer &S);
// A stored count other than 7 is skipped and gives the empty set.
void StreamReader_EditorHeaderOptionSet(TKStreamer &S, TEditorHeaderOptionSet &P);
void StreamWriter_EditorGraphSetupRec(const TEditorGraphSetupRec &P, TKStreamer &S);
void StreamReader_EditorGraphSetupRec(TKStreamer &S, TEditorGraphSetupRec &P);
void StreamWriter_EditorPrintSetupRec(const TEditorPrintSetupRec &P, TKStreamer &S);
void StreamReader_EditorPrintSetupRec(TKStreamer &S, TEditorPrintSetupRec &P);
void StreamWriter_EditorBkgroundRec(const TEditorBkgroundRec &P, TKStreamer &S);
void StreamReader_EditorBkgroundRec(TKStreamer &S, TEditorBkgroundRec &P);

// The paragraph and font parameters of an editor style. The indents are in
// FUnits, the spaces in pixels, the line spacing in percent.
class TEditorParaParamClass : public TObject
{
public:
    TEditorParaParamClass() { Init(); }

    void Init();
    void StreamWriter(TKStreamer &S) const;
    void StreamReader(TKStreamer &S);
    void Assign(const TEditorParaParamClass &Source);
    // Inheritance from an ancestor that changes from P2 to P1. The name, the
    // unit and the shortcut are the style's own.
    void Assign_Compare(const TEditorParaParamClass &P1, const TEditorParaParamClass &P2,
                        bool ForStyleManager);
    void WriteIniFile(TIniFile &aIniFile) const;
    // Every key is read with the current value as default; an alignment or
    // unit ordinal that names none keeps the current value.
    void ReadIniFile(TIniFile &aIniFile);

    QString FParaName;
    TRVAlignment FHorizAlign = rvaLeft;
    TMarginUnitTypes FUnits = mu_Millimeter;
    double FIndentLeft = 0;
    double FIndentRight = 0;
    double FIndentFirst = 0;
    int32_t FSpaceBefore = 0;
    int32_t FSpaceAfter = 0;
    int32_t FLineSpacing = 100;
    TEditorFontRec FFont;
    QString FNextParaName;
    QString FKeyShortCut;
};

inline constexpr char cEditorStylesSection[] = "Editor Styles";

// ---------------------------------------------------------------------------
// File dialogs and symbols

enum TFileDialogKinds : int32_t
{
    fdk_Text,
    fdk_Picture
};

// The folder and filter index last used for a kind of file, from the program's
// settings file. Missing keys give the documents folder and the incoming
// index; an unreadable file gives the documents folder and index 0.
void Read_FileDialogState(const QString &aSection, QString &aFolder, int32_t &aFilterIndex,
                          int32_t aKind);
// Never fails: a settings file that cannot be written keeps its old state.
void Write_FileDialogState(const QString &aSection, const QString &aFolder, int32_t aFilterIndex,
                           int32_t aKind);

// The symbol picker's characters: codes 32 to 47, 58 to 126 and 161 to 254.
QString Get_SymbolChars();
// The Unicode character of a code of the Symbol character set (Adobe Symbol
// encoding); 0 for a code without one.
char32_t SymbolCode_ToUnicode(int32_t aCode);
