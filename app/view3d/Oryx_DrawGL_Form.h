#pragma once

// The borderless form that hosts the 3D view: the one way the rest of the
// program reaches the view.

#include "MVLib/K_Procs.h"
#include "MVLib/K_Utils.h"
#include "app/Oryx_Venue.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QFrame;
class QMenu;
class TKStreamer;
class TOryxDrawElement;
class TOryxDrawGLControl;

class TForm_DrawGL : public QWidget
{
    Q_OBJECT

public:
    TForm_DrawGL(QWidget *AOwner, bool aIsDialog);
    ~TForm_DrawGL() override;

    // The form's block of the project file: the view's block, nothing else.
    void StreamWriter(TKStreamer &S);
    void StreamReader(TKStreamer &S);

    // Zoom and shift reset, and an empty scene, redrawn.
    void NewProject();
    void AfterLoadProject() {}
    // The elements to draw (not owned), then a redraw.
    void Setup_DrawElements(const TMyList *aDrawElements);
    // Schedules a redraw; aUpdateLabel is not used.
    void Draw(bool aUpdateLabel);
    void Set_PopupMenu(QMenu *aPopupMenu_DrawGL);
    // The form's colour and the panel's border colour; aTextColor is not used.
    void Set_Color(TColor aColor, TColor aTextColor);
    void Set_MaxDimFactor(double aValue);
    void Select_Element(TOryxDrawElement *aElement);
    void DrawForPrinting(QImage &aBitmap);
    void DrawForClipboard(QImage &aBitmap);
    void DrawForSaveAsPicture(QImage &aBitmap);
    bool Has_Focus() const;

    TOryxShowSet ShowSet() const;
    // Redraws, except while the form is laying itself out.
    void Set_ShowSet(TOryxShowSet aValue);

    TOryxDrawGLControl *DrawGLControl() const { return FDrawGLControl; }
    QFrame *Panel() const { return Panel_GL; }
    TColor PanelBorderColor() const { return FPanelBorderColor; }
    TColor Color() const { return FColor; }

protected:
    void showEvent(QShowEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    bool event(QEvent *aEvent) override;

private:
    void Setup_Form();
    void Align_Panel();
    void Place_PanelUnaligned();

    QFrame *Panel_GL = nullptr;
    TOryxDrawGLControl *FDrawGLControl = nullptr;
    // The view when it cannot sit in the window (no OpenGL on the platform).
    std::unique_ptr<TOryxDrawGLControl> FDetachedControl;
    bool FIsInternal = false;
    // Until the first show the panel is placed by hand, then it fills the
    // form within its margins.
    bool FPanelAligned = false;
    TColor FColor = clBtnFace;
    TColor FPanelBorderColor = clBlack;
};
