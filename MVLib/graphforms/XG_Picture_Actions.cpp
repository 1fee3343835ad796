/*
 * Builds a window's pop-up menus and routes their items to two kinds of receiver. The constructor
 * makes the picture actions and empty menus; Setup_Actions then creates the command actions and
 * fills the menus from lists of short string keys, and Setup_Tags marks the submenu items, so the
 * calls must come in that order. A key is looked up among the picture actions first and the
 * command actions second. Triggered picture actions pass through ActionList_Execute to the owner
 * window, while command items belong to their TKAction. The object names given to the items while
 * filling are used later to find and classify them.
 */
#include "MVLib/graphforms/XG_Picture_Actions.h"

#include "MVLib/K_Procs_Help.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The picture window's help command: the topic of the active form.
constexpr int32_t cHelp_ActiveForm = 4;

// The submenu items that keep no key: the curve items have them.
const std::vector<QString> &ItemsWithoutKeys()
{
    // These are names as SubmenuCommand returns them, without "Marker" or "Annot", so one entry
    // covers both submenus.
    static const std::vector<QString> keys = {"Copy",   "Cut",       "Duplicate",
                                              "Delete", "SelectAll", "ShowHide"};
    return keys;
}

// The command of a submenu item: its name without the submenu's word.
QString SubmenuCommand(const QString &aKey)
{
    // "MarkerCut" becomes "Cut" and "AnnotEdit" becomes "Edit". The length test leaves a bare
    // "Marker" or "Annot" whole instead of turning it into an empty name.
    for (const char *sub : {"Marker", "Annot"})
        if (aKey.startsWith(QLatin1String(sub)) && aKey.size() > int(strlen(sub)))
            return aKey.mid(int(strlen(sub)));
    return aKey;
}

} // namespace

TActions_Picture::TActions_Picture(QWidget *AOwner) : QObject(AOwner), FOwner(AOwner)
{
    // Qt parents this object to the window, so it is deleted along with it; FOwner is a QPointer
    // and turns null once the window is gone.
    setObjectName("Actions_Picture");
    Action_CopyPic = Create_PictureAction(
        "Action_CopyPic", "&Copy pic", "Copy picture to clipboard", QKeySequence("Ctrl+Shift+C"));
    Action_PrintPic = Create_PictureAction("Action_PrintPic", "&Print...", "Print picture",
                                           QKeySequence("Ctrl+Shift+P"));
    Action_SavePic =
        Create_PictureAction("Action_SavePic", "&Save...", QString(), QKeySequence("Ctrl+Shift+S"));
    Action_FormClose = Create_PictureAction("Action_FormClose", "Close", QString(), {});
    Action_SwapControls =
        Create_PictureAction("Action_SwapControls", "&Swap controls", "Size and settings", {});
    Action_Styles_Picture = Create_PictureAction("Action_Styles_Picture", "&Style Picture...",
                                                 "Get settings from style for Copy as Picture", {});
    Action_Styles_Graph = Create_PictureAction("Action_Styles_Graph", "&Style Graph...",
                                               "Get settings from styles for Graph", {});
    Action_Help = Create_PictureAction("Action_Help", "Help", QString(), {});
    // This program has no style manager: the two style commands would do
    // nothing, so they are not offered.
    Action_Styles_Picture->setVisible(false);
    // Both actions are still put into the menus by Fill_Menu; being invisible, they just take no
    // place there.
    Action_Styles_Graph->setVisible(false);
    // The menus get their items only in Setup_Actions, because the command actions do not exist
    // yet.
    Build_Menus();
}

TActions_Picture::~TActions_Picture() = default;

// Makes one action owned by this object and appends it to FPictureActions, which ActionList and
// ActionList_Update walk. An empty key sequence leaves the action without a shortcut.
QAction *TActions_Picture::Create_PictureAction(const char *aName, const QString &aCaption,
                                                const QString &aHint, const QKeySequence &aKey)
{
    auto *a = new QAction(aCaption, this);
    a->setObjectName(QString::fromLatin1(aName));
    a->setToolTip(aHint);
    a->setStatusTip(aHint);
    a->setShortcut(aKey);
    a->setShortcutContext(Qt::WindowShortcut);
    // One handler serves all picture actions and tells them apart by the captured pointer. The
    // handled flag it returns is dropped here.
    connect(a, &QAction::triggered, this, [this, a] { ActionList_Execute(a); });
    FPictureActions.push_back(a);
    return a;
}

