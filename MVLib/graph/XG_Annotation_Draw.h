#pragma once
// The text-box annotation of a graph: rich text in a box placed relative to
// the plot, with an optional frame and background, moved and resized by
// eight handles, duplicated, streamed with the graph and copied to the
// clipboard. On screen the box is drawn from a recorded picture; while it is
// moved it is drawn live, with its handles, on every update.
//
// The owner is a graph control, another widget or none. Without a graph the
// handle size is 5, the spacer 10, and the parent, envelope and graph
// rectangles are the owner's client rectangle {0, 0, width, height} (empty
// without an owner).

#include "MVLib/graph/XG_Annotation_Utils.h"
#include "MVLib/graph/XG_GraphItemBase.h"

#include <QByteArray>
#include <QPicture>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;
class TObjList;

class TGraphAnnot : public TGraphItemBase
{
public:
    TGraphAnnot(QWidget *aGraph, const QString &aDefaultText);
    ~TGraphAnnot() override;

    // The cache follows the selection: handles are drawn into it.
    void SetSelected(bool Value) override;
    void StreamWriter(TKStreamer &S) const override;
    // Raises the streamer's errors; a broken block leaves the annotation as
    // it was.
    void StreamReader(TKStreamer &S) override;
    // Loads the stored text into the document, points its curve-legend
    // references at the graph's current curves and stores it back.
    void AfterLoad() override;
    // Only on a graph control: a copy 4 pixels down and right (or up and left
    // at the parent's edge), selected in place of this one.
    std::unique_ptr<TGraphItemBase> Duplicate() const override;
    TGraphSet SuitableFor() const override;
    // Sets the handle hit (grh_Center inside the box).
    bool CheckForClick(TPoint aMousePos) const override;
    QString GetAsText() const override;

    TAnnotTypes AnnotType() const { return FAnnotType; }
    const TRect &OuterRect() const { return FOuterRect; }
    const T2Vector &RelPos() const { return FRelPos; }
    T2DimRec RelSize() const { return FAnnotParam->FRelSize; }
    void Set_RelSize(const T2DimRec &Value);
    const TAnnotParamClass &AnnotParam() const { return *FAnnotParam; }
    TRectHandleTypes SelHandle() const { return FSelHandle; }
    TGraphMoveTypes MoveType() const { return FMoveType; }
    const TPoint &ClickOffset() const { return FClickOffset; }
    bool IsMoving() const { return FIsMoving; }
    int32_t FrameWidth() const { return FFrameWidth; }
    QWidget *Owner() const { return FOwner; }
    QTextDocument &Document() const { return *FRVText; }
    // The cache must be rebuilt before the box is drawn on screen again.
    bool IsCacheDirty() const { return FUpdateMetaFile; }

    void Update_Annot();
    // With UpdateCalcs the box is laid out first. The inclusive size.
    TWHRec Get_Size(bool UpdateCalcs);
    // Both corners inside R, its right and bottom edges excluded.
    bool IsInRect(const TRect &R) const;
    Qt::CursorShape Get_CursorId() const;
    void SetClickOffset(TPoint MousePos, bool SingleAnnotSelected);
    void StartMoving();
    void ResetMoving();
    void Move_Annot(TPoint MousePos);
    // Places a new box by the number of boxes already there, in steps of the
    // spacer, cascading within the parent.
    void Offset_Annot(int32_t NumItems);
    // The box from its relative position and size in the current parent; the
    // relative values stay as they are stored.
    void ResizeAnnot();
    void Draw_Copy(QPainter &aCanvas, bool aHide);
    // For print and export: no handles.
    void Draw_External(QPainter &aCanvas);
    void Set_Param(const TAnnotParamClass &aP);
    void Get_Param(TAnnotParamClass &aP) const;
    // The text as RTF, with legend samples where the graph shows legends.
    QByteArray GetAsRTF() const;
    void Set_ParentRectSpec(const TRect &Value) { FParentRectSpec = Value; }

    // The rectangles the box is laid out in.
    TRect Get_ParentRect() const;
    TRect Get_EnvelopeRect() const;
    TWHRec Get_GraphRectSize() const;
    int32_t Get_HandleSize() const;
    int32_t Get_Spacer() const;
    // Within the box, its top-left corner at (0, 0).
    TRect Get_AnnotFrameRect() const;
    TRect Get_AnnotHandlesRect() const;

private:
    const TRichTextGraph *RichTextGraph() const;
    TRect ClientRect() const;
    void Place_Annot();
    void Limit_AnnotRelSize();
    void Calc_AnnotOuterRect();
    void Keep_AnnotInParent();
    void Calc_AnnotRelPos();
    void Calc_AnnotRelSize();
    void Fix_AnnotNegativeSize();
    void Keep_AnnotCircle();
    void Calc_AnnotFrameWidth();
    bool IsFrameVisible() const;
    void Render_Annot(QPainter &aCanvas, bool External) const;
    void Render_AnnotMetafile(bool External);
    void Draw_AnnotFrame(QPainter &aCanvas, bool External) const;
    void Stretch_Annot(TRect &R, TPoint T) const;
    void Keep_MinimumSize(TRect &R, const TRect &Before) const;

    TAnnotTypes FAnnotType = at_TextBox;
    T2Vector FRelPos{0.1, 0.1};
    TPoint FClickOffset;
    int32_t FFrameWidth = 1;
    TRect FOuterRect;
    mutable TRectHandleTypes FSelHandle = grh_Outside;
    TGraphMoveTypes FMoveType = gmt_Move;
    bool FIsMoving = false;
    std::unique_ptr<TAnnotParamClass> FAnnotParam;
    std::unique_ptr<QTextDocument> FRVText;
    std::unique_ptr<TRichTextGraph> FTextGraph; // the graph as the rich text sees it
    QPicture FMetafile;
    bool FUpdateMetaFile = true;
    TRect FParentRectSpec{0, 0, -1, -1}; // empty: the graph's plot
    QPointer<QWidget> FOwner;
};

// The template a new annotation copies: the first selected, else the last.
TGraphAnnot *Get_SelectedOrLastAnnot(const TObjList &List);
void Get_SelectedAnnots(const TObjList &List, std::vector<TGraphAnnot *> &Target);
// The union of the selected boxes; false and the empty rectangle for none.
bool Get_SelectedAnnotsRect(const TObjList &List, TRect &R);
// Selected boxes first; the order within each group is not kept.
void Sort_AnnotsSelectedFirst(TObjList &List);
int32_t Compare_AnnotsSelectedFirst(const TGraphAnnot *A, const TGraphAnnot *B);
