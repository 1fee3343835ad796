/*
 * Keeps an editable combo box and a linked preview in step. Choices from the list go through
 * Item_Chosen and typed text through Apply_Text, and both set the preview's view mode and scale;
 * Update goes the other way and rewrites the text from the preview. The box registers with the
 * preview through Link_Preview and must sign off before it dies. Key presses arrive first at the
 * inner line edit, so an event filter there routes them to the same handling as the box's own.
 */
#include "app/printing/PSCombo.h"

#include "platform/P_MessageBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

// Builds the number digit by digit: "12%5" runs through 1 and 12 to 125. Other characters are
// skipped, and Scale is left untouched when no digit is found.
bool Get_ScaleFromDigits(const QString &Text, int32_t &Scale)
{
    int64_t value = 0;
    bool any = false;
    for (QChar c : Text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        any = true;
        // Beyond the range the digits only clamp, however many follow.
        value = std::min<int64_t>(value * 10 + (c.unicode() - '0'), Preview_MaxZoom + 1);
    }
    if (!any)
        return false;
    Scale = static_cast<int32_t>(std::clamp<int64_t>(value, Preview_MinZoom, Preview_MaxZoom));
    return true;
}

namespace {

// Only digits are typed into a scale; a full stop would be joined to the
// digits around it ("12.5" read as 125). Keys without a character pass.
bool Is_DroppedKey(const QKeyEvent &aKey)
{
    const QString text = aKey.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !std::all_of(text.begin(), text.end(),
                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

TPreviewComboBox::TPreviewComboBox(QWidget *aOwner) : QComboBox(aOwner)
{
    setObjectName(QStringLiteral("PreviewComboBox"));
    setEditable(true);
    // A typed scale is a command to the preview, not a new entry for the list.
    setInsertPolicy(QComboBox::NoInsert);
    resize(125, 21);
    lineEdit()->installEventFilter(this);
    setEditText(QStringLiteral("not linked"));
    connect(this, &QComboBox::activated, this, &TPreviewComboBox::Item_Chosen);
}

// The preview must not go on notifying a box that is gone; the guarded pointer is null if the
// preview died first.
TPreviewComboBox::~TPreviewComboBox()
{
    if (FPreview)
        FPreview->DeleteControlNotification(this);
}

void TPreviewComboBox::Set_Preview(TCustomPreview *Value)
{
    if (Link_Preview(this, FPreview, Value, [this] { Update(); }))
        Update();
}

void TPreviewComboBox::Update()
{
    setEditText(FPreview ? FPreview->ScaleText() : QStringLiteral("not linked"));
    if (OnUpdate)
        OnUpdate(this);
}

void TPreviewComboBox::showPopup()
{
    // clear() also empties the edit text, so the text is kept here and put back after the list is
    // rebuilt.
    const QString text = currentText();
    clear();
    addItem(QStringLiteral("Whole page"));
    addItem(QStringLiteral("Page width"));
    for (int32_t step : Preview_ZoomSteps)
        addItem(QString::number(step) + QLatin1Char('%'));
    setMaxVisibleItems(count());
    setEditText(text);
    QComboBox::showPopup();
}

// The index follows the order in which showPopup adds items: 0 and 1 are the fitting modes, and
// from 2 on the scale is read back from the item's own label. Changing that order means changing
// this too.
void TPreviewComboBox::Item_Chosen(int Index)
{
    if (!FPreview || Index < 0)
        return;
    if (Index == 0)
        FPreview->Set_ViewMode(vmWholePage);
    else if (Index == 1)
        FPreview->Set_ViewMode(vmPageWidth);
    else {
        FPreview->Set_ViewMode(vmCustom);
        int32_t scale = 0;
        if (Get_ScaleFromDigits(itemText(Index), scale))
            FPreview->Set_ViewScale(scale);
    }
}

// Needs a linked preview; keyPressEvent calls it only after checking. The preview is already in
// custom mode when the text turns out to hold no digit.
void TPreviewComboBox::Apply_Text(const QString &Text)
{
    FPreview->Set_ViewMode(vmCustom);
    int32_t scale = 0;
    if (!Get_ScaleFromDigits(Text, scale)) {
        Show_MessageBox({QMessageBox::NoIcon, QString(), QStringLiteral("Invalid scale value"),
                         QMessageBox::Ok});
        return;
    }
    FPreview->Set_ViewScale(scale);
    FPreview->setFocus();
}

void TPreviewComboBox::keyPressEvent(QKeyEvent *aEvent)
{
    if (FPreview) {
        switch (aEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Apply_Text(currentText());
            aEvent->accept();
            return;
        case Qt::Key_Escape:
            FPreview->setFocus();
            // Throws away what was typed by writing the preview's present scale back.
            Update();
            aEvent->accept();
            return;
        default:
            break;
        }
    }
    if (Is_DroppedKey(*aEvent)) {
        aEvent->accept();
        return;
    }
    QComboBox::keyPressEvent(aEvent);
}

void TPreviewComboBox::focusOutEvent(QFocusEvent *aEvent)
{
    QComboBox::focusOutEvent(aEvent);
    Update();
}

bool TPreviewComboBox::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == lineEdit()) {
        if (aEvent->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(aEvent);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                key->key() == Qt::Key_Escape) {
                // Handled here and swallowed, so that the line edit does not act on Enter or
                // Escape as well.
                keyPressEvent(key);
                return true;
            }
            if (Is_DroppedKey(*key))
                return true;
        } else if (aEvent->type() == QEvent::FocusOut) {
            // Focus is lost by the line edit, not always by the box itself; text that was typed
            // but not confirmed is replaced by the real scale.
            Update();
        }
    }
    return QComboBox::eventFilter(aWatched, aEvent);
}
