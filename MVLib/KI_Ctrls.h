#pragma once
// The input fields of the library. TMVNEdit is the one control through which
// every number is typed: a framed edit with a spin pair inside it, coupled to
// its caption, header and unit labels and to an error panel. It keeps text and
// value in step through the formatter (compact form) and the value parser,
// checks the value against its limits, reports errors in a fixed vocabulary,
// can hold "ambiguous" data, and explains itself in the properties pop-up on
// F3 or after an error. TMVEdit is the plain text field of the same family.
//
// Order of events, as callers rely on it:
// - typing a character: OnChange, then AA_OnChangeEx (False);
// - a spin (button, arrow keys, Page Up/Down, wheel): the text is written
//   without AA_OnChangeEx (False), a screen reader is told of the new value
//   when the text changed, then AA_OnSpinValue (new value), then
//   AA_OnChangeEx (True), once;
// - writing a value with SetNumber: OnChange and AA_OnChangeEx (False) when
//   the text changes, then the field counts as unmodified again;
// - Enter: AA_OnReturnPressed only (the key is consumed when it is assigned);
// - leaving the field for another control of its window: OnExit.
// Switching to another window (a pop-up, a message box) is no exit.

#include "MVLib/K_Utils.h"

#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QEnterEvent;
class QKeyEvent;

class QLineEdit;
class QToolButton;
class QWheelEvent;

// The width at which aEdit shows aText whole: the text's advance in the
// edit's font, a pixel for the cursor, the bearings that reach outside, the
// line's own margin and the edit's text margins, contents margins and frame.
int32_t LineEdit_WidthForText(const QLineEdit &aEdit, const QString &aText);

// The private message that a field posts to itself on F3 to open its pop-up.
inline constexpr int32_t MVM_ShowPropertyForm = 0x9001;

// The text shown in the pop-up of a field that was ambiguous when it was filled.
extern const QString cAmbiguousFieldMsg;

// ---------------------------------------------------------------------------
// The spin pair that sits inside a numeric field

enum TSpinDirection : int32_t
{
    sdUpDown,
    sdLeftRight
};

class TMVSpinButtons : public QWidget
{
    Q_OBJECT

public:
    explicit TMVSpinButtons(QWidget *aParent);

    QToolButton *UpRightButton() const { return FUpRight; }
    QToolButton *DownLeftButton() const { return FDownLeft; }

    Qt::Orientation Orientation() const { return FOrientation; }
    void Set_Orientation(Qt::Orientation aOrientation);
    TSpinDirection Direction() const { return FDirection; }
    void Set_Direction(TSpinDirection aDirection);
    int32_t ButtonWidth() const { return FButtonWidth; }
    void Set_ButtonWidth(int32_t aWidth);
    // Width of the whole pair: one button when vertical, two when horizontal.
    int32_t PairWidth() const;
    // Flat buttons, or raised ones in aColor while their field is hot or focused.
    void Set_Highlight(bool aOn, TColor aColor);
    // The keyboard modifiers of the mouse event that made the last click.
    Qt::KeyboardModifiers ClickModifiers() const { return FClickModifiers; }

signals:
    void UpRightClick();
    void DownLeftClick();

protected:
    void resizeEvent(QResizeEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void Arrange();

    QToolButton *FUpRight = nullptr;
    QToolButton *FDownLeft = nullptr;
    Qt::Orientation FOrientation = Qt::Horizontal;
    TSpinDirection FDirection = sdUpDown;
    int32_t FButtonWidth = 17;
    Qt::KeyboardModifiers FClickModifiers;
};

// ---------------------------------------------------------------------------
// The common edit

class TMVCustomEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TMVCustomEdit(QWidget *aOwner = nullptr);
    ~TMVCustomEdit() override;

    // The edit box itself (object name "Edit").
    QLineEdit *Edit() const { return FEdit; }

