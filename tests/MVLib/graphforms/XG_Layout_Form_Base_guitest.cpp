/*
 * Tests the layout dialogs' radio group by itself, setting its index from code and by a click, and
 * checks that the grid style icons differ.
 */
#include "MVLib/graphforms/XG_Layout_Form_Base.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(LayoutRadioGroup, ItemsCountFromZeroAndOnlyClicksSignal)
{
    TLayoutRadioGroup group(
        QStringLiteral("Radio_Test"), QStringLiteral("Title"),
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, 2,
        nullptr);
    EXPECT_EQ(group.objectName(), QStringLiteral("Radio_Test"));
    // A new group has no choice yet, which -1 stands for.
    EXPECT_EQ(group.ItemIndex(), -1);
    std::vector<int> clicks;
    QObject::connect(&group, &TLayoutRadioGroup::Clicked,
                     [&clicks](int i) { clicks.push_back(i); });
    // Setting the index from code selects the button without a signal, so a form can be filled
    // without this looking like a user's choice.
    group.Set_ItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(clicks.empty());
    group.Buttons()->button(3)->click();
    EXPECT_EQ(group.ItemIndex(), 3);
    EXPECT_EQ(clicks, std::vector<int>{3});
    // Four captions give the indexes 0 to 3, so 7 names no button and the choice stays at 3.
    group.Set_ItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 3);
}

TEST(LayoutRadioGroup, GridStyleIconsDiffer)
{
    const QImage lines = Get_GridStyleIcon(gs_Outside).pixmap(16, 16).toImage();
    const QImage ticks = Get_GridStyleIcon(gs_OutsideTicks).pixmap(16, 16).toImage();
    const QImage inside = Get_GridStyleIcon(gs_Inside).pixmap(16, 16).toImage();
    EXPECT_FALSE(lines.isNull());
    EXPECT_NE(lines, ticks);
    EXPECT_NE(lines, inside);
}

} // namespace
