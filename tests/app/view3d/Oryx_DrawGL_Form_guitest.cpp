// The 3D view form without drawing: its resource, the panel's placement
// before and after showing, its stream block and what it forwards.

#include "app/view3d/Oryx_DrawGL_Form.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "support/RecordedHelp.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Sends the resize that Qt holds back until a hidden widget is shown.
void ResizeHidden(QWidget &aWidget, QSize aSize)
{
    const QSize old = aWidget.size();
    aWidget.resize(aSize);
    QResizeEvent event(aSize, old);
    QCoreApplication::sendEvent(&aWidget, &event);
}

// A parent that records the keys reaching it.
class TKeyRecorder : public QWidget
{
public:
    QList<int> Keys;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override { Keys.append(aEvent->key()); }
};

} // namespace

TEST(DrawGLForm, ResourceValues)
{
    TForm_DrawGL form(nullptr, false);
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_DrawGL"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("DrawGL"));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(460, 390));
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.font().pixelSize(), 12);
    EXPECT_EQ(form.palette().color(QPalette::Window), Color_ToQColor(clBtnFace));
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(form.Panel()->objectName(), QStringLiteral("Panel_GL"));
    EXPECT_EQ(form.Panel()->frameShape(), QFrame::NoFrame);
    ASSERT_NE(form.DrawGLControl(), nullptr);
    // Without OpenGL (this platform) the view is kept out of the window.
    EXPECT_EQ(form.DrawGLControl()->parentWidget(), nullptr);
    EXPECT_FALSE(form.DrawGLControl()->IsDialog());
    TForm_DrawGL dialog(nullptr, true);
    EXPECT_TRUE(dialog.DrawGLControl()->IsDialog());
}

TEST(DrawGLForm, PanelBeforeTheFirstShow)
{
    TForm_DrawGL form(nullptr, false);
    ResizeHidden(form, {900, 700});
    EXPECT_EQ(form.Panel()->geometry(), QRect(250, 150, 400, 400));
    ResizeHidden(form, {300, 700});
    EXPECT_EQ(form.Panel()->geometry(), QRect(0, 0, 300, 700));
    ResizeHidden(form, {401, 400});
    EXPECT_EQ(form.Panel()->geometry(), QRect(0, 0, 401, 400));
}

TEST(DrawGLForm, ShownPanelFillsTheFormWithinItsMargins)
{
    QWidget host;
    host.resize(700, 500);
    auto *form = new TForm_DrawGL(&host, false);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->geometry(), QRect(0, 0, 700, 500));
    EXPECT_EQ(form->Panel()->geometry(), QRect(8, 8, 684, 484));
    // Without OpenGL here the view itself stays hidden (Qt cannot show it).
    EXPECT_FALSE(form->DrawGLControl()->isVisible());
    host.resize(600, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel()->geometry(), QRect(8, 8, 584, 284));
}

TEST(DrawGLForm, StreamBlockHoldsTheViewBlockOnly)
{
    TForm_DrawGL form(nullptr, false);
    form.DrawGLControl()->DrawGLRot().Set_RotAngles({1, 2, 3});
    form.Set_ShowSet({ost_Stage});
    auto view = TKStreamer::Create_Memory();
    form.DrawGLControl()->StreamWriter(*view);
    auto S = TKStreamer::Create_Memory();
    form.StreamWriter(*S);
    const QByteArray bytes(S->Memory(), S->Size());
    const QByteArray inner(view->Memory(), view->Size());
    ASSERT_EQ(bytes.size(), inner.size() + 16);
    EXPECT_EQ(bytes.left(4), QByteArray("\x65\x00\x00\x00", 4));
    // The view's block follows the header and end position: its own header
    // and angles as the view writes them.
    EXPECT_EQ(bytes.mid(12, 4), inner.left(4));
    EXPECT_EQ(bytes.mid(24, 24), inner.mid(12, 24));
    EXPECT_EQ(bytes.right(4), QByteArray("\x65\x00\x00\x00", 4));

    // The inner block's end position counts from the start of the stream.
    TForm_DrawGL other(nullptr, false);
    S->Reset();
    other.StreamReader(*S);
    EXPECT_EQ(other.ShowSet(), (TOryxShowSet{ost_Stage}));
    EXPECT_EQ(other.DrawGLControl()->DrawGLRot().Get_RotAngles().z, 3);
    EXPECT_TRUE(S->Eof());
}

TEST(DrawGLForm, ForwardsToTheView)
{
    TForm_DrawGL form(nullptr, false);
    TMyList none;
    form.Setup_DrawElements(&none);
    EXPECT_EQ(form.DrawGLControl()->MaxDim(), 20);
    form.Set_MaxDimFactor(3);
    form.Setup_DrawElements(&none);
    EXPECT_EQ(form.DrawGLControl()->MaxDim(), 30);

    QKeyEvent zoom(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(form.DrawGLControl(), &zoom);
    EXPECT_DOUBLE_EQ(form.DrawGLControl()->ViewPort_Zoom(), 1.4);
    form.NewProject();
    EXPECT_EQ(form.DrawGLControl()->ViewPort_Zoom(), 1.0);
    EXPECT_EQ(form.DrawGLControl()->DrawElements().Count(), 0);
    EXPECT_EQ(form.DrawGLControl()->MaxDim(), 30);

    form.Set_Color(0x00336699, clRed);
    EXPECT_EQ(form.Color(), TColor(0x00336699));
    EXPECT_EQ(form.PanelBorderColor(), TColor(0x00336699));
    EXPECT_EQ(form.palette().color(QPalette::Window), Color_ToQColor(0x00336699));
    EXPECT_FALSE(form.Has_Focus());
}

// Keys the view leaves alone reach its panel and then the form; F1 opens
// the view's own page, once however long it is held, and goes no further.
TEST(DrawGLForm, F1OverTheViewOpensItsOwnPage)
{
    TRecordedHelp help;
    TKeyRecorder host;
    auto *form = new TForm_DrawGL(&host, false);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Panel(), &f1);
    ASSERT_EQ(help.Opened.size(), 1u);
    EXPECT_EQ(help.Opened[0].toLocalFile(), Prg_HtmlHelpFile);
    EXPECT_EQ(help.Opened[0].fragment(), QStringLiteral("3100"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(form->Panel(), &repeat);
    EXPECT_EQ(help.Opened.size(), 1u);
    // A repeat that X11 leaves unmarked: a release and a press together.
    help.KeyClock.Set(0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Panel(), &release);
    QCoreApplication::sendEvent(form->Panel(), &f1);
    EXPECT_EQ(help.Opened.size(), 1u);
    // Pressed again once it was let go.
    QCoreApplication::sendEvent(form->Panel(), &release);
    help.KeyClock.Advance(500);
    QCoreApplication::sendEvent(form->Panel(), &f1);
    EXPECT_EQ(help.Opened.size(), 2u);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Panel(), &a);
    EXPECT_EQ(host.Keys, QList<int>{Qt::Key_A});
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Panel(), &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());
}
