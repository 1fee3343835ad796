#pragma once
// Rich-text editors that take the layout of an editor style, and the
// process-wide list of them that hands a changed layout to each.

#include "MVLib/graph/KI_RichView_Params.h"

#include <QPointer>
#include <QTextEdit>
#include <QTextFormat>

#include <vector>

// An editor with the layout of its editor style: the style's paragraph
// parameters and background. Paragraph and text style 0 are the formats the
// last layout gave; runs and paragraphs that still have them follow the next
// layout, the ones the user changed keep their own.
class TKRichViewEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TKRichViewEdit(QWidget *aParent = nullptr);

    TEditorParaParamClass FParaParam;
    TEditorBkgroundRec FBkground;
    QTextBlockFormat FParaStyle0;
    QTextCharFormat FTextStyle0;
};

// Keeps guarded pointers: an editor that is freed drops out by itself, and
// the server never frees one.
class TKRichViewEdit_Server
{
public:
    const std::vector<QPointer<TKRichViewEdit>> &RVs() const;
    void Add(TKRichViewEdit *aEditor);
    void Remove(TKRichViewEdit *aEditor);
    // The editors that still exist.
    int32_t Count() const;
    void AssignLayoutToEditors();
    static void AssignLayoutToEditor(TKRichViewEdit &aEditor);

private:
    void Drop_Freed() const;
    mutable std::vector<QPointer<TKRichViewEdit>> FRVs;
};

// The one server of the process.
TKRichViewEdit_Server &RichViewEdit_Server();