void TActions_Picture::Build_Menus()
{
    // The menus are children of the window, not of this object, and the two submenus are children
    // of PopMenu_Graph.
    QWidget *parent = FOwner.data();
    PopMenu_Main = new TKPopupMenu(parent);
    PopMenu_Main->setObjectName("PopMenu_Main");
    PopMenu_Curves = new TKPopupMenu(parent);
    PopMenu_Curves->setObjectName("PopMenu_Curves");
    PopMenu_Graph = new TKPopupMenu(parent);
    PopMenu_Graph->setObjectName("PopMenu_Graph");
    PopMenu_Graph_Marker = new QMenu(QStringLiteral("Marker"), PopMenu_Graph);
    PopMenu_Graph_Marker->setObjectName("PopMenu_Graph_Marker");
    PopMenu_Graph_Annot = new QMenu(QStringLiteral("Annotations"), PopMenu_Graph);
    PopMenu_Graph_Annot->setObjectName("PopMenu_Graph_Annot");
}

std::vector<QAction *> TActions_Picture::ActionList() const
{
    // Returns a copy of the pointers; ownership stays here. Before Setup_Actions it holds just the
    // picture actions.
    std::vector<QAction *> all = FPictureActions;
    all.insert(all.end(), FCommandActions.begin(), FCommandActions.end());
    return all;
}

void TActions_Picture::Setup_Actions()
{
    // A second call would create every command action again and append the same items to the menus
    // twice.
    if (!FCommandActions.empty())
        return;
    // Registers the action under its base type for ActionList and hands back the concrete type, so
    // that the typed field can take it.
    auto own = [this](auto *a) {
        FCommandActions.push_back(a);
        return a;
    };
    // The command fields must be set before the first Fill_Menu: CommandAction returns a null
    // field as it is, and Fill_Menu silently skips a key that yields null.
    FActionCut = own(new TKActionCut(this));
    FActionPaste = own(new TKActionPaste(this));
    FActionDuplicate = own(new TKActionDuplicate(this));
    FActionRange = own(new TKActionRange(this));
    FActionColors = own(new TKActionColors(this));
    FActionLayout = own(new TKActionLayout(this));
    FActionEditMarker = own(new TKActionEditMarker(this));
    FActionProcWin = own(new TKActionProcWin(this));
    FActionLegends = own(new TKActionLegends(this));
    FActionCopy = own(new TKActionCopy(this));
    FActionDelete = own(new TKActionDelete(this));
    FActionNewMarker = own(new TKActionNewMarker(this));
    FActionNewAnnot = own(new TKActionNewAnnot(this));
    FActionSelectAll = own(new TKActionSelectAll(this));
    FActionProperties = own(new TKActionProperties(this));
    FActionDeselect = own(new TKActionDeselect(this));
    FActionShowHide = own(new TKActionShowHide(this));
    FActionScale = own(new TKActionScale(this));
    FActionSwapAxis = own(new TKActionSwapAxis(this));

    Fill_Menu(PopMenu_Main, "PopMenu_Main_",
              {"StylePic", "StyleGraph", "-", "CopyPic", "Save_Metafile", "PrintPic", "-",
               "Settings", "Help", "FormClose"});
    Fill_Menu(PopMenu_Curves, "PopMenu_Curves_",
              {"Cut",       "Copy",       "Duplicate", "Paste",    "Delete",
               "SelectAll", "Deselect",   "-",         "Colors",   "ShowHide",
               "Scaling",   "Legends",    "Layout",    "Styles",   "SwapAxis",
               "-",         "Properties", "-",         "CopyPic",  "Save_Metafile",
               "PrintPic",  "-",          "Help",      "FormClose"});
    // Both submenus share the prefix of the graph menu. The names stay distinct because the keys
    // carry "Marker" or "Annot": PopMenu_Graph_MarkerCopy beside PopMenu_Graph_Copy.
    Fill_Menu(PopMenu_Graph_Marker, "PopMenu_Graph_",
              {"MarkerNew", "-", "MarkerEdit", "-", "MarkerCopy", "MarkerCut", "MarkerDuplicate",
               "MarkerDelete", "MarkerSelectAll", "MarkerShowHide"});
    Fill_Menu(PopMenu_Graph_Annot, "PopMenu_Graph_",
              {"AnnotNew", "-", "AnnotEdit", "-", "AnnotCopy", "AnnotCut", "AnnotDuplicate",
               "AnnotDelete", "AnnotSelectAll", "AnnotShowHide"});
    Fill_Menu(PopMenu_Graph, "PopMenu_Graph_",
              {"Range", "Layout", "Styles", "-", "ProcWin", "EditLegends", "Copy", "Paste",
               "Properties", "-", "Marker", "Annot", "-", "CopyPic", "Save_Metafile", "PrintPic",
               "-", "Help", "FormClose"});

    // The edit items of the submenus say what they edit.
    FActionEditMarker->Set_ItemCaption(MenuItem("PopMenu_Graph_MarkerEdit"), "&Edit marker...");
    // Both edit items come from the single FActionEditMarker, so the caption is set per item and
    // not on the command. The items are found by name, which works only after the submenus were
    // filled.
    FActionEditMarker->Set_ItemCaption(MenuItem("PopMenu_Graph_AnnotEdit"), "&Edit annotation...",
                                       "Edit annotation");
}

