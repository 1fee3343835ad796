/*
 * Builds a form around one 3D view control and forwards the program's calls to it, whether the
 * control sits in the panel or is held apart for lack of OpenGL. The constructor makes the panel
 * first, because the control takes it as its parent. Before the first show, resizeEvent places the
 * panel by hand; showEvent then installs layouts that take over its geometry for good.
 */
#include "app/view3d/Oryx_DrawGL_Form.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Streamer.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "platform/P_KeyRepeat.h"

#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int32_t cClientWidth = 460;
constexpr int32_t cClientHeight = 390;
constexpr int32_t cPanelMargin = 8;
constexpr int32_t cPanelSide = 400;
constexpr int32_t cFormStreamVersion = 1;
// The topic of the view's own help page.
constexpr int32_t cHelpContext = 3100;

} // namespace

TForm_DrawGL::TForm_DrawGL(QWidget *AOwner, bool aIsDialog) : QWidget(AOwner)
{
    Setup_Form();
    if (DrawGL_PlatformHasOpenGL()) {
        FDrawGLControl = new TOryxDrawGLControl(Panel_GL, aIsDialog);
    } else {
        // Still there for everything the program asks of the view, but out
        // of the window, which Qt could not show with it; the panel stays
        // empty.
        FDetachedControl = std::make_unique<TOryxDrawGLControl>(nullptr, aIsDialog);
        // Set in both cases, so the forwarding methods need no test. The detached control has no
        // parent and belongs to the unique_ptr alone, while the other is deleted by Qt as a child
        // of the panel.
        FDrawGLControl = FDetachedControl.get();
    }
    FDrawGLControl->setObjectName(QStringLiteral("DrawGLControl"));
}

// Defined here because the header only forward-declares the control, and the unique_ptr needs the
// complete type to delete it.
TForm_DrawGL::~TForm_DrawGL() = default;

void TForm_DrawGL::Setup_Form()
{
    setObjectName(QStringLiteral("Form_DrawGL"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("DrawGL"));
    // Docked into the main form its caption shows nowhere; a reader hears
    // what it holds.
    setAccessibleName(QStringLiteral("3D view"));
    setAccessibleDescription(QStringLiteral("The venue with its speakers in 3D"));
    resize(cClientWidth, cClientHeight);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Color_ToQColor(FColor));
    colors.setColor(QPalette::WindowText, Color_ToQColor(clWhite));
    setPalette(colors);
    // A child widget does not fill its own background by default, so without this the Window
    // colour set here and in Set_Color would not show in the margins.
    setAutoFillBackground(true);

    Panel_GL = new QFrame(this);
    Panel_GL->setObjectName(QStringLiteral("Panel_GL"));
    Panel_GL->setFrameShape(QFrame::NoFrame);
    Panel_GL->setFocusPolicy(Qt::NoFocus);
}

void TForm_DrawGL::Align_Panel()
{
    // Runs at every show, but a widget can hold only one layout, so the layouts are made the first
    // time only.
    if (FPanelAligned)
        return;
    FPanelAligned = true;
    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(cPanelMargin, cPanelMargin, cPanelMargin, cPanelMargin);
    formLayout->addWidget(Panel_GL);
    auto *panelLayout = new QVBoxLayout(Panel_GL);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the detached control would reparent it into the panel: it would be back in the window
    // and have a second owner beside the unique_ptr.
    if (!FDetachedControl)
        panelLayout->addWidget(FDrawGLControl);
}

void TForm_DrawGL::Place_PanelUnaligned()
{
    const int32_t w = width();
    const int32_t h = height();
    // Both sides must exceed 400 for the centred square: a form of 600 x 500 puts the panel at
    // (100, 50), while the initial 460 x 390 is too low and the panel fills it.
    if (w > cPanelSide && h > cPanelSide)
        Panel_GL->setGeometry(std::max(0, (w - cPanelSide) / 2), std::max(0, (h - cPanelSide) / 2),
                              cPanelSide, cPanelSide);
    else
        Panel_GL->setGeometry(0, 0, w, h);
}

