/*
 * Checks notices sent to the main form, questions about keys, and the placing of windows. The
 * fixtures register a recording main form, a fake keyboard or fake monitors in global state, and
 * TearDown unregisters them before they are destroyed. The tests then call the functions and
 * compare logged messages, elapsed times or window positions. Posted messages reach the log when
 * the event loop runs, so a test works off the queue before it looks for them.
 */
#include "MVLib/K_Procs_Deferred.h"

#include "platform/P_Keys.h"
#include "platform/P_Screens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Notices

constexpr int32_t cMarker = 0x9900; // some other private message

// A main window that writes down the private messages it receives.
class TTestMainWindow : public QWidget
{
public:
    // The defaulted comparison lets a whole log be compared with an expected vector, so order and
    // number of messages count as well as their contents.
    struct Received
    {
        int32_t Msg, WParam, LParam;
        bool operator==(const Received &) const = default;
    };
    std::vector<Received> Log;

protected:
    // Takes every event in Qt's user range for a TMVMessageEvent, because the cast is not checked.
    // No other kind of user event may be sent to this window. Returning true ends the handling
    // here, while Qt's own events go on to QWidget.
    bool event(QEvent *Event) override
    {
        if (Event->type() >= QEvent::User && Event->type() <= QEvent::MaxUser) {
            const auto *m = static_cast<TMVMessageEvent *>(Event);
            Log.push_back({m->Msg(), m->WParam(), m->LParam()});
            return true;
        }
        return QWidget::event(Event);
    }
};

class MainFormNotices : public testing::Test
{
protected:
    void SetUp() override { Main = std::make_unique<TTestMainWindow>(); }
    void TearDown() override
    {
        // Unregister first, so that the global main form does not refer to the window while it is
        // being destroyed.
        Set_MainForm(nullptr);
        Main.reset();
    }
    // A QWidget gets its native window when it is shown, so registering it is not enough for the
    // notices to arrive. The assertion stops a test early on in the log if that window is missing.
    void ShowMain()
    {
        Set_MainForm(Main.get());
        Main->show();
        ASSERT_TRUE(MainFormHandleExists());
    }
    static void WorkOffQueue() { QCoreApplication::processEvents(); }

    std::unique_ptr<TTestMainWindow> Main;
};

using R = TTestMainWindow::Received;

TEST_F(MainFormNotices, DoNothingBeforeTheMainFormHasAWindow)
{
    // The first round runs with no main form registered at all, the second with one that has no
    // window.
    EXPECT_FALSE(MainFormHandleExists());
    Notify_MainFormModified();
    Notify_MainFormUnmodified();
    PostToMainForm(cMarker, 1, 2);

    Set_MainForm(Main.get()); // registered, but its window is not made yet
    EXPECT_FALSE(MainFormHandleExists());
    Notify_MainFormModified();
    Notify_MainFormUnmodified();
    PostToMainForm(cMarker, 1, 2);
    WorkOffQueue();
    // The queue has been worked off, so the empty log also rules out notices that were queued for
    // later.
    EXPECT_TRUE(Main->Log.empty());
}

TEST_F(MainFormNotices, ModifiedIsHandledBeforeTheCallReturns)
{
    ShowMain();
    Notify_MainFormModified();
    // The queue is not worked off here: the entry can be in the log because the notice was handled
    // directly.
    EXPECT_EQ(Main->Log, (std::vector<R>{{MVM_Modified, 0, 0}}));
}

TEST_F(MainFormNotices, UnmodifiedLeavesOneNoticeBehindTheQueuedMessages)
{
    ShowMain();
    // Two markers and two notices are posted alternately, yet one notice is expected, after marker
    // 2. The second call therefore has to remove the first notice from the queue, not just add
    // another.
    PostToMainForm(cMarker, 1, 0);
    Notify_MainFormUnmodified();
    PostToMainForm(cMarker, 2, 0);
    Notify_MainFormUnmodified();
    EXPECT_TRUE(Main->Log.empty()); // posted, not yet handled
    WorkOffQueue();
    EXPECT_EQ(Main->Log, (std::vector<R>{{cMarker, 1, 0}, {cMarker, 2, 0}, {MVM_Modified, 1, 0}}));
}

