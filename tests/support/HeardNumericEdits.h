#pragma once

// Every numeric edit of a window as a screen reader hears it: the edit that
// takes the focus named by its caption without the access-key mark, its spin
// buttons by what they do to it.

#include "MVLib/KI_Ctrls.h"
#include "support/ScreenReader.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

// The names heard of the fields a reader finds on the window as it shows,
// by the fields' object names; a failure for a field without one. A window
// with pages is read page by page.
inline std::map<QString, QString> Heard_NumericEdits(QWidget &aWindow)
{
    std::map<QString, QString> heard;
    QTabWidget *pages = aWindow.findChild<QTabWidget *>();
    const int count = pages ? pages->count() : 1;
    for (int page = 0; page < count; ++page) {
        if (pages)
            pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (TMVNEdit *edit : aWindow.findChildren<TMVNEdit *>()) {
            if (!edit->isVisible() && aWindow.isVisible())
                continue;
            const QString name = Accessible_Name(edit->Edit());
            heard[edit->objectName()] = name;
            EXPECT_FALSE(name.isEmpty()) << edit->objectName().toStdString();
            EXPECT_EQ(edit->focusProxy(), edit->Edit()) << "the edit is what takes the focus";
            if (edit->AA_CaptionLabel()) {
                EXPECT_EQ(name, QString(edit->CaptionText()).remove(QLatin1Char('&')))
                    << edit->objectName().toStdString();
            }
            EXPECT_EQ(Accessible_Name(edit->UpRightButton()), QStringLiteral("Increase ") + name);
            EXPECT_EQ(Accessible_Name(edit->DownLeftButton()), QStringLiteral("Decrease ") + name);
        }
    }
    return heard;
}
