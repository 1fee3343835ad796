// Rich texts of many small pictures, at two sizes: read from RTF, pasted into
// the annotation editor, and applied to an annotation (stored as RTF and read
// back). Each road names every picture it puts into a document; the time per
// picture ("per_picture") stays about the same at both sizes, and the
// complexity fit reports N.

#include "BenchSupport.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Annotation_RichView.h"
#include "MVLib/graphforms/XG_Annotation_Editor.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QWidget>

namespace {

// A one-pixel PNG picture of its own colour.
QByteArray Png(int aNumber)
{
    QImage Image(1, 1, QImage::Format_RGB32);
    Image.fill(QColor(aNumber % 256, (aNumber / 256) % 256, 200));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

QByteArray Pictures_RTF(int aCount)
{
    QByteArray Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}";
    for (int N = 0; N < aCount; ++N)
        Rtf += "p" + QByteArray::number(N) + " {\\pict\\pngblip " + Png(N).toHex() + "}\n";
    return Rtf + '}';
}

void Report_PerPicture(benchmark::State &state)
{
    const int64_t Pictures = state.range(0);
    state.SetComplexityN(Pictures);
    state.counters["per_picture"] =
        benchmark::Counter(double(Pictures) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RtfPictures_Read(benchmark::State &state)
{
    const QByteArray Rtf = Pictures_RTF(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument Doc;
        Read_RTF(Rtf, Doc);
        benchmark::DoNotOptimize(Doc.characterCount());
    }
    Report_PerPicture(state);
}

// The editor's paste: the RTF read into a document of its own, then its
// pictures moved over into the editor's text under names of the editor's.
void BM_RtfPictures_Paste(benchmark::State &state)
{
    const QByteArray Rtf = Pictures_RTF(int(state.range(0)));
    TAnnotRichViewEdit Editor;
    for (auto _ : state) {
        state.PauseTiming();
        Editor.clear();
        state.ResumeTiming();
        Editor.Paste_Rtf(Rtf);
    }
    Report_PerPicture(state);
}

// Apply: the editor's text stored as RTF, given to the annotation, which
// reads it into its own text and lays it out.
void BM_RtfPictures_Apply(benchmark::State &state)
{
    TAnnotRichViewEdit Editor;
    Editor.Paste_Rtf(Pictures_RTF(int(state.range(0))));
    QWidget Owner;
    Owner.resize(400, 300);
    TGraphAnnot Annot(&Owner, QString());
    for (auto _ : state) {
        TAnnotParamClass P;
        RichView_SetRTF(P, Editor.document());
        Annot.Set_Param(P);
    }
    Report_PerPicture(state);
}

BENCHMARK(BM_RtfPictures_Read)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RtfPictures_Paste)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RtfPictures_Apply)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
