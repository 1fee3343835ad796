/*
 * Builds a small fixed-size window with a status line and a Cancel button, and turns each way of
 * dismissing it into one stored result. The button, Escape and the close box all end in
 * Button_AbortClick, which stores mrAbort as the dialog result. Nothing is signalled to the job:
 * its owner polls IsAborted, and must call Reset_Abort before the next job because the result
 * outlives the hidden window.
 */
#include "MVLib/graphforms/KI_Print_Abort_Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int cClientWidth = 261;
constexpr int cClientHeight = 97;

} // namespace

TForm_PrintAbort::TForm_PrintAbort(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    Setup_FormPrintAbort();
}

void TForm_PrintAbort::Setup_FormPrintAbort()
{
    setObjectName(QStringLiteral("Form_PrintAbort"));
    setWindowTitle(QStringLiteral("Printing..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);

    Panel_Status = new QFrame(this);
    Panel_Status->setObjectName(QStringLiteral("Panel_Status"));
    Panel_Status->setFrameShape(QFrame::StyledPanel);
    Panel_Status->setFrameShadow(QFrame::Sunken);
    Panel_Status->setGeometry(8, 12, cClientWidth - 16, 28);
    StatusPane = new QLabel(Panel_Status);
    StatusPane->setObjectName(QStringLiteral("StatusPane"));
    StatusPane->setGeometry(6, 2, Panel_Status->width() - 12, 24);

    Button_Esc = new QPushButton(QStringLiteral("&Cancel"), this);
    Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
    Button_Esc->setGeometry((cClientWidth - 90) / 2, 56, 90, 28);
    // With auto-default off, Enter does not press Cancel; Space on the focused button still does.
    Button_Esc->setAutoDefault(false);
    connect(Button_Esc, &QPushButton::clicked, this, &TForm_PrintAbort::Button_AbortClick);

    setFixedSize(cClientWidth, cClientHeight);
}

void TForm_PrintAbort::SetParam(const QString &Info)
{
    StatusPane->setText(Info);
}

void TForm_PrintAbort::Button_AbortClick()
{
    done(mrAbort);
}

void TForm_PrintAbort::reject()
{
    // Escape and the close box are the Cancel button here.
    Button_AbortClick();
}
