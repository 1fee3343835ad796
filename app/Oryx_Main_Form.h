#pragma once

// The program's one window: the venue and coverage inputs, the computed
// layout and the docked 3D view. Every edit restarts a short timer; when it
// fires the inputs are checked and read, the layout is computed, the scene
// rebuilt and the results shown.

#include "MVLib/KI_Ctrls.h"
#include "MVLib/KI_Main_Form_Base.h"
#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Procs.h"
#include "app/Oryx_Filer.h"
#include "app/Oryx_Venue.h"

#include <QStringList>

#include <array>

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSplitter;
class QTimer;
class QVBoxLayout;
class TForm_DrawGL;
class TMVNotification;

// The program's identity (title, company, settings file and help file); the
// program and everything that starts its windows set it before the first one.
void Set_ProgramIdentity();
// What the program's windows need before the first one opens: OpenGL, the
// file helpers' message boxes, the graph units and the printer.
void Start_ProgramServices();

class TForm_Main : public TForm_MainBase
{
    Q_OBJECT

public:
    explicit TForm_Main(QWidget *aOwner = nullptr);
    ~TForm_Main() override;

    // Base hooks
    void ProjectStreamWriter(TKStreamer &S) override;
    void ProjectStreamReader(TKStreamer &S, const TFileVersionRec &aVersion) override;
    void WriteIniFile(TIniFile &aIni) override;
    void ReadIniFile(TIniFile &aIni) override;
    void BeforeLoadProject() override;
    void AfterLoadProject() override;
    void NewProject() override;
    QString Get_PrgVersionStr() override;
    QString Get_OldFileVersionStr() override;
    QString Get_DefaultExt() override;
    QString Get_FileFilter(int32_t aKind) override;
    QString Get_DefaultProjectFile() override;
    bool CanNewOpen() override { return true; }
    bool CanPrint() override { return true; }
    bool CanExit() override { return true; }
    void Execute_Print() override;

    bool Enable_Options_Units(QAction *aAction);
    bool Execute_Options_Units();
    void Execute_CopyToClipboard();
    void Edit_Copy() {}

    // The venue, coverage and layout lines of the venue sheet and the clipboard.
    void Get_TextLists(QStringList &aVenueDim, QStringList &aSpeaker, QStringList &aOutput) const;

    const TOryxVenueDimRec &VenueDim() const { return FVenueDim; }
    const TOryxSpeakerRec &Speaker() const { return FSpeaker; }
    const TOryxFOHRec &FOH() const { return FFOH; }
    const TOryxSRRec &SR() const { return FSR; }
    const TOryxTopRec &Top() const { return FTop; }
    const TOryxLISIRec &LISI() const { return FLISI; }
    const TObjList &DrawElements() const { return FDrawElements; }
    TForm_DrawGL *Form_DrawGL() const { return FForm_DrawGL; }
    QTimer *Timer() const { return FTimer; }
    // Runs the timer's work now, as when it fires.
    void Timer_Timer();

    // The components, by their names.
    QFrame *Panel_Top = nullptr;
    QLabel *Image_Oryx = nullptr;
    QLabel *Label_Top_Header = nullptr;
    QFrame *Panel_Edit = nullptr;
    QGroupBox *Group_InputVenue = nullptr;
    QGroupBox *Group_InputSpeakers = nullptr;
    QFrame *Panel_Layout = nullptr;
    QGroupBox *Group_Error = nullptr;
    // The error group's text as a screen reader hears it, where the focus is.
    TMVNotification *Notification_Error = nullptr;
    QSplitter *Splitter_Main = nullptr;
    QFrame *Panel_Graph = nullptr;

    TMVNEdit *NEd_VenueLength = nullptr, *NEd_VenueWidth = nullptr, *NEd_VenueHeight = nullptr;
    TMVNEdit *NEd_StageWidth = nullptr, *NEd_StageFloor = nullptr, *NEd_StageHeight = nullptr;
    TMVNEdit *NEd_AisleFront = nullptr, *NEd_AisleSide = nullptr, *NEd_AisleRear = nullptr;
    TMVNEdit *NEd_FOH_hcov = nullptr, *NEd_FOH_vcov = nullptr;
    TMVNEdit *NEd_SR_hcov = nullptr, *NEd_SR_vcov = nullptr;
    TMVNEdit *NEd_Top_f2r_cov = nullptr, *NEd_Top_s2s_cov = nullptr;

