#pragma once

// Help opened while a test runs is recorded, never shown: the program's HTML
// help file is a page of the test's own, and the viewer keeps every address it
// is given. Both are put back when the recorder goes.

#include "MVLib/K_Utils.h"
#include "platform/P_Help.h"
#include "support/KeyClock.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <vector>

class TRecordedHelp
{
public:
    TRecordedHelp()
        : FSavedHtml(Prg_HtmlHelpFile), FSavedWin(Prg_WinHelpFile),
          FSavedViewer(Set_HelpViewer([this](const QUrl &aUrl) {
              Opened.push_back(aUrl);
              return true;
          }))
    {
        // An absolute name: the program's folder does not change it.
        Prg_HtmlHelpFile = FFolder.filePath(QStringLiteral("Oryx.html"));
        Prg_WinHelpFile.clear();
        QFile page(Prg_HtmlHelpFile);
        page.open(QIODevice::WriteOnly);
    }
    ~TRecordedHelp()
    {
        Set_HelpViewer(FSavedViewer);
        Prg_HtmlHelpFile = FSavedHtml;
        Prg_WinHelpFile = FSavedWin;
    }
    TRecordedHelp(const TRecordedHelp &) = delete;
    TRecordedHelp &operator=(const TRecordedHelp &) = delete;

    // Presses F1 where the user's key lands in aForm: the control that has
    // the focus, else the first that takes it, else the form. Gives what
    // opened: the context number of the one address given to the viewer,
    // "contents" for the help's contents, "nothing" or "several" otherwise.
    QString F1_Topic(QWidget *aForm)
    {
        Opened.clear();
        QWidget *target = aForm->focusWidget() ? aForm->focusWidget() : First_Control(aForm);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        if (Opened.empty())
            return QStringLiteral("nothing");
        if (Opened.size() > 1)
            return QStringLiteral("several");
        if (Opened[0].toLocalFile() != Prg_HtmlHelpFile)
            return QStringLiteral("another file");
        return Opened[0].hasFragment() ? Opened[0].fragment() : QStringLiteral("contents");
    }

    std::vector<QUrl> Opened;
    // Each press the user's, unless a test sets the time.
    TKeyClockScope KeyClock;

private:
    static QWidget *First_Control(QWidget *aForm)
    {
        for (QWidget *w = aForm->nextInFocusChain(); w && w != aForm; w = w->nextInFocusChain())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                return w;
        return aForm;
    }

    QTemporaryDir FFolder;
    QString FSavedHtml, FSavedWin;
    THelpViewer FSavedViewer;
};
