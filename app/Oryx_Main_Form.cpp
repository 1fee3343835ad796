#include "app/Oryx_Main_Form.h"

#include "MVLib/KI_EditAccessible.h"
#include "MVLib/KI_Notification.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Procs_Screen.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_GraphForms_Install.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Units_Form.h"
#include "app/ZT_Common.h"
#include "app/printing/Oryx_Print_Form.h"
#include "app/printing/Oryx_Print_Utils.h"
#include "app/view3d/Oryx_DrawGL_Element.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString cPrgVersionStr = QStringLiteral("Velmar Tidesoft 000 2.000");
const QString cFileFilter = QStringLiteral("Project (*.oryn)|*.oryn");
// The open dialog shows any file too: a copy of old contents that a save
// kept ("x.oryn.old") opens as a project.
const QString cOpenFileFilter = cFileFilter + QStringLiteral("|All files (*)|*");
constexpr int32_t cOpenDialogKind = 3;
const QString cDefaultExt = QStringLiteral("oryn");
const QString cDefaultProject = QStringLiteral("Default.oryn");

// Whether a default project beside the program is opened as a template at
// start. Off: the program starts with the built-in default venue.
const bool Oryx_UseDefaultProject = false;

constexpr int32_t cTimerInterval = 500;
constexpr int32_t cSpinTimerInterval = 200;
constexpr int32_t cHintHidePause = 30000;
constexpr int32_t cClientWidth = 1183;
constexpr int32_t cClientHeight = 552;
constexpr int32_t cEditPanelWidth = 777;
// The 3D view keeps room for a picture however small the window gets.
constexpr int32_t cGraphMinWidth = 240;

// The widest texts the fields take, 8 standing for the widest digit: a
// length of a hall below a kilometre with three decimals (in feet too,
// 3280.84 ft shows as "3.281e3"), a coverage of up to a half turn with two,
// and a result in feet with two and its unit. A longer text shows its start.
const QString cWidestLength = QStringLiteral("888.888");
const QString cWidestCoverage = QStringLiteral("888.88");
const QString cWidestResult = QStringLiteral("8888.88 ft");

constexpr double cOpenMin = 1e-15;
constexpr double cOpenMax = 1e15;
// Every spacing grows with the sine of half the coverage, which grows only up
// to a half turn: a wider coverage would give the layout of a narrower one.
constexpr double cMaxCoverage = 180;

QLabel *New_Label(QWidget *aParent, const QString &aText, const char *aName = nullptr)
{
    auto *label = new QLabel(aText, aParent);
    if (aName)
        label->setObjectName(QString::fromLatin1(aName));
    return label;
}

QLabel *New_Header(QWidget *aParent, const QString &aText)
{
    QLabel *label = New_Label(aParent, aText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString With_WidestDigit(const QFontMetrics &aMetrics, QString aPattern)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (aMetrics.horizontalAdvance(QLatin1Char(digit)) > aMetrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    return aPattern.replace(QLatin1Char('8'), widest);
}

// Wide enough for aWidest: a field narrower than its value hides digits.
void Fit_Width(QWidget *aField, const QLineEdit &aEdit, const QString &aWidest)
{
    aField->setMinimumWidth(
        LineEdit_WidthForText(aEdit, With_WidestDigit(aEdit.fontMetrics(), aWidest)));
}

// A result is read from its start, as the input fields are. One that keeps
// its text is not written again: what the user selected in it stays selected
// for a copy, however late it comes.
void Show_Result(QLineEdit *aEdit, const QString &aText)
{
    if (aEdit->text() == aText)
        return;
    aEdit->setText(aText);
    aEdit->setCursorPosition(0);
}

QLineEdit *New_Result(QWidget *aParent, const char *aName, const QString &aAccessibleName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    edit->setAccessibleName(aAccessibleName);
    edit->setReadOnly(true);
    // A read-only edit takes the focus by a click, so that Ctrl+C copies what
    // it shows selected, and by Tab, so that a listener hears every result on
    // the way through the form.
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setAlignment(Qt::AlignCenter);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    edit->setPalette(palette);
    return edit;
}

// The product's mark: the program has no picture resource, so it is drawn.
QPixmap Oryx_Logo()
{
    QPixmap pixmap(141, 30);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x8B, 0, 0));
    painter.drawText(pixmap.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELMAR"));
    return pixmap;
}

void Add_Row(TOryxDrawSpeaker &aSpeaker, const T3Vector &aFirst, const T3Vector &aLast,
             double aAngleHoriz, double aAngleVert, int32_t aQty)
{
    if (aQty > 1)
        aSpeaker.Set_Speaker_Edge(aFirst, aLast, aAngleHoriz, aAngleVert, aQty);
    else if (aQty == 1)
        aSpeaker.Set_Speaker_Point(aFirst, aAngleHoriz, aAngleVert);
}

} // namespace

void Set_ProgramIdentity()
{
    Prg_Title = QStringLiteral("Oryx Layout Advisor");
    Prg_CompanyFolder = QStringLiteral("VELMAR");
    Prg_CompanyName = QStringLiteral("VELMAR");
    Prg_IniFileName = QStringLiteral("Oryx.ini");
    // The contents page of the help pages, which lie in the folder "help"
    // among the program's own files.
    Prg_HtmlHelpFile = QStringLiteral("help/index.html");
}

void Start_ProgramServices()
{
    // Before the first field: every window's fields are then heard as such.
    Install_EditAccessible();
    // The 3D view reports for itself when there is no OpenGL.
    GL_LoadLibraries();
    Connect_FileMessageHooks();
    GraphUnits_Startup();
    Install_GraphForms();
    try {
        Init_Printer();
    } catch (...) {
        // Printing reports its own trouble when it is asked for.
    }
}

// ---------------------------------------------------------------------------
// Creation and layout

