#pragma once
// Pictures of windows on a real X server: taken, checked for texts that fit,
// and with ORYX_PICTURES set to a folder, written there for looking at.

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QPoint>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline QImage Window_Shot(QWidget &aWindow, const char *aName)
{
    const QImage image = aWindow.screen()->grabWindow(aWindow.winId()).toImage();
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QString::fromLatin1(aName)));
    return image;
}

inline int Shot_Colours(const QImage &aImage)
{
    QSet<QRgb> seen;
    for (int y = 0; y < aImage.height(); y += 2)
        for (int x = 0; x < aImage.width(); x += 2)
            seen.insert(aImage.pixel(x, y));
    return int(seen.size());
}

// Every visible label and button of the window shows its whole text.
inline void Expect_TextsWhole(QWidget &aWindow)
{
    for (QLabel *label : aWindow.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        }
    }
    for (QAbstractButton *button : aWindow.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
        }
    }
}

// The window shown at aAt and exposed: its texts whole, its picture
// (aName) more than a blank.
inline void Expect_ShownWhole(QWidget &aWindow, const QPoint &aAt, const char *aName)
{
    aWindow.move(aAt);
    aWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aWindow));
    QTest::qWait(100);
    Expect_TextsWhole(aWindow);
    EXPECT_GT(Shot_Colours(Window_Shot(aWindow, aName)), 4) << aName;
}
