#pragma once
// The curve colour picker: the twelve curve colours of a curve graph in two
// columns, optionally with their curve symbols. The curve graph opens it for
// its focused curve, and the legends dialog for its colour column.

#include "MVLib/K_Procs_Help.h"

#include <QPointer>

class QCheckBox;
class QDialogButtonBox;
class QListWidget;
class TCurveDataGraph;
class TKGraph_Curves;

class TForm_GraphSelColor : public TForm_HelpBase
{
    Q_OBJECT

public:
    static constexpr int32_t NumColors = 12;

    TForm_GraphSelColor(QWidget *AOwner, TKGraph_Curves *aGraph);

    // Focuses row CurColorIndex mod 12, row 0 for a negative index.
    void SetParam(int32_t CurColorIndex, bool aHaveSymbols);
    // The focused row, -1 for none.
    int32_t GetColorIndex() const;
    bool GetHaveSymbols() const;

    TKGraph_Curves *Graph() const;

    QListWidget *ListBox_Color = nullptr;
    QCheckBox *CheckBox_Symbols = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

private:
    void Setup_FormGraphSelColor();

    QPointer<TKGraph_Curves> FGraph;
};

// The curve graph's colour command: the picker for aCurve at the focused
// legend row, started with aColorIndex and aHaveSymbols; true on OK with both
// set to the choice.
bool Execute_GraphSelColor(TKGraph_Curves &aGraph, TCurveDataGraph &aCurve, int32_t &aColorIndex,
                           bool &aHaveSymbols);