void TActions_Picture::Fill_Menu(QMenu *aMenu, const QString &aPrefix,
                                 const std::vector<const char *> &aItems)
{
    for (const char *item : aItems) {
        const QString key = QString::fromLatin1(item);
        // The tests compare whole keys, so "Marker" opens the submenu while "MarkerNew" falls
        // through to the command lookup.
        if (key == "-") {
            aMenu->addSeparator();
        } else if (key == "Marker") {
            aMenu->addMenu(PopMenu_Graph_Marker);
        } else if (key == "Annot") {
            aMenu->addMenu(PopMenu_Graph_Annot);
        } else if (QAction *picture = PictureAction(key)) {
            // The same QAction is shared by the menus that list it, so its enabled and visible
            // state is common to them.
            aMenu->addAction(picture);
        } else if (TKAction *command = CommandAction(key)) {
            // A command makes a separate item for this menu. Its name is prefix plus key, for
            // example "PopMenu_Graph_" and "MarkerCut" give "PopMenu_Graph_MarkerCut", and both
            // MenuItem and Setup_Tags depend on that form.
            command->Create_MenuItem(aMenu, 0)->setObjectName(aPrefix + key);
        }
    }
}

TKAction *TActions_Picture::CommandAction(const QString &aKey) const
{
    // The two "New" keys need their own actions and are matched before stripping; afterwards both
    // would read "New", which the table does not contain.
    if (aKey == "MarkerNew")
        return FActionNewMarker;
    if (aKey == "AnnotNew")
        return FActionNewAnnot;
    // Built on each call from the current fields. A static table would keep the pointers of the
    // first call, possibly null ones or those of another instance.
    const std::map<QString, TKAction *> commands = {
        {"Cut", FActionCut},
        {"Copy", FActionCopy},
        {"Paste", FActionPaste},
        {"Delete", FActionDelete},
        {"SelectAll", FActionSelectAll},
        {"Deselect", FActionDeselect},
        {"Duplicate", FActionDuplicate},
        {"Range", FActionRange},
        {"Colors", FActionColors},
        {"Layout", FActionLayout},
        {"ProcWin", FActionProcWin},
        {"Legends", FActionLegends},
        {"EditLegends", FActionLegends},
        {"Edit", FActionEditMarker},
        {"ShowHide", FActionShowHide},
        {"Scaling", FActionScale},
        {"SwapAxis", FActionSwapAxis},
        {"Properties", FActionProperties},
    };
    // With the submenu word removed, "MarkerDelete", "AnnotDelete" and "Delete" reach the same
    // action; the tag on the item makes the difference. An unknown key gives null.
    const auto it = commands.find(SubmenuCommand(aKey));
    return it == commands.end() ? nullptr : it->second;
}

