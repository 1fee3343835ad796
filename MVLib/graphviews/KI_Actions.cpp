/*
 * Implements editing and graph commands as actions that work on whichever widget holds the
 * keyboard focus. TActionUpdater periodically, and on certain events, calls UpdateAction on the
 * registered actions; that sets the enabled state of the action and of the menu items made from
 * it. A trigger goes through Execute, which asks HandlesTarget, then UpdateTarget, and calls
 * ExecuteTarget only if the component is still enabled. FActionComponent names the action or item
 * being served, so the same three hooks can read its Tag and narrow the command to markers or
 * annotations. The helper functions sort the focused widget into graph, legend list box or text
 * editor, and the derived actions branch on that.
 */
#include "MVLib/graphviews/KI_Actions.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <exception>

// ---------------------------------------------------------------------------
// Pop-up menu

TKPopupMenu::TKPopupMenu(QWidget *aParent) : QMenu(aParent) {}

// The point is stored before the menu opens and stays stored after it closes, because popup()
// returns at once and a paste command may read PopupPoint() only when an item is chosen later.
void TKPopupMenu::Popup(const QPoint &aScreenPoint)
{
    FPopupPoint = aScreenPoint;
    popup(aScreenPoint);
}

// exec() runs its own event loop and triggers the chosen item before it returns, so the point has
// to be in place beforehand; setting it afterwards would give the command the point of the
// previous call.
QAction *TKPopupMenu::Exec(const QPoint &aScreenPoint)
{
    FPopupPoint = aScreenPoint;
    return exec(aScreenPoint);
}

namespace {

// ---------------------------------------------------------------------------
// The refresh of the enabled states

// One per application: the window system refreshes every action when the
// focus moves, before a menu shows, before a key can fire a shortcut and
// while idle.
class TActionUpdater : public QObject
{
public:
    // Made with the first action of an application; null without one.
    static TActionUpdater *Instance(bool aCreate)
    {
        // The updater is a child of the application object and the guarded pointer turns null when
        // that object dies. An action destroyed later therefore gets null here, and a new
        // application object gets a new updater.
        if (!Updater() && aCreate && QCoreApplication::instance())
            Updater() = new TActionUpdater(QCoreApplication::instance());
        return Updater();
    }

    void Add(TKAction *aAction) { FActions.emplace_back(aAction); }
    // Called from the action's destructor, where the guarded pointer still holds the address,
    // since Qt clears it only in the QObject base destructor. Entries that are already null are
    // swept out in the same pass.
    void Remove(TKAction *aAction)
    {
        std::erase_if(FActions, [aAction](const QPointer<TKAction> &p) {
            return !p || p.data() == aAction;
        });
    }

protected:
    // Watches only and never consumes: returning false lets each event go on to its receiver.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        const QEvent::Type t = aEvent->type();
        // Qt sends ShortcutOverride before it matches a key against the shortcuts, so a refresh
        // here means the match sees current enabled states. A disabled action would not fire even
        // if its target had just become valid.
        if (t == QEvent::ShortcutOverride || (t == QEvent::Show && qobject_cast<QMenu *>(aWatched)))
            UpdateAll();
        return false;
    }

private:
    static QPointer<TActionUpdater> &Updater()
    {
        static QPointer<TActionUpdater> updater;
        return updater;
    }

    // Needs an existing application object, which Instance checks before it creates the updater.
    explicit TActionUpdater(QObject *aParent) : QObject(aParent)
    {
        FTimer.setInterval(cActionUpdateInterval);
        connect(&FTimer, &QTimer::timeout, this, &TActionUpdater::UpdateAll);
        FTimer.start();
        // focusChanged exists only on QApplication, hence the cast; with a plainer application
        // object the timer and the event filter still drive the refresh.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            connect(app, &QApplication::focusChanged, this, &TActionUpdater::UpdateAll);
        // A filter on the application object sees the events of the other objects in its thread,
        // so no menu or window has to be registered one by one.
        QCoreApplication::instance()->installEventFilter(this);
    }

    void UpdateAll()
    {
        // An update may free an action (a command is never run here, but a
        // target's answer might): work on a copy of guarded pointers.
        const std::vector<QPointer<TKAction>> actions = FActions;
        for (const QPointer<TKAction> &a : actions)
            if (a)
                a->UpdateAction();
    }

    // Guarded pointers, not owned: the actions belong to their own parents, and an action that has
    // been deleted reads as null.
    std::vector<QPointer<TKAction>> FActions;
    QTimer FTimer;
};

// ---------------------------------------------------------------------------
// Kinds of target

TKGraph_Base *AsGraph(QWidget *w)
{
    // dynamic_cast, here and in the casts below, needs no Qt meta-object for the class and gives
    // null for a null widget, so callers may pass an unchecked pointer.
    return dynamic_cast<TKGraph_Base *>(w);
}

