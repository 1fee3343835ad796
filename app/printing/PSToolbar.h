#pragma once

// The preview's toolbar: flat picture buttons for printing, page navigation,
// view modes and zoom, with the zoom box among them.

#include "app/printing/PSJob.h"
#include "app/printing/PSPreview.h"

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <array>
#include <functional>

class QToolButton;
class TPreviewComboBox;

enum TButtonKind : int32_t
{
    btnPrint,
    btnPrintDialog,
    btnPrinterSetupDialog,
    btnFirstPage,
    btnPrevPage,
    btnNextPage,
    btnLastPage,
    btnWholePage,
    btnPageWidth,
    btnZoomOut,
    btnZoomIn,
    btnRefresh,
    btnClose,
    btnUser
};
inline constexpr int32_t ButtonKind_Count = btnUser + 1;

using TButtons = TSet<TButtonKind>;

using TButtonClickEvent =
    std::function<void(QObject *Sender, TButtonKind Button, bool &AllowDefault)>;

// The hints of the thirteen pictured buttons, "Print" ... "Close".
QString Get_ToolbarButtonHint(TButtonKind aKind);
// The strip of the thirteen 16 by 16 pictures, picture i at x = 16 i.
QImage Create_ToolbarPictures();

class TCustomPreviewToolbar : public QFrame, public TUpdatableControl
{
    Q_OBJECT

public:
    explicit TCustomPreviewToolbar(QWidget *aOwner);
    ~TCustomPreviewToolbar() override;

    TCustomPreview *Preview() const { return FPreview; }
    void Set_Preview(TCustomPreview *Value);
    TButtons Buttons() const { return FButtons; }
    void Set_Buttons(TButtons Value);
    bool Flat() const { return FFlat; }
    void Set_Flat(bool Value);
    bool ScaleBox() const { return FScaleBox; }
    void Set_ScaleBox(bool Value);
    TButtonKind ScaleBoxPos() const { return FScaleBoxPos; }
    void Set_ScaleBoxPos(TButtonKind Value);
    bool UserButtonEnabled() const { return FUserButtonEnabled; }
    void Set_UserButtonEnabled(bool Value);
    const QImage &UserButtonGlyph() const { return FUserButtonGlyph; }
    void Set_UserButtonGlyph(const QImage &Value);
    QString UserButtonHint() const { return FUserButtonHint; }
    void Set_UserButtonHint(const QString &Value);

    QToolButton *Button(TButtonKind aKind) const { return FButtonsArray[aKind]; }
    TPreviewComboBox *ScaleCombo() const { return FScaleCombo; }

    void Update() override;
    virtual void ButtonClick(TButtonKind Button);
    void UpdateButtons();
    void EnableButtons();

    TNotifyEvent OnUpdate;
    TNotifyEvent OnUserButtonClick;
    TButtonClickEvent OnButtonClick;

private:
    QPointer<TCustomPreview> FPreview;
    QImage FBitmaps;
    std::array<QToolButton *, ButtonKind_Count> FButtonsArray{};
    TButtons FButtons{btnPrint,    btnPrinterSetupDialog, btnFirstPage, btnPrevPage,
                      btnNextPage, btnLastPage,           btnZoomOut,   btnZoomIn};
    bool FFlat = false;
    TPreviewComboBox *FScaleCombo = nullptr;
    bool FScaleBox = true;
    TButtonKind FScaleBoxPos = btnZoomOut;
    bool FUserButtonEnabled = true;
    QImage FUserButtonGlyph;
    QString FUserButtonHint;
};

class TPreviewToolbar : public TCustomPreviewToolbar
{
    Q_OBJECT

public:
    using TCustomPreviewToolbar::TCustomPreviewToolbar;
};