    QString Text() const;
    // Shows the text from its start, also when the field is narrower.
    void Set_Text(const QString &aText);
    void Clear();
    // Text typed (or written) since the field was last filled by SetNumber.
    bool Modified() const { return FModified; }
    void Set_Modified(bool aModified) { FModified = aModified; }
    bool ReadOnly() const { return FReadOnly; }
    void Set_ReadOnly(bool aReadOnly);
    bool AutoSelect() const { return FAutoSelect; }
    void Set_AutoSelect(bool aAutoSelect) { FAutoSelect = aAutoSelect; }
    Qt::Alignment Alignment() const;
    void Set_Alignment(Qt::Alignment aAlignment);
    // The hint: a short part, "|", and the long part that the pop-up shows.
    // The tool tip shows the short part. Without a hint of its own the field's
    // tool tip is its hint.
    QString Hint() const { return FHint.isEmpty() ? toolTip() : FHint; }
    void Set_Hint(const QString &aHint);

    // Background of the edit box [clWindow]; ambiguous data paint it pale yellow,
    // and ending that state brings back clWindow.
    TColor Color() const { return FColor; }
    void Set_Color(TColor aColor);

    bool Ambiguous() const { return FAmbiguous; }
    void Set_Ambiguous(bool Value);
    bool WasInitiallyAmbiguous() const { return FWasInitiallyAmbiguous; }
    void Set_WasInitiallyAmbiguous(bool Value) { FWasInitiallyAmbiguous = Value; }
    void SetTextAmbiguous(const QString &Value);
    // True when the trimmed text is empty or the field is ambiguous.
    bool IsBlank() const;
    bool HasCopyPaste() const { return FHasCopyPaste; }
    void SetHasCopyPaste(bool aOn) { FHasCopyPaste = aOn; }

    QLabel *AA_CaptionLabel() const { return FCaptionLabel; }
    void Set_AA_CaptionLabel(QLabel *aLabel);
    QLabel *AA_HeaderLabel() const { return FHeaderLabel; }
    void Set_AA_HeaderLabel(QLabel *aLabel);
    // Any widget that shows the error text: its "text" property, else its
    // "title"; a notification in it (KI_Notification) tells a screen reader.
    QWidget *AA_ErrMsgPanel() const { return FErrMsgPanel; }
    void Set_AA_ErrMsgPanel(QWidget *aPanel) { FErrMsgPanel = aPanel; }
    QString HeaderText() const;
    void Set_HeaderText(const QString &aText);
    QString CaptionText() const;
    void Set_CaptionText(const QString &aText);
    // A free reference for the owner; never used by the field.
    TObject *LinkObject() const { return FLinkObject; }
    void Set_LinkObject(TObject *aObject) { FLinkObject = aObject; }

    // The state and text of the last check.
    TInputFieldTypes Error() const { return FError; }
    QString ErrorStr() const { return FErrorStr; }

    // What a screen reader says of the field: the edit that takes the focus
    // is named by the caption without its access-key mark and described by
    // the error, while one stands, and the unit.
    QString AccessibleName() const;
    QString AccessibleDescription() const;
    // The label that names the field: its caption label, else a label beside
    // it that names the field as its buddy; none without either.
    QLabel *NamingLabel() const;
    // The reader meets the edit as a new object: it keeps the role, the
    // interfaces and the place it was told of an object for as long as the
    // object lives.
    void Renew_Accessible();

    virtual void UpdateTextMargins();
    // Opens the properties pop-up: below the field when Screen_X or Screen_Y
    // is -1, else at that point of the screen. Clears the error text after.
    virtual void ShowPropertyForm(const QString &Msg, int32_t Screen_X, int32_t Screen_Y);
    // Records and reports an input state; nothing while ambiguous (False).
    virtual bool HandleError(TInputFieldTypes Error, const QString &InfoStr, bool aHideErrForm);
    // The platform's undo.
    virtual void Undo();