TKGraph_Marker *AsMarkerGraph(QWidget *w)
{
    return dynamic_cast<TKGraph_Marker *>(w);
}

TKGraph_Curves *AsCurveGraph(QWidget *w)
{
    return dynamic_cast<TKGraph_Curves *>(w);
}

TKGraph_Contour *AsContourGraph(QWidget *w)
{
    return dynamic_cast<TKGraph_Contour *>(w);
}

TKGListbox *AsList(QWidget *w)
{
    return dynamic_cast<TKGListbox *>(w);
}

// The graph of a legend list box, none without one.
TKGraph_Curves *GraphOfList(QWidget *w)
{
    TKGListbox *list = AsList(w);
    return list ? list->Graph() : nullptr;
}

// The graph of a target list box, as GetTargetGraph finds it.
TKGraph_Curves &ListGraph(QWidget *w)
{
    TKGraph_Curves *graph = GraphOfList(w);
    // Throws instead of returning null, so callers can use the reference at once. A list box
    // without a graph thus ends the command before anything is changed.
    if (!graph)
        throw EMVSystem(272);
    return *graph;
}

bool IsEdit(QWidget *w)
{
    // QPlainTextEdit and QTextEdit are unrelated classes in Qt, neither derived from the other, so
    // rich text needs its own test in AsRichEdit.
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

QTextEdit *AsRichEdit(QWidget *w)
{
    return qobject_cast<QTextEdit *>(w);
}

bool IsGraphOrList(QWidget *w)
{
    return AsGraph(w) || AsList(w);
}

bool IsEditor(QWidget *w)
{
    return IsEdit(w) || AsRichEdit(w);
}

// The item commands take graphs with the marker layer.
bool IsItemsOrList(QWidget *w)
{
    return AsMarkerGraph(w) || AsList(w);
}

// The library's text edit, of which the focus lies on the inner edit box.
TMVEdit *AsMVEdit(QWidget *w)
{
    if (auto *edit = qobject_cast<TMVEdit *>(w))
        return edit;
    // Looks one level up only: the focus widget itself or its direct parent. Without the null
    // check a missing widget would be dereferenced.
    return w ? qobject_cast<TMVEdit *>(w->parentWidget()) : nullptr;
}

// The rich-text editor that hosts a graph, if the host hands out one.
QTextEdit *HostingRichView(QWidget *w)
{
    TKGraph_Base *graph = AsGraph(w);
    // Null has several causes: the widget is no graph, the graph has no host, or the host is not a
    // QTextEdit. Callers treat them alike.
    return graph ? dynamic_cast<QTextEdit *>(graph->Get_PointerToHostingRichView()) : nullptr;
}

int32_t SelectedCurvesOfList(QWidget *w)
{
    TKGraph_Curves *graph = GraphOfList(w);
    // -1 means that there is no graph, as opposed to 0 for a graph with no curve selected. Callers
    // rely on the difference: select all tests for >= 0, other commands for > 0 or == 1.
    return graph ? graph->NumSelectedCurves() : -1;
}

void ClearSelection(QPlainTextEdit &aMemo)
{
    // textCursor() returns a copy, so clearing its selection has no visible effect until the copy
    // is set back. The cursor position is kept.
    QTextCursor c = aMemo.textCursor();
    c.clearSelection();
    aMemo.setTextCursor(c);
}

void ClearSelection(QTextEdit &aEdit)
{
    // Works on a copy as well, and must hand it back with setTextCursor.
    QTextCursor c = aEdit.textCursor();
    c.clearSelection();
    aEdit.setTextCursor(c);
}

// The top menu of a menu item, through its submenus.
QMenu *RootMenuOf(QAction *aItem)
{
    QMenu *menu = nullptr;
    QAction *item = aItem;
    // Climbs from item to menu to the action that opens that menu. For an item in a submenu of a
    // pop-up, the first round finds the submenu, the second the pop-up; the pop-up's own
    // menuAction is in no menu, so the loop stops and the pop-up is returned. The limit of 64
    // rounds ends the walk even if menus were linked in a circle.
    for (int guard = 0; item && guard < 64; ++guard) {
        QMenu *parent = nullptr;
        // An action can be attached to several widgets; the first menu found among them is
        // followed, and toolbars and the like are passed over.
        for (QObject *o : item->associatedObjects())
            if ((parent = qobject_cast<QMenu *>(o)))
                break;
        if (!parent)
            break;
        menu = parent;
        item = parent->menuAction();
    }
    return menu;
}

// The three kinds of selection a tag picks on the marker layer.
enum TItemKind
{
    ik_All,
    ik_Markers,
    ik_Annots
};

TItemKind ItemKindOf(int32_t aTag)
{
    if (aTag == cActionTag_Markers)
        return ik_Markers;
    if (aTag == cActionTag_Annots)
        return ik_Annots;
    // Any tag that is neither of the two selects everything, so an action without a special tag
    // acts on all graph items.
    return ik_All;
}

} // namespace