QAction *TActions_Picture::PictureAction(const QString &aKey) const
{
    const std::map<QString, QAction *> pictures = {
        {"StylePic", Action_Styles_Picture}, {"StyleGraph", Action_Styles_Graph},
        {"Styles", Action_Styles_Graph},     {"CopyPic", Action_CopyPic},
        {"Save_Metafile", Action_SavePic},   {"PrintPic", Action_PrintPic},
        {"Settings", Action_SwapControls},   {"Help", Action_Help},
        {"FormClose", Action_FormClose},
    };
    // Keys are matched whole here, without SubmenuCommand. Null tells Fill_Menu to try the command
    // actions next.
    const auto it = pictures.find(aKey);
    return it == pictures.end() ? nullptr : it->second;
}

void TActions_Picture::Setup_Tags()
{
    // Tags the items already present in a menu, so on a menu not yet filled it does nothing.
    auto tag = [](QMenu *aMenu, int32_t aTag) {
        for (QAction *item : aMenu->actions()) {
            // Separators receive the tag too, since it is set before the parent check.
            item->setData(aTag);
            // A command's item has its TKAction as parent. A separator belongs to the menu, so the
            // cast gives null and it is skipped.
            auto *command = qobject_cast<TKAction *>(item->parent());
            if (!command)
                continue;
            // Section 2 onwards drops "PopMenu" and "Graph": "PopMenu_Graph_MarkerCut" gives
            // "MarkerCut", then "Cut", which is listed and loses its key display. "MarkerNew"
            // gives "New", which is not listed and keeps it.
            const QString name = SubmenuCommand(item->objectName().section('_', 2));
            if (std::find(ItemsWithoutKeys().begin(), ItemsWithoutKeys().end(), name) !=
                ItemsWithoutKeys().end())
                command->Set_ItemShowShortcut(item, false);
        }
    };
    tag(PopMenu_Graph_Marker, cActionTag_Markers);
    tag(PopMenu_Graph_Annot, cActionTag_Annots);
}

QAction *TActions_Picture::MenuItem(const QString &aName) const
{
    // Searches all descendants, not just direct children, and returns null when no action has the
    // name.
    return findChild<QAction *>(aName);
}

void TActions_Picture::ActionList_Update()
{
    // Command actions are left alone, and enabling does not bring back the hidden style actions.
    for (QAction *a : FPictureActions)
        a->setEnabled(true);
}

bool TActions_Picture::ActionList_Execute(QAction *aAction)
{
    QWidget *owner = FOwner.data();
    // The owner may already be destroyed; then even Close and Help report not handled.
    if (!owner)
        return false;
    // Close and Help come before the cast below because they work for any QWidget owner. Close
    // counts as handled even if the window refuses to close.
    if (aAction == Action_FormClose) {
        owner->close();
        return true;
    }
    if (aAction == Action_Help) {
        Show_HtmlHelp(cHelp_ActiveForm);
        return true;
    }
    // TPictureActionsTarget is not related to QWidget by inheritance, so only a run-time cast can
    // find it on the actual window class. An owner without it gets false for the remaining
    // commands.
    auto *target = dynamic_cast<TPictureActionsTarget *>(owner);
    if (!target)
        return false;
    if (aAction == Action_CopyPic)
        return target->Execute_CopyPicture();
    if (aAction == Action_SavePic)
        return target->Execute_SavePicture();
    if (aAction == Action_PrintPic)
        return target->Execute_PrintPicture();
    if (aAction == Action_SwapControls)
        return target->Execute_SwapControls();
    if (aAction == Action_Styles_Picture)
        return target->Execute_StylePic();
    if (aAction == Action_Styles_Graph)
        return target->Execute_StyleGraph();
    // Reached for an action that is not one of the picture actions, such as a command action from
    // ActionList.
    return false;
}