    TNotifyEvent AA_OnReturnPressed;
    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // The text changed, by typing or by code.
    virtual void Change();
    // Keys before the edit sees them; True consumes the key.
    virtual bool KeyDown(QKeyEvent *aEvent);
    // Typed characters; True drops the character.
    virtual bool KeyPress(QKeyEvent *aEvent);
    // Text that an input method puts in, as it would be typed: what the field
    // keeps of aText.
    virtual QString InputMethodText(const QString &aText) const { return aText; }
    // Text that a paste puts in: what the field keeps of aText.
    virtual QString PastedText(const QString &aText) const { return aText; }
    virtual bool MouseWheel(QWheelEvent *aEvent);
    // The field became hot (mouse over it) or focused, or stopped being so.
    virtual void HotChanged() {}
    bool IsHotOrFocused() const;

    // The unit the field's value is in, as a reader hears it; none here.
    virtual QString UnitText() const { return {}; }
    // Names and describes the edit anew, after its caption, unit or error changed.
    virtual void Update_Accessible();
    // A label whose text the field's accessible texts follow, also when its
    // text is set on the label itself.
    void Watch_Label(QLabel *aOld, QLabel *aNew);

    // The title of the pop-up: header and caption joined by " - ".
    QString PropertyFormTitle() const;
    QString PropertyFormMessage(const QString &Msg) const;
    // The error the pop-up tells when given no message: the last check's.
    virtual QString PropertyFormError() const { return FErrorStr; }
    bool CanTakeFocus() const;
    // The focus moves into the field to show an error.
    void Take_Focus();
    void Set_ErrorState(TInputFieldTypes aError, const QString &aErrorStr);
    // The error that the field's description tells.
    void Describe_Error(const QString &aErrorStr);
    // A new check starts: the state is reset, the texts of the last error
    // stay until the check reports.
    void Reset_ErrorState() { FError = if_Value; }
    // The pop-up has shown the error text; the error still stands.
    void Clear_ErrorText() { FErrorStr.clear(); }
    // Tells a screen reader of the error just reported.
    void Announce_Error();
    // Shows the error in the error panel's notification; an error that
    // stands there already is told again only when aAgain.
    void Notify_Error(bool aAgain);
    void Set_EditReadOnly();
    virtual bool EditorAllowsChanges() const { return true; }

    bool event(QEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void enterEvent(QEnterEvent *aEvent) override;
    void leaveEvent(QEvent *aEvent) override;

    // The labels that follow the field's Enabled and Visible state.
    virtual std::vector<QLabel *> LinkedLabels() const;
    void Follow_Labels();

private:
    void Set_Hot(bool aHot);
    // A paste from aMode of which the field keeps only a part puts in that
    // part; false leaves the paste to the edit, which takes all of it.
    bool Paste_Kept(QClipboard::Mode aMode);
    // The edit's context menu, its Paste going the field's way.
    void Show_ContextMenu(const QPoint &aGlobalPos);

    QLineEdit *FEdit = nullptr;
    bool FAmbiguous = false;
    bool FWasInitiallyAmbiguous = false;
    bool FModified = false;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    bool FHasCopyPaste = false;
    bool FHot = false;
    TColor FColor = clWindow;
    QString FHint;
    QPointer<QLabel> FHeaderLabel;
    QPointer<QLabel> FCaptionLabel;
    QPointer<QWidget> FErrMsgPanel;
    QString FErrorStr;
    // The error that stands since the last check: kept after the pop-up has
    // shown it (and cleared the error text), gone with the next value read
    // or written, and found anew from the text where the field's object is
    // renewed.
    QString FStandingError;
    TInputFieldTypes FError = if_Value;
    TObject *FLinkObject = nullptr;
};

// ---------------------------------------------------------------------------
// The plain text field

class TMVEdit : public TMVCustomEdit
{
    Q_OBJECT

public:
    explicit TMVEdit(QWidget *aOwner = nullptr);
};

// ---------------------------------------------------------------------------
// The numeric field

class TMVNEdit : public TMVCustomEdit
{
    Q_OBJECT

public:
    explicit TMVNEdit(QWidget *aOwner = nullptr);
    ~TMVNEdit() override;