// ---------------------------------------------------------------------------
// The base action

TKAction::TKAction(QObject *AOwner) : QAction(AOwner)
{
    if (TActionUpdater *updater = TActionUpdater::Instance(true))
        updater->Add(this);
    // A null component makes ActionComponent() fall back to the action itself, so a shortcut or a
    // direct trigger uses the action's own tag and enabled state.
    connect(this, &QAction::triggered, this, [this] { Execute(nullptr); });
    // Menu items copy text, hints, icon and key from the action, so they must follow each change
    // of it. Setting an item's text emits the item's signal, not this one, so no loop arises.
    connect(this, &QAction::changed, this, &TKAction::Update_ItemTexts);
}

TKAction::~TKAction()
{
    // Asks without creating: an action that is destroyed must not bring a new updater to life.
    if (TActionUpdater *updater = TActionUpdater::Instance(false))
        updater->Remove(this);
}

bool TKAction::HandlesTarget(QWidget *Target)
{
    return Target != nullptr;
}

void TKAction::UpdateTarget(QWidget *Target)
{
    // Default rule for commands that do not override this method. Target must not be null here;
    // UpdateAction and Execute have checked that before they call.
    Set_TargetEnabled(!Target->isHidden());
}

// The default does nothing, yet Execute still returns true for it, because it reports that the
// command was reached and not what it changed.
void TKAction::ExecuteTarget(QWidget * /*Target*/) {}

QAction *TKAction::ActionComponent() const
{
    // Outside UpdateAction and Execute no component is set, and the action stands for itself. The
    // cast lets const methods such as Tag() use the same lookup as the setters.
    return FActionComponent ? FActionComponent : const_cast<TKAction *>(this);
}

int32_t TKAction::Tag() const
{
    // toInt() gives 0 when no data has been set, so an action without a tag reads as 0.
    return ActionComponent()->data().toInt();
}

void TKAction::Set_TargetEnabled(bool aEnabled)
{
    ActionComponent()->setEnabled(aEnabled);
}

// Runs the update once for each component, since the answer can depend on the tag: with one marker
// and no annotation selected, a marker item is enabled while an annotation item of the same action
// is disabled.
void TKAction::UpdateAction()
{
    QWidget *target = QApplication::focusWidget();
    const bool handled = target && HandlesTarget(target);
    std::vector<QAction *> components{this};
    // Items deleted elsewhere, for instance with setParent changes or an explicit delete, leave
    // null entries; they must go before the raw pointers are collected below.
    std::erase_if(FItems, [](const QPointer<QAction> &p) { return !p; });
    for (const QPointer<QAction> &item : FItems)
        components.push_back(item.data());
    // This can run in the middle of Execute, when a command opens a dialog whose event loop lets
    // the timer fire. Restoring the old component afterwards lets the interrupted command still
    // read its own tag.
    QAction *const saved = FActionComponent;
    for (QAction *c : components) {
        FActionComponent = c;
        if (!handled)
            Set_TargetEnabled(false);
        else
            try {
                UpdateTarget(target);
            } catch (const std::exception &) {
                // A failed update only disables the component. A message box here would come back
                // with every refresh.
                Set_TargetEnabled(false);
            }
    }
    FActionComponent = saved;
}

// Returns true only if ExecuteTarget ran to its end. No focus, a target that is not handled, a
// disabled component or an exception all give false.
bool TKAction::Execute(QAction *aComponent)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return false;
    // The command may delete this action, for example by closing the window that owns it. The
    // guarded pointer tells whether the member may still be written afterwards; the result is kept
    // in a local variable for the same reason.
    const QPointer<TKAction> self(this);
    QAction *const saved = FActionComponent;
    FActionComponent = aComponent;
    bool ran = false;
    try {
        if (HandlesTarget(target)) {
            // The state is worked out again right before the run, because focus, selection or
            // clipboard may have changed since the last refresh. ExecuteTarget can therefore rely
            // on the conditions that its UpdateTarget checks.
            UpdateTarget(target);
            if (ActionComponent()->isEnabled()) {
                ExecuteTarget(target);
                ran = true;
            }
        }
    } catch (const std::exception &e) {
        // Exceptions end here and are shown to the user, as they must not travel through Qt's
        // signal delivery into the event loop.
        ShowErrorMsg(QString::fromUtf8(e.what()));
    }
    if (self)
        FActionComponent = saved;
    return ran;
}

