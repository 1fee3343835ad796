#pragma once
// The contour part of a layout style: how contours are drawn, their outline
// pens, the built-in colour maps, the maps of a colour-map file and the map in
// use. A colour-map file is an ini file with one section per map, named after
// it, whose keys "R", "G" and "B" hold the channel texts.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_ContourColors.h"
#include "MVLib/graph/XG_HSL_Utils.h"

#include <QString>

#include <memory>
#include <vector>

class TKStreamer;

inline constexpr char cDefaultContourColorFile[] = "CCC.ccc";

class TStyleContours : public TObject
{
public:
    // The built-in maps, and a copy of the first as the selected map.
    TStyleContours();
    TStyleContours(const TStyleContours &) = delete;
    TStyleContours &operator=(const TStyleContours &) = delete;

    // Colours only, black outlines of width 1, and the maps of "CCC.ccc" in
    // the program's folder; a missing or bad file leaves the maps read before
    // the bad one, or none. The level numbers, the black-and-white flag and the
    // selected map stay.
    void Init();

    // A style without a selected map writes an empty map, which reads back as
    // none.
    void StreamWriter(TKStreamer &Stream) const;
    void StreamReader(TKStreamer &Stream);

    // aContourColors holds TContourColor items; copies are kept.
    void Assign_Colors_Extra(const QString &aName, const TObjList &aContourColors);
    // Follows a change of ancestor style from Old to New (ForStyleManager has
    // no effect). The built-in maps come from New with their built-in mark.
    void Assign_Compare(const TStyleContours &New, const TStyleContours &Old, bool ForStyleManager);
    // The file maps count, but are not compared one by one.
    bool HasSameValues(const TStyleContours &P2) const;

    TContourTypes FContourType = con_ColorsOnly;
    bool FContourOutlineBW = false;
    bool FShowLevelNumbers = false;
    TContourOutlineHSLArr FOutlineHSLs{};
    TObjList FColors_BuildIn;
    TObjList FColors_Extra;
    QString FColors_Extra_Name;
    std::unique_ptr<TContourColor> FColorSelected;
};

// Appends the four built-in maps, marked as such.
void Fill_BuildInContourColors(TObjList &List);
// False for an empty name or a missing file. Otherwise appends one map per
// section, in the file's order, and answers true; a malformed map raises its
// parse error with the maps before it appended.
bool Read_ContourColorFile(const QString &FileName, TObjList &List);

// One line of the colour-map list of the contour layout dialog.
struct TContourColorListItem
{
    QString Text;
    const TContourColor *Map = nullptr; // none for headings
};
using TContourColorListItems = std::vector<TContourColorListItem>;

// Replaces Items by the selected map under "Current selection", the built-in
// maps under " " and the file maps under "From file: " and the file's name;
// each part only when given.
void Fill_ContourColorList(const TContourColor *Selected, const TObjList *BuildIns,
                           const TObjList *Extras, TContourColorListItems &Items,
                           const QString &FileName);