void TForm_DrawGL::showEvent(QShowEvent *aEvent)
{
    // Covers the layout and the base class call, so that a Set_ShowSet made meanwhile passes false
    // for aDoUpdate.
    FIsInternal = true;
    Panel_GL->resize(cPanelSide, cPanelSide);
    Align_Panel();
    QWidget::showEvent(aEvent);
    FIsInternal = false;
}

void TForm_DrawGL::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    // Once the layout is in place it sets the panel's geometry, and placing by hand would work
    // against it.
    if (!FPanelAligned)
        Place_PanelUnaligned();
}

bool TForm_DrawGL::event(QEvent *aEvent)
{
    // F1 over the view opens the view's own page: claim it before any help
    // shortcut of the forms around sees it.
    if (aEvent->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(aEvent)->key() == Qt::Key_F1) {
        // An accepted override makes Qt deliver F1 as an ordinary key press, which then reaches
        // keyPressEvent.
        aEvent->accept();
        return true;
    }
    return QWidget::event(aEvent);
}

void TForm_DrawGL::keyPressEvent(QKeyEvent *aEvent)
{
    if (aEvent->key() == Qt::Key_F1) {
        // Accepted before the test below, so that a repeated F1 or one with modifiers is swallowed
        // too and does not travel on to the parent.
        aEvent->accept();
        // The program starts with the focus here: a first F1 must open a page.
        if (!KeyPress_IsRepeat(*aEvent) && aEvent->modifiers() == Qt::NoModifier)
            Show_HelpTopic(cHelpContext);
        return;
    }
    QWidget::keyPressEvent(aEvent);
}

// ---------------------------------------------------------------------------

void TForm_DrawGL::StreamWriter(TKStreamer &S)
{
    // StreamReader must open, read and close in this same order and with the same version
    // constant.
    S.WriteBegin(cFormStreamVersion);
    FDrawGLControl->StreamWriter(S);
    S.WriteEnd();
}

void TForm_DrawGL::StreamReader(TKStreamer &S)
{
    S.ReadBegin(cFormStreamVersion);
    FDrawGLControl->StreamReader(S);
    S.ReadEnd();
}

void TForm_DrawGL::NewProject()
{
    FDrawGLControl->NewProject();
    // Through the form, so that the emptied view is redrawn.
    Setup_DrawElements(nullptr);
}

void TForm_DrawGL::Setup_DrawElements(const TMyList *aDrawElements)
{
    FDrawGLControl->Setup_DrawElements(aDrawElements);
    Draw(false);
}

void TForm_DrawGL::Draw(bool)
{
    // Qt merges requests made before the next paint into one frame, so several changes in a row
    // cost a single redraw.
    FDrawGLControl->update();
}

void TForm_DrawGL::Set_PopupMenu(QMenu *aPopupMenu_DrawGL)
{
    FDrawGLControl->Set_PopupMenu(aPopupMenu_DrawGL);
}

void TForm_DrawGL::Set_Color(TColor aColor, TColor)
{
    FColor = aColor;
    FPanelBorderColor = aColor;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Color_ToQColor(aColor));
    setPalette(colors);
}

void TForm_DrawGL::Set_MaxDimFactor(double aValue)
{
    FDrawGLControl->Set_MaxDimFactor(aValue);
}

void TForm_DrawGL::Select_Element(TOryxDrawElement *aElement)
{
    FDrawGLControl->Select_Element(aElement);
}

void TForm_DrawGL::DrawForPrinting(QImage &aBitmap)
{
    FDrawGLControl->DrawForPrinting(aBitmap);
}

void TForm_DrawGL::DrawForClipboard(QImage &aBitmap)
{
    FDrawGLControl->DrawForClipboard(aBitmap);
}

void TForm_DrawGL::DrawForSaveAsPicture(QImage &aBitmap)
{
    FDrawGLControl->DrawForSaveAsPicture(aBitmap);
}

bool TForm_DrawGL::Has_Focus() const
{
    return FDrawGLControl->hasFocus();
}

TOryxShowSet TForm_DrawGL::ShowSet() const
{
    return FDrawGLControl->Get_ShowSet();
}

void TForm_DrawGL::Set_ShowSet(TOryxShowSet aValue)
{
    FDrawGLControl->Set_ShowSet(aValue, !FIsInternal);
}
