#pragma once
// The annotation editor: the rich text and every setting of one annotation,
// applied at once, or the common settings of several, applied on "&Apply",
// with the fields in which they differ marked "Ambiguous". On curve graphs
// it inserts curve-legend references picked in the curve-legend picker.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Annotation_Utils.h"

#include <QPointer>

#include <QPoint>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTextCharFormat;
class QToolBar;
class QToolButton;
class TAnnotColorEdit;
class TAnnotFontCombo;
class TAnnotRichViewEdit;
class TCharacterSelectorButton;
class TColorSelectorButton;
class TForm_AnnotCurves;
class TGraphAnnot;
class TKGraph_Marker;
class TRadioGroupBox;

// The items of the size list, in percent.
const std::vector<int32_t> &AnnotFontMag_Items();
// The item shown for a size: the one equal to it, else the largest below
// it; -1 below 10, the item "100" above 500.
int32_t Get_FontMagIndex(int32_t aPercent);

class TForm_Annot : public TForm_HelpBase
{
    Q_OBJECT

public:
    TForm_Annot(QWidget *AOwner, TKGraph_Marker *aGraph);
    ~TForm_Annot() override;

    // EMVSystem 287 for an empty list.
    void Set_Param(const std::vector<TGraphAnnot *> &aAnnots);
    bool IsSingleAnnot() const { return FIsSingleAnnot; }

    // "&Apply": the dialog stays open.
    void DialogButtons_ClickOk();
    void Apply_SameSize();
    void Update_Enables();
    void ActionList_RichEditor_Update();
    // Inserts the Unicode character of a Symbol-set code at the caret.
    void Insert_Symbol(int32_t aCode);
    void Insert_CurveLegends();

    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet_Text = nullptr;
    QWidget *TabSheet_Format = nullptr;
    QWidget *TabSheet_Box = nullptr;
    QToolBar *ToolBar = nullptr;
    QToolButton *BtnInsertCurve = nullptr;
    QToolButton *BtnNormal = nullptr;
    QToolButton *BtnBold = nullptr;
    QToolButton *BtnItalic = nullptr;
    QToolButton *BtnUnderline = nullptr;
    TColorSelectorButton *ColorSelector = nullptr;
    TCharacterSelectorButton *CharacterSelector = nullptr;
    TAnnotRichViewEdit *FRichViewEdit = nullptr;
    QMenu *PopupMenu_Editor = nullptr;
    QGroupBox *Group_Font = nullptr;
    QComboBox *Combo_FontMag = nullptr;
    QCheckBox *Check_IndivFont = nullptr;
    TAnnotFontCombo *Combo_Font = nullptr;
    QGroupBox *Group_Alignments = nullptr;
    TRadioGroupBox *Radio_VAlign = nullptr;
    TRadioGroupBox *Radio_HAlign = nullptr;
    QGroupBox *Group_Sizing = nullptr;
    QCheckBox *Check_SameWidth = nullptr;
    QCheckBox *Check_SameHeight = nullptr;
    QGroupBox *Group_Background = nullptr;
    TRadioGroupBox *Radio_BkGroundColor = nullptr;
    TAnnotColorEdit *ColorEdit_BkGround = nullptr;
    QGroupBox *Group_Frame = nullptr;
    TRadioGroupBox *Radio_FrameColor = nullptr;
    TRadioGroupBox *Radio_FrameStyle = nullptr;
    QSpinBox *Spinner_LineWidth = nullptr;
    TAnnotColorEdit *ColorEdit_Frame = nullptr;
    QLabel *Label_MultiHint = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

    QAction *Action_RV_Bold = nullptr;
    QAction *Action_RV_Italic = nullptr;
    QAction *Action_RV_Underline = nullptr;
    QAction *Action_RV_InsertPic = nullptr;
    QAction *Action_RV_InsertCurve = nullptr;
    QAction *Action_RV_NormalFont = nullptr;
    QAction *Action_Edit_Undo = nullptr;
    QAction *Action_Edit_Copy = nullptr;
    QAction *Action_Edit_Cut = nullptr;
    QAction *Action_Edit_Paste = nullptr;
    QAction *Action_Edit_SelectAll = nullptr;
    QAction *Action_Edit_Delete = nullptr;

    TForm_AnnotCurves *AnnotCurves() const { return FAnnotCurves; }

protected:
    void done(int aResult) override;

private:
    class TTextLink;

    void Setup_FormAnnot();
    QWidget *Setup_PageText();
    QWidget *Setup_PageFormat();
    QWidget *Setup_PageBox();
    void Setup_Actions();
    void Setup_Editor();
    QAction *Create_Action(const char *aName, const QString &aCaption, const QKeySequence &aKey,
                           bool aCheckable);

    void Param_ToControls(const TAnnotParamClass &P);
    void Controls_ToParam(TAnnotParamClass &P);
    void Show_Multi();
    void Reset_Ambiguous();
    void Apply_Single();
    void Apply_Multi();
    void Set_FontMag(int32_t aPercent);
    void Checks_Click(QObject *aSender);
    void FontMag_Changed();
    void Style_Conversion(int32_t aConversion);
    void CurTextStyleChanged(const QTextCharFormat &aFormat);
    void Show_RememberedPage();
    bool IsAnnotAlive(const TGraphAnnot *A) const;

    bool FIsInternal = false;
    bool FFrameTypeChanded = false;
    // The user chose or typed a size since the last apply.
    bool FSizeChanged = false;
    QPointer<TKGraph_Marker> FGraph;
    std::vector<TGraphAnnot *> FAnnots;
    bool FIsSingleAnnot = false;
    TForm_AnnotCurves *FAnnotCurves = nullptr;
    std::unique_ptr<TTextLink> FTextLink;
    // Where the editor's context menu opened, while it is open.
    std::optional<QPoint> FMenuPoint;
};

// The page shown when an editor was last closed.
int32_t AnnotForm_RememberedPage();
void Set_AnnotForm_RememberedPage(int32_t aPage);

// The marker layer's annotation command: the editor of the annotations,
// modal, freed after it closed.
void Execute_AnnotsDialog(TKGraph_Marker &aGraph, const std::vector<TGraphAnnot *> &aAnnots);