    QGroupBox *Radio_Audience = nullptr;
    QRadioButton *Radio_Seated = nullptr, *Radio_Standing = nullptr;
    QLabel *Label_UnitsMeter = nullptr;
    QLabel *Label_Degree = nullptr;
    QCheckBox *Check_ShowFOH = nullptr, *Check_ShowSR = nullptr, *Check_ShowTop = nullptr;

    QLineEdit *NEd_FOHqty = nullptr, *NEd_FOHstep = nullptr, *NEd_FOHz = nullptr;
    QLineEdit *NEd_SR_FrontQty = nullptr, *NEd_SR_SideQty = nullptr, *NEd_SR_RearQty = nullptr;
    QLineEdit *NEd_SR_FrontStep = nullptr, *NEd_SR_SideStep = nullptr, *NEd_SR_RearStep = nullptr;
    QLineEdit *NEd_SR_z = nullptr, *NEd_SRtop_z = nullptr;
    QLineEdit *NEd_Top_f2r_step = nullptr, *NEd_Top_s2s_step = nullptr;
    QLineEdit *NEd_Top_Qty = nullptr, *NEd_Top_Height = nullptr;

protected:
    void showEvent(QShowEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;
    bool MessageHandler(const TMVMessageEvent &aMsg) override;
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    void Setup_FormMain();
    // Every field as wide as the widest value it takes, in the form's font.
    void Fit_FieldWidths();
    QGroupBox *Setup_Venue();
    QGroupBox *Setup_Speakers();
    QFrame *Setup_Layout();
    TMVNEdit *New_NEdit(QWidget *aParent, const char *aName, QLabel *aLabel, bool aIsAngle,
                        bool aBlankAsZero);

    void NEd_OnChangeEx(bool B);
    void NEd_OnReturnPressed();
    void NEd_Exit();
    void Radio_Click();
    void Check_Show_Click();
    void Timer_On();
    // What the timer's work came to: a field that does not read as a valid
    // value, values read but no layout for them (refused or failed), or the
    // layout of what the fields show.
    enum TRecomputed : int32_t { rc_Unread, rc_NoLayout, rc_Layout };
    TRecomputed Recompute();
    // Recompute before a command, telling what stops it: a field that does
    // not read, or, when aNeedsLayout, a refused layout.
    TRecomputed Recompute_Telling(bool aNeedsLayout);
    // Recompute before a command that needs the layout: false when there is
    // none, what stops it told again.
    bool Recompute_ForCommand();
    // The error group's text, to the eye and to a screen reader; a text that
    // stands already is told again only when aAgain.
    void Show_Error(const QString &aText, bool aAgain);
    // The pending recomputation, before a command acts on the records: false,
    // the field in error telling why, when a field does not read.
    bool Read_Pending();
    // The filer's before-save event: every save writes what the fields show.
    bool Read_BeforeSave();

    // A field's value as written into it and the text that shows it. Until
    // the text changes the field stands for that value, to the last bit.
    struct TWrittenValue
    {
        double Value = 0;
        QString Text;
    };
    static TWrittenValue Write_Field(TMVNEdit *aEdit, double aValue);
    static void Read_Field(TMVNEdit *aEdit, const TWrittenValue &aWritten, double &aValue);

    void Write_Inputs();
    bool Validate_Inputs();
    void Read_Inputs();
    void Clear_Outputs();
    void Clear_Results();
    // False, keeping the last layout, when the scene of the new one would
    // hold more speakers than the 3D view takes.
    bool Compute_Layout();
    void Build_DrawElements();
    void Show_Outputs();
    void Apply_Visibility();
    TOryxProjectContent Content() const;
    void Open_DroppedFiles(const QStringList &aFiles);

    std::array<TMVNEdit *, 9> VenueFields() const;
    std::array<TMVNEdit *, 6> SpeakerFields() const;
    std::array<QLineEdit *, 15> ResultFields() const;

    bool FIsInternal = false;
    TOryxVenueDimRec FVenueDim;
    TOryxSpeakerRec FSpeaker;
    TOryxFOHRec FFOH;
    TOryxSRRec FSR;
    TOryxTopRec FTop;
    TOryxLISIRec FLISI;
    std::array<TWrittenValue, 9> FWrittenVenue;
    std::array<TWrittenValue, 6> FWrittenSpeaker;
    TObjList FDrawElements;
    TForm_DrawGL *FForm_DrawGL = nullptr;
    QTimer *FTimer = nullptr;
    QMetaObject::Connection FFocusWatch;
};
