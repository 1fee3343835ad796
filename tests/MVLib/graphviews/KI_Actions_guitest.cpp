/*
 * Checks the graph windows' actions against live widgets: their captions and keys, which widget
 * each one accepts, when it is enabled and where its command lands. A fixture builds one window
 * holding graphs, legend lists, edit fields and a set of actions. A test puts the focus on a
 * widget, refreshes the states, then fires by Execute(), trigger(), a key or a menu click. Spy
 * graphs, dialog hooks and a message box callback turn what would open on screen into strings,
 * compared in order. The hooks and the key source are global, so SetUp installs them and TearDown
 * must put them back.
 */
#include "MVLib/graphviews/KI_Actions.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graphviews/XG_Curves_LegendTree.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "platform/P_Keys.h"
#include "platform/P_MessageBox.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A marker graph that records the commands that open dialogs.
class TSpyMarkerGraph : public TKGraph_Marker
{
public:
    TSpyMarkerGraph()
    {
        StyleLayout().FGrid.SizingType = gsz_Window;
        StyleLayout().FFont.SizeGraphDyn = false;
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(400, 260);
        // The markers that the tests add, at x = 2 to 5, lie inside this range.
        Set_xRange({0, 10});
    }
    // Answers yes whatever it is asked, so the spy counts as having left values although no data
    // is ever loaded into it.
    bool HasValuesLeft(bool) const override { return true; }
    // Starts from the x range and replaces only R, so the other fields of the record are those of
    // the x axis.
    TGraphRangeRec Get_yRangeEx() override
    {
        TGraphRangeRec Y = Get_xRangeEx();
        Y.R = {-5, 5};
        return Y;
    }
    // None of the recording overrides calls its base, so a command can be fired without a dialog
    // waiting for input. The tests therefore prove that the call arrived and with what arguments,
    // not what the dialog would do.
    void Execute_Marker_New() override { Calls.push_back("MarkerNew"); }
    // Keeps the last marker passed in, so that a test can compare the pointer as well as the name
    // of the call.
    void Execute_Marker_Edit(TGraphMarkerLine *aMarker) override
    {
        Calls.push_back("MarkerEdit");
        EditedMarker = aMarker;
    }
    void Execute_Annots_Edit(TGraphAnnot *A) override
    {
        // A null annotation stands for the command on the selection as a whole, a non-null one for
        // a single item; the two strings keep these calls apart.
        Calls.push_back(A ? "AnnotEditOne" : "AnnotsEdit");
    }
    void Execute_ProcWin() override { Calls.push_back("ProcWin"); }
    void Execute_Range(TGraphAxisTypes t) override
    {
        // A trailing "?" marks an argument other than the expected one. An action that passed a
        // definite axis would leave "Range?" in the list and fail the comparison with "Range".
        Calls.push_back(t == gar_DontCare ? "Range" : "Range?");
    }
    void Execute_Layout(TGraphAxisTypes) override { Calls.push_back("Layout"); }
    void Execute_GraphProperty(int32_t x, int32_t y) override
    {
        // The pair -1, -1 is the call without a given place; other coordinates are recorded as
        // "Property?" and fail the comparison.
        Calls.push_back(x == -1 && y == -1 ? "Property" : "Property?");
    }
    void Execute_EditLegends(TGraphLegendItemTypes t) override
    {
        Calls.push_back(t == glt_Number ? "LegendsNumber" : "LegendsOther");
    }

    std::vector<std::string> Calls;
    TGraphMarkerLine *EditedMarker = nullptr;
};

// A base graph without the marker layer.
class TSpyBaseGraph : public TKGraph_Base
{
public:
    TSpyBaseGraph() { setFocusPolicy(Qt::StrongFocus); }
    void Execute_Range(TGraphAxisTypes) override { Calls.push_back("Range"); }
    std::vector<std::string> Calls;
};

// The library's text field with its pop-up recorded.
class TSpyMVEdit : public TMVEdit
{
public:
    void ShowPropertyForm(const QString &, int32_t x, int32_t y) override
    {
        // Stores the requested place and opens nothing. The number of entries also shows whether
        // one key press asked for the form more than once.
        Popups.push_back({x, y});
    }
    std::vector<std::pair<int, int>> Popups;
};

// A rich-text editor that a host hands to a graph as its hosting view.
class THostRichView : public QTextEdit, public TObject
{};

// Ctrl held, so that the confirmations answer yes at once.
class TCtrlKeys : public TKeySource
{
public:
    // Reports Ctrl as held for the whole test, whichever modifiers a simulated key event carries;
    // every other key reads as up.
    bool IsKeyDown(int Key) const override { return Key == Qt::Key_Control; }
    bool TakeKeyPressed(int) override { return false; }
};

// One action of each class, in the order the picture window makes them.
struct TActionSet
{
    // The set has no destructor and deletes none of the actions: dropping it discards only the
    // pointers. The window is handed to each constructor instead.
    explicit TActionSet(QWidget *aWindow)
    {
        // Each assignment fills the named member and the list at once. The order here is the order
        // in which Enabled() and the target test return captions, so moving a line breaks the
        // expected lists of many tests.
        All = {Cut = new TKActionCut(aWindow),
               Paste = new TKActionPaste(aWindow),
               Duplicate = new TKActionDuplicate(aWindow),
               Range = new TKActionRange(aWindow),
               Colors = new TKActionColors(aWindow),
               Layout = new TKActionLayout(aWindow),
               EditMarker = new TKActionEditMarker(aWindow),
               ProcWin = new TKActionProcWin(aWindow),
               Legends = new TKActionLegends(aWindow),
               Copy = new TKActionCopy(aWindow),
               Delete = new TKActionDelete(aWindow),
               NewMarker = new TKActionNewMarker(aWindow),
               NewAnnot = new TKActionNewAnnot(aWindow),
               SelectAll = new TKActionSelectAll(aWindow),
               Properties = new TKActionProperties(aWindow),
               Deselect = new TKActionDeselect(aWindow),
               ShowHide = new TKActionShowHide(aWindow),
               Scale = new TKActionScale(aWindow),
               SwapAxis = new TKActionSwapAxis(aWindow)};
        // A shortcut works only once its action belongs to a widget. Without this step Execute()
        // and trigger() would still run, but the tests that press keys would see nothing happen.
        for (TKAction *a : All)
            aWindow->addAction(a);
    }
    TKAction *Cut, *Paste, *Duplicate, *Range, *Colors, *Layout, *EditMarker, *ProcWin, *Legends,
        *Copy, *Delete, *NewMarker, *NewAnnot, *SelectAll, *Properties, *Deselect, *ShowHide,
        *Scale, *SwapAxis;
    std::vector<TKAction *> All;
};