// Makes an item that shares the command but carries its own tag. The item is a child of this
// action and not of the menu, so it is deleted with the action; aMenu may be null if the caller
// places the item itself.
QAction *TKAction::Create_MenuItem(QMenu *aMenu, int32_t aTag, bool aShowShortcut)
{
    auto *item = new QAction(this);
    item->setData(aTag);
    item->setProperty("ShowShortcut", aShowShortcut);
    FItems.emplace_back(item);
    // Passes the item as component, so that Tag() inside the command reads the item's tag and not
    // the action's.
    connect(item, &QAction::triggered, this, [this, item] { Execute(item); });
    Update_ItemTexts();
    if (aMenu)
        aMenu->addAction(item);
    return item;
}

void TKAction::Set_ItemCaption(QAction *aItem, const QString &aCaption, const QString &aHint)
{
    // Accepts only items made by this action, recognised by their parent; null and foreign items
    // are ignored without a message.
    if (!aItem || aItem->parent() != this)
        return;
    aItem->setProperty("OwnCaption", aCaption);
    aItem->setProperty("OwnHint", aHint);
    Update_ItemTexts();
}

void TKAction::Set_ItemShowShortcut(QAction *aItem, bool aShow)
{
    if (!aItem || aItem->parent() != this)
        return;
    aItem->setProperty("ShowShortcut", aShow);
    Update_ItemTexts();
}

void TKAction::Update_ItemTexts()
{
    // The key is shown after a tab, as menus show keys; the item itself has
    // none, so that the key stays the action's alone.
    const QString keys = shortcut().toString(QKeySequence::NativeText);
    // Refreshes all items, not just the one that was changed. An empty own caption or hint means
    // that the action's text is used, so setting an empty string returns an item to the default.
    for (const QPointer<QAction> &item : FItems) {
        if (!item)
            continue;
        const bool withKeys = item->property("ShowShortcut").toBool() && !keys.isEmpty();
        const QString ownCaption = item->property("OwnCaption").toString();
        const QString ownHint = item->property("OwnHint").toString();
        const QString caption = ownCaption.isEmpty() ? text() : ownCaption;
        // With the text "&Copy" and a shortcut shown as Ctrl+C, the item reads "&Copy", a tab,
        // then "Ctrl+C". Without a shortcut, or with ShowShortcut false, no tab is added.
        item->setText(withKeys ? caption + '\t' + keys : caption);
        item->setToolTip(ownHint.isEmpty() ? toolTip() : ownHint);
        item->setStatusTip(ownHint.isEmpty() ? statusTip() : ownHint);
        item->setIcon(icon());
    }
}

TKGraph_Base *TKAction::GetTargetGraph(QWidget *Target) const
{
    // A focused graph is its own target; a legend list box stands for the graph it belongs to. The
    // result is never null, as the last way out is the exception.
    if (TKGraph_Base *graph = AsGraph(Target))
        return graph;
    if (TKGraph_Curves *graph = GraphOfList(Target))
        return graph;
    throw EMVSystem(272);
}

bool TKAction::IsTargetReadOnly(QWidget *Target) const
{
    if (AsGraph(Target)) {
        const QTextEdit *host = HostingRichView(Target);
        // A graph has no read-only state of its own here: it counts as read-only only inside a
        // read-only rich-text editor, and as writable when it stands alone.
        return host && host->isReadOnly();
    }
    if (auto *edit = qobject_cast<QLineEdit *>(Target))
        return edit->isReadOnly();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Target))
        return memo->isReadOnly();
    if (QTextEdit *rich = AsRichEdit(Target))
        return rich->isReadOnly();
    // List boxes end up here and count as writable.
    return false;
}

bool TKAction::GraphHasSelection(QWidget *Target) const
{
    TKGraph_Marker *graph = AsMarkerGraph(Target);
    if (!graph)
        return false;
    if (graph->HasSelectedItems())
        return true;
    // With no item selected in the graph itself, a text selection in the hosting editor counts
    // too, since the user may have selected the text around or including the graph.
    const QTextEdit *host = HostingRichView(Target);
    return host && host->textCursor().hasSelection();
}

bool TKAction::TargetHasSelection(QWidget *Target) const
{
    if (GraphHasSelection(Target))
        return true;
    // The count is -1 for a list without a graph, so the test > 0 rejects that case along with an
    // empty selection.
    if (AsList(Target))
        return SelectedCurvesOfList(Target) > 0;
    if (auto *edit = qobject_cast<QLineEdit *>(Target))
        return edit->selectionLength() > 0;
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Target))
        return memo->textCursor().hasSelection();
    if (QTextEdit *rich = AsRichEdit(Target))
        return rich->textCursor().hasSelection();
    return false;
}

// ---------------------------------------------------------------------------
// Range, new annotation, new marker, edit marker, processing window

TKActionRange::TKActionRange(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Range...");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
}

