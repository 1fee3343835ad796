#pragma once

// The print preview: one page of a print job as it comes out of the current
// printer, recorded at the printer's resolution and played onto a paper-like
// panel with a drop shadow inside a scroll box.

#include "MVLib/K_Utils.h"
#include "app/printing/PSJob.h"

#include <QList>
#include <QPicture>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class TCustomPreview;

enum TViewMode : int32_t
{
    vmWholePage,
    vmPageWidth,
    vmCustom
};

// The zoom steps the preview, its zoom box and its toolbar share; the first
// and the last bound a custom zoom.
inline constexpr std::array<int32_t, 11> Preview_ZoomSteps{10,  25,  50,  75,  100, 150,
                                                           200, 300, 500, 700, 1000};
inline constexpr int32_t Preview_MinZoom = 10;
inline constexpr int32_t Preview_MaxZoom = 1000;

// The first step above Scale, or 0 when there is none.
int32_t Get_ZoomStepAbove(int32_t Scale);
// The last step below Scale, or 0 when there is none.
int32_t Get_ZoomStepBelow(int32_t Scale);
// "Whole page (33%)", "Page width (45%)" or "150%".
QString Get_PreviewScaleText(TViewMode Mode, int32_t Scale);

// The scroll box of the preview; it holds nothing but the paper.
class TSpecialScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TSpecialScrollBox(QWidget *aParent);
};

// The paper: the recorded page played at the view scale, its frame, the
// white unprintable border and the drop shadow.
class TDrawPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TDrawPanel(TCustomPreview *aPreview, QWidget *aParent);

    TPoint Drag;
    QPicture FMetafile;
    // The recorded page's size in printer pixels.
    int32_t FMetaWidth = 0;
    int32_t FMetaHeight = 0;

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;

private:
    TCustomPreview *FPreview;
    bool FDragging = false;
};

class TCustomPreview : public QWidget, public TUpdatableControl
{
    Q_OBJECT

public:
    explicit TCustomPreview(QWidget *aOwner);
    ~TCustomPreview() override;

    // Lays the paper out for the view mode and records the page anew.
    void Update() override;

    // The zoom boxes and toolbars told after every refresh (not owned).
    void AddControlNotification(QWidget *aControl);
    void DeleteControlNotification(QWidget *aControl);

    TCustomPrintJob *PrintJob() const { return FPrintJob; }
    void Set_PrintJob(TCustomPrintJob *Value);

    int32_t PageIndex() const { return FPageIndex; }
    void Set_PageIndex(int32_t Value);
    TViewMode ViewMode() const { return FViewMode; }
    void Set_ViewMode(TViewMode Value);
    int32_t ViewScale() const { return FViewScale; }
    void Set_ViewScale(int32_t Value);
    void ZoomIn();
    void ZoomOut();

    TColor Color() const { return FColor; }
    void Set_Color(TColor Value);
    TColor ShadowColor() const { return FShadowColor; }
    void Set_ShadowColor(TColor Value);
    int32_t ShadowSize() const { return FShadowSize; }
    void Set_ShadowSize(int32_t Value);
    bool ScrollTracking() const { return FScrollTracking; }
    void Set_ScrollTracking(bool Value);
    bool DragScroll() const { return FDragScroll; }
    void Set_DragScroll(bool Value) { FDragScroll = Value; }

    QString ScaleText() const;
    QString PageText() const;
    // The resolution at which the paper shows the page: screen pixels per
    // printer inch.
    int32_t DPIX() const;
    int32_t DPIY() const;

    // The panel as on screen, and the recorded page at printer size.
    void GetBitmap(QImage &BMP);
    void GetContentBitmap(QImage &BMP);
    void CopyToClipboard();
    bool SaveToFile(const QString &FileName);

    TSpecialScrollBox *ScrollBox() const { return FScrollBox; }
    TDrawPanel *Page() const { return FPage; }

    TNotifyEvent OnUpdate;
    TNotifyEvent OnPageChanged;

protected:
    void resizeEvent(QResizeEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    friend class TDrawPanel;
    void Layout_Paper(TCustomPrintJob &J, double wPx, double hPx);
    void Render_Page(TCustomPrintJob &J);
    QSize Client_Size() const;
    void Notify_Controls();
    bool Handle_Key(int Key, bool Ctrl);
    void Wheel_Scroll(int Delta);

    QPointer<TCustomPrintJob> FPrintJob;
    QList<QPointer<QWidget>> FControls;
    TSpecialScrollBox *FScrollBox = nullptr;
    QWidget *FSheet = nullptr; // the scroll box's content: the paper and the grey around it
    TDrawPanel *FPage = nullptr;
    TColor FColor = 0x808080;
    TColor FShadowColor = 0x404040;
    int32_t FShadowSize = 8;
    TViewMode FViewMode = vmWholePage;
    int32_t FViewScale = 0;
    int32_t FPageIndex = 1;
    bool FScrollTracking = false;
    bool FDragScroll = false;
    bool FUpdating = false;
};

class TPreview : public TCustomPreview
{
    Q_OBJECT

public:
    using TCustomPreview::TCustomPreview;
};

// Links aControl, a zoom box or toolbar, to the preview Value in place of
// the one in aLink: Value tells it of every refresh, and when Value goes,
// aLink lets go of it and aGone runs. False when Value is linked already.
bool Link_Preview(QWidget *aControl, QPointer<TCustomPreview> &aLink, TCustomPreview *Value,
                  const std::function<void()> &aGone);
