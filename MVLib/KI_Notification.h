#pragma once
// An error or a refusal as a screen reader hears it wherever the focus is: an
// accessible notification that shows with its text while the text stands and
// hides when it goes. Qt 6.4 passes neither a changed description nor an
// alert on to the reader, but tells it of a notification that shows.
//
// It sits in the panel that shows the same text to the eye, over it, and
// paints nothing of its own.

#include <QString>
#include <QWidget>

#include <cstdint>

class TMVNotification : public QWidget
{
    Q_OBJECT

public:
    explicit TMVNotification(QWidget *aPanel);

    // The text that stands; empty while none does.
    QString Text() const { return FText; }
    // Shows aText, or hides the notification for an empty text. A text that
    // stands already is told again only when aAgain.
    void Set_Text(const QString &aText, bool aAgain);
    // How many times a text was told, for a caller that tells what its own
    // call did not.
    int32_t Told() const { return FTold; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QString FText;
    int32_t FTold = 0;
};

// The notification that speaks for a panel: its own child, if it has one.
TMVNotification *Panel_Notification(const QWidget *aPanel);
