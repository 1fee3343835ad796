/*
 * Keeps a list of editors and writes each one's own parameters and background into its document.
 * The list methods sweep out pointers that have gone null. A layout run measures paragraphs and
 * text runs against the formats that the previous run left in FParaStyle0 and FTextStyle0, then
 * renews those two for the next run. FParaParam and FBkground must be set on the editor
 * beforehand, as nothing here fills them.
 */
#include "MVLib/graph/KI_RichView_Base.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

TKRichViewEdit::TKRichViewEdit(QWidget *aParent) : QTextEdit(aParent) {}

void TKRichViewEdit_Server::Drop_Freed() const
{
    FRVs.erase(std::remove_if(FRVs.begin(), FRVs.end(), [](const auto &p) { return p.isNull(); }),
               FRVs.end());
}

const std::vector<QPointer<TKRichViewEdit>> &TKRichViewEdit_Server::RVs() const
{
    // The reference returned is the live list, so a loop over it must not call Add or Remove,
    // which can move its elements.
    Drop_Freed();
    return FRVs;
}

void TKRichViewEdit_Server::Add(TKRichViewEdit *aEditor)
{
    Drop_Freed();
    if (aEditor != nullptr && std::find(FRVs.begin(), FRVs.end(), aEditor) == FRVs.end())
        FRVs.emplace_back(aEditor);
}

void TKRichViewEdit_Server::Remove(TKRichViewEdit *aEditor)
{
    FRVs.erase(std::remove(FRVs.begin(), FRVs.end(), aEditor), FRVs.end());
    Drop_Freed();
}

int32_t TKRichViewEdit_Server::Count() const
{
    Drop_Freed();
    return int32_t(FRVs.size());
}

void TKRichViewEdit_Server::AssignLayoutToEditors()
{
    Drop_Freed();
    // A copy: a layout may free an editor through its events.
    const std::vector<QPointer<TKRichViewEdit>> Editors = FRVs;
    for (const QPointer<TKRichViewEdit> &E : Editors)
        if (!E.isNull())
            AssignLayoutToEditor(*E);
}

namespace {

void Set_EditorColor(TKRichViewEdit &aEditor, TColor aColor)
{
    if (aColor == clNone)
        return;
    QPalette Palette = aEditor.palette();
    Palette.setColor(QPalette::Base, Color_ToQColor(ColorToRGB(aColor)));
    aEditor.setPalette(Palette);
}

} // namespace

void TKRichViewEdit_Server::AssignLayoutToEditor(TKRichViewEdit &aEditor)
{
    Set_EditorColor(aEditor, aEditor.FBkground.Color);
    const TEditorParaParamClass &P = aEditor.FParaParam;
    QTextDocument &Doc = *aEditor.document();
    QTextCursor C(&Doc);
    // One edit block makes the whole layout a single undo step.
    C.beginEditBlock();
    for (QTextBlock B = Doc.begin(); B.isValid(); B = B.next()) {
        QTextCursor At(B);
        QTextBlockFormat Para = B.blockFormat();
        Get_ParaInfo_Conditional(P, aEditor.FParaStyle0, Para);
        At.setBlockFormat(Para);
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            QTextCharFormat Text = F.charFormat();
            Get_FontInfo_Conditional(P, aEditor.FTextStyle0, Text);
            At.setPosition(F.position());
            // Selects the run: position 10 with length 5 gives 10 to 15.
            At.setPosition(F.position() + F.length(), QTextCursor::KeepAnchor);
            At.setCharFormat(Text);
        }
    }
    C.endEditBlock();
    // Renewed only after the loop: done earlier, the old paragraphs and runs would be compared
    // with the new formats and no longer count as unchanged.
    Get_ParaInfo(P, aEditor.FParaStyle0);
    Get_FontInfo(P, aEditor.FTextStyle0);
    aEditor.setCurrentCharFormat(aEditor.FTextStyle0);
    aEditor.viewport()->update();
}

TKRichViewEdit_Server &RichViewEdit_Server()
{
    static TKRichViewEdit_Server Server;
    return Server;
}