// Gives each test a fresh window with one widget of each kind the actions have to tell apart. The
// layout makes the widgets children of the window, so the raw pointers below are borrowed and end
// with it. Three curves are tied to List, while LoneList stays without a graph.
class Actions : public testing::Test
{
protected:
    // Runs once, before the first window of this suite is built. The caption test belongs to
    // another suite and so creates its actions without relying on this start-up.
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    void SetUp() override
    {
        // The global source points at a member of this fixture, so TearDown has to clear it before
        // the fixture goes.
        Keys_SetSource(&Keys);
        // Collects the text and answers Ok at once, so a reported error cannot stop the run. The
        // callback captures this fixture; the display returned here is kept so that TearDown can
        // put it back.
        OldBoxes = Set_MessageBoxDisplay([this](const TMessageBoxRequest &r) {
            Boxes.push_back(r.Text);
            return QMessageBox::Ok;
        });
        Window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Window.get());
        layout->addWidget(Graph = new TSpyMarkerGraph);
        layout->addWidget(Curves = new TKGraph_Curves);
        // The first curve graph installs the clipboard's hooks: kept from
        // then on for the tests that follow.
        OldDialogHooks = CurveGraphDialogHooks();
        // Has to be read after the graph above is constructed. Read earlier, it would be the state
        // before the hooks were installed, and TearDown would restore that for the next test.
        OldClipHooks = CurveClipboardHooks();
        // Must follow the saving of the dialog hooks, or the recorders themselves would be saved
        // as the old ones and outlive the fixture they capture.
        Record_CurveDialogs();
        Curves->setFocusPolicy(Qt::StrongFocus);
        Curves->setMinimumSize(400, 200);
        layout->addWidget(List = new TKGListbox);
        layout->addWidget(LoneList = new TKGListbox);
        Curves->Set_LegendListbox(List);
        // Two curves go on the left axis and one on the right. The axis test later moves the first
        // one from left to right.
        C1 = Fill(Curves->AddLeftCurve(11, false, "first"));
        C2 = Fill(Curves->AddLeftCurve(11, false, "second"));
        C3 = Fill(Curves->AddRightCurve(11, false, "third"));
        // Brings the list up to date with the curves; tests count on its three rows from here on.
        Curves->UpdateLegends();
        layout->addWidget(BaseGraph = new TSpyBaseGraph);
        layout->addWidget(Edit = new QLineEdit);
        layout->addWidget(Memo = new QPlainTextEdit);
        layout->addWidget(Rich = new QTextEdit);
        layout->addWidget(MVEdit = new TSpyMVEdit);
        layout->addWidget(NEdit = new TMVNEdit);
        layout->addWidget(Tree = new QTreeView);
        layout->addWidget(Button = new QPushButton("Button"));
        A = std::make_unique<TActionSet>(Window.get());
        Window->resize(500, 900);
        Window->show();
        QApplication::setActiveWindow(Window.get());
        // Keyboard focus goes only to widgets of the active window, so Focus() depends on this. As
        // a fatal failure in SetUp, it skips the test body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Only the pointers go here. The window follows while the recording hooks, the message box
        // callback and the key source are still in place, so whatever its widgets do on
        // destruction does not reach the real ones.
        A.reset();
        Window.reset();
        Set_CurveGraphDialogHooks(OldDialogHooks);
        Set_CurveClipboardHooks(OldClipHooks);
        Set_MessageBoxDisplay(OldBoxes);
        Keys_SetSource(nullptr);
    }

    // The focus on w, and every action's state refreshed for it.
    void Focus(QWidget *w)
    {
        // Queued events are run before the check, so handlers that react to the focus change have
        // finished. The explicit refresh afterwards frees the tests from waiting for an automatic
        // one, and they call this again after changing a selection.
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // A fatal assertion in a helper leaves only the helper. The calling test carries on with
        // states that were not refreshed, so the first failure reported is the one to look at.
        ASSERT_EQ(QApplication::focusWidget(), w);
        for (TKAction *a : A->All)
            a->UpdateAction();
    }
    // The captions of the enabled actions, in creation order.
    std::vector<QString> Enabled() const
    {
        // Reads the states as the last refresh left them and refreshes nothing itself. The
        // captions include the ampersand.
        std::vector<QString> on;
        for (TKAction *a : A->All)
            if (a->isEnabled())
                on.push_back(a->text());
        return on;
    }
    // Puts the marker at y = 0, the middle of the spy's range of -5 to 5. The selection is set
    // explicitly, so the result does not depend on the state in which a new marker arrives.
    TGraphMarkerLine *AddMarker(double x, bool selected)
    {
        TGraphMarkerLine *M = Graph->New_Marker(mt_Line, {x, 0});
        M->Set_Selected(selected);
        return M;
    }
    TGraphAnnot *AddAnnot(bool selected)
    {
        // The command hands nothing back, so the new annotation is fetched as the last in the
        // list: with two present after the call, index 1. This holds as long as new annotations
        // are appended.
        Graph->Execute_Annot_New(nullptr);
        TGraphAnnot *An = Graph->Annot(Graph->AnnotList().Count() - 1);
        An->Set_Selected(selected);
        return An;
    }

    // Eleven real points over 0..10.
    static TCurveDataGraph *Fill(TCurveDataGraph *CD)
    {
        // The size announced must match the loop: i = 0 to 10 makes eleven points at x = i. The
        // values run along a sine, from 0 at i = 0 to about 0.997 at i = 3. The curve is returned
        // so that the call can wrap its creation.
        CD->Reset_Add(11, 0);
        for (int i = 0; i <= 10; ++i)
            CD->Point_Add(i, Complex{std::sin(i * 0.5), 0});
        CD->Check_Curve();
        return CD;
    }

    // A screen point over an axis zone of the graph, (0, 0) when none.
    static QPoint AxisZonePoint(TKGraph_Base &aGraph)
    {
        // The zones are looked up after a fresh layout, since the test may not have painted the
        // graph yet.
        aGraph.SizeAll();
        // Scans rows from the bottom up, each from left to right, in steps of 3 pixels: at a
        // height of 260 it tries y = 259, 256 and so on down to 1. A zone thinner than the step
        // can be missed.
        for (int y = aGraph.height() - 1; y >= 0; y -= 3)
            for (int x = 0; x < aGraph.width(); x += 3) {
                // The lookup takes screen coordinates, so the widget position is converted first.
                // The same global point can then be given to a menu as its pop-up position.
                const QPoint g = aGraph.mapToGlobal(QPoint(x, y));
                if (aGraph.ScreenPointToGraphAxisType({g.x(), g.y()}) != gar_DontCare)
                    return g;
            }
        // A null point means that no zone was found; callers check isNull() before they use the
        // result.
        return {};
    }

    // The curve graph's dialogs, recorded by name.
    void Record_CurveDialogs()
    {
        // Each hook captures this fixture and adds a name to Dialogs, so the hooks must not stay
        // installed after TearDown. As in the spy graph, a "?" marks an unexpected argument.
        TCurveGraphDialogHooks h;
        h.Range = [this](TKGraph_Curves &, TGraphAxisTypes t) {
            Dialogs.push_back(t == gar_DontCare ? "Range" : "Range?");
        };
        h.Layout = [this](TKGraph_Curves &, TGraphAxisTypes t) {
            Dialogs.push_back(t == gar_DontCare ? "Layout" : "Layout?");
        };
        h.GraphProperty = [this](TKGraph_Curves &, int32_t x, int32_t y) {
            Dialogs.push_back(x == -1 && y == -1 ? "GraphProperty" : "GraphProperty?");
        };
        h.CurveProperty = [this](TKGraph_Curves &) { Dialogs.push_back("CurveProperty"); };
        h.Scaling = [this](TKGraph_Curves &) { Dialogs.push_back("Scaling"); };
        h.EditLegends = [this](TKGraph_Curves &, TGraphLegendItemTypes t) {
            // Tells apart where the legends command came from: with the focus on the list the
            // tests expect the curve type, with the focus on the graph the number type.
            Dialogs.push_back(t == glt_Curve ? "LegendsCurve" : t == glt_Number ? "LegendsNumber"
                                                                              : "Legends?");
            return false;
        };
        h.CurveColors = [this](TKGraph_Curves &, TCurveDataGraph &, int32_t &, bool &) {
            Dialogs.push_back("CurveColors");
            return false;
        };
        Set_CurveGraphDialogHooks(h);
    }

    TCtrlKeys Keys;
    TCurveGraphDialogHooks OldDialogHooks;
    TCurveClipboardHooks OldClipHooks;
    std::vector<std::string> Dialogs;
    TKGraph_Curves *Curves = nullptr;
    TKGListbox *List = nullptr;
    // A list that no graph took.
    TKGListbox *LoneList = nullptr;
    // Owned by the curve graph. They are stale once their curve is cut or deleted, or the graph
    // itself is deleted.
    TCurveDataGraph *C1 = nullptr, *C2 = nullptr, *C3 = nullptr;
    TMessageBoxDisplay OldBoxes;
    // Texts of the message boxes in the order they came up; an empty list means that no failure
    // was reported.
    std::vector<QString> Boxes;
    std::unique_ptr<QWidget> Window;
    TSpyMarkerGraph *Graph = nullptr;
    TSpyBaseGraph *BaseGraph = nullptr;
    QLineEdit *Edit = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QTextEdit *Rich = nullptr;
    TSpyMVEdit *MVEdit = nullptr;
    TMVNEdit *NEdit = nullptr;
    QTreeView *Tree = nullptr;
    QPushButton *Button = nullptr;
    std::unique_ptr<TActionSet> A;
};

