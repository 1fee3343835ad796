/*
 * Holds the contour settings of a layout style, keeps its colour maps, and passes them between
 * styles, streams and the map list of a dialog. Maps come from three sources: the built-in set, an
 * ini file, and one selected map that is a separate copy and not a pointer into either list. Maps
 * are copied whenever they move from one style to another, so each style can change or drop its
 * own. Streams carry the file maps and the selected map but not the built-in ones, which the
 * constructor supplies.
 */
#include "MVLib/graph/XG_Style_Contours.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_Style_Utils.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// The cast is unchecked, so the lists passed in here must hold nothing but TContourColor items.
const TContourColor *Map_At(const TObjList &aList, int32_t aIndex)
{
    return static_cast<const TContourColor *>(aList.Get(aIndex));
}

// Copies of the maps, made before aDest is emptied so that a list may be
// given itself.
void Copy_Maps(const TObjList &aSource, TObjList &aDest, bool aKeepMark)
{
    std::vector<std::unique_ptr<TContourColor>> Copies;
    for (int32_t I = 0; I < aSource.Count(); ++I) {
        const TContourColor *Map = Map_At(aSource, I);
        // Clone carries the built-in mark over, while the copy constructor is used for maps that
        // should not have it.
        Copies.push_back(aKeepMark ? Map->Clone() : std::make_unique<TContourColor>(Map));
    }
    // All copies exist by now, so an exception while copying leaves aDest as it was.
    aDest.Clear();
    for (auto &Copy : Copies)
        aDest.Add(Copy.release());
}

} // namespace

TStyleContours::TStyleContours()
{
    // The list has to be filled first, as the selected map is copied from its first entry.
    Fill_BuildInContourColors(FColors_BuildIn);
    FColorSelected = std::make_unique<TContourColor>(Map_At(FColors_BuildIn, 0));
}

void TStyleContours::Init()
{
    FContourType = con_ColorsOnly;
    for (TContourOutlineHSLRec &Rec : FOutlineHSLs)
        Set_ContourOutlineHSL(1, coup_Opaque, 0, 0, 0, Rec);
    // Reading appends to the list, so the old maps must go first. The name is set before the
    // attempt and stays even when the file is missing.
    FColors_Extra.Clear();
    FColors_Extra_Name = QString::fromLatin1(cDefaultContourColorFile);
    try {
        Read_ContourColorFile(JoinPath(Get_ProgramDataDir(), FColors_Extra_Name), FColors_Extra);
    } catch (const std::exception &) {
        // The maps read before the bad one stay.
    }
}

void TStyleContours::StreamWriter(TKStreamer &Stream) const
{
    // The order and the filler bytes below are the stream layout and must match StreamReader step
    // by step. A new field needs a higher version number here and a version test there.
    Stream.WriteBegin(2);
    Stream.WriteType(FContourType);
    Stream.WriteBoolean(FShowLevelNumbers);
    Stream.WriteBoolean(FContourOutlineBW);
    Stream.WriteDummyBytes(8);
    Stream.WriteDummyBytes(4);
    Write_ContourOutlineHSLs(Stream, FOutlineHSLs);
    Stream.WriteString(FColors_Extra_Name);
    Stream.WriteInt(FColors_Extra.Count());
    for (int32_t I = 0; I < FColors_Extra.Count(); ++I)
        Map_At(FColors_Extra, I)->StreamWriter(Stream);
    if (FColorSelected)
        FColorSelected->StreamWriter(Stream);
    else
        TContourColor().StreamWriter(Stream);
    Stream.WriteEnd();
}

void TStyleContours::StreamReader(TKStreamer &Stream)
{
    const int32_t Version = Stream.ReadBegin(2);
    Stream.ReadType(FContourType, 1, 0);
    Stream.ReadBoolean(FShowLevelNumbers, 1, 0);
    // Read into a local because the byte is present in every version but counts only from version
    // 2 on. For older streams it is dropped and the flag keeps its current value.
    bool OutlineBW = FContourOutlineBW;
    Stream.ReadBoolean(OutlineBW, 1, 0);
    if (Version >= 2)
        FContourOutlineBW = OutlineBW;
    Stream.ReadDummyBytes(8, 1, 0);
    Stream.ReadDummyBytes(4, 1, 0);
    Read_ContourOutlineHSLs(Stream, FOutlineHSLs);
    Stream.ReadString(FColors_Extra_Name, 1, 0, 0);
    int32_t N = 0;
    Stream.ReadInt(N, 1, 0);
    // Every map block takes more than 16 bytes.
    if (N < 0 || int64_t(N) * 16 > Stream.Stream()->size() - Stream.Stream()->pos())
        throw EBrokenStream();
    FColors_Extra.Clear();
    for (int32_t I = 0; I < N; ++I) {
        auto Map = std::make_unique<TContourColor>();
        Map->StreamReader(Stream);
        FColors_Extra.Add(Map.release());
    }
    // Read into a local first, so a failure while reading leaves the present selection in place.
    auto Selected = std::make_unique<TContourColor>();
    Selected->StreamReader(Stream);
    if (Selected->IsEmpty())
        Selected.reset();
    FColorSelected = std::move(Selected);
    Stream.ReadEnd();
}

// The maps are stored without the built-in mark, even if the source list holds marked ones.
void TStyleContours::Assign_Colors_Extra(const QString &aName, const TObjList &aContourColors)
{
    FColors_Extra_Name = aName;
    Copy_Maps(aContourColors, FColors_Extra, false);
}