TForm_Main::TForm_Main(QWidget *aOwner) : TForm_MainBase(aOwner)
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("VELMAR - Oryx"));
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer"));
    FTimer->setInterval(cTimerInterval);
    connect(FTimer, &QTimer::timeout, this, &TForm_Main::Timer_Timer);
    FForm_DrawGL = new TForm_DrawGL(this, false);
    FForm_DrawGL->setObjectName(QStringLiteral("Form_DrawGL"));
    Setup_FormMain();
    Set_HelpContext(3000);
    Set_OnFileSaveBeforeEvent([this](TSender, bool) { return Read_BeforeSave(); });
    // The exit event of the length field: the focus moves on to another
    // control of this form (another window taking it is no exit).
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget *aOld, QWidget *aNew) {
                              if (aOld && aNew && aNew->window() == this &&
                                  (aOld == NEd_VenueLength || NEd_VenueLength->isAncestorOf(aOld)) &&
                                  !NEd_VenueLength->isAncestorOf(aNew))
                                  NEd_Exit();
                          });
}

TForm_Main::~TForm_Main()
{
    // Focus moves while the children go; the form is no longer itself then.
    disconnect(FFocusWatch);
    FTimer->stop();
    setAcceptDrops(false);
    FForm_DrawGL->Setup_DrawElements(nullptr);
    FDrawElements.Clear();
}