// ---------------------------------------------------------------------------
// Captions, keys and hints

TEST(ActionTexts, CaptionsKeysAndHintsAreTheSystemsOwn)
{
    struct TRow
    {
        // A factory rather than a finished action, so each action lives only for its own turn of
        // the loop.
        std::function<TKAction *()> Make;
        const char *Caption;
        QKeySequence Key;
    };
    const std::vector<TRow> rows = {
        {[] { return new TKActionRange; }, "&Range...", QKeySequence("Ctrl+R")},
        {[] { return new TKActionNewAnnot; }, "&Annotation...", QKeySequence("Ctrl+Shift+A")},
        {[] { return new TKActionNewMarker; }, "&Marker...", QKeySequence("Ctrl+M")},
        {[] { return new TKActionEditMarker; }, "&Marker/Annot edit...", QKeySequence()},
        {[] { return new TKActionProcWin; }, "&Process window...", QKeySequence("Ctrl+W")},
        {[] { return new TKActionSwapAxis; }, "&Assign to other axis", QKeySequence()},
        {[] { return new TKActionScale; }, "&Scaling...", QKeySequence("Shift+F3")},
        {[] { return new TKActionDelete; }, "&Delete", QKeySequence("Ctrl+Del")},
        {[] { return new TKActionPaste; }, "&Paste", QKeySequence("Ctrl+V")},
        {[] { return new TKActionCopy; }, "&Copy", QKeySequence("Ctrl+C")},
        {[] { return new TKActionCut; }, "&Cut", QKeySequence("Ctrl+X")},
        {[] { return new TKActionDuplicate; }, "&Duplicate", QKeySequence("Ctrl+D")},
        {[] { return new TKActionSelectAll; }, "&Select all", QKeySequence("Ctrl+A")},
        {[] { return new TKActionShowHide; }, "&Show/hide", QKeySequence("Ctrl+H")},
        {[] { return new TKActionDeselect; }, "&Deselect", QKeySequence("Ctrl+F5")},
        {[] { return new TKActionLegends; }, "Edit &legends...", QKeySequence()},
        {[] { return new TKActionColors; }, "&Colors...", QKeySequence()},
        {[] { return new TKActionLayout; }, "&Layout...", QKeySequence("Ctrl+F2")},
        {[] { return new TKActionProperties; }, "&Properties...", QKeySequence("F3")},
    };
    for (const TRow &row : rows) {
        // Created without a parent, the action has no other owner, so the pointer here frees it.
        std::unique_ptr<TKAction> a(row.Make());
        EXPECT_EQ(a->text(), QString(row.Caption));
        // An empty sequence in the table demands that the action has no key at all, so adding one
        // by accident fails too. The caption names the row in the failure message.
        EXPECT_EQ(a->shortcut(), row.Key) << row.Caption;
    }
    TKActionLayout layout;
    EXPECT_EQ(layout.toolTip(), QString("Set layout of graph"));
    EXPECT_EQ(layout.statusTip(), QString("Set layout of graph"));
}

// One action can feed several menu items, told apart by their tag. The key is only written behind
// a tab in the text, where Qt menus draw it in the shortcut column. If each item owned the
// shortcut as well, Qt would find it ambiguous and fire none of them.
TEST_F(Actions, AMenuItemCarriesItsTagAndShowsTheKeyWithoutOwningIt)
{
    TKPopupMenu menu;
    QAction *plain = A->Copy->Create_MenuItem(&menu, 0);
    QAction *marker = A->Copy->Create_MenuItem(&menu, cActionTag_Markers, false);
    // The key is spelled in native form because its look depends on the platform.
    EXPECT_EQ(plain->text(), "&Copy\t" + QKeySequence("Ctrl+C").toString(QKeySequence::NativeText));
    EXPECT_EQ(marker->text(), QString("&Copy"));
    EXPECT_TRUE(plain->shortcut().isEmpty());
    EXPECT_EQ(marker->data().toInt(), cActionTag_Markers);
    EXPECT_EQ(menu.actions().size(), 2);
    // Items already made follow a later change of the caption, so a translation may come after the
    // menus are built.
    A->Copy->setText("&Kopie");
    EXPECT_EQ(marker->text(), QString("&Kopie"));
}

// ---------------------------------------------------------------------------
// Targets and enabling rules

TEST_F(Actions, WhatEachActionTakesAsTarget)
{
    // Asks only whether the action accepts the widget, without regard to the current selection. An
    // accepted target can still leave the action disabled.
    auto handles = [&](QWidget *w) {
        std::vector<QString> on;
        for (TKAction *a : A->All)
            if (a->HandlesTarget(w))
                on.push_back(a->text());
        return on;
    };
    using V = std::vector<QString>;
    EXPECT_EQ(handles(Graph), (V{"&Cut", "&Paste", "&Duplicate", "&Range...", "&Marker/Annot edit...",
                                 "Edit &legends...", "&Copy", "&Delete", "&Marker...",
                                 "&Annotation...", "&Select all", "&Properties...", "&Deselect",
                                 "&Show/hide"}));
    // A graph without the marker layer takes no item command.
    EXPECT_EQ(handles(BaseGraph), (V{"&Paste", "&Range...", "&Marker/Annot edit...",
                                     "Edit &legends...", "&Properties..."}));
    const V editing{"&Cut", "&Paste", "&Copy", "&Delete", "&Select all", "&Deselect"};
    EXPECT_EQ(handles(Edit), editing);
    EXPECT_EQ(handles(Memo), editing);
    EXPECT_EQ(handles(Rich), editing);
    V field = editing;
    // Index 5 is "&Deselect" in the editing list. Inserting before it gives the order of creation,
    // where the properties action stands between select all and deselect.
    field.insert(field.begin() + 5, "&Properties...");
    // The target is the edit inside the composite field, as that is the widget which holds the
    // focus.
    EXPECT_EQ(handles(MVEdit->Edit()), field);
    // A numeric field answers F3 itself.
    EXPECT_EQ(handles(NEdit->Edit()), editing);
    EXPECT_EQ(handles(Tree), V{});
    EXPECT_EQ(handles(Button), V{});
    EXPECT_EQ(handles(nullptr), V{});

    // The base class accepts any existing widget, even a button that no derived action takes, and
    // refuses null.
    TKAction plain;
    EXPECT_TRUE(plain.HandlesTarget(Button));
    EXPECT_FALSE(plain.HandlesTarget(nullptr));
}

TEST_F(Actions, TheBaseActionIsEnabledWhereTheTargetIsNotHidden)
{
    TKAction plain;
    Focus(Button);
    // UpdateAction() looks at the focused widget, while UpdateTarget() below is given its widget
    // directly and works without focus.
    plain.UpdateAction();
    EXPECT_TRUE(plain.isEnabled());
    // Visible means not hidden itself: a shown widget in a window that is
    // not on screen counts as visible.
    QWidget off;
    auto *b = new QPushButton(&off);
    plain.UpdateTarget(b);
    EXPECT_TRUE(plain.isEnabled());
    b->hide();
    plain.UpdateTarget(b);
    EXPECT_FALSE(plain.isEnabled());
}

