#pragma once
// Graph styles: named, stored sets of appearance settings that graphs and
// picture exports take their look from. A style may name an ancestor style and
// keeps a private copy of it as it was when last taken over; when the ancestor
// changes, every setting the style still shares with the old copy follows the
// new ancestor, and the settings changed in the style itself stay.

#include "MVLib/graph/KI_RichView_Params.h"
#include "MVLib/graph/XG_Annotation_Utils.h"
#include "MVLib/graph/XG_GraphItemBase.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graph/XG_Style_Utils.h"

#include <QString>

#include <cstdint>
#include <memory>

// Stored with every style and on the clipboard: no value may move.
enum TGraphStyleTypes : int32_t
{
    gst_Layout,
    gst_Picture,
    gst_Annot,
    gst_Editor,
    gst_Settings
};
template <>
inline constexpr TGraphStyleTypes EnumHigh<TGraphStyleTypes> = gst_Settings;

class TGraphStyle_Base : public TGraphItemBase
{
public:
    ~TGraphStyle_Base() override;

    // The base block: identifier, type and names, or nothing while
    // FPreserveAdminOnStreaming is set. A block naming another style type is a
    // broken stream; a style keeps its class for life.
    void StreamWriter(TKStreamer &Stream) const override;
    void StreamReader(TKStreamer &Stream) override;
    // Styles are not duplicated: null.
    std::unique_ptr<TGraphItemBase> Duplicate() const override;
    // Layouts live on Cartesian, polar and contour graphs; other styles on none.
    TGraphSet SuitableFor() const override;

    virtual void Init_Base();
    // Follows a change of ancestor from Old to Source. Unless KeepNames, the
    // style first takes Source's name, node path and ancestor name. The
    // settings follow only between styles of one class.
    virtual void Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                                bool KeepNames);
    // Whether both are of one type; the classes compare their settings too.
    virtual bool HasSameValues(const TGraphStyle_Base &aStyle) const;
    // Replaces the private ancestor copy by a copy of aAncStyle; null (or a
    // style of another class) removes the ancestor.
    virtual void Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle);
    virtual void UpdateReferencedStyleNames(const TGraphStyle_Base &aGS);

    void Update_ID();
    // A deep copy through the style's stream. PreserveAdmin keeps this style's
    // identifier and names. A source of another class is refused (false) and
    // leaves this style as it was.
    bool Assign(const TGraphStyle_Base &Source, bool PreserveAdmin);
    // Null removes the ancestor; otherwise the private copy becomes aOrgAncStyle.
    void Assign_OrgAncStyle(const TGraphStyle_Base *aOrgAncStyle);
    // Takes a new ancestor: with one already, the settings still equal to the
    // old copy follow the new one; without, the style takes all its settings.
    // A style of another type only removes the ancestor.
    void Assign_NewAncestor(const TGraphStyle_Base &NewAnchestor);
    bool HasAncestor() const;
    void ResetAncestor();
    // Case-sensitive.
    bool HasStylenameChanged() const;
    void UpdatePrevStylename();
    void UpdateOldStylename();

    int64_t FID = 0;
    QString FStylename;
    const TGraphStyleTypes FStyleType;
    QString FNodePath;     // the caller's; kept and copied, never read here
    QString FAncestorName; // empty: none
    QString FOldStyleName;
    QString FPrevStyleName;
    std::unique_ptr<TGraphStyle_Base> FAnchestorStyle;
    int32_t FTag = 0;
    // Set only for the length of one Assign, on both styles.
    mutable bool FPreserveAdminOnStreaming = false;

protected:
    // Item of no graph, with a new identifier.
    TGraphStyle_Base(const QString &aName, TGraphStyleTypes aStyleType);

    // What the base block carries, read into a record first so that a style
    // takes nothing from a stream whose later blocks are broken.
    struct TAdminRec
    {
        bool Present = false; // false: the block was read while the names are preserved
        int64_t ID = 0;
        QString Stylename;
        QString AncestorName;
        QString PrevStyleName;
        QString NodePath;
        QString OldStyleName;
    };
    TAdminRec Read_BaseBlock(TKStreamer &Stream) const;
    void Take_Admin(const TAdminRec &aAdmin);
    bool IsSameClass(const TGraphStyle_Base &aStyle) const;
    // The descendants' part of Create_OrgAncStyle: aCopy, an empty style of the
    // own class, becomes the private copy of aAncStyle.
    void Take_OrgAncCopy(std::unique_ptr<TGraphStyle_Base> aCopy,
                         const TGraphStyle_Base *aAncStyle);
};

class TGraphStyle_Layout : public TGraphStyle_Base
{
public:
    // The records hold their declared values until Init_Base or a copy.
    explicit TGraphStyle_Layout(const QString &aName);