void TStyleContours::Assign_Compare(const TStyleContours &New, const TStyleContours &Old, bool)
{
    Inherit(New.FContourType, Old.FContourType, FContourType);
    Inherit(New.FShowLevelNumbers, Old.FShowLevelNumbers, FShowLevelNumbers);
    Inherit(New.FContourOutlineBW, Old.FContourOutlineBW, FContourOutlineBW);
    for (size_t I = 0; I < FOutlineHSLs.size(); ++I)
        Inherit(New.FOutlineHSLs[I], Old.FOutlineHSLs[I], FOutlineHSLs[I]);

    // With a selection in all three styles, the new one is taken only if this style still uses the
    // map name of Old; a selection of its own stays. If any of the three lacks one, New's is taken
    // when it exists, and otherwise nothing changes.
    if (FColorSelected && New.FColorSelected && Old.FColorSelected) {
        if (FColorSelected->MapName() == Old.FColorSelected->MapName())
            FColorSelected = std::make_unique<TContourColor>(New.FColorSelected.get());
    } else if (New.FColorSelected) {
        FColorSelected = std::make_unique<TContourColor>(New.FColorSelected.get());
    }

    Copy_Maps(New.FColors_BuildIn, FColors_BuildIn, true);

    // The same rule for the file maps, judged by the file name. If all three styles have maps, a
    // style with a file of its own keeps it; if one of them has none, New's maps replace these
    // whenever New has any.
    const bool AllHaveExtras =
        FColors_Extra.Count() > 0 && New.FColors_Extra.Count() > 0 && Old.FColors_Extra.Count() > 0;
    if ((AllHaveExtras && FColors_Extra_Name == Old.FColors_Extra_Name) ||
        (!AllHaveExtras && New.FColors_Extra.Count() > 0)) {
        FColors_Extra_Name = New.FColors_Extra_Name;
        Copy_Maps(New.FColors_Extra, FColors_Extra, false);
    }
}

bool TStyleContours::HasSameValues(const TStyleContours &P2) const
{
    if (FContourType != P2.FContourType || FShowLevelNumbers != P2.FShowLevelNumbers ||
        FContourOutlineBW != P2.FContourOutlineBW)
        return false;
    for (size_t I = 0; I < FOutlineHSLs.size(); ++I)
        if (!IsSame_ContourOutlineHSLRec(FOutlineHSLs[I], P2.FOutlineHSLs[I]))
            return false;
    // Selected maps are compared by name alone, so two maps with equal names but different
    // channels count as the same. One style with a selection and one without always differ.
    if (FColorSelected && P2.FColorSelected) {
        if (FColorSelected->MapName() != P2.FColorSelected->MapName())
            return false;
    } else if (FColorSelected || P2.FColorSelected) {
        return false;
    }
    return Str_SameText(FColors_Extra_Name, P2.FColors_Extra_Name) &&
           FColors_Extra.Count() == P2.FColors_Extra.Count();
}

// ---------------------------------------------------------------------------

void Fill_BuildInContourColors(TObjList &List)
{
    // Parsed once: every layout style and every copy of one carries these
    // maps, and they never change.
    static const std::vector<std::unique_ptr<TContourColor>> BuildIns = [] {
        std::vector<std::unique_ptr<TContourColor>> Maps;
        for (int32_t I = 0; I < TContourColor::NumBuildIns; ++I)
            Maps.push_back(TContourColor::Create_BuildIn(I));
        return Maps;
    }();
    // Each list gets clones of its own, so clearing one list leaves the shared originals intact.
    for (const std::unique_ptr<TContourColor> &Map : BuildIns)
        List.Add(Map->Clone().release());
}

bool Read_ContourColorFile(const QString &FileName, TObjList &List)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return false;
    TIniFile Ini(FileName);
    QStringList Sections;
    Ini.ReadSections(Sections);
    for (const QString &Section : Sections) {
        // A missing key arrives as an empty text and is left to the map's own parsing.
        const QString R = Ini.ReadString(Section, QStringLiteral("R"), QString());
        const QString G = Ini.ReadString(Section, QStringLiteral("G"), QString());
        const QString B = Ini.ReadString(Section, QStringLiteral("B"), QString());
        List.Add(std::make_unique<TContourColor>(Section, R, G, B).release());
    }
    return true;
}

void Fill_ContourColorList(const TContourColor *Selected, const TObjList *BuildIns,
                           const TObjList *Extras, TContourColorListItems &Items,
                           const QString &FileName)
{
    // The lines are gathered in a local list and moved over at the end, so Items is replaced as a
    // whole. They point to the maps without owning them and must not be used after those lists or
    // the selection change.
    TContourColorListItems Lines;
    const auto Add_Maps = [&Lines](const TObjList &aList) {
        for (int32_t I = 0; I < aList.Count(); ++I)
            Lines.push_back({Map_At(aList, I)->MapName(), Map_At(aList, I)});
    };
    if (Selected) {
        // Headings carry a null map, which tells them apart from lines that can be chosen. The
        // selected map may show up again among the built-in or file maps below.
        Lines.push_back({QStringLiteral("Current selection"), nullptr});
        Lines.push_back({Selected->MapName(), Selected});
    }
    if (BuildIns) {
        Lines.push_back({QStringLiteral(" "), nullptr});
        Add_Maps(*BuildIns);
    }
    if (Extras) {
        Lines.push_back({QStringLiteral("From file: ") + FileName, nullptr});
        Add_Maps(*Extras);
    }
    Items = std::move(Lines);
}