TEST_F(Actions, AnEmptyMarkerGraphOffersOnlyWhatNeedsNoSelection)
{
    Focus(Graph);
    using V = std::vector<QString>;
    // Paste is expected on although the test puts nothing on the clipboard. For an edit control,
    // by contrast, an empty clipboard turns it off.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "Edit &legends...", "&Marker...", "&Annotation...",
                            "&Properties..."}));
    AddMarker(3, false);
    Focus(Graph);
    // Items, none selected: select all and show/hide come on.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "Edit &legends...", "&Marker...", "&Annotation...",
                            "&Select all", "&Properties...", "&Show/hide"}));
    // One selected marker turns on the commands that need a selection: cut, duplicate, edit, copy,
    // delete and deselect.
    Graph->Marker(0)->Set_Selected(true);
    Focus(Graph);
    EXPECT_EQ(Enabled(),
              (V{"&Cut", "&Paste", "&Duplicate", "&Range...", "&Marker/Annot edit...",
                 "Edit &legends...", "&Copy", "&Delete", "&Marker...", "&Annotation...",
                 "&Select all", "&Properties...", "&Deselect", "&Show/hide"}));
}

TEST_F(Actions, TheProcessWindowActionTakesOnlyAGraphWithTheWindowEnabled)
{
    // The flag is set in both directions, so the test does not lean on its default.
    Graph->Set_ProcWinEnabled(false);
    Focus(Graph);
    EXPECT_FALSE(A->ProcWin->isEnabled());
    Graph->Set_ProcWinEnabled(true);
    Focus(Graph);
    EXPECT_TRUE(A->ProcWin->isEnabled());
    EXPECT_TRUE(A->ProcWin->Execute());
    EXPECT_EQ(Graph->Calls, std::vector<std::string>{"ProcWin"});
}

TEST_F(Actions, AReadOnlyHostingEditorStopsTheChangingCommands)
{
    THostRichView host;
    host.setPlainText("hosting text");
    // The graph finds its host by asking this callback, which answers with a TObject pointer. That
    // is why the host class derives from TObject besides QTextEdit.
    Graph->OnPointerToHostingRichView = [&](TSender, int32_t, const QString &, TObject *&Obj) {
        Obj = &host;
    };
    AddMarker(3, true);
    Focus(Graph);
    EXPECT_TRUE(A->Cut->isEnabled());
    host.setReadOnly(true);
    Focus(Graph);
    // A read-only host blocks what would change the document, which includes duplicate and paste.
    // Copy and deselect leave it as it is and stay on.
    EXPECT_FALSE(A->Cut->isEnabled());
    EXPECT_FALSE(A->Delete->isEnabled());
    EXPECT_FALSE(A->Duplicate->isEnabled());
    EXPECT_FALSE(A->Paste->isEnabled());
    EXPECT_TRUE(A->Copy->isEnabled());
    EXPECT_TRUE(A->Deselect->isEnabled());

    // Without selected items, the host's selection is the graph's.
    host.setReadOnly(false);
    Graph->Marker(0)->Set_Selected(false);
    Focus(Graph);
    EXPECT_FALSE(A->Delete->isEnabled());
    QTextCursor c = host.textCursor();
    // Positions 0 to 8 cover "hosting " with its space, so "text" is what remains after the
    // delete.
    c.setPosition(0);
    c.setPosition(8, QTextCursor::KeepAnchor);
    host.setTextCursor(c);
    Focus(Graph);
    EXPECT_TRUE(A->Delete->isEnabled());
    EXPECT_TRUE(A->Delete->Execute());
    EXPECT_EQ(host.toPlainText(), QString("text"));
    // The unselected marker survives: with no item selected, the delete went to the host's text
    // and not to the graph.
    EXPECT_EQ(Graph->MarkerList().Count(), 1);
}

TEST_F(Actions, EditControlsFollowTheirSelectionAndReadOnlyState)
{
    // The clipboard needs text for paste to be on. The test clears it later to see the same edit
    // without it.
    QApplication::clipboard()->setText("clip");
    Edit->setText("hello world");
    Focus(Edit);
    using V = std::vector<QString>;
    // Delete is on for an editable edit even without a selection.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Delete", "&Select all"}));
    Edit->setSelection(0, 5);
    Focus(Edit);
    EXPECT_EQ(Enabled(), (V{"&Cut", "&Paste", "&Copy", "&Delete", "&Select all", "&Deselect"}));
    Edit->setReadOnly(true);
    Focus(Edit);
    // Read-only removes cut, paste and delete, while copy, select all and deselect depend only on
    // the text and its selection.
    EXPECT_EQ(Enabled(), (V{"&Copy", "&Select all", "&Deselect"}));
    Edit->setReadOnly(false);
    QApplication::clipboard()->clear();
    Focus(Edit);
    EXPECT_FALSE(A->Paste->isEnabled());

    Memo->setPlainText("memo");
    Focus(Memo);
    // Paste is missing because the clipboard was cleared just above, not because of the kind of
    // control.
    EXPECT_EQ(Enabled(), (V{"&Delete", "&Select all"}));
    Memo->setReadOnly(true);
    Focus(Memo);
    EXPECT_EQ(Enabled(), (V{"&Select all"}));

    Rich->setPlainText("rich");
    Focus(Rich);
    EXPECT_EQ(Enabled(), (V{"&Delete", "&Select all"}));
    QApplication::clipboard()->setText("clip");
    Focus(Rich);
    EXPECT_TRUE(A->Paste->isEnabled());
}