TEST_F(MainFormNotices, ModifiedAfterUnmodifiedIsOverriddenOnceTheQueueIsWorkedOff)
{
    // Filling the controls after a load raises modified notices; the posted
    // not-modified notice comes last and wins.
    ShowMain();
    Notify_MainFormUnmodified();
    Notify_MainFormModified();
    WorkOffQueue();
    EXPECT_EQ(Main->Log, (std::vector<R>{{MVM_Modified, 0, 0}, {MVM_Modified, 1, 0}}));
}

TEST_F(MainFormNotices, PostCarriesItsParametersAndRejectsBadNumbers)
{
    ShowMain();
    PostToMainForm(0x980E, 0, 0);
    PostToMainForm(cMarker, -5, 77); // a negative WParam is fine
    WorkOffQueue();
    EXPECT_EQ(Main->Log, (std::vector<R>{{0x980E, 0, 0}, {cMarker, -5, 77}}));
    // WParam may be negative but LParam may not. The message number must lie in Qt's user range:
    // QEvent::Close is below it and MaxUser + 1 just above.
    EXPECT_THROW(PostToMainForm(-1, 0, 0), ERangeError);
    EXPECT_THROW(PostToMainForm(cMarker, 0, -1), ERangeError);
    EXPECT_THROW(PostToMainForm(QEvent::Close, 0, 0), ERangeError); // one of Qt's own events
    EXPECT_THROW(PostToMainForm(QEvent::MaxUser + 1, 0, 0), ERangeError);
}

TEST_F(MainFormNotices, AMainFormThatIsGoneIsNoLongerTheMainForm)
{
    ShowMain();
    // The window is destroyed while still registered. The registration has to notice this by
    // itself, and the later notices must find no target.
    Main.reset();
    EXPECT_EQ(Get_MainForm(), nullptr);
    EXPECT_FALSE(MainFormHandleExists());
    Notify_MainFormModified();
    Notify_MainFormUnmodified();
}

// ---------------------------------------------------------------------------
// Key states

class TFakeKeys : public TKeySource
{
public:
    std::vector<int> Down;
    // Escape presses still to be reported. Each successful TakeKeyPressed uses up one, so 2 gives
    // true twice and then false.
    int PressesToReport = 0;

    bool IsKeyDown(int Key) const override
    {
        return std::find(Down.begin(), Down.end(), Key) != Down.end();
    }
    bool TakeKeyPressed(int Key) override
    {
        if (Key != Qt::Key_Escape || PressesToReport == 0)
            return false;
        --PressesToReport;
        return true;
    }
};

class KeyStates : public testing::Test
{
protected:
    // The source is registered by address, so TearDown has to take it out before the Keys member
    // goes.
    void SetUp() override { Keys_SetSource(&Keys); }
    void TearDown() override { Keys_SetSource(nullptr); }
    TFakeKeys Keys;
};

TEST_F(KeyStates, ModifierQuestions)
{
    struct Case
    {
        std::vector<int> Down;
        bool Ctrl, Shift, CtrlShift;
    } cases[] = {
        {{}, false, false, false},
        {{Qt::Key_Control}, true, false, false},
        {{Qt::Key_Shift}, false, true, false},
        {{Qt::Key_Shift, Qt::Key_Control}, true, true, true},
        {{Qt::Key_Alt, Qt::Key_A}, false, false, false},
    };
    for (const Case &c : cases) {
        Keys.Down = c.Down;
        EXPECT_EQ(IsCtrlDown(), c.Ctrl);
        EXPECT_EQ(IsShiftDown(), c.Shift);
        EXPECT_EQ(IsCtrlShiftDown(), c.CtrlShift);
    }
    Keys.Down = {Qt::Key_F3};
    EXPECT_TRUE(IsKeyDown(Qt::Key_F3));
    EXPECT_FALSE(IsKeyDown(Qt::Key_F4));
}