    // Properties (defaults after construction in brackets)
    double AA_MinLimit() const { return FNProp.MM.min; } // [0]
    void Set_AA_MinLimit(double aValue) { FNProp.MM.min = aValue; }
    double AA_MaxLimit() const { return FNProp.MM.max; } // [0]
    void Set_AA_MaxLimit(double aValue) { FNProp.MM.max = aValue; }
    int32_t AA_Decimals() const { return FNProp.Deci; } // [3]
    void Set_AA_Decimals(int32_t aValue) { FNProp.Deci = aValue; }
    TUnitTypes AA_Units() const { return FNProp.UnitType; } // [ut_SCI]
    void Set_AA_Units(TUnitTypes aUnit);
    bool AA_BlankAsZero() const { return FNProp.BlankAsZero; } // [False]
    void Set_AA_BlankAsZero(bool aValue) { FNProp.BlankAsZero = aValue; }
    TSpinTypes AA_Spin() const { return FNProp.SpinType; } // [sed_lin]
    void Set_AA_Spin(TSpinTypes aValue) { FNProp.SpinType = aValue; }
    double AA_SpinLinStep() const { return FNProp.SpinLinStep; } // [1.0], kept positive
    void Set_AA_SpinLinStep(double aValue);
    double AA_SpinLogMin() const { return FNProp.SpinLogMin; } // [0.01]
    void Set_AA_SpinLogMin(double aValue) { FNProp.SpinLogMin = aValue; }
    bool AA_IsInteger() const { return FIsInteger; } // [False]
    void Set_AA_IsInteger(bool aValue) { FIsInteger = aValue; }
    bool AA_EditorEnabled() const { return FEditorEnabled; } // [True]
    void Set_AA_EditorEnabled(bool aValue);
    bool AA_Show_Buttons() const { return FButtonShow; } // [True]
    void Set_AA_Show_Buttons(bool aValue);
    int32_t AA_ButtonWidth() const { return FButtons->ButtonWidth(); } // [17], never negative
    void Set_AA_ButtonWidth(int32_t aValue);
    Qt::Orientation AA_Orientation() const { return FButtons->Orientation(); } // [horizontal]
    void Set_AA_Orientation(Qt::Orientation aValue);
    TSpinDirection AA_Direction() const { return FButtons->Direction(); } // [sdUpDown]
    void Set_AA_Direction(TSpinDirection aValue);
    TColor FlatButtonColor() const { return FFlatButtonColor; } // [clBtnFace]
    void Set_FlatButtonColor(TColor aColor);
    QLabel *AA_UnitLabel() const { return FUnitLabel; }
    void Set_AA_UnitLabel(QLabel *aLabel);
    // A label elsewhere on the form that names the unit of the field's value
    // ("Meter"), one label for several fields; the field never writes it.
    QLabel *AA_UnitNameLabel() const { return FUnitNameLabel; }
    void Set_AA_UnitNameLabel(QLabel *aLabel);

    TNotifyBooleanEvent AA_OnChangeEx; // B: the change came from a spin
    TOnSpinValueEvent AA_OnSpinValue;  // the new value after a spin

    bool HandleError(TInputFieldTypes Error, const QString &InfoStr, bool aHideErrForm) override;

    bool UseIECLog() const { return FUseIECLog; }
    void Set_UseIECLog(bool aValue) { FUseIECLog = aValue; }
    const TKNPropRec &NumProp() const { return FNProp; }
    void Set_NumProp(const TKNPropRec &aNProp) { ChangeUnit(aNProp); }
    TMVSpinButtons *Buttons() const { return FButtons; }
    QToolButton *UpRightButton() const;
    QToolButton *DownLeftButton() const;