// With no UpdateTarget of its own, this command takes the base rule: enabled as long as the
// focused graph or list box is not hidden.
bool TKActionRange::HandlesTarget(QWidget *Target)
{
    return IsGraphOrList(Target);
}

void TKActionRange::ExecuteTarget(QWidget *Target)
{
    GetTargetGraph(Target)->Execute_Range(gar_DontCare);
}

TKActionNewAnnot::TKActionNewAnnot(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Annotation...");
    setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
}

bool TKActionNewAnnot::HandlesTarget(QWidget *Target)
{
    return AsMarkerGraph(Target);
}

void TKActionNewAnnot::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target))
        graph->Execute_Annot_New(nullptr);
}

TKActionNewMarker::TKActionNewMarker(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Marker...");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

bool TKActionNewMarker::HandlesTarget(QWidget *Target)
{
    return AsMarkerGraph(Target);
}

void TKActionNewMarker::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target))
        graph->Execute_Marker_New();
}

TKActionEditMarker::TKActionEditMarker(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Marker/Annot edit...");
}

bool TKActionEditMarker::HandlesTarget(QWidget *Target)
{
    return AsGraph(Target);
}

void TKActionEditMarker::UpdateTarget(QWidget *Target)
{
    // HandlesTarget lets every graph through, so graphs without the marker layer have to be
    // disabled here.
    const TKGraph_Marker *graph = AsMarkerGraph(Target);
    if (!graph) {
        Set_TargetEnabled(false);
        return;
    }
    // Marker editing needs exactly one selected marker, while annotations can be edited as soon as
    // at least one is selected.
    const bool marker = graph->IsSingleMarkerSelected();
    const bool annots = graph->NumSelectedAnnots() > 0;
    switch (ItemKindOf(Tag())) {
    case ik_Markers:
        Set_TargetEnabled(marker);
        break;
    case ik_Annots:
        Set_TargetEnabled(annots);
        break;
    case ik_All:
        Set_TargetEnabled(marker || annots);
        break;
    }
}

void TKActionEditMarker::ExecuteTarget(QWidget *Target)
{
    TKGraph_Marker *graph = AsMarkerGraph(Target);
    if (!graph)
        return;
    const TItemKind kind = ItemKindOf(Tag());
    // For an untagged call the marker comes first: with one marker and two annotations selected,
    // the marker is edited. Only if there is no single selected marker do the annotations get
    // their turn.
    if (kind != ik_Annots && graph->IsSingleMarkerSelected())
        graph->Execute_Marker_Edit(graph->Get_SelMarker());
    else if (kind != ik_Markers && graph->NumSelectedAnnots() > 0)
        graph->Execute_Annots_Edit(nullptr);
}

TKActionProcWin::TKActionProcWin(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Process window...");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

bool TKActionProcWin::HandlesTarget(QWidget *Target)
{
    // The graph's own switch decides as well; with it off the target is not handled, and
    // UpdateAction disables the command.
    const TKGraph_Base *graph = AsGraph(Target);
    return graph && graph->Get_ProcWinEnabled();
}

void TKActionProcWin::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target))
        graph->Execute_ProcWin();
}

// ---------------------------------------------------------------------------
// Other axis, scaling

TKActionSwapAxis::TKActionSwapAxis(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Assign to other axis");
}

bool TKActionSwapAxis::HandlesTarget(QWidget *Target)
{
    return AsList(Target);
}

void TKActionSwapAxis::UpdateTarget(QWidget *Target)
{
    const TKGraph_Curves *graph = GraphOfList(Target);
    // A list box without a graph disables the command here, so ExecuteTarget does not run into the
    // exception of ListGraph.
    Set_TargetEnabled(graph && graph->CanCurvesSwapAxis());
}

void TKActionSwapAxis::ExecuteTarget(QWidget *Target)
{
    ListGraph(Target).Execute_CurvesSwapAxis();
}

TKActionScale::TKActionScale(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Scaling...");
    setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

bool TKActionScale::HandlesTarget(QWidget *Target)
{
    return AsList(Target) || AsContourGraph(Target);
}

void TKActionScale::UpdateTarget(QWidget *Target)
{
    // A contour graph can be scaled at any time; a list box needs at least one selected curve, as
    // its command works on curves.
    Set_TargetEnabled(AsContourGraph(Target) || TargetHasSelection(Target));
}

void TKActionScale::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Contour *contour = AsContourGraph(Target)) {
        contour->Execute_CurvesScaling();
        return;
    }
    ListGraph(Target).Execute_CurvesScaling();
}

// ---------------------------------------------------------------------------
// Delete, paste, copy, cut