TEST_F(KeyStates, WaitReturnsAtOnceWhenEscapeIsUp)
{
    QElapsedTimer clock;
    clock.start();
    Wait_EscapeReleased();
    EXPECT_LT(clock.elapsed(), 100);
}

TEST_F(KeyStates, WaitEndsWhenEscapeComesUp)
{
    Keys.Down = {Qt::Key_Escape};
    Keys.PressesToReport = 2; // pressed again since the last look, twice
    // The key comes up from a timer, which can fire only if the wait itself runs the event loop.
    QTimer::singleShot(100, [this] { Keys.Down.clear(); });
    QElapsedTimer clock;
    clock.start();
    Wait_EscapeReleased();
    // The limits leave room for timer inaccuracy below 100 ms, and 800 ms stays under the time
    // after which the wait gives up by itself.
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 800);
    // Both pending presses must have been taken during the wait, or a later look would still find
    // them.
    EXPECT_EQ(Keys.PressesToReport, 0);
}

TEST_F(KeyStates, WaitForAKeyThatNeverComesUpIsBoundedAndKeepsTheProgramResponsive)
{
    Keys.Down = {Qt::Key_Escape};
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    Wait_EscapeReleased();
    // Escape stays down, so the wait ends by its own limit of about a second. A 50 ms ticker could
    // fire some 19 times in 950 ms; asking for 5 allows for a slow machine.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GE(ticks, 5); // timers ran meanwhile
}

// ---------------------------------------------------------------------------
// Windows and placement

class TFakeScreens : public TScreenSource
{
public:
    QList<TScreenArea> Areas;
    QList<TScreenArea> Screens() const override { return Areas; }
};

