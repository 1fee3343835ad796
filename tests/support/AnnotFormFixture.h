#pragma once
// A fixture of the annotation-editor tests that follow a text into the graph
// file: a curve graph with one new annotation and the annotation's form on
// it, and the check that the graph, saved, opened and saved again, keeps its
// file's bytes.

#include "MVLib/graphforms/XG_Annotation_Editor.h"
#include "MVLib/graphforms/XG_Annotation_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/GraphFileFixture.h"

#include <QByteArray>
#include <QSize>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace graphfile {

class TAnnotFormTest : public TGraphFileTest
{
protected:
    explicit TAnnotFormTest(QSize aGraphSize) : FGraphSize(aGraphSize) {}

    void SetUp() override
    {
        TGraphFileTest::SetUp();
        FGraph = std::make_unique<TKGraph_Curves>();
        FGraph->StyleLayout().FGrid.SizingType = gsz_Window;
        FGraph->resize(FGraphSize);
        FGraph->Set_xRange({20, 20000});
        FGraph->UpdateGraph(TGraphAxisSet{});
        FGraph->Execute_Annot_New(nullptr);
        FForm = std::make_unique<TForm_Annot>(FGraph.get(), FGraph.get());
        FForm->Set_Param({FGraph->Annot(0)});
    }
    void TearDown() override
    {
        FForm.reset();
        FGraph.reset();
        TGraphFileTest::TearDown();
    }
    TAnnotRichViewEdit &Editor() { return *FForm->FRichViewEdit; }

    // Saved, opened and saved again: aCheck sees the graph as it was opened,
    // with its one annotation, and the second file is the first. The graph
    // that saved it is gone by then, so that the file's identifier is free.
    void Expect_SavedAndOpenedAlike(const std::function<void(TKGraph_Curves &)> &aCheck)
    {
        Answer = Path("first.grf");
        ASSERT_TRUE(SaveGraphFile(*FGraph));
        const QByteArray First = Read_All(*Answer);
        FForm.reset();
        FGraph.reset();
        TKGraph_Curves Opened;
        ASSERT_TRUE(OpenGraphFile(Opened));
        ASSERT_EQ(Opened.AnnotList().Count(), 1);
        aCheck(Opened);
        Answer = Path("second.grf");
        ASSERT_TRUE(SaveGraphFile(Opened));
        Expect_SameBytes(Read_All(*Answer), First);
    }

    const QSize FGraphSize;
    std::unique_ptr<TKGraph_Curves> FGraph;
    std::unique_ptr<TForm_Annot> FForm;
};

} // namespace graphfile
