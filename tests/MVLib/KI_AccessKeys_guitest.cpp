/*
 * Checks how Resolve_AccessKeys settles letters that menus, labels and buttons of one window claim
 * together. Build makes a window from captions, resolves it and shows it; the tests then read the
 * captions or send Alt+letter through Press. A menu keeps its letter against labels and buttons, a
 * button wins over a label, and a clashing button moves its mark to a free letter of its caption
 * if there is one. Effects of a key press can come later, so they are awaited with Eventually.
 */
#include "MVLib/KI_AccessKeys.h"

#include "SettingsSandbox.h" // readable Qt strings in failure messages
#include "support/Eventually.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A window with a menu bar, fields with labels and buttons, built from
// captions; the presses of every button are counted.
class AccessKeyWindow : public testing::Test
{
protected:
    // Can be called repeatedly in one test. Replacing Window deletes the old widgets with it,
    // which leaves the pointers in the lists dangling, so the lists are emptied before they are
    // filled again.
    void Build(const std::vector<const char *> &aMenus, const std::vector<const char *> &aLabels,
               const std::vector<const char *> &aButtons)
    {
        Window = std::make_unique<QWidget>();
        Menus.clear();
        Fields.clear();
        Buttons.clear();
        Presses.clear();
        auto *layout = new QVBoxLayout(Window.get());
        auto *bar = new QMenuBar(Window.get());
        layout->setMenuBar(bar);
        for (const char *title : aMenus) {
            QMenu *menu = bar->addMenu(QString::fromLatin1(title));
            menu->addAction(QStringLiteral("Entry"));
            Menus.push_back(menu);
        }
        for (const char *caption : aLabels) {
            auto *label = new QLabel(QString::fromLatin1(caption), Window.get());
            auto *field = new QLineEdit(Window.get());
            // The buddy is what gives a label's letter its effect: Alt and the letter move the
            // focus to this field.
            label->setBuddy(field);
            layout->addWidget(label);
            layout->addWidget(field);
            Fields.push_back(field);
        }
        for (const char *caption : aButtons) {
            auto *button = new QPushButton(QString::fromLatin1(caption), Window.get());
            button->setAutoDefault(false);
            layout->addWidget(button);
            // The handler keeps an index, not a reference into Presses, because the vector may
            // move its elements as later buttons are added.
            const size_t index = Buttons.size();
            Buttons.push_back(button);
            Presses.push_back(0);
            QObject::connect(button, &QPushButton::clicked, [this, index] { ++Presses[index]; });
        }
        // Runs once all captions are in place, since a clash shows only when every claimant is
        // known.
        Resolve_AccessKeys(Window.get());
        Window->show();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    // Alt+aKey from the last field; the caller waits for what it brings.
    void Press(char aKey)
    {
        // Needs at least one field, as back() on an empty vector is undefined; the tests that
        // press keys pass a label for that reason.
        Fields.back()->setFocus();
        QTest::keyClick(Fields.back(), aKey, Qt::AltModifier);
    }

    void CloseMenus()
    {
        for (QMenu *menu : Menus)
            menu->close();
        // The window has the keys again, as a desktop gives them back.
        Window->activateWindow();
        // The focus returns asynchronously; without the wait the next key could be sent while the
        // menu still has it.
        EXPECT_TRUE(
            Eventually([&] { return QGuiApplication::focusWindow() == Window->windowHandle(); }));
    }

    std::unique_ptr<QWidget> Window;
    // The widgets in these lists belong to Window and die with it. Presses runs parallel to
    // Buttons.
    std::vector<QMenu *> Menus;
    std::vector<QLineEdit *> Fields;
    std::vector<QPushButton *> Buttons;
    std::vector<int> Presses;
};

TEST_F(AccessKeyWindow, AMenuKeepsItsLetterAndTheLabelItsCaption)
{
    // F is claimed by the menu and by two labels. The menu must open on each of three presses, so
    // the claimants may not take turns.
    Build({"&File"}, {"&Floor", "&Front", "&Rear"}, {});
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        Press('f');
        // Open once it is the window with the keys, as on a desktop.
        EXPECT_TRUE(Eventually([&] {
            return Menus[0]->isVisible() &&
                   QGuiApplication::focusWindow() == Menus[0]->windowHandle();
        }));
        CloseMenus();
    }
    EXPECT_EQ(Window->findChildren<QLabel *>()[0]->text(), QStringLiteral("&Floor"));
    Press('r');
    EXPECT_TRUE(Eventually([&] { return Fields[2]->hasFocus(); }))
        << "a letter of its own still moves the focus";
}

// The search goes through the button's own caption for a letter that no menu, label or other
// button holds. In "&Start" the S belongs to "&Setup", so T is taken; with a label "&Time"
// present, T is gone too and A follows.
TEST_F(AccessKeyWindow, OfTwoButtonsTheLaterMovesToAFreeLetterOfItsCaption)
{
    const struct
    {
        const char *Name;
        std::vector<const char *> Labels, Buttons;
        std::vector<const char *> Captions; // the buttons' captions afterwards
    } cases[] = {
        {"the next letter", {}, {"&Setup", "&Start"}, {"&Setup", "S&tart"}},
        {"letters of labels are taken", {"&Time"}, {"&Setup", "&Start"}, {"&Setup", "St&art"}},
        {"a menu's letter is taken", {}, {"&File it"}, {"F&ile it"}},
        {"a doubled mark is no letter", {}, {"&Go", "&&&Go"}, {"&Go", "&&G&o"}},
        {"no free letter keeps the clash", {}, {"&Go", "&Og", "G&o"}, {"&Go", "&Og", "G&o"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Copied because the cases are const. The added label claims Q, which occurs in none of
        // the button captions, so it leaves the expected results alone.
        std::vector<const char *> labels = c.Labels;
        labels.push_back("&Quantity");
        Build({"&File"}, labels, c.Buttons);
        for (size_t i = 0; i < Buttons.size(); ++i)
            EXPECT_EQ(Buttons[i]->text(), QString::fromLatin1(c.Captions[i])) << i;
    }
}

// Start has moved to T here, so S presses Setup alone, at once, instead of only moving the focus
// between two claimants.
TEST_F(AccessKeyWindow, EachButtonIsPressedAtTheFirstPress)
{
    Build({"&File"}, {"&Copies"}, {"&Setup", "&Start", "&Cancel"});
    // The counts are running totals over all rows, so the order of the rows matters: the second C
    // brings Cancel from 1 to 2.
    const struct
    {
        char Key;
        std::vector<int> Presses;
    } cases[] = {
        {'s', {1, 0, 0}},
        {'t', {1, 1, 0}},
        {'c', {1, 1, 1}}, // a label yields its letter to a button
        {'c', {1, 1, 2}},
        {'s', {2, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        // A button's press ends with its animation, on a timer.
        const int before = std::accumulate(Presses.begin(), Presses.end(), 0);
        Press(c.Key);
        // Waits for the total to rise rather than for one button, so a press of the wrong button
        // ends the wait and shows up in the comparison below.
        EXPECT_TRUE(Eventually(
            [&] { return std::accumulate(Presses.begin(), Presses.end(), 0) > before; }));
        EXPECT_EQ(Presses, c.Presses);
    }
}

} // namespace
