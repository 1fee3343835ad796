/*
 * Keeps a mouse-transparent widget over a panel whose accessible name tells a screen reader the
 * current text; an event filter holds it at the panel's size.
 */
#include "MVLib/KI_Notification.h"

#include <QEvent>

TMVNotification::TMVNotification(QWidget *aPanel) : QWidget(aPanel)
{
    setObjectName(QStringLiteral("Notification"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (aPanel != nullptr) {
        setGeometry(aPanel->rect());
        aPanel->installEventFilter(this);
    }
}

void TMVNotification::Set_Text(const QString &aText, bool aAgain)
{
    if (aText.isEmpty()) {
        FText.clear();
        hide();
        return;
    }
    // A repeated text that is still showing is not told again, and FTold does not count it, unless
    // aAgain asks for it.
    if (aText == FText && !isHidden() && !aAgain)
        return;
    // A reader speaks a notification as it shows: to be told again, a text
    // that stands goes first.
    hide();
    FText = aText;
    setAccessibleName(aText.trimmed());
    show();
    ++FTold;
}

bool TMVNotification::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == parentWidget() && aEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(aWatched, aEvent);
}

TMVNotification *Panel_Notification(const QWidget *aPanel)
{
    if (aPanel == nullptr)
        return nullptr;
    // Only direct children are searched, so a nested panel's notification is not taken for this
    // one's.
    return aPanel->findChild<TMVNotification *>(QString(), Qt::FindDirectChildrenOnly);
}
