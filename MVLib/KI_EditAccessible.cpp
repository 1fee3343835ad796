#include "MVLib/KI_EditAccessible.h"

#include "MVLib/KI_Ctrls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The value that a field's text reads as, without reporting anything: a
// reader asks for it at any time, also while the text is being typed.
bool Text_Value(const TMVNEdit &aField, double &aValue)
{
    aValue = 0;
    switch (aField.TextState(aValue)) {
    case if_Value:
    case if_OverflowMin:
    case if_OverflowMax:
        return true;
    default:
        return false;
    }
}

// Whether aKey of a label reaches its field: a menu of the window's menu bar
// or a button with the same access key takes the key first.
bool Key_ReachesField(const QLabel &aLabel, const QKeySequence &aKey)
{
    const QWidget *window = aLabel.window();
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>())
        for (const QAction *action : bar->actions())
            if (bar->window() == window && action->menu() != nullptr &&
                QKeySequence::mnemonic(action->text()) == aKey)
                return false;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->window() == window && QKeySequence::mnemonic(button->text()) == aKey)
            return false;
    return true;
}

// The access key of a label as Qt tells it of its own fields ("&Length":
// "Alt+L"); none when the key does not reach the field.
QString Label_AccessKey(const QLabel &aLabel)
{
    const QString caption = aLabel.text();
    for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(u'&', i + 2)) {
        if (caption.at(i + 1) == u'&')
            continue;
        if (!Key_ReachesField(aLabel, QKeySequence::mnemonic(caption)))
            return {};
        return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption.at(i + 1);
    }
    return {};
}

void Renew_OfItsKind(QLineEdit *aEdit, QAccessible::Id aId);

class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleValueInterface
{
public:
    explicit TEditAccessible(QLineEdit *aEdit)
        : QAccessibleWidget(aEdit, QAccessible::EditableText), FReadsAsNumber(ReadsAsNumber())
    {
        // A reader keeps the role and the interfaces it was once told of an
        // object for as long as the object lives: an edit whose text starts
        // or stops reading as a number becomes another object to the reader.
        // Renewed after the change, not within it: the change may come
        // through this interface.
        FWatch = QObject::connect(aEdit, &QLineEdit::textChanged, aEdit, [this] {
            if (ReadsAsNumber() == FReadsAsNumber)
                return;
            QMetaObject::invokeMethod(
                Edit(),
                [edit = QPointer<QLineEdit>(Edit()), id = QAccessible::uniqueId(this)] {
                    Renew_OfItsKind(edit, id);
                },
                Qt::QueuedConnection);
        });
    }
    ~TEditAccessible() override { QObject::disconnect(FWatch); }

    // What the reader was told when it met this object.
    bool ToldAsNumber() const { return FReadsAsNumber; }

    QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }
    TMVCustomEdit *Field() const { return qobject_cast<TMVCustomEdit *>(Edit()->parentWidget()); }
    // The numeric field that spins this edit, if it is one and shows its buttons.
    TMVNEdit *SpinField() const
    {
        auto *field = qobject_cast<TMVNEdit *>(Field());
        return field != nullptr && field->AA_Show_Buttons() ? field : nullptr;
    }
    // The spin field while its text reads as a number.
    TMVNEdit *NumberField(double &aValue) const
    {
        TMVNEdit *field = SpinField();
        return field != nullptr && Text_Value(*field, aValue) ? field : nullptr;
    }
    bool ReadsAsNumber() const
    {
        double value = 0;
        return NumberField(value) != nullptr;
    }
    QLabel *Label() const
    {
        const TMVCustomEdit *field = Field();
        return field != nullptr ? field->NamingLabel() : nullptr;
    }
    QString AccessKey() const
    {
        const QLabel *label = Label();
        return label != nullptr ? Label_AccessKey(*label) : QString();
    }

    void *interface_cast(QAccessible::InterfaceType aType) override
    {
        switch (aType) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        case QAccessible::ValueInterface:
            return ReadsAsNumber() ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
        default:
            return QAccessibleWidget::interface_cast(aType);
        }
    }

    QAccessible::Role role() const override
    {
        return ReadsAsNumber() ? QAccessible::SpinBox : QAccessible::EditableText;
    }

    // The edit is labelled by the field's label, which names the field and
    // not the edit inside it as its buddy.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation aMatch) const override
    {
        auto result = QAccessibleWidget::relations(aMatch);
        QLabel *label = Label();
        if (!(aMatch & QAccessible::Label) || label == nullptr)
            return result;
        QAccessibleInterface *labelInterface = QAccessible::queryAccessibleInterface(label);
        const bool known = std::any_of(result.cbegin(), result.cend(), [&](const auto &aRelation) {
            return aRelation.first == labelInterface;
        });
        if (labelInterface != nullptr && !known)
            result.append({labelInterface, QAccessible::Label});
        return result;
    }

    // The label's access key moves the focus into the field.
    QStringList keyBindingsForAction(const QString &aAction) const override
    {
        const QString key = AccessKey();
        if (aAction == setFocusAction() && !key.isEmpty())
            return {key};
        return QAccessibleWidget::keyBindingsForAction(aAction);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Edit()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text aText) const override
    {
        if (aText == QAccessible::Value)
            return Edit()->text();
        if (aText == QAccessible::Accelerator)
            return AccessKey();
        return QAccessibleWidget::text(aText);
    }

    void setText(QAccessible::Text aText, const QString &aValue) override
    {
        if (aText == QAccessible::Value && !Edit()->isReadOnly())
            Edit()->setText(aValue);
        else
            QAccessibleWidget::setText(aText, aValue);
    }

    // --- the text
    QString text(int aStart, int aEnd) const override
    {
        return Edit()->text().mid(aStart, aEnd - aStart);
    }
    int characterCount() const override { return int(Edit()->text().size()); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int aPosition) override { Edit()->setCursorPosition(aPosition); }

    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int aIndex, int *aStart, int *aEnd) const override
    {
        *aStart = *aEnd = 0;
        if (aIndex != 0 || !Edit()->hasSelectedText())
            return;
        *aStart = Edit()->selectionStart();
        *aEnd = Edit()->selectionEnd();
    }
    void addSelection(int aStart, int aEnd) override { setSelection(0, aStart, aEnd); }
    void removeSelection(int aIndex) override
    {
        if (aIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int aIndex, int aStart, int aEnd) override
    {
        if (aIndex == 0)
            Edit()->setSelection(aStart, aEnd - aStart);
    }

    // The line is the whole text, wherever the offset stands in it, also
    // behind its last character, where the caret stays after typing.
    QString textAtOffset(int aOffset, QAccessible::TextBoundaryType aType, int *aStart,
                         int *aEnd) const override
    {
        const QString whole = Edit()->text();
        if (aOffset == -2)
            aOffset = cursorPosition();
        if (aOffset == -1)
            aOffset = int(whole.size());
        if (aType == QAccessible::LineBoundary || aType == QAccessible::ParagraphBoundary ||
            aType == QAccessible::NoBoundary) {
            if (aOffset < 0 || aOffset > whole.size()) {
                *aStart = *aEnd = -1;
                return {};
            }
            *aStart = 0;
            *aEnd = int(whole.size());
            return whole;
        }
        return QAccessibleTextInterface::textAtOffset(aOffset, aType, aStart, aEnd);
    }
    QString textBeforeOffset(int aOffset, QAccessible::TextBoundaryType aType, int *aStart,
                             int *aEnd) const override
    {
        if (aOffset == -2)
            aOffset = cursorPosition();
        return QAccessibleTextInterface::textBeforeOffset(aOffset, aType, aStart, aEnd);
    }
    QString textAfterOffset(int aOffset, QAccessible::TextBoundaryType aType, int *aStart,
                            int *aEnd) const override
    {
        if (aOffset == -2)
            aOffset = cursorPosition();
        return QAccessibleTextInterface::textAfterOffset(aOffset, aType, aStart, aEnd);
    }
    // The text has no attributes: one run over all of it.
    QString attributes(int, int *aStart, int *aEnd) const override
    {
        *aStart = 0;
        *aEnd = characterCount();
        return {};
    }

    // A character's place on the screen: the caret's place, moved by the
    // width of the text between the caret and the character.
    QRect characterRect(int aOffset) const override
    {
        const QString whole = Edit()->text();
        if (aOffset < 0 || aOffset >= whole.size())
            return {};
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetricsF metrics(Edit()->font());
        const auto advance = [&](int aLength) {
            return metrics.horizontalAdvance(whole.left(aLength));
        };
        const double x = caret.x() + advance(aOffset) - advance(Edit()->cursorPosition());
        const QRect local(int(std::floor(x)), caret.y(),
                          int(std::ceil(metrics.horizontalAdvance(whole.at(aOffset)))),
                          caret.height());
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &aPoint) const override
    {
        const QPoint local = Edit()->mapFromGlobal(aPoint);
        if (!Edit()->rect().contains(local))
            return -1;
        return Edit()->cursorPositionAt(local);
    }
    void scrollToSubstring(int aStart, int aEnd) override
    {
        Edit()->setCursorPosition(aEnd);
        Edit()->setCursorPosition(aStart);
    }

    // --- typing by the reader
    void deleteText(int aStart, int aEnd) override { replaceText(aStart, aEnd, QString()); }
    void insertText(int aOffset, const QString &aText) override
    {
        replaceText(aOffset, aOffset, aText);
    }
    void replaceText(int aStart, int aEnd, const QString &aText) override
    {
        if (Edit()->isReadOnly())
            return;
        Edit()->setText(Edit()->text().replace(aStart, aEnd - aStart, aText));
    }

    // --- the value
    QVariant currentValue() const override
    {
        double value = 0;
        if (NumberField(value) != nullptr)
            return value;
        return {};
    }
    void setCurrentValue(const QVariant &aValue) override
    {
        if (TMVNEdit *field = SpinField(); field != nullptr && !Edit()->isReadOnly())
            field->SetNumber(aValue.toDouble());
    }
    QVariant minimumValue() const override { return Limit(false); }
    QVariant maximumValue() const override { return Limit(true); }
    QVariant minimumStepSize() const override
    {
        TMVNEdit *field = SpinField();
        if (field == nullptr)
            return {};
        const double step = field->AA_SpinLinStep();
        return field->AA_IsInteger() ? std::max(1.0, std::nearbyint(step)) : step;
    }

private:
    const bool FReadsAsNumber;
    QMetaObject::Connection FWatch;

    QVariant Limit(bool aMax) const
    {
        TMVNEdit *field = SpinField();
        if (field == nullptr)
            return {};
        const double limit = aMax ? field->AA_MaxLimit() : field->AA_MinLimit();
        return field->AA_IsInteger() ? std::nearbyint(limit) : limit;
    }
};

