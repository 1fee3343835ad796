#include "MVLib/K_Application.h"

#include "MVLib/K_Utils.h"
#include "platform/P_MessageBox.h"
#include "support/AsanBuild.h"
#include "support/ModalAnswer.h"

#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#ifdef ORYX_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A widget whose handlers count what reaches them; the handler of the armed
// kind raises once.
class TRaisingWidget : public QWidget
{
public:
    TRaisingWidget()
    {
        setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
        resize(120, 80);
    }
    void Arm(const QString &aKind, const QString &aMsg, bool aAbort = false)
    {
        Armed = aKind;
        Msg = aMsg;
        Abort = aAbort;
    }

    std::map<QString, int> Delivered;
    std::function<void()> OnKey;

protected:
    void mousePressEvent(QMouseEvent *) override { Handle("mouse"); }
    void keyPressEvent(QKeyEvent *) override
    {
        if (OnKey)
            OnKey();
        Handle("key");
    }
    void paintEvent(QPaintEvent *) override
    {
        // The painter is open when the handler raises, as in a graph's paint.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        Handle("paint");
    }
    void timerEvent(QTimerEvent *) override { Handle("timer"); }
    void dragEnterEvent(QDragEnterEvent *e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent *) override { Handle("drop"); }

private:
    void Handle(const QString &aKind)
    {
        ++Delivered[aKind];
        if (aKind != Armed)
            return;
        Armed.clear();
        if (Abort)
            throw EAbort();
        throw EMVException(Msg);
    }

    QString Armed, Msg;
    bool Abort = false;
};

// One event of a kind, delivered through the application's dispatch.
void Deliver(TRaisingWidget &W, const QString &aKind)
{
    if (aKind == "mouse") {
#ifdef ORYX_ASAN
        const __lsan::ScopedDisabler QtsCopyOfTheEvent;
#endif
        QTest::mouseClick(&W, Qt::LeftButton, {}, QPoint(10, 10));
    } else if (aKind == "key") {
        QTest::keyClick(&W, Qt::Key_A);
    } else if (aKind == "paint") {
        W.repaint();
    } else if (aKind == "timer") {
        const int before = W.Delivered[aKind];
        const int id = W.startTimer(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return W.Delivered[aKind] > before; }, 2000));
        W.killTimer(id);
    } else if (aKind == "drop") {
        QMimeData data;
        data.setText("dropped");
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&W, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&W, &drop);
    }
}

class Application : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program's own report: the error box, answered here.
        TestReport = TKApplication::Set_DispatchErrorReport({});
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            return Answer ? Answer(aRequest) : QMessageBox::Ok;
        });
        {
#ifdef ORYX_ASAN
            // Qt's widget library is built without exceptions: one that
            // crosses its mouse dispatch skips the clean-up there, leaving the
            // copy of the event and a guard on the widget behind, a few
            // hundred bytes the program lives with. The leak check leaves the
            // test widget's own bookkeeping out.
            const __lsan::ScopedDisabler QtsBookkeeping;
#endif
            Widget = std::make_unique<TRaisingWidget>();
            Widget->show();
        }
        W = Widget.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
        W->setFocus();
        W->Delivered.clear();
    }
    void TearDown() override
    {
        Set_MessageBoxDisplay({});
        TKApplication::Set_DispatchErrorReport(std::move(TestReport));
    }

    TKApplication::TDispatchErrorReport TestReport;
    std::vector<TMessageBoxRequest> Boxes;
    std::function<QMessageBox::StandardButton(const TMessageBoxRequest &)> Answer;
    std::unique_ptr<TRaisingWidget> Widget;
    TRaisingWidget *W = nullptr;
};

} // namespace

TEST_F(Application, TheTestProgramsRunOnTheProgramsApplicationObject)
{
    EXPECT_NE(qobject_cast<TKApplication *>(QCoreApplication::instance()), nullptr);
}

// The event reaches its handler through the dispatch, the handler's message
// is shown in the error box, and the next event is delivered as usual.
TEST_F(Application, AnExceptionOutOfAHandlerIsShownAndTheProgramGoesOn)
{
    for (const QString kind : {"mouse", "key", "paint", "timer", "drop"}) {
        SCOPED_TRACE(kind.toStdString());
        Boxes.clear();
        W->Delivered.clear();
        const QString msg = QStringLiteral("Raised by the %1 handler").arg(kind);
        W->Arm(kind, msg);
        Deliver(*W, kind);
        EXPECT_EQ(W->Delivered[kind], 1);
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, msg);
        EXPECT_EQ(Boxes[0].Caption, "Error");
        EXPECT_EQ(Boxes[0].Icon, QMessageBox::Critical);
        EXPECT_EQ(Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        Deliver(*W, kind);
        EXPECT_EQ(W->Delivered[kind], 2);
        EXPECT_EQ(Boxes.size(), 1u);
    }
}

