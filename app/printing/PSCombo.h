#pragma once

// The zoom box of a print preview: shows the view mode and the scale, and
// sets them from a chosen item or a typed per-cent value.

#include "app/printing/PSJob.h"
#include "app/printing/PSPreview.h"

#include <QComboBox>
#include <QPointer>

#include <functional>

// The scale that the digits of Text stand for, the digits kept in order
// ("Whole page (33%)" is 33), clamped to the custom zoom range; false when
// Text holds no digit.
bool Get_ScaleFromDigits(const QString &Text, int32_t &Scale);

class TPreviewComboBox : public QComboBox, public TUpdatableControl
{
    Q_OBJECT

public:
    explicit TPreviewComboBox(QWidget *aOwner);
    ~TPreviewComboBox() override;

    TCustomPreview *Preview() const { return FPreview; }
    void Set_Preview(TCustomPreview *Value);

    // The text from the preview's scale, or "not linked".
    void Update() override;

    TNotifyEvent OnUpdate;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;
    void focusOutEvent(QFocusEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void Item_Chosen(int Index);
    void Apply_Text(const QString &Text);

    QPointer<TCustomPreview> FPreview;
};