// The reader meets aEdit as a new object, described by the error its text
// has rather than by the last check's, and told of the focus again when it
// has it; nothing when its text reads as it did when the reader met it.
void Renew_OfItsKind(QLineEdit *aEdit, QAccessible::Id aId)
{
    auto *told = dynamic_cast<TEditAccessible *>(QAccessible::accessibleInterface(aId));
    if (aEdit == nullptr || told == nullptr || told->object() != aEdit ||
        told->ReadsAsNumber() == told->ToldAsNumber())
        return;
    if (TMVNEdit *field = told->SpinField())
        field->Describe_TextError();
    told->Field()->Renew_Accessible();
    if (aEdit->hasFocus()) {
        QAccessibleEvent focus(aEdit, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

QAccessibleInterface *EditAccessible(const QString &aClassName, QObject *aObject)
{
    // The field's edit is made by the field's common part, before the field
    // is whole: it is known by that part, and asks what it is each time.
    if (aClassName != QLatin1String("QLineEdit"))
        return nullptr;
    auto *edit = qobject_cast<QLineEdit *>(aObject);
    if (edit == nullptr || qobject_cast<TMVCustomEdit *>(edit->parentWidget()) == nullptr)
        return nullptr;
    return new TEditAccessible(edit);
}

} // namespace

void Install_EditAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&EditAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
