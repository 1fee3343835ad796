#pragma once
// The picture window's pop-up menus and actions: its own eight picture
// actions and one of each graph command action, whose menu items act on the
// focused graph or legend list. The items of the "Marker" and "Annotations"
// submenus carry the tags that restrict a command to markers or annotations,
// and show no keys, so that the keys stay with the curve commands.

#include "MVLib/graphviews/KI_Actions.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

// What the picture actions ask of the window that owns them; each command
// answers whether it was handled.
class TPictureActionsTarget
{
public:
    virtual ~TPictureActionsTarget() = default;
    virtual bool Execute_CopyPicture() = 0;
    virtual bool Execute_SavePicture() = 0;
    virtual bool Execute_PrintPicture() = 0;
    virtual bool Execute_SwapControls() = 0;
    virtual bool Execute_StylePic() = 0;
    virtual bool Execute_StyleGraph() = 0;
};

class TActions_Picture : public QObject
{
    Q_OBJECT

public:
    // AOwner is the window the actions work for; it answers the picture
    // commands when it is a TPictureActionsTarget.
    explicit TActions_Picture(QWidget *AOwner);
    ~TActions_Picture() override;

    // Makes the command actions and puts them into the menus.
    void Setup_Actions();
    // After Setup_Actions: the submenus' tags and cleared keys.
    void Setup_Tags();

    // Every action of the window, the picture actions first: what the window
    // adds to itself so that the keys work there.
    std::vector<QAction *> ActionList() const;
    // The eight picture actions are always enabled.
    void ActionList_Update();
    // Runs the command of a picture action; true when it was handled.
    bool ActionList_Execute(QAction *aAction);

    // A menu item of a command action by its name ("PopMenu_Graph_MarkerCut").
    QAction *MenuItem(const QString &aName) const;

    TKPopupMenu *PopMenu_Main = nullptr;
    TKPopupMenu *PopMenu_Curves = nullptr;
    TKPopupMenu *PopMenu_Graph = nullptr;
    QMenu *PopMenu_Graph_Marker = nullptr;
    QMenu *PopMenu_Graph_Annot = nullptr;

    QAction *Action_CopyPic = nullptr;
    QAction *Action_PrintPic = nullptr;
    QAction *Action_SavePic = nullptr;
    QAction *Action_FormClose = nullptr;
    QAction *Action_SwapControls = nullptr;
    QAction *Action_Styles_Picture = nullptr;
    QAction *Action_Styles_Graph = nullptr;
    QAction *Action_Help = nullptr;

private:
    QAction *Create_PictureAction(const char *aName, const QString &aCaption, const QString &aHint,
                                  const QKeySequence &aKey);
    void Build_Menus();
    TKAction *CommandAction(const QString &aKey) const;
    QAction *PictureAction(const QString &aKey) const;
    void Fill_Menu(QMenu *aMenu, const QString &aPrefix, const std::vector<const char *> &aItems);

    QPointer<QWidget> FOwner;
    std::vector<QAction *> FPictureActions;

    TKActionCut *FActionCut = nullptr;
    TKActionPaste *FActionPaste = nullptr;
    TKActionDuplicate *FActionDuplicate = nullptr;
    TKActionRange *FActionRange = nullptr;
    TKActionColors *FActionColors = nullptr;
    TKActionLayout *FActionLayout = nullptr;
    TKActionEditMarker *FActionEditMarker = nullptr;
    TKActionProcWin *FActionProcWin = nullptr;
    TKActionLegends *FActionLegends = nullptr;
    TKActionCopy *FActionCopy = nullptr;
    TKActionDelete *FActionDelete = nullptr;
    TKActionNewMarker *FActionNewMarker = nullptr;
    TKActionNewAnnot *FActionNewAnnot = nullptr;
    TKActionSelectAll *FActionSelectAll = nullptr;
    TKActionProperties *FActionProperties = nullptr;
    TKActionDeselect *FActionDeselect = nullptr;
    TKActionShowHide *FActionShowHide = nullptr;
    TKActionScale *FActionScale = nullptr;
    TKActionSwapAxis *FActionSwapAxis = nullptr;
    std::vector<TKAction *> FCommandActions;
};
