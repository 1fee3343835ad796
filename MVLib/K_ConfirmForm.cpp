/*
 * Builds a modal dialog in code and runs it to have a deletion confirmed. Confirm_DeleteItems
 * makes the form on the stack, fills the memo, places the form and turns the result of exec into
 * yes or no. The constructor creates the child widgets before it sizes the form, because each
 * resize sets the memo's margin again and needs the memo to exist.
 */
#include "MVLib/K_ConfirmForm.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Utils.h"
#include "platform/P_Screens.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString cConfirmCaption = QStringLiteral("Please confirm...");
const QString cDeleteQuestion = QStringLiteral("Delete these item(s)?");
constexpr int32_t cHelpContext_Confirm = 1090;

// The palette comes by value, so the caller's own stays as it was and calls can be nested to set
// several roles, as Setup_FormConfirm does for window and text.
QPalette Palette_With(QPalette aPalette, QPalette::ColorRole aRole, TColor aColor)
{
    aPalette.setColor(aRole, Color_ToQColor(aColor));
    return aPalette;
}

} // namespace

// ---------------------------------------------------------------------------
// TConfirmMemo

TConfirmMemo::TConfirmMemo(QWidget *aParent) : QPlainTextEdit(aParent)
{
    // The margin is the viewport's, so the document keeps none of its own.
    document()->setDocumentMargin(0);
}

// QAbstractScrollArea keeps its viewport margin functions protected, so this class opens them to
// the form. The margin lies outside the scrolled text and stays in place when the text moves.
void TConfirmMemo::Set_LeftMargin(int aPixels)
{
    setViewportMargins(aPixels, 0, 0, 0);
}

int TConfirmMemo::LeftMargin() const
{
    return viewportMargins().left();
}

// ---------------------------------------------------------------------------
// TForm_Confirm

TForm_Confirm::TForm_Confirm(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    Setup_FormConfirm();
}

void TForm_Confirm::Setup_FormConfirm()
{
    setObjectName(QStringLiteral("Form_Confirm"));
    setWindowTitle(cConfirmCaption);
    Set_HelpContext(cHelpContext_Confirm);
    // A sizeable tool window.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);
    setPalette(Palette_With(Palette_With(palette(), QPalette::Window, clInfoBk),
                            QPalette::WindowText, clWindowText));
    setAutoFillBackground(true);

    Panel_Editor = new QFrame(this);
    Panel_Editor->setObjectName(QStringLiteral("Panel_Editor"));
    Panel_Editor->setFrameShape(QFrame::NoFrame);
    auto *editorLayout = new QVBoxLayout(Panel_Editor);
    editorLayout->setContentsMargins(8, 8, 8, 8);
    editorLayout->setSpacing(0);

    Memo = new TConfirmMemo(Panel_Editor);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setReadOnly(true);
    Memo->setFixedHeight(109);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // It takes the panel's colour.
    Memo->setPalette(Palette_With(Memo->palette(), QPalette::Base, clInfoBk));
    editorLayout->addWidget(Memo);
    // The stretch takes the height the memo leaves: in a form 264 pixels high the bands of 26 and
    // 39 leave 199 for this panel, 183 inside its margins, so 109 go to the memo and 74 to the
    // stretch.
    editorLayout->addStretch();

    Panel_Checkbox = new QFrame(this);
    Panel_Checkbox->setObjectName(QStringLiteral("Panel_Checkbox"));
    Panel_Checkbox->setFrameShape(QFrame::NoFrame);
    Panel_Checkbox->setFixedHeight(26);
    Check_NotAgain = new QCheckBox(QStringLiteral("&Do not show me again"), Panel_Checkbox);
    Check_NotAgain->setObjectName(QStringLiteral("Check_NotAgain"));
    Check_NotAgain->setGeometry(8, 4, 166, 18);
    Check_NotAgain->setChecked(false);

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    DialogButtons->setFixedHeight(39);
    for (QAbstractButton *button : DialogButtons->buttons())
        button->setPalette(
            Palette_With(button->palette(), QPalette::Button, Color_FromRGB(244, 244, 240)));
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_Editor, 1);
    layout->addWidget(Panel_Checkbox);
    layout->addWidget(DialogButtons);
    setTabOrder(Memo, DialogButtons);
    setTabOrder(DialogButtons, Check_NotAgain);

    // Designed in pixels; not scaled.
    resize(470, 264);
    // A hidden widget gets its resize event only when it is shown, so the margin is set by hand
    // here.
    Form_Resize();
}

void TForm_Confirm::resizeEvent(QResizeEvent *aEvent)
{
    TForm_HelpBase::resizeEvent(aEvent);
    Form_Resize();
}

void TForm_Confirm::Form_Resize()
{
    Memo->Set_LeftMargin(4);
}

void TForm_Confirm::Place_OverMainForm()
{
    ::Place_OverMainForm(this);
}

void Place_OverMainForm(QWidget *aForm)
{
    const QWidget *mainForm = Get_MainForm();
    QRect over;
    if (mainForm)
        over = mainForm->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    // A form larger than the window under it gets a negative offset. Example: a 470 x 264 form
    // over a 1000 x 800 window at (100, 50) goes to (100 + 265, 50 + 268) = (365, 318).
    QPoint topLeft = over.topLeft() + QPoint((over.width() - aForm->width()) / 2,
                                             (over.height() - aForm->height()) / 2);
    if (mainForm) {
        const QRect work = Screens_WorkAreaNearest(over.center());
        if (!work.isEmpty()) {
            // Only the left and top edges are held, so a form larger than the work area runs out
            // at the right and bottom. A start at x = -185 becomes 0 when the work area begins at
            // 0.
            topLeft.setX(std::max(topLeft.x(), work.left()));
            topLeft.setY(std::max(topLeft.y(), work.top()));
        }
    }
    aForm->move(topLeft);
}

// ---------------------------------------------------------------------------

QStringList Confirm_DeleteItemsLines(const QString &aText)
{
    QString text = aText;
    // The pair goes first; otherwise \r\n would become two breaks and add an empty line.
    // "a\r\nb\r" turns into "a\nb\n", splits into a, b and an empty item, and loses that last one
    // below.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines;
    // Splitting an empty text would give one empty line, so it is left out and only the question
    // remains.
    if (!text.isEmpty()) {
        lines = text.split(u'\n');
        // A break at the end closes the last line; it opens no new one.
        if (text.endsWith(u'\n'))
            lines.removeLast();
    }
    lines.prepend(cDeleteQuestion);
    return lines;
}

bool Confirm_DeleteItems(const QString &aText)
{
    if (IsCtrlDown())
        return true;
    TForm_Confirm form(Get_MainForm());
    form.setWindowTitle(cConfirmCaption);
    // The check box goes; its band stays, empty, above the buttons.
    form.Check_NotAgain->hide();
    form.Memo->setPlainText(Confirm_DeleteItemsLines(aText).join(u'\n'));
    form.Place_OverMainForm();
    // Only OK gives Accepted; Cancel, Escape and the window's close button end as no.
    return form.exec() == QDialog::Accepted;
}