TKActionDelete::TKActionDelete(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Delete");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

bool TKActionDelete::HandlesTarget(QWidget *Target)
{
    return IsItemsOrList(Target) || IsEditor(Target);
}

void TKActionDelete::UpdateTarget(QWidget *Target)
{
    // Text editors keep the command enabled without a selection, and ExecuteTarget then changes
    // nothing. Graphs and list boxes need a selection.
    Set_TargetEnabled(!IsTargetReadOnly(Target) &&
                      (IsEditor(Target) || TargetHasSelection(Target)));
}

void TKActionDelete::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target)) {
        // Items selected in the graph take precedence. Only without them is the selection of the
        // hosting editor removed, matching the two cases that GraphHasSelection accepts.
        if (graph->HasSelectedItems()) {
            switch (ItemKindOf(Tag())) {
            case ik_Markers:
                graph->Execute_Markers_Delete();
                break;
            case ik_Annots:
                graph->Execute_Annots_Delete();
                break;
            case ik_All:
                graph->Execute_GraphItems_Delete();
                break;
            }
        } else if (QTextEdit *host = HostingRichView(Target)) {
            // A copy of the cursor is enough here, unlike for clearing a selection, because the
            // edit goes to the document that the copy shares.
            host->textCursor().removeSelectedText();
        }
    } else if (AsList(Target)) {
        ListGraph(Target).Execute_CurvesDelete();
    } else if (auto *edit = qobject_cast<QLineEdit *>(Target)) {
        // del() without a selection would delete the character after the cursor.
        if (edit->hasSelectedText())
            edit->del();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Target)) {
        memo->textCursor().removeSelectedText();
    } else if (QTextEdit *rich = AsRichEdit(Target)) {
        rich->textCursor().removeSelectedText();
    }
}

TKActionPaste::TKActionPaste(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Paste");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
}

bool TKActionPaste::HandlesTarget(QWidget *Target)
{
    return IsGraphOrList(Target) || IsEditor(Target);
}

void TKActionPaste::UpdateTarget(QWidget *Target)
{
    bool can = false;
    if (IsGraphOrList(Target)) {
        // For graphs and list boxes the clipboard is not examined at this point, so the command is
        // offered whatever it holds.
        can = true;
    } else if (IsEdit(Target)) {
        // Plain editors take text only, and mimeData() can be null, so both are tested. Rich text
        // answers for itself through canPaste().
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        can = data && data->hasText();
    } else if (QTextEdit *rich = AsRichEdit(Target)) {
        can = rich->canPaste();
    }
    Set_TargetEnabled(can && !IsTargetReadOnly(Target));
}

void TKActionPaste::ExecuteTarget(QWidget *Target)
{
    if (IsGraphOrList(Target)) {
        TKGraph_Base *graph = GetTargetGraph(Target);
        const bool here = Tag() == cActionTag_PasteHere;
        TPoint at{0, 0};
        // The place comes from the top pop-up menu, found from the chosen item even when that sits
        // in a submenu. It is a screen position. If the command was not started from a
        // TKPopupMenu, the point stays at 0, 0.
        if (here)
            if (auto *popup = qobject_cast<TKPopupMenu *>(RootMenuOf(ActionComponent())))
                at = {popup->PopupPoint().x(), popup->PopupPoint().y()};
        // The curve graph pastes curves before graph items.
        if (TKGraph_Curves *curves = dynamic_cast<TKGraph_Curves *>(graph))
            curves->Execute_Paste(here, at);
        else
            graph->Execute_Paste(here, at);
    } else if (auto *edit = qobject_cast<QLineEdit *>(Target)) {
        edit->paste();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Target)) {
        memo->paste();
    } else if (QTextEdit *rich = AsRichEdit(Target)) {
        rich->paste();
    }
}

namespace {

// Shared by copy and cut, which differ only in aCut. It checks neither selection nor write
// protection; that is done by each action's UpdateTarget, which Execute calls first.
void CopyCut(int32_t aTag, QWidget *Target, bool aCut)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target)) {
        switch (ItemKindOf(aTag)) {
        case ik_Markers:
            graph->Execute_Marker_CopyCut(aCut);
            break;
        case ik_Annots:
            graph->Execute_Annots_CopyCut(aCut);
            break;
        case ik_All:
            graph->Execute_GraphItems_CopyCut(aCut);
            break;
        }
    } else if (AsList(Target)) {
        ListGraph(Target).Execute_CurvesCopyCut(aCut);
    } else if (auto *edit = qobject_cast<QLineEdit *>(Target)) {
        aCut ? edit->cut() : edit->copy();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Target)) {
        aCut ? memo->cut() : memo->copy();
    } else if (QTextEdit *rich = AsRichEdit(Target)) {
        aCut ? rich->cut() : rich->copy();
    }
}

} // namespace

TKActionCopy::TKActionCopy(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Copy");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
}

bool TKActionCopy::HandlesTarget(QWidget *Target)
{
    return IsItemsOrList(Target) || IsEditor(Target);
}

