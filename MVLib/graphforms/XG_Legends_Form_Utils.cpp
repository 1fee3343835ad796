/*
 * Builds the controls of a legends page and carries an axis' unit and legend text between them and
 * the graph. Loading stamps the text it shows onto the edit as a dynamic property, and storing
 * compares the edit with that stamp, so a page has to be loaded before it is stored. The graph's
 * format record is read, changed and written back whole.
 */
#include "MVLib/graphforms/XG_Legends_Form_Utils.h"

#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The text a legend edit showed when the dialog filled it.
constexpr char cShownText[] = "ShownText";

} // namespace

QLabel *New_LegendsLabel(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

TAxisLegendControls Create_AxisLegendControls(QWidget *aPage, const QString &aName)
{
    TAxisLegendControls c;
    c.Combo = new QComboBox(aPage);
    c.Combo->setObjectName(QStringLiteral("Combo_%1Units").arg(aName));
    Setup_ComboDrawItem(c.Combo, DrawItem_UnitCombo);
    c.Edit = new QLineEdit(aPage);
    c.Edit->setObjectName(QStringLiteral("Edit_%1Legend").arg(aName));
    c.Button = new QPushButton(QStringLiteral("&Auto"), aPage);
    c.Button->setObjectName(QStringLiteral("Button_%1FillLegend").arg(aName));
    // Push buttons in a QDialog are auto-default, so without this Enter in the legend edit could
    // press "&Auto" and overwrite the typed text.
    c.Button->setAutoDefault(false);
    QComboBox *combo = c.Combo;
    QLineEdit *edit = c.Edit;
    // The edit is the connection's context, so the connection ends with it; combo and edit are
    // plain pointers that live as children of the same page.
    QObject::connect(c.Button, &QPushButton::clicked, edit,
                     [combo, edit] { UnitComboToEdit(combo, edit); });
    c.LegendLabel =
        New_LegendsLabel(aPage, QStringLiteral("Label_%1Legend").arg(aName), QStringLiteral("Legend"));
    c.LegendLabel->setBuddy(c.Edit);
    c.UnitsLabel =
        New_LegendsLabel(aPage, QStringLiteral("Label_%1Units").arg(aName), QStringLiteral("Units"));
    c.UnitsLabel->setBuddy(c.Combo);
    return c;
}

QLabel *New_LevelNote(QWidget *aPage, const QString &aName)
{
    QLabel *note = New_LegendsLabel(
        aPage, QStringLiteral("Label_%1Note").arg(aName),
        QStringLiteral("Note: Currently the fundamental unit is not visible because Bode-Type is "
                       "set to dB-Level."));
    note->setWordWrap(true);
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    note->setPalette(grey);
    return note;
}

void Load_AxisLegend(const TKGraph_Base &aGraph, TGraphAxisTypes aAxis, QComboBox *aCombo,
                     QLineEdit *aEdit)
{
    const TGraphLegendFormatRec format = aGraph.Get_LegendFormat(aAxis, true);
    Select_UnitCombo(format.DeciUnits.U, aCombo);
    aEdit->setText(format.LegendStr);
    aEdit->setProperty(cShownText, format.LegendStr);
}

void Store_AxisLegend(TKGraph_Base &aGraph, TGraphAxisTypes aAxis, const QComboBox *aCombo,
                      const QLineEdit *aEdit)
{
    // Starting from the graph's own record keeps the format fields this page does not edit.
    TGraphLegendFormatRec format = aGraph.Get_LegendFormat(aAxis, false);
    format.DeciUnits.U = Get_UnitComboSel(aCombo);
    // An unchanged text keeps the mark of a legend typed before.
    const QString text = aEdit->text().trimmed();
    // Both sides are trimmed, so "f" shown and " f " typed counts as unchanged, while an emptied
    // edit counts as changed and stores an empty legend.
    if (text != aEdit->property(cShownText).toString().trimmed())
        format.LegendStr = text;
    aGraph.Set_LegendFormat(aAxis, format);
}

void Show_LegendsPage(QTabWidget &aPages, int32_t aPage, QWidget *aFocus)
{
    {
        // The block ends before the focus moves, so just the page switch goes unreported.
        const QSignalBlocker block(&aPages);
        aPages.setCurrentIndex(aPage);
    }
    if (aFocus)
        aFocus->setFocus(Qt::OtherFocusReason);
}
