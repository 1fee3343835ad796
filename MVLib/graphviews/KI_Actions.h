#pragma once
// The graph commands of the pop-up menus and their keys. None of these
// actions carries a command of its own: each asks the widget that has the
// input focus whether it takes the command (HandlesTarget), lets it decide
// whether the command is enabled (UpdateTarget) and runs the command on it
// (ExecuteTarget). Targets are the graph controls, the legend list boxes
// (whose graph receives the command) and, for the editing commands, the line
// and plain-text edits and the rich-text editors.
//
// An action and every menu item made for it (Create_MenuItem) carry a tag
// that selects a sub-command: 100 the markers only, 101 the annotations only,
// any other value every selected graph item; for Paste, 1 pastes at the point
// where the pop-up menu was opened. The action's own tag is its data(); a
// menu item's tag is the data() of that item. Enabled states follow the
// focus, the opening of menus, the keys pressed and a short timer, as the
// window system refreshes its actions while idle.
//
// The keys of an action work where the action has been added to a widget of
// the active window (QWidget::addAction); the menu items show them only.

#include "MVLib/K_Utils.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <vector>

class TKGraph_Base;

// A pop-up menu that remembers the screen point where it was last opened.
class TKPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TKPopupMenu(QWidget *aParent = nullptr);

    void Popup(const QPoint &aScreenPoint);
    QAction *Exec(const QPoint &aScreenPoint);
    const QPoint &PopupPoint() const { return FPopupPoint; }

private:
    QPoint FPopupPoint;
};

class TKAction : public QAction
{
    Q_OBJECT

public:
    explicit TKAction(QObject *AOwner = nullptr);
    ~TKAction() override;

    // Any widget; false without one.
    virtual bool HandlesTarget(QWidget *Target);
    // Enabled when the target is not hidden.
    virtual void UpdateTarget(QWidget *Target);
    virtual void ExecuteTarget(QWidget *Target);

    // The enabled state of the action and of each of its menu items, for the
    // widget that has the focus: off when it takes no such command.
    void UpdateAction();
    // The command on the focused widget, when it takes it and the command is
    // enabled there; aComponent is the firing item (null: the action). A
    // failure is reported in a message box. True when the command ran.
    bool Execute(QAction *aComponent = nullptr);

    // A menu item of its own, in aMenu: same caption and hint, the tag as its
    // data(), the key shown beside the caption when aShowShortcut.
    QAction *Create_MenuItem(QMenu *aMenu, int32_t aTag, bool aShowShortcut = true);
    // A menu item of this action that names the command in its own words:
    // its caption and hint stay when the action's change; an empty one gives
    // the action's back.
    void Set_ItemCaption(QAction *aItem, const QString &aCaption, const QString &aHint = QString());
    // Whether a menu item of this action shows the action's key.
    void Set_ItemShowShortcut(QAction *aItem, bool aShow);
    // The item that fired or is being updated: a menu item, else the action.
    QAction *ActionComponent() const;
    // The tag of ActionComponent.
    int32_t Tag() const;

protected:
    // The target itself when it is a graph; the graph of a legend list box.
    // EMVSystem 272 otherwise, and for a list box without a graph.
    TKGraph_Base *GetTargetGraph(QWidget *Target) const;
    bool IsTargetReadOnly(QWidget *Target) const;
    bool GraphHasSelection(QWidget *Target) const;
    bool TargetHasSelection(QWidget *Target) const;
    // What UpdateTarget decided, for the item being updated.
    void Set_TargetEnabled(bool aEnabled);

private:
    void Update_ItemTexts();

    std::vector<QPointer<QAction>> FItems;
    QAction *FActionComponent = nullptr;
};

class TKActionRange : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionRange(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionNewAnnot : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionNewAnnot(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionNewMarker : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionNewMarker(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

// Tag 100 edits the one selected marker, 101 the selected annotations, any
// other tag the one selected marker or else the selected annotations.
class TKActionEditMarker : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionEditMarker(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionProcWin : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionProcWin(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionSwapAxis : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionSwapAxis(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionScale : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionScale(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionDelete : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionDelete(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionPaste : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionPaste(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionCopy : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionCopy(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionCut : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionCut(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionDuplicate : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionDuplicate(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionSelectAll : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionSelectAll(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionShowHide : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionShowHide(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionDeselect : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionDeselect(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

// Carries no key: Ctrl+F2 belongs to the layout action, and one key on two
// enabled actions of a window would fire neither.
class TKActionLegends : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionLegends(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionColors : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionColors(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionLayout : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionLayout(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

class TKActionProperties : public TKAction
{
    Q_OBJECT

public:
    explicit TKActionProperties(QObject *AOwner = nullptr);
    bool HandlesTarget(QWidget *Target) override;
    void UpdateTarget(QWidget *Target) override;
    void ExecuteTarget(QWidget *Target) override;
};

// The tags of the menu items.
inline constexpr int32_t cActionTag_Markers = 100;
inline constexpr int32_t cActionTag_Annots = 101;
inline constexpr int32_t cActionTag_PasteHere = 1;
// How often the enabled states are refreshed while nothing else asks, in ms.
inline constexpr int32_t cActionUpdateInterval = 200;