TEST_F(Actions, EditCommandsActOnTheFocusedEdit)
{
    Edit->setText("hello world");
    Edit->setCursorPosition(0);
    Focus(Edit);
    // Delete clears only a selection: without one, no character goes.
    EXPECT_TRUE(A->Delete->Execute());
    EXPECT_EQ(Edit->text(), QString("hello world"));
    Edit->setSelection(0, 6);
    // No refresh follows the selection, and at the last one cut was off. Execute() must therefore
    // judge the target afresh and not trust the stored state. The six selected characters are
    // "hello " with its space.
    EXPECT_TRUE(A->Cut->Execute());
    EXPECT_EQ(Edit->text(), QString("world"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("hello "));
    // Position 5 is the end of "world", so the pasted text lands behind it and gives "worldhello
    // ".
    Edit->setCursorPosition(5);
    EXPECT_TRUE(A->Paste->Execute());
    EXPECT_EQ(Edit->text(), QString("worldhello "));
    EXPECT_TRUE(A->SelectAll->Execute());
    EXPECT_EQ(Edit->selectedText(), QString("worldhello "));
    EXPECT_TRUE(A->Deselect->Execute());
    EXPECT_FALSE(Edit->hasSelectedText());
    // Nothing selected: copy is off and does nothing.
    QApplication::clipboard()->setText("kept");
    // A disabled action returns false and leaves the clipboard alone. An empty copy that overwrote
    // it would lose "kept".
    EXPECT_FALSE(A->Copy->Execute());
    EXPECT_EQ(QApplication::clipboard()->text(), QString("kept"));

    Memo->setPlainText("one two");
    Focus(Memo);
    EXPECT_TRUE(A->SelectAll->Execute());
    EXPECT_TRUE(A->Copy->Execute());
    EXPECT_EQ(QApplication::clipboard()->text(), QString("one two"));
    EXPECT_TRUE(A->Delete->Execute());
    EXPECT_EQ(Memo->toPlainText(), QString());

    Rich->setPlainText("rich text");
    Focus(Rich);
    EXPECT_TRUE(A->SelectAll->Execute());
    EXPECT_TRUE(A->Deselect->Execute());
    EXPECT_FALSE(Rich->textCursor().hasSelection());
}

TEST_F(Actions, PropertiesOpenTheTextFieldsPopUpAtItsDefaultPlace)
{
    Focus(MVEdit->Edit());
    EXPECT_TRUE(A->Properties->isEnabled());
    EXPECT_TRUE(A->Properties->Execute());
    // The pop-up gets -1, -1, meaning no place was chosen, as the action has no mouse position to
    // offer.
    EXPECT_EQ(MVEdit->Popups, (std::vector<std::pair<int, int>>{{-1, -1}}));
    Focus(Graph);
    EXPECT_TRUE(A->Properties->Execute());
    EXPECT_EQ(Graph->Calls, std::vector<std::string>{"Property"});
}

// ---------------------------------------------------------------------------
// The marker layer's commands and the tags

TEST_F(Actions, EditMarkerTakesTheItemsItsTagNames)
{
    TKPopupMenu menu;
    QMenu *markers = menu.addMenu("Marker");
    QMenu *annots = menu.addMenu("Annotations");
    // Both items come from the same action; the tag decides which kind of item each edits and when
    // it is enabled.
    QAction *editMarker = A->EditMarker->Create_MenuItem(markers, cActionTag_Markers);
    QAction *editAnnot = A->EditMarker->Create_MenuItem(annots, cActionTag_Annots);
    TGraphMarkerLine *M = AddMarker(3, true);
    AddAnnot(true);
    AddAnnot(true);
    Focus(Graph);
    EXPECT_TRUE(editMarker->isEnabled());
    EXPECT_TRUE(editAnnot->isEnabled());
    EXPECT_TRUE(A->EditMarker->isEnabled());

    editAnnot->trigger();
    editMarker->trigger();
    // Without a tag the action tries the marker first, which works while exactly one is selected.
    // With one marker and two annotations selected it edits the marker; once a second marker is
    // selected it falls back to the annotations.
    A->EditMarker->trigger();
    EXPECT_EQ(Graph->Calls, (std::vector<std::string>{"AnnotsEdit", "MarkerEdit", "MarkerEdit"}));
    EXPECT_EQ(Graph->EditedMarker, M);

    // Two markers: the marker item is off, the annotation item still on.
    AddMarker(5, true);
    Focus(Graph);
    EXPECT_FALSE(editMarker->isEnabled());
    EXPECT_TRUE(editAnnot->isEnabled());
    EXPECT_TRUE(A->EditMarker->isEnabled());
    Graph->Calls.clear();
    A->EditMarker->trigger();
    EXPECT_EQ(Graph->Calls, std::vector<std::string>{"AnnotsEdit"});

    // Annotations unselected: the annotation item goes off.
    for (int i = 0; i < Graph->AnnotList().Count(); ++i)
        Graph->Annot(i)->Set_Selected(false);
    Focus(Graph);
    EXPECT_FALSE(editAnnot->isEnabled());
    EXPECT_FALSE(A->EditMarker->isEnabled());
    Graph->Calls.clear();
    // Triggering a disabled item does nothing, so the call list must stay empty.
    editAnnot->trigger();
    EXPECT_TRUE(Graph->Calls.empty());
}

TEST_F(Actions, EditMarkerIsOffOnAGraphWithoutTheMarkerLayer)
{
    AddMarker(3, true);
    Focus(Graph);
    ASSERT_TRUE(A->EditMarker->isEnabled());
    // The selected marker belongs to the other graph. The state must come from the newly focused
    // widget and not linger from the last one.
    Focus(BaseGraph);
    EXPECT_FALSE(A->EditMarker->isEnabled());
    Focus(Edit);
    EXPECT_FALSE(A->EditMarker->isEnabled());
}

TEST_F(Actions, TheTagPicksMarkersAnnotationsOrEveryItem)
{
    TKPopupMenu menu;
    QMenu *markers = menu.addMenu("Marker");
    QMenu *annots = menu.addMenu("Annotations");
    QAction *selMarkers = A->SelectAll->Create_MenuItem(markers, cActionTag_Markers);
    QAction *selAnnots = A->SelectAll->Create_MenuItem(annots, cActionTag_Annots);
    QAction *hideMarkers = A->ShowHide->Create_MenuItem(markers, cActionTag_Markers);
    QAction *delMarkers = A->Delete->Create_MenuItem(markers, cActionTag_Markers);
    QAction *dupAnnots = A->Duplicate->Create_MenuItem(annots, cActionTag_Annots);
    QAction *deselAnnots = A->Deselect->Create_MenuItem(annots, cActionTag_Annots);
    TGraphMarkerLine *M1 = AddMarker(2, false);
    TGraphMarkerLine *M2 = AddMarker(4, false);
    TGraphAnnot *A1 = AddAnnot(false);
    Focus(Graph);

    selMarkers->trigger();
    EXPECT_TRUE(M1->Selected() && M2->Selected());
    EXPECT_FALSE(A1->Selected());
    selAnnots->trigger();
    EXPECT_TRUE(A1->Selected());

    // Deselection takes the items whose deselection a press left pending.
    A1->DoSelect = M1->DoSelect = -1;
    Focus(Graph);
    deselAnnots->trigger();
    EXPECT_FALSE(A1->Selected());
    EXPECT_TRUE(M1->Selected() && M2->Selected());

    A1->Set_Selected(true);
    Focus(Graph);
    // One annotation becomes two while the two markers stay as they were, so the tag limits
    // duplication as well.
    dupAnnots->trigger();
    EXPECT_EQ(Graph->AnnotList().Count(), 2);
    EXPECT_EQ(Graph->MarkerList().Count(), 2);

    hideMarkers->trigger();
    EXPECT_TRUE(Graph->HideMarkers());
    EXPECT_FALSE(Graph->HideAnnots());
    // The command toggles: the second trigger shows the markers again before the next steps.
    hideMarkers->trigger();

    Graph->Execute_Markers_SelAll();
    Focus(Graph);
    delMarkers->trigger();
    EXPECT_EQ(Graph->MarkerList().Count(), 0);
    EXPECT_EQ(Graph->AnnotList().Count(), 2);

    // The action itself, tag 0: every selected item.
    Graph->Execute_GraphItems_SelAll();
    Focus(Graph);
    A->Delete->trigger();
    EXPECT_EQ(Graph->AnnotList().Count(), 0);
}

TEST_F(Actions, CopyAndPasteOfGraphItemsGoThroughTheFocusedGraph)
{
    AddMarker(3, true);
    Focus(Graph);
    A->Copy->trigger();
    // Deletes directly on the graph, past the action, so the marker that returns can only come
    // from the clipboard.
    Graph->Execute_GraphItems_Delete();
    ASSERT_EQ(Graph->MarkerList().Count(), 0);
    Focus(Graph);
    A->Paste->trigger();
    EXPECT_EQ(Graph->MarkerList().Count(), 1);
    Focus(Graph);
    // Nothing selects the pasted marker here, and cut is off without a selection. The count of 0
    // therefore also shows that pasted items arrive selected.
    A->Cut->trigger();
    EXPECT_EQ(Graph->MarkerList().Count(), 0);
}

TEST_F(Actions, NewItemsAndDialogCommandsReachTheFocusedGraph)
{
    Focus(Graph);
    A->NewMarker->trigger();
    A->Range->trigger();
    A->Legends->trigger();
    A->Properties->trigger();
    EXPECT_EQ(Graph->Calls,
              (std::vector<std::string>{"MarkerNew", "Range", "LegendsNumber", "Property"}));
    // The spy does not override this command, so a real annotation is created and counted. The new
    // marker command above is only recorded.
    A->NewAnnot->trigger();
    EXPECT_EQ(Graph->AnnotList().Count(), 1);
    // Not a target of the layout action: it is off and runs nothing.
    A->Layout->trigger();
    EXPECT_EQ(Graph->Calls.size(), 4u);
    Focus(BaseGraph);
    A->Range->trigger();
    EXPECT_EQ(BaseGraph->Calls, std::vector<std::string>{"Range"});
}

// ---------------------------------------------------------------------------
// Paste at the pop-up point

class TMainForm : public QWidget
{
public:
    // Stands in for the program's main form. It consumes the paste message and keeps its first
    // parameter, which carries the axis type; all other events go to the base class.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Type(cMsg_MainForm_Paste)) {
            WParams.push_back(static_cast<TMVMessageEvent *>(e)->WParam());
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<int> WParams;
};

TEST_F(Actions, PasteWithTagOneHandsThePopupPointToTheGraph)
{
    TMainForm main;
    // Asking for the id makes Qt create the native window, although this form is never shown.
    main.winId();
    Set_MainForm(&main);
    // Leaves no graph items to paste, so the command ends as a message to the main form.
    QApplication::clipboard()->clear();
    const QPoint zone = AxisZonePoint(*Graph);
    ASSERT_FALSE(zone.isNull());
    const int type = Graph->ScreenPointToGraphAxisType({zone.x(), zone.y()});

    TKPopupMenu menu;
    QAction *here = A->Paste->Create_MenuItem(&menu, cActionTag_PasteHere);
    QAction *plain = A->Paste->Create_MenuItem(&menu, 0);
    Focus(Graph);
    // The menu remembers where it popped up. It is hidden before the items fire, so the point must
    // outlast the menu's time on screen.
    menu.Popup(zone);
    EXPECT_EQ(menu.PopupPoint(), zone);
    menu.hide();
    here->trigger();
    plain->trigger();
    // Tag 1 from an item of a plain menu: here, at no particular point.
    QMenu other;
    // An ordinary QMenu has no remembered point, so the lookup falls back to the screen origin.
    // The expected value is computed from that same point rather than assumed to be no axis.
    QAction *loose = A->Paste->Create_MenuItem(&other, cActionTag_PasteHere);
    loose->trigger();
    // Lets queued messages arrive before the list is compared.
    QApplication::processEvents();
    const int atOrigin = Graph->ScreenPointToGraphAxisType({0, 0});
    EXPECT_EQ(main.WParams, (std::vector<int>{type, gar_DontCare, atOrigin}));
    // The form is a local variable, so the global pointer to it is cleared before it goes out of
    // scope.
    Set_MainForm(nullptr);
}

// ---------------------------------------------------------------------------
// Refresh and firing

TEST_F(Actions, StatesFollowTheFocusWithoutBeingAsked)
{
    Edit->setText("abc");
    Edit->selectAll();
    // Sets the focus directly, because Focus() would refresh the actions itself and hide a missing
    // automatic refresh.
    Button->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(A->Copy->isEnabled());
    Edit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(A->Copy->isEnabled());
    Button->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(A->Copy->isEnabled());
}

TEST_F(Actions, AMenuAboutToShowRefreshesItsItems)
{
    QMenu menu;
    QAction *item = A->Copy->Create_MenuItem(&menu, 0);
    Edit->setText("abc");
    Focus(Edit);
    ASSERT_FALSE(item->isEnabled());
    // Selecting changes the state without a refresh by the test. The check directly after popup()
    // relies on the menu's signal that it is about to show.
    Edit->selectAll();
    menu.popup(Edit->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(item->isEnabled());
    menu.hide();
}

TEST_F(Actions, TheTimerRefreshesAChangedSelection)
{
    Edit->setText("abc");
    Focus(Edit);
    ASSERT_FALSE(A->Copy->isEnabled());
    Edit->selectAll();
    // Neither the focus nor a menu changes here, so only the periodic refresh can notice the
    // selection. The wait ends as soon as copy turns on, after 2000 ms at the latest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return A->Copy->isEnabled(); }, 2000));
}

TEST_F(Actions, KeysFireTheCommandsOnTheFocusedWidget)
{
    Focus(Graph);
    QTest::keyClick(Graph, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(Graph, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(Graph, Qt::Key_F3);
    EXPECT_EQ(Graph->Calls, (std::vector<std::string>{"Range", "MarkerNew", "Property"}));
    QTest::keyClick(Graph, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Graph->AnnotList().Count(), 1);
    Focus(Graph);
    // The annotation just made is never selected by the test, yet delete needs a selection: new
    // annotations are expected to arrive selected. The confirmation is answered by the Ctrl state
    // of the key source.
    QTest::keyClick(Graph, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Graph->AnnotList().Count(), 0);

    // A selection made just before the key counts.
    Edit->setText("abc def");
    Focus(Edit);
    // Selects "abc " with its space, so "def" remains. No refresh comes in between, so the key
    // press itself must bring the state up to date.
    Edit->setSelection(0, 4);
    QTest::keyClick(Edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Edit->text(), QString("def"));
    QTest::keyClick(Edit, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_FALSE(Edit->hasSelectedText());

    // F3 on the text field opens its pop-up once: the field takes its own
    // key before the window's shortcuts.
    Focus(MVEdit->Edit());
    QTest::keyClick(MVEdit->Edit(), Qt::Key_F3);
    QApplication::processEvents();
    // Exactly one entry is expected. If the window's shortcut ran besides the field's own
    // handling, there would be two.
    EXPECT_EQ(MVEdit->Popups, (std::vector<std::pair<int, int>>{{-1, -1}}));
}

TEST_F(Actions, AMenuClickFiresTheItemOnTheFocusedGraph)
{
    TKPopupMenu menu;
    QAction *range = A->Range->Create_MenuItem(&menu, 0);
    Focus(Graph);
    menu.Popup(Graph->mapToGlobal(QPoint(20, 20)));
    // The click needs a menu that is really on screen; its geometry is read only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(range).center());
    QApplication::processEvents();
    EXPECT_EQ(Graph->Calls, std::vector<std::string>{"Range"});
}

TEST_F(Actions, AFailingCommandIsReportedAndNothingEscapes)
{
    // A target that the action takes but that holds no graph.
    class TOddAction : public TKActionRange
    {
    public:
        // Accepts any widget, so that execution gets as far as the search for a graph, which must
        // then fail on a button.
        bool HandlesTarget(QWidget *) override { return true; }
        // Gives the test a way to call the graph lookup by itself, without the reporting around
        // it.
        void Check(QWidget *w) { GetTargetGraph(w); }
    } odd;
    try {
        odd.Check(Button);
        ADD_FAILURE();
    } catch (const EMVSystem &e) {
        EXPECT_STREQ(e.what(), "System error at \"272\"");
    }
    Focus(Button);
    // The same failure through Execute() is caught there: it returns false and shows the text in
    // one message box instead of throwing.
    EXPECT_FALSE(odd.Execute());
    EXPECT_EQ(Boxes, (std::vector<QString>{"System error at \"272\""}));
}

TEST_F(Actions, AFreedMenuItemDropsOut)
{
    auto menu = std::make_unique<QMenu>();
    QPointer<QAction> item = A->Copy->Create_MenuItem(menu.get(), 0);
    // The item goes before its action and its menu. The action must have dropped it by the next
    // refresh, or it would touch freed memory; reaching the end of the test is the check.
    delete item.data();
    Focus(Edit);
    A->Copy->UpdateAction();
    SUCCEED();
}

// ---------------------------------------------------------------------------
// The curve graph

TEST_F(Actions, ACurveGraphOffersItsDialogsAndColors)
{
    // Keeps the process window action out of the list expected below.
    Curves->Set_ProcWinEnabled(false);
    Focus(Curves);
    using V = std::vector<QString>;
    // Colours are on for any curve graph; the curve commands wait for a list.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "&Colors...", "&Layout...", "Edit &legends...",
                            "&Marker...", "&Annotation...", "&Properties..."}));
    for (TKAction *a : {A->Range, A->Layout, A->Legends, A->Properties})
        EXPECT_TRUE(a->Execute());
    EXPECT_EQ(Dialogs,
              (std::vector<std::string>{"Range", "Layout", "LegendsNumber", "GraphProperty"}));
}

TEST_F(Actions, CtrlF2OpensTheLayoutAndNothingElse)
{
    Focus(Curves);
    // Both actions must be enabled for the test to mean anything. If they shared the key, Qt would
    // treat it as ambiguous and no layout would be recorded.
    ASSERT_TRUE(A->Legends->isEnabled());
    ASSERT_TRUE(A->Layout->isEnabled());
    QTest::keyClick(Curves, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(Curves, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Dialogs, (std::vector<std::string>{"Layout", "Range"}));
    // No menu shows a key for the legends.
    TKPopupMenu menu;
    EXPECT_EQ(A->Legends->Create_MenuItem(&menu, 0)->text(), QString("Edit &legends..."));
}

TEST_F(Actions, PasteOnACurveGraphTriesCurvesWithTheAxisUnderThePopupPoint)
{
    std::vector<TGraphAxisTypes> hints;
    TCurveClipboardHooks clip;
    // Only the paste hook is set. It records the axis hint and reports the paste as done; TearDown
    // puts the former hooks back.
    clip.PasteCurves = [&](TKGraph_Curves &g, bool, TGraphAxisTypes hint) {
        EXPECT_EQ(&g, Curves);
        hints.push_back(hint);
        return true;
    };
    Set_CurveClipboardHooks(clip);
    const QPoint inside = AxisZonePoint(*Curves);
    ASSERT_FALSE(inside.isNull());
    const TGraphAxisTypes under = Curves->ScreenPointToGraphAxisType({inside.x(), inside.y()});
    TKPopupMenu menu;
    QMenu *sub = menu.addMenu("More");
    // The item sits in a submenu, which has no pop-up point of its own. The point must be found
    // through the menu above it.
    QAction *here = A->Paste->Create_MenuItem(sub, cActionTag_PasteHere);
    Focus(Curves);
    menu.Popup(inside);
    menu.hide();
    here->trigger();
    A->Paste->trigger();
    // The tagged item passes the axis under the pop-up point; the action itself carries no tag and
    // passes no particular axis.
    EXPECT_EQ(hints, (std::vector<TGraphAxisTypes>{under, gar_DontCare}));
}

// ---------------------------------------------------------------------------
// The legend list

TEST_F(Actions, AListWithoutSelectedCurvesOffersOnlyWhatNeedsNone)
{
    ASSERT_EQ(List->NumLegends(false), 3);
    Focus(List);
    using V = std::vector<QString>;
    // Select all is on as soon as the list has a row.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "&Layout...", "Edit &legends...", "&Select all"}));
    Curves->Set_CurveSelected(C2, true);
    Focus(List);
    // One selected curve enables all but four actions: marker and annotation edit, process window,
    // new marker and new annotation.
    EXPECT_EQ(Enabled(), (V{"&Cut", "&Paste", "&Duplicate", "&Range...", "&Colors...", "&Layout...",
                            "Edit &legends...", "&Copy", "&Delete", "&Select all",
                            "&Properties...", "&Deselect", "&Show/hide", "&Scaling...",
                            "&Assign to other axis"}));
    // Colours and properties want exactly one curve.
    Curves->Set_CurveSelected(C3, true);
    Focus(List);
    EXPECT_FALSE(A->Colors->isEnabled());
    EXPECT_FALSE(A->Properties->isEnabled());
    EXPECT_TRUE(A->Copy->isEnabled());
}

TEST_F(Actions, AnEmptyListSelectsNothing)
{
    Curves->Delete_Curve(C1, true);
    Curves->Delete_Curve(C2, true);
    Curves->Delete_Curve(C3, true);
    Curves->UpdateLegends();
    // With no curve at all the count is -1, not 0. Zero means that curves exist but none is
    // selected, so code testing for a selection has to compare with "greater than 0".
    ASSERT_EQ(Curves->NumSelectedCurves(), -1);
    Focus(List);
    EXPECT_FALSE(A->SelectAll->isEnabled());
}

TEST_F(Actions, AListWithoutAGraphTurnsEveryCurveRuleOff)
{
    Focus(LoneList);
    using V = std::vector<QString>;
    // These four do not ask whether the list has a graph, so they are on here and fail only when
    // they run.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "&Layout...", "Edit &legends..."}));
    for (TKAction *a : {A->Range, A->Paste, A->Layout, A->Legends})
        try {
            // ExecuteTarget() lets the exception through to its caller, unlike the key press
            // below, which ends in a message box.
            a->ExecuteTarget(LoneList);
            ADD_FAILURE() << a->text().toStdString();
        } catch (const EMVSystem &e) {
            EXPECT_STREQ(e.what(), "System error at \"272\"");
        }
    // From the keyboard the failure is reported, not thrown through the loop.
    QTest::keyClick(LoneList, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Boxes, (std::vector<QString>{"System error at \"272\""}));
    EXPECT_TRUE(Dialogs.empty());
}

TEST_F(Actions, ListCommandsReachTheListsGraph)
{
    Curves->Set_CurveSelected(C1, true);
    Focus(List);
    // The expected strings follow the order of this loop. From the list, legends and properties
    // reach the curve variants of the dialogs, where the focused graph gave the number and graph
    // variants.
    for (TKAction *a : {A->Range, A->Layout, A->Legends, A->Properties, A->Scale, A->Colors})
        EXPECT_TRUE(a->Execute()) << a->text().toStdString();
    EXPECT_EQ(Dialogs, (std::vector<std::string>{"Range", "Layout", "LegendsCurve", "CurveProperty",
                                                 "Scaling", "CurveColors"}));

    // Show/hide is a toggle, so the second run restores the curve before the axis is swapped.
    EXPECT_TRUE(A->ShowHide->Execute());
    EXPECT_TRUE(C1->HideCurve());
    EXPECT_TRUE(A->ShowHide->Execute());
    EXPECT_FALSE(C1->HideCurve());

    EXPECT_TRUE(A->SwapAxis->Execute());
    EXPECT_EQ(C1->OrdiLocation(), olt_Right);

    EXPECT_TRUE(A->Duplicate->Execute());
    EXPECT_EQ(List->NumLegends(false), 4);

    Focus(List);
    EXPECT_TRUE(A->SelectAll->Execute());
    // Counts the three original curves and the duplicate made above.
    EXPECT_EQ(Curves->NumSelectedCurves(), 4);
    Focus(List);
    EXPECT_TRUE(A->Deselect->Execute());
    EXPECT_EQ(Curves->NumSelectedCurves(), 0);
}

TEST_F(Actions, CopyCutAndDeleteTakeTheSelectedCurves)
{
    std::vector<std::pair<size_t, bool>> copies;
    TCurveClipboardHooks clip;
    // Records how many curves were handed over and whether it was a cut; the same hook serves both
    // commands.
    clip.CopyCurves = [&](TKGraph_Curves &, const std::vector<TCurveDataGraph *> &c, bool cut) {
        copies.push_back({c.size(), cut});
        return true;
    };
    Set_CurveClipboardHooks(clip);
    Curves->Set_CurveSelected(C1, true);
    Curves->Set_CurveSelected(C3, true);
    Focus(List);
    EXPECT_TRUE(A->Copy->Execute());
    EXPECT_TRUE(A->Cut->Execute());
    EXPECT_EQ(copies, (std::vector<std::pair<size_t, bool>>{{2, false}, {2, true}}));
    // The cut removed two of three curves. C1 and C3 must not be used after this; only C2 is still
    // there to be selected.
    EXPECT_EQ(List->NumLegends(false), 1);
    Curves->Set_CurveSelected(C2, true);
    Focus(List);
    // Ctrl held: the confirmation answers yes at once.
    EXPECT_TRUE(A->Delete->Execute());
    EXPECT_EQ(List->NumLegends(false), 0);
}

TEST_F(Actions, FromTheCurveGraphItemCommandsLeaveTheCurveSelectionAlone)
{
    Curves->Set_CurveSelected(C1, true);
    TGraphMarkerLine *M = Curves->New_Marker(mt_Line, {0, 0});
    M->DoSelect = -1;
    Focus(Curves);
    // The same action clears curves when the list has the focus. From the graph it may release
    // only the pending marker, so the curve stays selected.
    EXPECT_TRUE(A->Deselect->Execute());
    EXPECT_FALSE(M->Selected());
    EXPECT_TRUE(Curves->Get_CurveSelected(C1));
    // Show/hide on the graph hides its items, not the selected curve.
    Focus(Curves);
    EXPECT_TRUE(A->ShowHide->Execute());
    EXPECT_TRUE(Curves->HideMarkers());
    EXPECT_FALSE(C1->HideCurve());
}

TEST_F(Actions, KeysOnTheListReachItsGraph)
{
    Curves->Set_CurveSelected(C2, true);
    Focus(List);
    // Hides the curve, then duplicates it, taking the list from 3 to 4 rows. Shift+F3 below is
    // scaling, while F3 alone would be properties.
    QTest::keyClick(List, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(C2->HideCurve());
    QTest::keyClick(List, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(List->NumLegends(false), 4);
    QTest::keyClick(List, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(List, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(Dialogs, (std::vector<std::string>{"Scaling", "Layout"}));
}

TEST_F(Actions, AListMenuFiresOnTheListsGraph)
{
    TKPopupMenu menu;
    QAction *legends = A->Legends->Create_MenuItem(&menu, 0);
    Focus(List);
    menu.Popup(List->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(legends).center());
    QApplication::processEvents();
    EXPECT_EQ(Dialogs, std::vector<std::string>{"LegendsCurve"});
}

// ---------------------------------------------------------------------------
// The contour graph, the legend tree and a graph that goes

TEST_F(Actions, AContourGraphTakesScalingAndLayout)
{
    auto *contour = new TKGraph_Contour(Window.get());
    contour->setFocusPolicy(Qt::StrongFocus);
    // A child added to a window that is already visible stays hidden until it is shown itself, and
    // a hidden widget cannot take the focus.
    contour->show();
    int modified = 0;
    // The recording hooks belong to the curve graph and do not cover this one, so the count of
    // modifications shows whether a command ran.
    contour->OnSetModified = [&](TSender) { ++modified; };
    contour->Set_ProcWinEnabled(false);
    Focus(contour);
    using V = std::vector<QString>;
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "&Layout...", "Edit &legends...", "&Marker...",
                            "&Annotation...", "&Properties...", "&Scaling..."}));
    // Each command ends in marking the graph modified; the first layouts
    // are over before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contour->SizeAllCount() > 0; }, 2000));
    // Layouts can mark the graph as modified too. They are finished and the counter is reset
    // before the first key, or a late one would be counted as a command.
    QCoreApplication::sendPostedEvents(); // the layouts still posted
    modified = 0;
    QTest::keyClick(contour, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(modified, 1);
    QTest::keyClick(contour, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(modified, 2);
    // Without the keys nothing marks it.
    QTest::keyClick(contour, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(modified, 2);
}

TEST_F(Actions, ALegendTreeIsNoTarget)
{
    auto *tree = new TKGTreeview(Window.get());
    tree->show();
    Curves->Set_LegendTreeview(tree);
    Curves->UpdateLegends();
    Curves->Set_CurveSelected(C1, true);
    Focus(tree);
    // A curve is selected and the tree belongs to the graph, yet nothing is on: unlike the list
    // box, the tree does not lead an action to its graph.
    EXPECT_EQ(Enabled(), std::vector<QString>{});
    // Unties the tree while it and the graph both still exist.
    Curves->Set_LegendTreeview(nullptr);
}

TEST_F(Actions, AListWhoseGraphWentOffersNoCurveCommand)
{
    Curves->Set_CurveSelected(C1, true);
    Focus(List);
    ASSERT_TRUE(A->Copy->isEnabled());
    // Qt takes a deleted child off its parent, so the window will not delete it again in TearDown.
    // The member is cleared because it would point to freed memory.
    delete Curves;
    Curves = nullptr;
    QApplication::processEvents();
    ASSERT_EQ(List->Graph(), nullptr);
    Focus(List);
    using V = std::vector<QString>;
    // The same four actions as for a list that never had a graph: losing one must leave no stale
    // state behind.
    EXPECT_EQ(Enabled(), (V{"&Paste", "&Range...", "&Layout...", "Edit &legends..."}));
    A->Range->trigger();
    EXPECT_EQ(Boxes, (std::vector<QString>{"System error at \"272\""}));
}

// ---------------------------------------------------------------------------
// What the user sees

TEST_F(Actions, TheListsMenuShowsKeysAndGreysWhatCannotAct)
{
    TKPopupMenu menu;
    // The copy item has to stay second in the menu, as the comparison at the end finds its row by
    // index 1.
    for (TKAction *a : {A->Cut, A->Copy, A->Duplicate, A->Paste, A->Delete, A->SelectAll,
                        A->Deselect})
        a->Create_MenuItem(&menu, 0);
    menu.addSeparator();
    QAction *colors = A->Colors->Create_MenuItem(&menu, 0);
    for (TKAction *a : {A->ShowHide, A->Scale, A->Legends, A->Layout, A->SwapAxis})
        a->Create_MenuItem(&menu, 0);
    menu.addSeparator();
    A->Properties->Create_MenuItem(&menu, 0);

    Curves->Set_CurveSelected(C1, true);
    Focus(List);
    menu.Popup(List->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The row is measured once and used on both pictures. That works because the second pop-up
    // holds the same items and texts.
    const QRect row = menu.actionGeometry(colors);
    const QImage on = menu.grab().toImage();
    // Pictures are written only when the variable names a directory; otherwise the comparison runs
    // in memory and leaves no files.
    if (const QByteArray dir = qgetenv("ORYX_SCREENSHOT_DIR"); !dir.isEmpty())
        on.save(QString::fromLocal8Bit(dir) + "/actions_list_menu.png");
    menu.hide();

    // A second selected curve turns colours off but leaves copy on, which gives one row that must
    // change and one that must not.
    Curves->Set_CurveSelected(C2, true);
    Focus(List);
    menu.Popup(List->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage off = menu.grab().toImage();
    if (const QByteArray dir = qgetenv("ORYX_SCREENSHOT_DIR"); !dir.isEmpty())
        off.save(QString::fromLocal8Bit(dir) + "/actions_list_menu_two_selected.png");
    menu.hide();
    // The colours row changes its look once it cannot act; the copy row stays.
    EXPECT_NE(on.copy(row), off.copy(row));
    const QRect copyRow = menu.actionGeometry(menu.actions().at(1));
    EXPECT_EQ(on.copy(copyRow), off.copy(copyRow));
}

} // namespace