void TKActionCopy::UpdateTarget(QWidget *Target)
{
    // No read-only test, since copying leaves the target unchanged.
    Set_TargetEnabled(TargetHasSelection(Target));
}

void TKActionCopy::ExecuteTarget(QWidget *Target)
{
    CopyCut(Tag(), Target, false);
}

TKActionCut::TKActionCut(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Cut");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
}

bool TKActionCut::HandlesTarget(QWidget *Target)
{
    return IsItemsOrList(Target) || IsEditor(Target);
}

void TKActionCut::UpdateTarget(QWidget *Target)
{
    // Cutting removes content, so a writable target is required on top of the selection that
    // copying asks for.
    Set_TargetEnabled(!IsTargetReadOnly(Target) && TargetHasSelection(Target));
}

void TKActionCut::ExecuteTarget(QWidget *Target)
{
    CopyCut(Tag(), Target, true);
}

// ---------------------------------------------------------------------------
// Duplicate, select all, show/hide, deselect

TKActionDuplicate::TKActionDuplicate(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Duplicate");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
}

bool TKActionDuplicate::HandlesTarget(QWidget *Target)
{
    // Text editors are left out: duplicating is defined for graph items and curves only.
    return IsItemsOrList(Target);
}

void TKActionDuplicate::UpdateTarget(QWidget *Target)
{
    Set_TargetEnabled(!IsTargetReadOnly(Target) && TargetHasSelection(Target));
}

void TKActionDuplicate::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target)) {
        switch (ItemKindOf(Tag())) {
        case ik_Markers:
            graph->Execute_Markers_Duplicate();
            break;
        case ik_Annots:
            graph->Execute_Annots_Duplicate();
            break;
        case ik_All:
            graph->Execute_GraphItems_Duplicate();
            break;
        }
    } else if (AsList(Target)) {
        ListGraph(Target).Execute_CurvesDuplicate();
    }
}

TKActionSelectAll::TKActionSelectAll(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Select all");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
}

bool TKActionSelectAll::HandlesTarget(QWidget *Target)
{
    return IsItemsOrList(Target) || IsEditor(Target);
}

void TKActionSelectAll::UpdateTarget(QWidget *Target)
{
    // What matters is whether there is something to select, not whether something is selected. For
    // a list box a count of 0 is enough, as it shows that a graph exists; only -1 disables the
    // command.
    if (const TKGraph_Marker *graph = AsMarkerGraph(Target))
        Set_TargetEnabled(graph->HasVisibleGraphItems());
    else if (AsList(Target))
        Set_TargetEnabled(SelectedCurvesOfList(Target) >= 0);
    else
        Set_TargetEnabled(IsEditor(Target));
}

void TKActionSelectAll::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target)) {
        switch (ItemKindOf(Tag())) {
        case ik_Markers:
            graph->Execute_Markers_SelAll();
            break;
        case ik_Annots:
            graph->Execute_Annots_SelAll();
            break;
        case ik_All:
            graph->Execute_GraphItems_SelAll();
            break;
        }
    } else if (AsList(Target)) {
        ListGraph(Target).Execute_CurvesSelectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(Target)) {
        edit->selectAll();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Target)) {
        memo->selectAll();
    } else if (QTextEdit *rich = AsRichEdit(Target)) {
        rich->selectAll();
    }
}

TKActionShowHide::TKActionShowHide(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Show/hide");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
}

bool TKActionShowHide::HandlesTarget(QWidget *Target)
{
    return IsItemsOrList(Target);
}

void TKActionShowHide::UpdateTarget(QWidget *Target)
{
    // A graph needs items but no selection, so the command stays available when nothing is
    // selected. A list box needs at least one selected curve.
    if (const TKGraph_Marker *graph = AsMarkerGraph(Target))
        Set_TargetEnabled(graph->HasGraphItems());
    else
        Set_TargetEnabled(TargetHasSelection(Target));
}

void TKActionShowHide::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target)) {
        switch (ItemKindOf(Tag())) {
        case ik_Markers:
            graph->Execute_Markers_ShowHide();
            break;
        case ik_Annots:
            graph->Execute_Annots_ShowHide();
            break;
        case ik_All:
            graph->Execute_GraphItems_ShowHide();
            break;
        }
    } else if (AsList(Target)) {
        ListGraph(Target).Execute_CurvesShowHide(nullptr);
    }
}

TKActionDeselect::TKActionDeselect(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Deselect");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
}

bool TKActionDeselect::HandlesTarget(QWidget *Target)
{
    return IsItemsOrList(Target) || IsEditor(Target);
}

void TKActionDeselect::UpdateTarget(QWidget *Target)
{
    // Works in read-only editors too, because dropping a selection does not alter the content.
    Set_TargetEnabled(TargetHasSelection(Target));
}