    void StreamWriter(TKStreamer &Stream) const override;
    void StreamReader(TKStreamer &Stream) override;
    // The records and the contours; the user icons and the compatibility
    // record stay.
    void Init_Base() override;
    // FCompatibility stays.
    void Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                        bool KeepNames) override;
    // FCompatibility is not compared.
    bool HasSameValues(const TGraphStyle_Base &aStyle) const override;
    void Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle) override;

    void Init_Curve_Crt();
    // The spacer in screen pixels, converted from and to FSpacing.Units; a
    // millimetre spacer keeps whole millimetres.
    int32_t Get_Spacer() const;
    void Set_Spacer(int32_t aValue);
    // Left, Top, Right, Bottom: the number-legend zones and the top and bottom
    // spaces, in pixels.
    TRect Get_Space() const;
    int32_t Get_LevelLegendWidth() const;
    // The numbers' own size difference does not count.
    int32_t Get_FontSize(TGraphLegendTypes aLegendType) const;

    // The pairs of graph type and axis that have a default range: Cartesian x,
    // zL, zR; polar zL, zR; contour and balloon x, y, z. Other pairs leave the
    // target as it is.
    void Get_DefaultRangeAxis(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                              TStyleRangeRec &aRange) const;
    TGraphDefRangeSet Get_DefRangeSet(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType) const;
    bool Has_PolarType() const;
    TGraphPolarTypes Get_PolarType() const;
    // Cartesian zL and zR, contour y and balloon y.
    void Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                            TIsoGridRec &aIsoGrid) const;
    // Legend formats: the default-range pairs and polar x.
    void Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                          const TGraphLegendFormatRec &P);
    // Three decimals in ut_SCI, no text, for a pair without a format.
    void Get_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                          TGraphLegendFormatRec &P) const;
    void IsSpecified_Legend(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                            bool &aHasLegend, bool &aHasUnits) const;
    // After a graph took over the whole layout of a graph of another type:
    // moves the source type's grid style, legend formats and default ranges
    // into the places of the target type. Balloon graphs keep their grid
    // style and give none.
    void Copy_GraphType(TGraphTypes aSourceGraphType, TGraphTypes aTargetGraphType);

    TStyleGridStyleRec FGrid;
    TStyleLegendsRec FLegends;
    TStyleRangeLevelRec FRangeLevel;
    TStyleDefRangeRec FDefRange;
    TStyleSpacingRec FSpacing;
    TStyleGraphFontRec FFont;
    TStyleCurveRec FCurves;
    std::unique_ptr<TStyleContours> FContours;
    TStyleBallonRec FBallon;
    TGraphUserIconsRec FUserIcons;
    TStyleOldAxisCompatibilityRec FCompatibility;

private:
    const TGraphLegendFormatRec *LegendFormatOf(TGraphTypes aGraphType,
                                                TGraphAxisTypes aGraphAxisType) const;
    TGraphLegendFormatRec *LegendFormatOf(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType);
    const TStyleRangeRec *DefRangeOf(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType) const;
    TStyleRangeRec *DefRangeOf(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType);
};

class TGraphStyle_Picture : public TGraphStyle_Base
{
public:
    explicit TGraphStyle_Picture(const QString &aName);

    void StreamWriter(TKStreamer &Stream) const override;
    void StreamReader(TKStreamer &Stream) override;
    void Init_Base() override;
    void Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                        bool KeepNames) override;
    // The stored settings of FPic count; its graph type and painting target
    // belong to one export and do not.
    bool HasSameValues(const TGraphStyle_Base &aStyle) const override;
    void Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle) override;

    TGraphCopyPicRec FPic;
};

// The look of new annotations: their parameters, with the style's name as
// the default text.
class TGraphStyle_Annot : public TGraphStyle_Base
{
public:
    explicit TGraphStyle_Annot(const QString &aName);

    void StreamWriter(TKStreamer &Stream) const override;
    void StreamReader(TKStreamer &Stream) override;
    void Init_Base() override;
    // The text, rich text, size and style name are the style's own.
    void Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                        bool KeepNames) override;
    // The parameters count, apart from the style name they carry.
    bool HasSameValues(const TGraphStyle_Base &aStyle) const override;
    void Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle) override;

    std::unique_ptr<TAnnotParamClass> FAnnot;
};

// The rich-text editor's page, print and paragraph settings.
class TGraphStyle_Editor : public TGraphStyle_Base
{
public:
    explicit TGraphStyle_Editor(const QString &aName);

    void StreamWriter(TKStreamer &Stream) const override;
    void StreamReader(TKStreamer &Stream) override;
    void Init_Base() override;
    // The print margins follow together with their unit; the graph set-up's
    // unit is the style's own.
    void Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                        bool KeepNames) override;
    bool HasSameValues(const TGraphStyle_Base &aStyle) const override;
    void Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle) override;
    // Keeps referring to a layout style that was renamed.
    void UpdateReferencedStyleNames(const TGraphStyle_Base &aGS) override;

    TEditorGraphSetupRec FSetupGraph;
    TEditorPrintSetupRec FSetupPrint;
    std::unique_ptr<TEditorParaParamClass> FParaParam;
    TEditorBkgroundRec FBkground;
};

// A new style of aType that the caller owns: a copy of aAncestor's settings
// (aAncestor then being its ancestor), else initialised. gst_Settings has no
// class: EMVSystem 84.
std::unique_ptr<TGraphStyle_Base> Create_GraphStyle(TGraphStyleTypes aType, const QString &aName,
                                                    const TGraphStyle_Base *aAncestor);
