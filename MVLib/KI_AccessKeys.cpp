#include "MVLib/KI_AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

const QString cGuardName = QStringLiteral("AccessKeyGuard");

// Where a caption's mark stands ("&" before its letter; "&&" is a plain "&"),
// -1 without one.
qsizetype MarkIndex(const QString &aText)
{
    for (qsizetype i = 0; i + 1 < aText.size(); ++i) {
        if (aText.at(i) != u'&')
            continue;
        if (aText.at(i + 1) != u'&')
            return i;
        ++i;
    }
    return -1;
}

QChar AccessLetter(const QString &aText)
{
    const qsizetype mark = MarkIndex(aText);
    return mark < 0 ? QChar() : aText.at(mark + 1).toLower();
}

// The first letter of the caption that no control of the window uses; -1 when none is free.
qsizetype FreeLetterIndex(const QString &aText, const std::set<QChar> &aUsed)
{
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (c == u'&') {
            // "&&" is a plain "&"; the letter behind a single mark is in use.
            if (i + 1 < aText.size() && aText.at(i + 1) == u'&')
                ++i;
            continue;
        }
        if (c.isLetterOrNumber() && !aUsed.count(c.toLower()))
            return i;
    }
    return -1;
}

QString Text_MarkMovedTo(const QString &aText, qsizetype aIndex)
{
    const qsizetype mark = MarkIndex(aText);
    QString result = aText;
    result.insert(aIndex, u'&');
    if (mark >= 0)
        result.remove(mark < aIndex ? mark : mark + 1, 1);
    return result;
}

// Takes the access-letter presses of the controls that yield their letter
// and does what the letter's keeper does.
class TAccessKeyGuard : public QObject
{
public:
    explicit TAccessKeyGuard(QWidget *aWindow) : QObject(aWindow)
    {
        setObjectName(cGuardName);
    }

    void Watch(QWidget *aOwner, const QString &aCaption, std::function<void()> aAction)
    {
        FWatched[aOwner] = {QKeySequence::mnemonic(aCaption), std::move(aAction)};
        aOwner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() != QEvent::Shortcut)
            return false;
        const auto found = FWatched.find(aWatched);
        if (found == FWatched.end() ||
            static_cast<QShortcutEvent *>(aEvent)->key() != found->second.Key)
            return false;
        found->second.Action();
        return true;
    }

private:
    struct TWatch
    {
        QKeySequence Key;
        std::function<void()> Action;
    };
    std::map<QObject *, TWatch> FWatched;
};

struct TWindowKeys
{
    QMenuBar *MenuBar = nullptr;
    std::map<QChar, QAction *> Menus;
    std::vector<QLabel *> Labels;
    std::vector<QAbstractButton *> Buttons; // in the tab order
    std::set<QChar> Used;
};

TWindowKeys Collect_Keys(QWidget *aWindow)
{
    TWindowKeys keys;
    for (QMenuBar *bar : aWindow->findChildren<QMenuBar *>()) {
        if (bar->window() != aWindow)
            continue;
        keys.MenuBar = bar;
        for (QAction *action : bar->actions()) {
            const QChar letter = AccessLetter(action->text());
            if (action->menu() && !letter.isNull() && !keys.Menus.count(letter))
                keys.Menus[letter] = action;
        }
        break;
    }
    for (QLabel *label : aWindow->findChildren<QLabel *>())
        if (label->window() == aWindow && label->buddy() && !AccessLetter(label->text()).isNull())
            keys.Labels.push_back(label);
    for (QWidget *w = aWindow->nextInFocusChain(); w && w != aWindow; w = w->nextInFocusChain()) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (button && button->window() == aWindow && !AccessLetter(button->text()).isNull())
            keys.Buttons.push_back(button);
    }
    for (const auto &[letter, action] : keys.Menus)
        keys.Used.insert(letter);
    for (QLabel *label : keys.Labels)
        keys.Used.insert(AccessLetter(label->text()));
    for (QAbstractButton *button : keys.Buttons)
        keys.Used.insert(AccessLetter(button->text()));
    return keys;
}

// Opens the menu as its own letter does, its first entry chosen.
std::function<void()> Open_Menu(QMenuBar *aBar, QAction *aMenu)
{
    return [bar = QPointer<QMenuBar>(aBar), menu = QPointer<QAction>(aMenu)] {
        if (!bar || !menu)
            return;
        bar->setActiveAction(menu);
        for (QAction *entry : menu->menu()->actions()) {
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                menu->menu()->setActiveAction(entry);
                break;
            }
        }
    };
}

std::function<void()> Press_Button(QAbstractButton *aButton)
{
    return [button = QPointer<QAbstractButton>(aButton)] {
        if (button && button->isEnabled())
            button->animateClick();
    };
}

// Buttons in the tab order: the first of a letter keeps it, a later one (or
// one with a menu's letter) moves to a free letter of its caption. The
// letters the buttons keep, with their buttons.
std::map<QChar, QAbstractButton *> Settle_Buttons(TWindowKeys &aKeys, TAccessKeyGuard &aGuard)
{
    std::map<QChar, QAbstractButton *> kept;
    for (QAbstractButton *button : aKeys.Buttons) {
        const QString text = button->text();
        QChar letter = AccessLetter(text);
        if (aKeys.Menus.count(letter) || kept.count(letter)) {
            const qsizetype free = FreeLetterIndex(text, aKeys.Used);
            if (free < 0) {
                if (aKeys.Menus.count(letter))
                    aGuard.Watch(button, text, Open_Menu(aKeys.MenuBar, aKeys.Menus[letter]));
                continue;
            }
            button->setText(Text_MarkMovedTo(text, free));
            letter = text.at(free).toLower();
            aKeys.Used.insert(letter);
        }
        kept[letter] = button;
    }
    return kept;
}

void Settle_Labels(TWindowKeys &aKeys, const std::map<QChar, QAbstractButton *> &aButtons,
                   TAccessKeyGuard &aGuard)
{
    for (QLabel *label : aKeys.Labels) {
        const QChar letter = AccessLetter(label->text());
        if (aKeys.Menus.count(letter)) {
            aGuard.Watch(label, label->text(), Open_Menu(aKeys.MenuBar, aKeys.Menus[letter]));
        } else if (const auto button = aButtons.find(letter); button != aButtons.end()) {
            // A button of the letter only takes the focus while the letter is shared.
            aGuard.Watch(label, label->text(), Press_Button(button->second));
            aGuard.Watch(button->second, button->second->text(), Press_Button(button->second));
        }
    }
}

} // namespace

void Resolve_AccessKeys(QWidget *aWindow)
{
    if (!aWindow || aWindow->findChild<QObject *>(cGuardName, Qt::FindDirectChildrenOnly))
        return;
    auto *guard = new TAccessKeyGuard(aWindow);
    TWindowKeys keys = Collect_Keys(aWindow);
    Settle_Labels(keys, Settle_Buttons(keys, *guard), *guard);
}