class Placement : public testing::Test
{
protected:
    // Each area holds the full monitor first and its work area second. The first monitor loses 40
    // rows to the task bar; the second spans x from 1920 up to 3200.
    void SetUp() override
    {
        // A 1920-pixel monitor with a task bar below, and a second one to its right.
        Screens.Areas = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                         {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
        Screens_SetSource(&Screens);
    }
    void TearDown() override
    {
        Set_MainForm(nullptr);
        Screens_SetSource(nullptr);
    }
    static QPoint Placed(QWidget &Popup, TPoint P, bool NoMainFormLimit)
    {
        PlaceControlOnScreen(P, &Popup, NoMainFormLimit);
        return Popup.pos();
    }
    TFakeScreens Screens;
};

TEST_F(Placement, PopUpsStayOnTheWorkAreaOfTheNearestMonitor)
{
    // The expected corner is the work area's far edge less the popup's size: 1920 - 300 = 1620,
    // 1040 - 200 = 840, and on the second monitor 3200 - 300 = 2900 and 1024 - 200 = 824.
    struct Case
    {
        QSize Size;
        TPoint P;
        QPoint Expected;
    } cases[] = {
        {{300, 200}, {1800, 100}, {1620, 100}}, // pushed left off the right edge
        {{300, 200}, {100, 1000}, {100, 840}},  // pushed up above the task bar
        {{300, 200}, {500, 400}, {500, 400}},   // fits
        {{3000, 2000}, {100, 100}, {0, 0}},     // larger than the area: top-left stays on it
        {{300, 200}, {-50, -80}, {0, 0}},
        {{300, 200}, {3100, 900}, {2900, 824}}, // on the second monitor
        {{300, 200}, {5000, 100}, {2900, 100}}, // beyond every monitor: the nearest
    };
    for (const Case &c : cases) {
        QWidget popup;
        popup.resize(c.Size);
        EXPECT_EQ(Placed(popup, c.P, true), c.Expected) << c.P.X << "," << c.P.Y;
    }
}

TEST_F(Placement, PopUpsStartWithinTheMainForm)
{
    QWidget main;
    main.setGeometry(200, 150, 800, 600);
    Set_MainForm(&main);
    QWidget popup;
    popup.resize(300, 200);
    // The main form covers x 200 to 1000 and y 150 to 750. The limit applies to the popup's
    // top-left corner, so at (1000, 750) the popup itself extends beyond the form.
    EXPECT_EQ(Placed(popup, {50, 60}, false), QPoint(200, 150));
    EXPECT_EQ(Placed(popup, {1500, 900}, false), QPoint(1000, 750));
    EXPECT_EQ(Placed(popup, {400, 300}, false), QPoint(400, 300));
    EXPECT_EQ(Placed(popup, {1500, 900}, true), QPoint(1500, 840)); // no main-form limit
    // The rectangle's top-left corner counts, under the main-form limit: (1500, 900) becomes
    // (1000, 750) as above.
    PlaceControlAtRect({1500, 900, 1700, 1000}, &popup);
    EXPECT_EQ(popup.pos(), QPoint(1000, 750));
}

TEST_F(Placement, FormsBesideAnAnchor)
{
    QWidget anchor;
    anchor.setGeometry(500, 400, 200, 100);
    QWidget form;
    form.resize(150, 80);
    // Position 1 gives 500 - 150 = 350 and position 2 gives 400 - 80 = 320. Positions 3 and 4
    // overlap the anchor by one pixel: 500 + 200 - 1 = 699 and 400 + 100 - 1 = 499. The unlisted 7
    // falls back to the anchor's own corner.
    struct Case
    {
        int32_t Position;
        QPoint Expected;
    } cases[] = {
        {0, {500, 430}}, {1, {350, 400}}, {2, {500, 320}},
        {3, {699, 400}}, {4, {500, 499}}, {7, {500, 400}},
    };
    for (const Case &c : cases) {
        PlaceFormBesideControl(&anchor, &form, c.Position);
        EXPECT_EQ(form.pos(), c.Expected) << c.Position;
    }
    // Left of the anchor: the form's right edge meets the anchor's left edge.
    PlaceFormBesideControl(&anchor, &form, 1);
    EXPECT_EQ(form.x() + form.width(), anchor.x());
}

TEST_F(Placement, AChildControlIsPlacedInItsParentsCoordinates)
{
    QWidget parent;
    parent.setGeometry(300, 200, 600, 400);
    QWidget *child = new QWidget(&parent);
    child->resize(50, 20);
    // The point is given in screen coordinates, so the child has to move to (100, 60) within a
    // parent at (300, 200).
    PlaceControlOnScreen({400, 260}, child, true);
    EXPECT_EQ(child->mapToGlobal(QPoint(0, 0)), QPoint(400, 260));
}

TEST(WindowHelpers, ClientRectToParent)
{
    QWidget parent;
    parent.setGeometry(100, 100, 400, 300);
    QWidget *child = new QWidget(&parent);
    child->setGeometry(20, 30, 100, 50);
    TRect r;
    ClientRectToParent({0, 0, 10, 10}, child, r);
    EXPECT_EQ(r, (TRect{20, 30, 30, 40}));
    // A widget without a parent yields an empty rectangle. As r still holds the previous result,
    // this also shows that it is overwritten.
    ClientRectToParent({5, 5, 10, 10}, &parent, r);
    EXPECT_EQ(r, (TRect{0, 0, 0, 0}));
}

TEST(WindowHelpers, BringToFrontNeedsAWindowAndActivatesNothing)
{
    QWidget notMade;
    BringToFrontNoActivate(&notMade);
    BringToFrontNoActivate(nullptr);
    EXPECT_FALSE(notMade.testAttribute(Qt::WA_WState_Created));

    QWidget first, second;
    first.show();
    second.show();
    first.activateWindow();
    QCoreApplication::processEvents();
    // The active window is noted after the queue has settled and compared again after the raise,
    // whichever window the platform made active.
    QWidget *active = QApplication::activeWindow();
    BringToFrontNoActivate(&second);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), active);
}

} // namespace