// What the user sees: the program's error box over the window, with the
// message; the window takes the next event once the box is closed.
TEST_F(Application, TheUserSeesTheErrorBoxWithTheMessage)
{
    Set_MessageBoxDisplay({});
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QImage shot;
    Answer_NextModal<QMessageBox>([&](QMessageBox *aBox) {
        title = aBox->windowTitle();
        text = aBox->text();
        icon = aBox->icon();
        shot = aBox->grab().toImage();
        aBox->accept();
    });
    W->Arm("key", "System error at \"865\"");
    Deliver(*W, "key");
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "System error at \"865\"");
    EXPECT_EQ(icon, QMessageBox::Critical);
    if (const QByteArray Dir = qgetenv("ORYX_PICTURES"); !Dir.isEmpty())
        shot.save(QString::fromLocal8Bit(Dir) + "/dispatch_error_box.png");
    Deliver(*W, "key");
    EXPECT_EQ(W->Delivered["key"], 2);
}

TEST_F(Application, TheSilentAbortEndsTheEventWithoutABox)
{
    W->Arm("key", QString(), true);
    Deliver(*W, "key");
    Deliver(*W, "key");
    EXPECT_EQ(W->Delivered["key"], 2);
    EXPECT_TRUE(Boxes.empty());
}

// The box runs an event loop of its own: a handler that raises again there
// adds no second box, a box that fails ends nothing, and the next error is
// shown again.
TEST_F(Application, TheErrorBoxNeverRecurses)
{
    Answer = [this](const TMessageBoxRequest &) -> QMessageBox::StandardButton {
        W->Arm("key", "Raised while the box is shown");
        Deliver(*W, "key");
        throw std::runtime_error("the box failed");
    };
    W->Arm("mouse", "First");
    Deliver(*W, "mouse");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "First");
    EXPECT_EQ(W->Delivered["key"], 1);

    Answer = nullptr;
    Deliver(*W, "mouse");
    EXPECT_EQ(W->Delivered["mouse"], 2);
    W->Arm("key", "Second");
    Deliver(*W, "key");
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text, "Second");
}

// A test sees such an exception as its own failure instead of a box that waits
// for a click.
TEST_F(Application, InTheTestProgramsItFailsTheRunningTest)
{
    TKApplication::Set_DispatchErrorReport(TestReport);
    W->Arm("key", "Raised in a test");
    EXPECT_NONFATAL_FAILURE(Deliver(*W, "key"),
                            "Exception out of an event handler: Raised in a test");
    EXPECT_TRUE(Boxes.empty());
    Deliver(*W, "key");
    EXPECT_EQ(W->Delivered["key"], 2);
}

namespace {

// An object of a worker thread whose event handler raises.
class TRaisingWorker : public QObject
{
public:
    bool event(QEvent *aEvent) override
    {
        if (aEvent->type() != QEvent::User)
            return QObject::event(aEvent);
        Handled = true;
        throw EMVException(QStringLiteral("Raised in a worker thread"));
    }
    std::atomic<bool> Handled = false;
};

} // namespace

// The box belongs to the user-interface thread: an exception out of a handler
// of another thread's object is shown there, once that thread's loop runs.
TEST_F(Application, AnExceptionInAnotherThreadIsShownOnTheInterfaceThread)
{
    std::atomic<QThread *> ShownOn = nullptr;
    Set_MessageBoxDisplay([&](const TMessageBoxRequest &aRequest) {
        ShownOn = QThread::currentThread();
        Boxes.push_back(aRequest);
        return QMessageBox::Ok;
    });
    QThread Worker;
    TRaisingWorker Object;
    Object.moveToThread(&Worker);
    Worker.start();
    QCoreApplication::postEvent(&Object, new QEvent(QEvent::User));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOn.load() != nullptr; }, 5000));
    EXPECT_TRUE(Object.Handled);
    EXPECT_EQ(ShownOn.load(), QCoreApplication::instance()->thread());
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Raised in a worker thread");
    Worker.quit();
    Worker.wait();
}