void TKActionDeselect::ExecuteTarget(QWidget *Target)
{
    if (TKGraph_Marker *graph = AsMarkerGraph(Target)) {
        switch (ItemKindOf(Tag())) {
        case ik_Markers:
            graph->Execute_Markers_UnSelAll(false);
            break;
        case ik_Annots:
            graph->Execute_Annots_UnSelAll(false);
            break;
        case ik_All:
            graph->Execute_GraphItems_UnSelAll(false);
            break;
        }
    } else if (AsList(Target)) {
        ListGraph(Target).Execute_CurvesUnSelectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(Target)) {
        edit->deselect();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Target)) {
        // QLineEdit has deselect(), but the two multi-line editors do not, so their selection is
        // cleared through the text cursor.
        ClearSelection(*memo);
    } else if (QTextEdit *rich = AsRichEdit(Target)) {
        ClearSelection(*rich);
    }
}

// ---------------------------------------------------------------------------
// Legends, colours, layout, properties

TKActionLegends::TKActionLegends(QObject *AOwner) : TKAction(AOwner)
{
    setText("Edit &legends...");
}

bool TKActionLegends::HandlesTarget(QWidget *Target)
{
    return IsGraphOrList(Target);
}

void TKActionLegends::UpdateTarget(QWidget *Target)
{
    Set_TargetEnabled(IsGraphOrList(Target));
}

void TKActionLegends::ExecuteTarget(QWidget *Target)
{
    // Both kinds of target lead to a graph, but the focus decides which legends are asked for:
    // glt_Curve from a list box, glt_Number from the graph itself.
    GetTargetGraph(Target)->Execute_EditLegends(AsList(Target) ? glt_Curve : glt_Number);
}

TKActionColors::TKActionColors(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Colors...");
}

bool TKActionColors::HandlesTarget(QWidget *Target)
{
    return AsCurveGraph(Target) || AsList(Target);
}

void TKActionColors::UpdateTarget(QWidget *Target)
{
    // From a list box exactly one curve must be selected, so counts of 0, 2 or more, and -1 for no
    // graph, disable the command. A focused curve graph needs no selection.
    Set_TargetEnabled(AsCurveGraph(Target) || SelectedCurvesOfList(Target) == 1);
}

void TKActionColors::ExecuteTarget(QWidget *Target)
{
    // A focused curve graph is used directly; otherwise the target is a list box and its graph is
    // taken.
    TKGraph_Curves *graph = AsCurveGraph(Target);
    (graph ? *graph : ListGraph(Target)).Execute_CurveColors();
}

TKActionLayout::TKActionLayout(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Layout...");
    // The hint differs from the caption, and Update_ItemTexts passes it on to those menu items
    // that have no hint of their own.
    setToolTip("Set layout of graph");
    setStatusTip("Set layout of graph");
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
}

bool TKActionLayout::HandlesTarget(QWidget *Target)
{
    return AsCurveGraph(Target) || AsList(Target) || AsContourGraph(Target);
}

void TKActionLayout::UpdateTarget(QWidget *Target)
{
    // Replaces the base rule, so that being hidden plays no part. The callers have already had a
    // yes from HandlesTarget, so this enables the command.
    Set_TargetEnabled(HandlesTarget(Target));
}

void TKActionLayout::ExecuteTarget(QWidget *Target)
{
    GetTargetGraph(Target)->Execute_Layout(gar_DontCare);
}

TKActionProperties::TKActionProperties(QObject *AOwner) : TKAction(AOwner)
{
    setText("&Properties...");
    setShortcut(QKeySequence(Qt::Key_F3));
}

bool TKActionProperties::HandlesTarget(QWidget *Target)
{
    return IsGraphOrList(Target) || AsMVEdit(Target);
}

void TKActionProperties::UpdateTarget(QWidget *Target)
{
    // The list box is tested first because it alone has a condition on the selection: the property
    // form shows one curve, so exactly one must be selected.
    if (AsList(Target))
        Set_TargetEnabled(SelectedCurvesOfList(Target) == 1);
    else
        Set_TargetEnabled(AsMVEdit(Target) || AsGraph(Target));
}

void TKActionProperties::ExecuteTarget(QWidget *Target)
{
    if (AsList(Target)) {
        ListGraph(Target).Execute_CurveProperty();
    } else if (TKGraph_Base *graph = AsGraph(Target)) {
        // Needs no selection, unlike the list box branch, as it concerns the graph as a whole.
        graph->Execute_GraphProperty(-1, -1);
    } else if (TMVEdit *edit = AsMVEdit(Target)) {
        // The form belongs to the outer TMVEdit, which AsMVEdit finds even when the focus lies on
        // the edit box inside it.
        edit->ShowPropertyForm(QString(), -1, -1);
    }
}