    // Value access; aHideErrForm keeps the field from taking the focus and
    // from opening its pop-up on an error (an error panel still shows it).
    bool SetNumber(double x);
    bool SetNumber(const QString &aText);
    // Real fields only (EMVSystem 1317 on an integer field); x changes only on success.
    bool GetNumber(double &x, bool aHideErrForm);
    // Integer fields only (EMVSystem 1330 on a real field).
    bool GetNumber(int32_t &n, bool aHideErrForm);
    // An integer read that also needs 0 <= n < 256.
    bool GetNumber(uint8_t &b, bool aHideErrForm);
    double GetZahl();
    int32_t GetInteger();
    // The value as text (with unit); empty when the text is no valid value.
    QString NumberStr();
    int32_t GetSign() const;
    bool CanClose(bool aHideErrForm);
    bool IsValid();
    // The state of the text as a read finds it, reported nowhere; aValue
    // gets the number it reads as, also one out of range. The ambiguous
    // state is not looked at.
    TInputFieldTypes TextState(double &aValue) const;
    // The field's description tells the error of its text as it stands, for
    // a reader that meets the field anew before the next check.
    void Describe_TextError();
    bool InterpretRealNumber(const QString &aString, bool aHideErrForm, double &aValue);
    bool Check_Range(TMinMaxRec &Range, bool aHideErrForm);
    // On error the axis type stays as it was.
    bool Check_Range_AxisType(TMinMaxRec &Range, TAxisTypes &AxisType, bool aHideErrForm);
    void SpinTheValue(int32_t Incr, bool BigStep, bool CallEvent);
    // x to the next (Incr +1) or previous (-1) number of a preferred series.
    void RoundLogarithmical(bool IsBigStep, int32_t Incr, double &x) const;
    void Undo() override;

    void Set_Range(const TMinMaxRec &aRange);
    void Set_Range(const TMinMaxIntRec &aRange);
    void Set_Range(double aMin, double aMax);
    void ChangeUnit(double aMin, double aMax, int32_t aDeci, TUnitTypes aU, double x);
    void ChangeUnit(const TKNPropRec &NProp, double x);
    void ChangeUnit(const QString &aText, const TKNPropRec &NProp);
    void ChangeUnit(const TKNPropRec &NProp);
    void AssignNumProp(const TMVNEdit *aNEd);
    void Setup_MarginUnits();
    void Assign_MarginUnits(const TMVNEdit *Source);

    void UpdateTextMargins() override;
    void ShowPropertyForm(const QString &Msg, int32_t Screen_X, int32_t Screen_Y) override;

protected:
    virtual void SpinUpClick();
    virtual void SpinDownClick();
    // Whether a typed character may enter the field; control characters stand
    // for Ctrl+letter (Ctrl+C is 3) and Backspace (8).
    virtual bool IsValidChar(QChar Key) const;

    void Change() override;
    bool KeyDown(QKeyEvent *aEvent) override;
    bool KeyPress(QKeyEvent *aEvent) override;
    QString InputMethodText(const QString &aText) const override;
    // What stands before the first line break.
    QString PastedText(const QString &aText) const override;
    bool MouseWheel(QWheelEvent *aEvent) override;
    void HotChanged() override;
    bool EditorAllowsChanges() const override { return FEditorEnabled; }
    void resizeEvent(QResizeEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;

    std::vector<QLabel *> LinkedLabels() const override;
    // The unit label's text, else the unit-name label's, else the unit's own label.
    QString UnitText() const override;
    // The spin buttons are named after what they do to the field.
    void Update_Accessible() override;
    // The error of the text as it stands where it changed since the last
    // check: Ctrl+Z, typing or a paste make the check's error stale.
    QString PropertyFormError() const override;

private:
    void Refresh_UnitLabel();
    void Arrange_Buttons();
    bool Read_Integer(int32_t &n, bool aHideErrForm);
    TInputFieldTypes Real_State(const QString &aText, double &aValue) const;
    TInputFieldTypes Integer_State(const QString &aText, int32_t &n) const;
    QString TextError() const;

    TKNPropRec FNProp;
    QPointer<QLabel> FUnitLabel;
    QPointer<QLabel> FUnitNameLabel;
    TMVSpinButtons *FButtons = nullptr;
    bool FModifiedBySpin = false;
    bool FUseIECLog = false;
    QString FUndoStr;
    // The text the error text was found for; none before the first check.
    std::optional<QString> FErrorTextOf;
    bool FEditorEnabled = true;
    bool FIsInteger = false;
    bool FButtonShow = true;
    TColor FFlatButtonColor = clBtnFace;
};