TMVNEdit *TForm_Main::New_NEdit(QWidget *aParent, const char *aName, QLabel *aLabel,
                                bool aIsAngle, bool aBlankAsZero)
{
    auto *edit = new TMVNEdit(aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    edit->Set_Alignment(Qt::AlignCenter);
    edit->setToolTipDuration(cHintHidePause);
    edit->Set_AA_MinLimit(aBlankAsZero ? 0 : cOpenMin);
    edit->Set_AA_MaxLimit(aIsAngle ? cMaxCoverage : cOpenMax);
    edit->Set_AA_Decimals(aIsAngle ? 2 : 3);
    edit->Set_AA_Units(aIsAngle ? ut_Degree : ut_SCI);
    edit->Set_AA_BlankAsZero(aBlankAsZero);
    edit->Set_AA_SpinLinStep(aIsAngle ? 1.0 : 0.1);
    edit->Set_AA_CaptionLabel(aLabel);
    edit->Set_AA_ErrMsgPanel(Group_Error);
    edit->AA_OnChangeEx = [this](QObject *, bool B) { NEd_OnChangeEx(B); };
    edit->AA_OnReturnPressed = [this](QObject *) { NEd_OnReturnPressed(); };
    return edit;
}

void TForm_Main::Setup_FormMain()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    resize(cClientWidth, cClientHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_Top = new QFrame(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    Panel_Top->setFixedHeight(41);
    auto *top = new QHBoxLayout(Panel_Top);
    top->setContentsMargins(8, 5, 8, 5);
    Image_Oryx = new QLabel(Panel_Top);
    Image_Oryx->setObjectName(QStringLiteral("Image_Oryx"));
    Image_Oryx->setFixedSize(141, 30);
    Image_Oryx->setPixmap(Oryx_Logo());
    Label_Top_Header = New_Label(Panel_Top, QStringLiteral("Layout Advisor"), "Label_Top_Header");
    QFont header(QStringLiteral("Verdana"));
    header.setPixelSize(15);
    Label_Top_Header->setFont(header);
    top->addWidget(Image_Oryx);
    top->addSpacing(12);
    top->addWidget(Label_Top_Header);
    top->addStretch();
    outer->addWidget(Panel_Top);

    Splitter_Main = new QSplitter(Qt::Horizontal, this);
    Splitter_Main->setObjectName(QStringLiteral("Splitter_Main"));
    Splitter_Main->setHandleWidth(8);
    Splitter_Main->setChildrenCollapsible(false);
    outer->addWidget(Splitter_Main, 1);

    Panel_Edit = new QFrame(Splitter_Main);
    Panel_Edit->setObjectName(QStringLiteral("Panel_Edit"));
    auto *edit = new QVBoxLayout(Panel_Edit);
    edit->setContentsMargins(6, 4, 6, 6);

    Group_Error = new QGroupBox(QStringLiteral("<Error>"), Panel_Edit);
    Group_Error->setObjectName(QStringLiteral("Group_Error"));
    Group_Error->setAlignment(Qt::AlignHCenter);
    QFont bold = Group_Error->font();
    bold.setBold(true);
    Group_Error->setFont(bold);
    Group_Error->setFlat(true);
    Notification_Error = new TMVNotification(Group_Error);

    edit->addWidget(Setup_Venue());
    edit->addWidget(Setup_Speakers());
    edit->addWidget(Setup_Layout());
    edit->addWidget(Group_Error);
    edit->addStretch();

    Panel_Graph = new QFrame(Splitter_Main);
    Panel_Graph->setObjectName(QStringLiteral("Panel_Graph"));
    Panel_Graph->setMinimumWidth(cGraphMinWidth);
    auto *graph = new QVBoxLayout(Panel_Graph);
    graph->setContentsMargins(0, 0, 0, 0);
    Splitter_Main->addWidget(Panel_Edit);
    Splitter_Main->addWidget(Panel_Graph);
    Splitter_Main->setStretchFactor(1, 1);
    Splitter_Main->setSizes({cEditPanelWidth, cClientWidth - cEditPanelWidth - 8});
    Fit_FieldWidths();
}

void TForm_Main::Fit_FieldWidths()
{
    if (NEd_Top_Height == nullptr)
        return; // the form's font is set before its fields are made
    for (TMVNEdit *edit : VenueFields())
        Fit_Width(edit, *edit->Edit(), cWidestLength);
    for (TMVNEdit *edit : SpeakerFields())
        Fit_Width(edit, *edit->Edit(), cWidestCoverage);
    for (QLineEdit *edit : ResultFields())
        Fit_Width(edit, *edit, cWidestResult);
}

void TForm_Main::changeEvent(QEvent *aEvent)
{
    TForm_MainBase::changeEvent(aEvent);
    if (aEvent->type() == QEvent::FontChange || aEvent->type() == QEvent::StyleChange)
        Fit_FieldWidths();
}

QGroupBox *TForm_Main::Setup_Venue()
{
    Group_InputVenue = new QGroupBox(QStringLiteral("  Venue Dimensions"), Panel_Edit);
    Group_InputVenue->setObjectName(QStringLiteral("Group_InputVenue"));
    auto *grid = new QGridLayout(Group_InputVenue);
    struct Field
    {
        TMVNEdit **edit;
        const char *name, *label;
        bool blankAsZero;
    };
    const Field rows[3][3] = {
        {{&NEd_VenueLength, "NEd_VenueLength", "&Length", false},
         {&NEd_VenueWidth, "NEd_VenueWidth", "&Width", false},
         {&NEd_VenueHeight, "NEd_VenueHeight", "&Height", false}},
        {{&NEd_StageWidth, "NEd_StageWidth", "W&idth", false},
         {&NEd_StageFloor, "NEd_StageFloor", "&Floor", false},
         {&NEd_StageHeight, "NEd_StageHeight", "H&eight", false}},
        {{&NEd_AisleFront, "NEd_AisleFront", "&Front", true},
         {&NEd_AisleSide, "NEd_AisleSide", "&Side", true},
         {&NEd_AisleRear, "NEd_AisleRear", "&Rear", true}},
    };
    const char *headers[3] = {"Venue", "Stage", "Aisle Width"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(New_Header(Group_InputVenue, QString::fromLatin1(headers[r])), r, 0);
        for (int c = 0; c < 3; ++c) {
            const Field &f = rows[r][c];
            QLabel *label = New_Label(Group_InputVenue, QString::fromLatin1(f.label));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            *f.edit = New_NEdit(Group_InputVenue, f.name, label, false, f.blankAsZero);
            grid->addWidget(label, r, 1 + 2 * c);
            grid->addWidget(*f.edit, r, 2 + 2 * c);
        }
    }
    Radio_Audience = new QGroupBox(QStringLiteral("Audience"), Group_InputVenue);
    Radio_Audience->setObjectName(QStringLiteral("Radio_Audience"));
    // Without a name of its own Qt names it after the group around it.
    Radio_Audience->setAccessibleName(QStringLiteral("Audience"));
    auto *radio = new QVBoxLayout(Radio_Audience);
    Radio_Seated = new QRadioButton(QStringLiteral("Seated"), Radio_Audience);
    Radio_Seated->setObjectName(QStringLiteral("Radio_Audience_Seated"));
    Radio_Standing = new QRadioButton(QStringLiteral("Standing"), Radio_Audience);
    Radio_Standing->setObjectName(QStringLiteral("Radio_Audience_Standing"));
    radio->addWidget(Radio_Seated);
    radio->addWidget(Radio_Standing);
    auto *buttons = new QButtonGroup(Radio_Audience);
    buttons->addButton(Radio_Seated, aud_Seated);
    buttons->addButton(Radio_Standing, aud_Standing);
    connect(buttons, &QButtonGroup::idClicked, this, [this] { Radio_Click(); });
    grid->addWidget(Radio_Audience, 0, 7, 3, 1);
    Label_UnitsMeter = New_Label(Group_InputVenue, QStringLiteral("Units: Meter"), "Label_UnitsMeter");
    grid->addWidget(Label_UnitsMeter, 3, 1, 1, 4);
    for (TMVNEdit *field : VenueFields())
        field->Set_AA_UnitNameLabel(Label_UnitsMeter);
    return Group_InputVenue;
}

QGroupBox *TForm_Main::Setup_Speakers()
{
    Group_InputSpeakers = new QGroupBox(QStringLiteral("  Speaker -6dB Coverages"), Panel_Edit);
    Group_InputSpeakers->setObjectName(QStringLiteral("Group_InputSpeakers"));
    auto *grid = new QGridLayout(Group_InputSpeakers);
    struct Row
    {
        QCheckBox **check;
        const char *checkName, *checkText;
        TMVNEdit **first;
        const char *firstName, *firstLabel;
        TMVNEdit **second;
        const char *secondName, *secondLabel;
    };
    const Row rows[3] = {
        {&Check_ShowFOH, "Check_ShowFOH", "Front of House", &NEd_FOH_hcov, "NEd_FOH_hcov",
         "H&oriz", &NEd_FOH_vcov, "NEd_FOH_vcov", "&Vert"},
        {&Check_ShowSR, "Check_ShowSR", "Surrounds", &NEd_SR_hcov, "NEd_SR_hcov", "Hor&iz",
         &NEd_SR_vcov, "NEd_SR_vcov", "V&ert"},
        {&Check_ShowTop, "Check_ShowTop", "Top Surrounds", &NEd_Top_f2r_cov, "NEd_Top_f2r_cov",
         "Front to &Back", &NEd_Top_s2s_cov, "NEd_Top_s2s_cov", "Left &to Right"},
    };
    for (int r = 0; r < 3; ++r) {
        const Row &row = rows[r];
        auto *check = new QCheckBox(QString::fromLatin1(row.checkText), Group_InputSpeakers);
        check->setObjectName(QString::fromLatin1(row.checkName));
        connect(check, &QCheckBox::clicked, this, [this] { Check_Show_Click(); });
        *row.check = check;
        grid->addWidget(check, r, 0);
        QLabel *l1 = New_Label(Group_InputSpeakers, QString::fromLatin1(row.firstLabel));
        QLabel *l2 = New_Label(Group_InputSpeakers, QString::fromLatin1(row.secondLabel));
        l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *row.first = New_NEdit(Group_InputSpeakers, row.firstName, l1, true, false);
        *row.second = New_NEdit(Group_InputSpeakers, row.secondName, l2, true, false);
        grid->addWidget(l1, r, 1);
        grid->addWidget(*row.first, r, 2);
        grid->addWidget(l2, r, 3);
        grid->addWidget(*row.second, r, 4);
    }
    Label_Degree = New_Label(Group_InputSpeakers, QStringLiteral("Units: Degree"), "Label_Degree");
    grid->addWidget(Label_Degree, 3, 1, 1, 4);
    for (TMVNEdit *field : SpeakerFields())
        field->Set_AA_UnitNameLabel(Label_Degree);
    return Group_InputSpeakers;
}

QFrame *TForm_Main::Setup_Layout()
{
    Panel_Layout = new QFrame(Panel_Edit);
    Panel_Layout->setObjectName(QStringLiteral("Panel_Layout"));
    auto *panel = new QVBoxLayout(Panel_Layout);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("  Layout"), Panel_Layout);
    group->setObjectName(QStringLiteral("Group_Layout"));
    panel->addWidget(group);
    auto *grid = new QGridLayout(group);

    auto label = [group](const char *aText, Qt::Alignment aAlign = Qt::AlignRight) {
        QLabel *l = New_Label(group, QString::fromLatin1(aText));
        l->setAlignment(aAlign | Qt::AlignVCenter);
        return l;
    };
    // The three sections side by side, an empty column between them, so that
    // a caption never reads as one with the section before it.
    constexpr int cFOH = 0, cSR = 3, cTop = 8;
    const int gap = group->fontMetrics().height();
    grid->setColumnMinimumWidth(cSR - 1, gap);
    grid->setColumnMinimumWidth(cTop - 1, gap);

    // Each result is named by its section and caption for a reader: the
    // captions repeat from section to section.
    const struct
    {
        QLineEdit **Edit;
        const char *Name, *Section, *Caption;
    } results[] = {
        {&NEd_FOHqty, "NEd_FOHqty", "Front of House", "Qty"},
        {&NEd_FOHstep, "NEd_FOHstep", "Front of House", "Horiz Spacing"},
        {&NEd_FOHz, "NEd_FOHz", "Front of House", "Height"},
        {&NEd_SR_FrontQty, "NEd_SR_FrontQty", "Surrounds", "Front Qty"},
        {&NEd_SR_SideQty, "NEd_SR_SideQty", "Surrounds", "Sides Qty"},
        {&NEd_SR_RearQty, "NEd_SR_RearQty", "Surrounds", "Rear Qty"},
        {&NEd_SR_FrontStep, "NEd_SR_FrontStep", "Surrounds", "Front Spacing"},
        {&NEd_SR_SideStep, "NEd_SR_SideStep", "Surrounds", "Sides Spacing"},
        {&NEd_SR_RearStep, "NEd_SR_RearStep", "Surrounds", "Rear Spacing"},
        {&NEd_SR_z, "NEd_SR_z", "Surrounds", "1st Layer Height"},
        {&NEd_SRtop_z, "NEd_SRtop_z", "Surrounds", "2nd Layer"},
        {&NEd_Top_f2r_step, "NEd_Top_f2r_step", "Top Surrounds", "F-B Spacing"},
        {&NEd_Top_s2s_step, "NEd_Top_s2s_step", "Top Surrounds", "L-R Spacing"},
        {&NEd_Top_Qty, "NEd_Top_Qty", "Top Surrounds", "Qty"},
        {&NEd_Top_Height, "NEd_Top_Height", "Top Surrounds", "Height"},
    };
    for (const auto &r : results)
        *r.Edit = New_Result(
            group, r.Name,
            QStringLiteral("%1 %2").arg(QLatin1String(r.Section), QLatin1String(r.Caption)));

    // Front of house
    grid->addWidget(New_Header(group, QStringLiteral("Front of House")), 0, cFOH, 1, 2);
    grid->addWidget(label("Qty"), 1, cFOH);
    grid->addWidget(NEd_FOHqty, 1, cFOH + 1);
    grid->addWidget(label("Horiz Spacing"), 2, cFOH);
    grid->addWidget(NEd_FOHstep, 2, cFOH + 1);
    grid->addWidget(label("Height"), 3, cFOH);
    grid->addWidget(NEd_FOHz, 3, cFOH + 1);

    // Surrounds: a column per wall, headed by the wall's name
    grid->addWidget(New_Header(group, QStringLiteral("Surrounds")), 0, cSR, 1, 4);
    grid->addWidget(label("Front", Qt::AlignHCenter), 1, cSR + 1);
    grid->addWidget(label("Sides", Qt::AlignHCenter), 1, cSR + 2);
    grid->addWidget(label("Rear", Qt::AlignHCenter), 1, cSR + 3);
    grid->addWidget(label("Qty"), 2, cSR);
    grid->addWidget(NEd_SR_FrontQty, 2, cSR + 1);
    grid->addWidget(NEd_SR_SideQty, 2, cSR + 2);
    grid->addWidget(NEd_SR_RearQty, 2, cSR + 3);
    grid->addWidget(label("Spacing"), 3, cSR);
    grid->addWidget(NEd_SR_FrontStep, 3, cSR + 1);
    grid->addWidget(NEd_SR_SideStep, 3, cSR + 2);
    grid->addWidget(NEd_SR_RearStep, 3, cSR + 3);
    grid->addWidget(label("1st Layer Height"), 4, cSR, 1, 2);
    grid->addWidget(NEd_SR_z, 4, cSR + 2);
    grid->addWidget(label("2nd Layer"), 5, cSR, 1, 2);
    grid->addWidget(NEd_SRtop_z, 5, cSR + 2);

    // Top surrounds
    grid->addWidget(New_Header(group, QStringLiteral("Top Surrounds")), 0, cTop, 1, 2);
    grid->addWidget(label("F-B Spacing"), 1, cTop);
    grid->addWidget(NEd_Top_f2r_step, 1, cTop + 1);
    grid->addWidget(label("L-R Spacing"), 2, cTop);
    grid->addWidget(NEd_Top_s2s_step, 2, cTop + 1);
    grid->addWidget(label("Qty"), 3, cTop);
    grid->addWidget(NEd_Top_Qty, 3, cTop + 1);
    grid->addWidget(label("Height"), 4, cTop);
    grid->addWidget(NEd_Top_Height, 4, cTop + 1);
    return Panel_Layout;
}

std::array<TMVNEdit *, 9> TForm_Main::VenueFields() const
{
    return {NEd_VenueLength, NEd_VenueWidth, NEd_VenueHeight, NEd_StageWidth, NEd_StageFloor,
            NEd_StageHeight, NEd_AisleFront, NEd_AisleSide, NEd_AisleRear};
}

std::array<TMVNEdit *, 6> TForm_Main::SpeakerFields() const
{
    return {NEd_FOH_hcov, NEd_FOH_vcov, NEd_SR_hcov, NEd_SR_vcov, NEd_Top_f2r_cov, NEd_Top_s2s_cov};
}

std::array<QLineEdit *, 15> TForm_Main::ResultFields() const
{
    return {NEd_FOHqty,       NEd_FOHstep,      NEd_FOHz,         NEd_SR_FrontQty,
            NEd_SR_SideQty,   NEd_SR_RearQty,   NEd_SR_FrontStep, NEd_SR_SideStep,
            NEd_SR_RearStep,  NEd_SR_z,         NEd_SRtop_z,      NEd_Top_f2r_step,
            NEd_Top_s2s_step, NEd_Top_Qty,      NEd_Top_Height};
}

namespace {

// The venue fields in table order and the record fields they edit.
std::array<double *, 9> VenueValues(TOryxVenueDimRec &V)
{
    return {&V.Length,       &V.Width,       &V.Height,      &V.Stage_Width, &V.Stage_Floor,
            &V.Stage_Height, &V.Aisle_Front, &V.Aisle_Sides, &V.Aisle_Rear};
}

std::array<double *, 6> SpeakerValues(TOryxSpeakerRec &S)
{
    return {&S.FOH_hcov, &S.FOH_vcov, &S.SR_hcov, &S.SR_vcov, &S.Top_f2r_cov, &S.Top_s2s_cov};
}

} // namespace

// ---------------------------------------------------------------------------
// Showing, events

void TForm_Main::showEvent(QShowEvent *aEvent)
{
    if (!aEvent->spontaneous()) {
        FIsInternal = true;
        setAcceptDrops(true);
        if (auto *actions = findChild<TActions_Main *>(QString(), Qt::FindDirectChildrenOnly))
            actions->LinkActions(&MainFiler());
        if (FForm_DrawGL->parentWidget() != Panel_Graph) {
            FForm_DrawGL->setParent(Panel_Graph);
            Panel_Graph->layout()->addWidget(FForm_DrawGL);
        }
        FForm_DrawGL->show();
        FTimer->stop();
        Show_Error({}, false);
        FIsInternal = false;
    }
    TForm_MainBase::showEvent(aEvent);
}

bool TForm_Main::MessageHandler(const TMVMessageEvent &aMsg)
{
    if (aMsg.Msg() == MVM_AfterStartup)
        return true; // nothing follows the first project
    const bool handled = TForm_MainBase::MessageHandler(aMsg);
    // Save follows the modified state at once, so that Ctrl+S right after an
    // edit saves it.
    if (aMsg.Msg() == MVM_Modified)
        if (auto *actions = findChild<TActions_Main *>(QString(), Qt::FindDirectChildrenOnly))
            actions->Update_Actions();
    return handled;
}

void TForm_Main::dragEnterEvent(QDragEnterEvent *aEvent)
{
    if (aEvent->mimeData()->hasUrls())
        aEvent->acceptProposedAction();
}

void TForm_Main::dropEvent(QDropEvent *aEvent)
{
    const QList<QUrl> urls = aEvent->mimeData()->urls();
    aEvent->acceptProposedAction();
    QStringList files;
    Get_DroppedFiles(&urls, files, false);
    Open_DroppedFiles(files);
}

void TForm_Main::Open_DroppedFiles(const QStringList &aFiles)
{
    if (aFiles.size() == 1 && HasFileExt(aFiles.first(), cDefaultExt))
        OpenDirect(aFiles.first());
}

// ---------------------------------------------------------------------------
// The recomputation road

void TForm_Main::Timer_On()
{
    FTimer->start();
}

void TForm_Main::NEd_OnChangeEx(bool B)
{
    FTimer->stop();
    if (FIsInternal)
        return;
    FTimer->setInterval(B ? cSpinTimerInterval : cTimerInterval);
    Timer_On();
    Notify_MainFormModified();
}

void TForm_Main::NEd_OnReturnPressed()
{
    if (FIsInternal) {
        FTimer->stop();
        return;
    }
    Timer_On();
    Notify_MainFormModified();
}

void TForm_Main::NEd_Exit()
{
    NEd_OnReturnPressed();
}

void TForm_Main::Radio_Click()
{
    NEd_OnReturnPressed();
}

void TForm_Main::Check_Show_Click()
{
    if (FIsInternal)
        return;
    FFOH.IsVisible = Check_ShowFOH->isChecked();
    FSR.IsVisible = Check_ShowSR->isChecked();
    FTop.IsVisible = Check_ShowTop->isChecked();
    Apply_Visibility();
    FForm_DrawGL->Draw(false);
    Notify_MainFormModified();
}

void TForm_Main::Apply_Visibility()
{
    TOryxSpeakerShowArr show{};
    Get_ShowSpeakerTypes(FFOH, FSR, FTop, show);
    Set_SpeakersVisible(FDrawElements, show);
}

void TForm_Main::Timer_Timer()
{
    Recompute();
}

TForm_Main::TRecomputed TForm_Main::Recompute()
{
    FTimer->stop();
    if (FIsInternal)
        return rc_NoLayout;
    // The results are emptied only where no new layout comes, so that those
    // that keep their text keep what the user selected in them. The error
    // goes from the eye at once, but a screen reader hears of it only once
    // the check has shown what stands: a field that does not read tells it
    // itself, the layout's refusal or its end is told below.
    Group_Error->setTitle({});
    if (!Validate_Inputs()) {
        Clear_Results();
        return rc_Unread;
    }
    // From here the venue and speaker records hold the values read, and the
    // layout records the last layout that could be computed: they belong
    // together again only once a new layout is whole.
    try {
        Read_Inputs();
        if (!Compute_Layout()) {
            Clear_Results();
            Show_Error(Get_InputFieldStatusText(if_OverflowMax), false);
            return rc_NoLayout;
        }
        Build_DrawElements();
        Show_Outputs();
    } catch (const std::exception &e) {
        Clear_Outputs();
        ShowErrorMsg(QString::fromUtf8(e.what()));
        return rc_NoLayout;
    }
    Show_Error({}, false);
    return rc_Layout;
}

void TForm_Main::Show_Error(const QString &aText, bool aAgain)
{
    Group_Error->setTitle(aText);
    Notification_Error->Set_Text(aText, aAgain);
}

TForm_Main::TRecomputed TForm_Main::Recompute_Telling(bool aNeedsLayout)
{
    // A command that is stopped says why, unless its check has just told it
    // or has moved the focus into the failing field, whose description says it.
    const int32_t told = Notification_Error->Told();
    const QWidget *focus = QApplication::focusWidget();
    const TRecomputed recomputed = Recompute();
    const bool stopped = recomputed == rc_Unread || (aNeedsLayout && recomputed == rc_NoLayout);
    if (stopped && Notification_Error->Told() == told && QApplication::focusWidget() == focus)
        Notification_Error->Set_Text(Group_Error->title(), true);
    return recomputed;
}

bool TForm_Main::Recompute_ForCommand()
{
    return Recompute_Telling(true) == rc_Layout;
}

bool TForm_Main::Read_Pending()
{
    // The timer reads the fields only half a second after the last key: a
    // command at once would act on the value from before, and a save would
    // clear the modified mark, losing what was typed.
    return Recompute_Telling(false) != rc_Unread;
}

bool TForm_Main::Read_BeforeSave()
{
    // A field that reads as no valid value cannot be written, so the save
    // waits for it and the project stays modified.
    return Read_Pending();
}

bool TForm_Main::Validate_Inputs()
{
    for (TMVNEdit *edit : VenueFields())
        if (!edit->CanClose(false))
            return false;
    FVenueDim.AudienceType = Radio_Standing->isChecked() ? aud_Standing : aud_Seated;
    for (TMVNEdit *edit : SpeakerFields())
        if (!edit->CanClose(false))
            return false;
    return true;
}

void TForm_Main::Read_Field(TMVNEdit *aEdit, const TWrittenValue &aWritten, double &aValue)
{
    // The text shows the value rounded: read back, an untouched field would
    // change the venue (12 m shown as "39.37" ft reads back as 11.99998 m).
    if (aEdit->Text() == aWritten.Text)
        aValue = aWritten.Value;
    else
        aEdit->GetNumber(aValue, true);
}

void TForm_Main::Read_Inputs()
{
    const auto venueFields = VenueFields();
    const auto venueValues = VenueValues(FVenueDim);
    for (size_t i = 0; i < venueFields.size(); ++i)
        Read_Field(venueFields[i], FWrittenVenue[i], *venueValues[i]);
    const auto speakerFields = SpeakerFields();
    const auto speakerValues = SpeakerValues(FSpeaker);
    for (size_t i = 0; i < speakerFields.size(); ++i)
        Read_Field(speakerFields[i], FWrittenSpeaker[i], *speakerValues[i]);
    FVenueDim.AudienceType = Radio_Standing->isChecked() ? aud_Standing : aud_Seated;
    FFOH.IsVisible = Check_ShowFOH->isChecked();
    FSR.IsVisible = Check_ShowSR->isChecked();
    FTop.IsVisible = Check_ShowTop->isChecked();
    // The stage fits into the venue, its floor under its opening; the fields
    // keep what was typed.
    if (FVenueDim.Stage_Width > FVenueDim.Width)
        FVenueDim.Stage_Width = FVenueDim.Width;
    if (FVenueDim.Stage_Height > FVenueDim.Height)
        FVenueDim.Stage_Height = FVenueDim.Height;
    if (FVenueDim.Stage_Floor > FVenueDim.Stage_Height)
        FVenueDim.Stage_Floor = FVenueDim.Stage_Height;
}

bool TForm_Main::Compute_Layout()
{
    // Into copies: a failing step leaves the last complete layout in place.
    TOryxVenueDimRec V;
    TOryxSpeakerRec S;
    VenueDim_ToMetres(FVenueDim, V);
    Speaker_ToMetres(FSpeaker, S);
    TOryxLISIRec lisi = FLISI;
    TOryxFOHRec foh = FFOH;
    TOryxSRRec sr = FSR;
    TOryxTopRec top = FTop;
    Calc_LISI(V, lisi);
    Calc_FOH(V, S, foh);
    Calc_SR(V, S, lisi, sr);
    Calc_Top(V, S, top);
    sr.Height_Top = Calc_SecondLayerHeight(V, top);
    if (Get_SceneSpeakerCount(V, S, foh, sr, top) > Oryx_MaxViewSpeakers)
        return false;
    FLISI = lisi;
    FFOH = foh;
    FSR = sr;
    FTop = top;
    return true;
}

void TForm_Main::Build_DrawElements()
{
    // The new scene is made aside, so that a failure keeps the shown one.
    TObjList list;
    TOryxVenueDimRec V;
    TOryxSpeakerRec S;
    VenueDim_ToMetres(FVenueDim, V);
    Speaker_ToMetres(FSpeaker, S);

    auto *room = new TOryxDrawRoom;
    list.Add(room);
    room->Set_VenueDim(V);

    T3Vector first, last;
    double horiz = 0, vert = 0;
    Get_FOH_Positions(V, FFOH, first, last, horiz, vert);
    auto *foh = new TOryxDrawSpeaker(ost_FOH);
    list.Add(foh);
    Add_Row(*foh, first, last, horiz, vert, FFOH.Qty);

    // The walls share one pair of points: a wall without speakers leaves the
    // previous wall's.
    T3Vector front;
    for (int32_t wall = 0; wall < 4; ++wall) {
        int32_t qty = 0;
        Get_SR_Positions(V, FSR, wall, first, last, horiz, vert, qty);
        auto *sr = new TOryxDrawSpeaker(ost_SR);
        list.Add(sr);
        Add_Row(*sr, first, last, horiz, vert, qty);
        if (wall == 2)
            front = first;
    }

    TQuadRec quad;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(V, FTop, quad, horiz, vert, f2r, s2s);
    auto *top = new TOryxDrawSpeaker(ost_Top);
    list.Add(top);
    if (f2r > 1 && s2s > 1)
        top->Set_Speaker_Quad(quad, horiz, vert, f2r, s2s);
    else if (f2r > 1)
        top->Set_Speaker_Edge(quad.P1, quad.P2, horiz, vert, f2r);
    else if (s2s > 1)
        top->Set_Speaker_Edge(quad.P1, quad.P3, horiz, vert, s2s);
    else if (f2r == 1 && s2s == 1)
        top->Set_Speaker_Point(quad.P1, horiz, vert);
    FTop.F2RQty = f2r;
    FTop.S2SQty = s2s;

    FSR.HasTop = Needs_SecondLayer(S.SR_vcov, front.y, front.z, quad.P1.y, quad.P1.z);
    if (FSR.HasTop) {
        for (int32_t wall = 0; wall < 4; ++wall) {
            int32_t qty = 0;
            Get_SR_Positions(V, FSR, wall, first, last, horiz, vert, qty);
            Set_PositionsHeight(first, last, FSR.Height_Top);
            auto *srt = new TOryxDrawSpeaker(ost_SRT);
            list.Add(srt);
            Add_Row(*srt, first, last, horiz, vert, qty);
        }
    }

    ShiftDrawElements(list, {-V.Length / 2, 0, 0});
    FForm_DrawGL->Setup_DrawElements(nullptr);
    FDrawElements.Clear();
    for (int32_t i = 0; i < list.Count(); ++i)
        FDrawElements.Add(list.Items(i));
    list.DeleteAll();
    Apply_Visibility();
    Set_SpeakerEdgesBySceneSize(FDrawElements);
    FForm_DrawGL->Setup_DrawElements(&FDrawElements);
}

void TForm_Main::Show_Outputs()
{
    auto length = [](double x) { return Format_LengthFromMetres(true, x); };
    auto qty = [](int32_t n) { return QString::number(n); };
    Show_Result(NEd_FOHqty, qty(FFOH.Qty));
    Show_Result(NEd_FOHstep, length(FFOH.Step));
    Show_Result(NEd_FOHz, length(FFOH.Height));
    Show_Result(NEd_SR_FrontQty, qty(FSR.FrontQty));
    Show_Result(NEd_SR_SideQty, qty(FSR.SideQty));
    Show_Result(NEd_SR_RearQty, qty(FSR.RearQty));
    Show_Result(NEd_SR_FrontStep, FSR.FrontQty >= 2 ? length(FSR.FrontStep) : QString());
    Show_Result(NEd_SR_SideStep, FSR.SideQty >= 2 ? length(FSR.SideStep) : QString());
    Show_Result(NEd_SR_RearStep, FSR.RearQty >= 2 ? length(FSR.RearStep) : QString());
    Show_Result(NEd_SR_z, length(FSR.Height));
    Show_Result(NEd_SRtop_z, FSR.HasTop ? length(FSR.Height_Top) : QString());
    Show_Result(NEd_Top_f2r_step, FTop.F2RQty >= 2 ? length(FTop.F2RStep) : QString());
    Show_Result(NEd_Top_s2s_step, FTop.S2SQty >= 2 ? length(FTop.S2SStep) : QString());
    Show_Result(NEd_Top_Qty, qty(FTop.TotalQty));
    Show_Result(NEd_Top_Height, length(FTop.Height));
}

void TForm_Main::Clear_Outputs()
{
    Show_Error({}, false);
    Clear_Results();
}

void TForm_Main::Clear_Results()
{
    for (QLineEdit *edit : ResultFields())
        Show_Result(edit, QString());
}

TForm_Main::TWrittenValue TForm_Main::Write_Field(TMVNEdit *aEdit, double aValue)
{
    aEdit->SetNumber(aValue);
    return {aValue, aEdit->Text()};
}

void TForm_Main::Write_Inputs()
{
    const bool wasInternal = FIsInternal;
    FIsInternal = true;
    Label_UnitsMeter->setText(Get_UnitName(false));
    const auto venueFields = VenueFields();
    const auto venueValues = VenueValues(FVenueDim);
    for (size_t i = 0; i < venueFields.size(); ++i)
        FWrittenVenue[i] = Write_Field(venueFields[i], *venueValues[i]);
    const auto speakerFields = SpeakerFields();
    const auto speakerValues = SpeakerValues(FSpeaker);
    for (size_t i = 0; i < speakerFields.size(); ++i)
        FWrittenSpeaker[i] = Write_Field(speakerFields[i], *speakerValues[i]);
    Radio_Standing->setChecked(FVenueDim.AudienceType == aud_Standing);
    Radio_Seated->setChecked(FVenueDim.AudienceType != aud_Standing);
    Check_ShowFOH->setChecked(FFOH.IsVisible);
    Check_ShowSR->setChecked(FSR.IsVisible);
    Check_ShowTop->setChecked(FTop.IsVisible);
    Clear_Outputs();
    FIsInternal = wasInternal;
}

// ---------------------------------------------------------------------------
// Base hooks

void TForm_Main::NewProject()
{
    FTimer->stop();
    TForm_MainBase::NewProject();
    FIsInternal = true;
    try {
        Show_Error({}, false);
        CurrentUnitType = DefaultUnitType;
        FForm_DrawGL->NewProject();
        FDrawElements.Clear();
        Init_VenueDim(FVenueDim);
        Init_Speaker(FSpeaker);
        Init_FOH(FFOH);
        Init_SR(FSR);
        Init_Top(FTop);
        FLISI = TOryxLISIRec{};
        Write_Inputs();
    } catch (...) {
        Notify_MainFormUnmodified();
        FIsInternal = false;
        Timer_On();
        throw;
    }
    Notify_MainFormUnmodified();
    FIsInternal = false;
    Timer_On();
}

TOryxProjectContent TForm_Main::Content() const
{
    TOryxProjectContent c;
    c.VenueDim = FVenueDim;
    c.Speaker = FSpeaker;
    c.FOH = FFOH;
    c.SR = FSR;
    c.Top = FTop;
    c.UnitType = CurrentUnitType;
    return c;
}

void TForm_Main::ProjectStreamWriter(TKStreamer &S)
{
    Write_ProjectContent(S, Content(), [this](TKStreamer &aS) { FForm_DrawGL->StreamWriter(aS); });
}

void TForm_Main::ProjectStreamReader(TKStreamer &S, const TFileVersionRec &)
{
    // The view reads straight into itself; its state is kept aside so that a
    // damaged file leaves the open project as it was.
    auto kept = TKStreamer::Create_Memory();
    FForm_DrawGL->StreamWriter(*kept);
    TOryxProjectContent c = Content();
    try {
        Read_ProjectContent(S, c, [this](TKStreamer &aS) { FForm_DrawGL->StreamReader(aS); });
    } catch (...) {
        kept->Reset();
        FForm_DrawGL->StreamReader(*kept);
        throw;
    }
    FVenueDim = c.VenueDim;
    FSpeaker = c.Speaker;
    FFOH = c.FOH;
    FSR = c.SR;
    FTop = c.Top;
    CurrentUnitType = c.UnitType;
}

void TForm_Main::WriteIniFile(TIniFile &aIni)
{
    Write_UnitSetting(aIni);
}

void TForm_Main::ReadIniFile(TIniFile &aIni)
{
    Read_UnitSetting(aIni);
    Read_AutoUpdatingSetting(&aIni);
    NewProject();
    Notify_MainFormUnmodified();
    Timer_On();
}

void TForm_Main::BeforeLoadProject()
{
    FTimer->stop();
    QCoreApplication::processEvents();
}

void TForm_Main::AfterLoadProject()
{
    FIsInternal = true;
    try {
        Write_Inputs();
    } catch (...) {
        FIsInternal = false;
        Notify_MainFormUnmodified();
        Timer_On();
        throw;
    }
    FIsInternal = false;
    Notify_MainFormUnmodified();
    Timer_On();
}

QString TForm_Main::Get_PrgVersionStr()
{
    return cPrgVersionStr;
}

QString TForm_Main::Get_OldFileVersionStr()
{
    return cPrgVersionStr;
}

QString TForm_Main::Get_DefaultExt()
{
    return cDefaultExt;
}

QString TForm_Main::Get_FileFilter(int32_t aKind)
{
    return aKind == cOpenDialogKind ? cOpenFileFilter : cFileFilter;
}

QString TForm_Main::Get_DefaultProjectFile()
{
    if (!Oryx_UseDefaultProject)
        return {};
    return Get_ProgramDataDir() + u'/' + cDefaultProject;
}

void TForm_Main::Execute_Print()
{
    // As before a save (Read_BeforeSave): the sheet shows what the fields
    // show, also when the timer has not read them yet, and waits for a field
    // that reads as no valid value. Without a layout of those values there
    // is no sheet: the last layout and its picture belong to other values,
    // and the error panel or box has said why.
    if (!Recompute_ForCommand())
        return;
    // Form and lists go on every path, also when the sheet raises.
    TForm_Print form(this);
    QStringList venueDim, speaker, output;
    Get_TextLists(venueDim, speaker, output);
    form.Set_Params(Get_JustFilename(), venueDim, speaker, output, FForm_DrawGL);
    form.exec();
}

// ---------------------------------------------------------------------------
// Commands

bool TForm_Main::Enable_Options_Units(QAction *aAction)
{
    if (aAction)
        aAction->setEnabled(true);
    return true;
}

bool TForm_Main::Execute_Options_Units()
{
    // The conversion starts from the venue record, which gets what was typed
    // only when it is read; a field that does not read stops the switch as
    // it stops a save.
    if (!Read_Pending())
        return true;
    TForm_Units dialog(this);
    const TZTUnitTypes oldUnit = CurrentUnitType;
    if (dialog.exec() != QDialog::Accepted)
        return true;
    if (dialog.DoConvert()) {
        Convert_VenueDim(FVenueDim, CurrentUnitType, oldUnit);
        Write_Inputs();
    }
    DefaultUnitType = CurrentUnitType;
    Label_UnitsMeter->setText(Get_UnitName(false));
    Timer_On();
    Notify_MainFormModified();
    return true;
}

void TForm_Main::Get_TextLists(QStringList &aVenueDim, QStringList &aSpeaker,
                               QStringList &aOutput) const
{
    Get_VenueDimTexts(FVenueDim, aVenueDim);
    Get_SpeakerTexts(FSpeaker, aSpeaker);
    Get_LayoutTexts(FFOH, FSR, FTop, aOutput);
}

void TForm_Main::Execute_CopyToClipboard()
{
    // As the sheet: the text of what the fields show, and only with its
    // layout.
    if (!Recompute_ForCommand())
        return;
    QStringList venueDim, speaker, output;
    Get_TextLists(venueDim, speaker, output);
    QApplication::clipboard()->setText(Get_VenueClipboardText(venueDim, speaker, output));
}
