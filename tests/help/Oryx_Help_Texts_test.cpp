// The check of the texts that the help pages quote, fed with sources and
// quotes of its own and with changed copies of the program's sources: it
// finds whole captions and messages only, never a piece of a name, of an
// include or of a longer text. The pages themselves are checked with the
// program's real menus (help_guitests).

#include "Help_QuotedTexts.h"

#include <gtest/gtest.h>

#ifndef ORYX_PROGRAM_NAME
#error "the tests need the name of the program the build makes"
#endif

namespace {

using namespace help_texts;

TProgramTexts Texts_Of(const QString &aSource)
{
    TProgramTexts texts;
    texts.Add_Literals(Read_Literals({{QStringLiteral("sample.cpp"), aSource}}));
    return texts;
}

// A quote and whether the check takes it for a text of the program.
struct TQuoteCase
{
    const char *quote;
    bool isText;
};

template <size_t N>
void Expect_Quotes(const TProgramTexts &aTexts, const TQuoteCase (&aCases)[N])
{
    for (const TQuoteCase &c : aCases)
        EXPECT_EQ(Check_Quote(QString::fromUtf8(c.quote), aTexts, {}).isEmpty(), c.isText)
            << c.quote;
}

TEST(HelpTexts, ReaderFindsTheLiteralsTheUserMeets)
{
    const QString source =
        QStringLiteral("#include \"app/Oryx_Main_Form.h\"\n"
                       "  #  include <QDir>\n"
                       "// \"Not a text\" in a comment\n"
                       "const char c = '\"'; int n = 1'000;\n"
                       "auto a = QStringLiteral(\"&Open...\");\n"
                       "auto b = tr(\"Unable to \" /* joined */ \"open file\\r\\n\");\n"
                       "w->setObjectName(QStringLiteral(\"Action_Project_Exit\"));\n"
                       "w->setObjectName( \"Menu_Project\" );\n"
                       "/* \"Nor this\" */ auto d = \"Cut && Paste\";\n");
    EXPECT_EQ(TLiteralReader(source).Read(),
              QStringList({QStringLiteral("&Open..."), QStringLiteral("Unable to open file\r\n"),
                           QStringLiteral("Cut && Paste")}));
    EXPECT_EQ(Without_AccessKeys(QStringLiteral("Cut && &Paste")), QStringLiteral("Cut & Paste"));
}

// The texts an earlier check let pass as pieces of longer ones.
TEST(HelpTexts, OnlyWholeTextsAndWholeLinesCount)
{
    const TProgramTexts texts = Texts_Of(QStringLiteral(
        "#include \"app/Oryx_Exit.h\"\n"
        "New_Action(\"Action_Project_Open\", QStringLiteral(\"E&xit\"));\n"
        "Show(QStringLiteral(\"A save of\\r\\n%1\\r\\ndid not end.\\r\\nOpen it, \"\n"
        "                    \"or remove it.\"));\n"
        "Ask(QStringLiteral(\"Save project?  To file:\\r\\n\\r\\n  %1\"));\n"
        "Page(QStringLiteral(\"Page %1 of %2\"));\n"
        "Scale(QStringLiteral(\"Zoom: %1\"));\n"
        "Box(QStringLiteral(\"Remove the attribute (see help).\"));\n"
        "Filter(QStringLiteral(\"Project (*.oryn)|*.oryn\"));\n"));
    const TQuoteCase cases[] = {
        {"Exit", true},
        {"E&amp;xit", true},
        {"xit", false},
        {"Oryx_Exit", false},
        {"app/Oryx_Exit.h", false},
        {"Action_Project_Open", true},
        {"Open", false},
        {"did not end.", true},
        {"Open it, or remove it.", true},
        {"A save of <var>file</var> did not end.", true},
        {"A save of <var>file</var> did not", false},
        {"save of", false},
        {"Save project?&nbsp; To file:", true},
        {"Save project?", false},
        {"Page <var>1</var> of <var>1</var>", true},
        {"Page <var>1</var>", false},
        {"Page 1 of 1", false},
        // A quote may end before what ends the text.
        {"Zoom:", true},
        {"Zoom: <var>53</var>", true},
        {"Remove the attribute", true},
        {"Remove the", false},
        {"Project (*.oryn)", true},
        {"Project", false},
    };
    Expect_Quotes(texts, cases);
}

// A menu path is a command of the menus, never two texts found apart.
TEST(HelpTexts, MenuPathIsCheckedAsAPath)
{
    const TProgramTexts texts = Texts_Of(QStringLiteral("\"&File\" \"&Help\" \"&Open...\""));
    const QSet<QString> paths = {QStringLiteral("File > Open..."),
                                 QStringLiteral("Help > About...")};
    EXPECT_EQ(Check_Quote(QStringLiteral("File &gt; Open..."), texts, paths), QString());
    EXPECT_FALSE(Check_Quote(QStringLiteral("Help &gt; Open..."), texts, paths).isEmpty());
    EXPECT_FALSE(Check_Quote(QStringLiteral("File &gt; Close"), texts, paths).isEmpty());
    EXPECT_FALSE(Check_Quote(QStringLiteral("File"), texts, paths).isEmpty());
}

// Steps of a path marked one by one are one path: each step alone is a text
// of the program, the path may be none of the menus.
TEST(HelpTexts, MarkedStepsAreCheckedAsOnePath)
{
    const TProgramTexts texts =
        Texts_Of(QStringLiteral("F(\"&File\"); H(\"&Help\"); O(\"&Open...\"); C(\"&Close\");"));
    const QSet<QString> paths = {QStringLiteral("File > Open..."),
                                 QStringLiteral("Help > About...")};
    const auto wrong = [&](const char *aHtml) {
        return Wrong_Quotes({{QStringLiteral("help/sample.html"), QString::fromUtf8(aHtml)}}, texts,
                            paths)
            .join(u'\n');
    };
    EXPECT_EQ(wrong("<p>Choose <span class=\"ui\">File</span> &gt;\n"
                    "<span class=\"ui\">Open...</span>.</p>"),
              QString());
    EXPECT_EQ(wrong("<p><span class=\"ui\">File</span> &gt; <span class=\"ui\">Close</span></p>"),
              QStringLiteral("help/sample.html: \"File > Close\": no command of the menus"));
    EXPECT_EQ(
        wrong("<p><span class=\"ui\">Help</span> &gt; <span class=\"ui\">Open...</span> "
              "&gt; <span class=\"ui\">Close</span> or <span class=\"ui\">File</span></p>"),
        QStringLiteral("help/sample.html: \"Help > Open... > Close\": no command of the menus"));
    EXPECT_EQ(wrong("<p><span class=\"ui\">Open...</span> and <span class=\"ui\">Close</span>, "
                    "<code class=\"ui\">File</code>&gt;<span class=\"ui\">Help</span></p>"),
              QStringLiteral("help/sample.html: \"File > Help\": no command of the menus"));
}

// A literal the code passes to a helper as a name, of an object or of a
// property, or as a property's text (an action's category), is no text a
// user meets; the caption beside it is one. (A name that an object also
// shows stays a text: the guitests' "Help".)
TEST(HelpTexts, NamesTheObjectsWereGivenAreNoTexts)
{
    TProgramTexts texts = Texts_Of(QStringLiteral(
        "const QString project = QStringLiteral(\"Project\");\n"
        "New_Action(\"Action_Project_Open\", project, QStringLiteral(\"&Open...\"));\n"
        "Add(\"Category\");\n"));
    QObject actions;
    auto *action = new QObject(&actions);
    action->setObjectName(QStringLiteral("Action_Project_Open"));
    action->setProperty("Category", QStringLiteral("Project"));
    texts.Set_Names(Names_Of({&actions}));
    const TQuoteCase cases[] = {
        {"Open...", true},
        {"Project", false},
        {"Action_Project_Open", false},
        {"Category", false},
    };
    Expect_Quotes(texts, cases);
}

// A name of an object or a property is no text wherever the sources give it,
// also where a helper is passed the name or a constant holds it; the
// caption passed beside it is one.
TEST(HelpTexts, NamesGivenAnywhereInTheSourcesAreNoTexts)
{
    const QString source = QStringLiteral(
        "b->setProperty(\"TColor\", quint32(c));\n"
        "if (item->property( \"OwnCaption\" ).toString().isEmpty()) {}\n"
        "const char *const cTag = \"Tag\";\n"
        "w->setProperty(\"Tag\", 1);\n"
        "Button_Esc = Make_Button(QStringLiteral(\"Button_Esc\"), QStringLiteral(\"Cancel\"), p);\n"
        "e->setObjectName(QStringLiteral(\"Button_Esc\"));\n");
    TLiteralReader reader(source);
    EXPECT_EQ(reader.Read(), QStringList({QStringLiteral("Tag"), QStringLiteral("Button_Esc"),
                                          QStringLiteral("Cancel")}));
    EXPECT_EQ(reader.Names(), QSet<QString>({QStringLiteral("TColor"), QStringLiteral("OwnCaption"),
                                             QStringLiteral("Tag"), QStringLiteral("Button_Esc")}));
    const TFiles sources = {{QStringLiteral("sample.cpp"), source}};
    TProgramTexts texts;
    texts.Add_Literals(Read_Literals(sources));
    texts.Set_Names(Names_Of({}, Read_Names(sources)));
    const TQuoteCase cases[] = {
        {"Cancel", true},  {"Tag", false},        {"Button_Esc", false},
        {"TColor", false}, {"OwnCaption", false},
    };
    Expect_Quotes(texts, cases);
}

// A name that reaches the naming call only through a helper's parameter,
// through a helper that hands it to another, or through a constant, is no
// text either, though no object of a window built here carries it; the
// captions passed beside it are texts. A file's own helper of a name that
// another file's helper shares is read by its own parameters.
TEST(HelpTexts, NamesGivenThroughHelpersOrConstantsAreNoTexts)
{
    const TFiles sources = {
        {QStringLiteral("base.cpp"),
         QStringLiteral(
             "QGroupBox *TBase::New_Group(QWidget *aParent, const QString &aName,\n"
             "                            const QString &aTitle) const\n"
             "{\n"
             "    auto *group = new QGroupBox(aTitle, aParent);\n"
             "    group->setObjectName(aName);\n"
             "    return group;\n"
             "}\n"
             "QLabel *New_Label(QWidget *aParent, const QString &aCaption, const char *aName)\n"
             "{ auto *l = new QLabel(aCaption, aParent); "
             "l->setObjectName(QString::fromLatin1(aName));\n"
             "  return l; }\n")},
        {QStringLiteral("form.cpp"),
         QStringLiteral(
             "namespace {\n"
             "constexpr char cShownText[] = \"ShownText\";\n"
             "// A group with its decimals.\n"
             "QGroupBox *New_DecimalsGroup(QWidget *aParent, const QString &aName, int aCount)\n"
             "{\n"
             "    return New_Group(aParent, aName, QStringLiteral(\"Decimals\"));\n"
             "}\n"
             "QLabel *New_Label(QWidget *aParent, const QString &aName, const QString &aCaption)\n"
             "{ auto *l = new QLabel(aCaption, aParent); l->setObjectName(aName); return l; }\n"
             "} // namespace\n"
             "void TForm::Setup()\n"
             "{\n"
             "    if (Ready(QStringLiteral(\"Not a name\"))) {}\n"
             "    New_DecimalsGroup(this, QStringLiteral(\"Group_xAxis\"), 3);\n"
             "    New_Group(this, QStringLiteral(\"TabSheet_Grid\"), QStringLiteral(\"Grid\"));\n"
             "    New_Label(this, QStringLiteral(\"Label_Info\"), "
             "QStringLiteral(\"Information\"));\n"
             "    Edit->setProperty(cShownText, QString());\n"
             "}\n")},
        {QStringLiteral("other.cpp"),
         QStringLiteral("void TOther::Setup() { New_Label(this, QStringLiteral(\"Other caption\"), "
                        "\"Label_Other\"); }\n")},
    };
    TProgramTexts texts;
    texts.Add_Literals(Read_Literals(sources));
    texts.Set_Names(Names_Of({}, Read_Names(sources)));
    const TQuoteCase cases[] = {
        {"Group_xAxis", false}, {"TabSheet_Grid", false}, {"Label_Info", false},
        {"ShownText", false},   {"Label_Other", false},   {"Decimals", true},
        {"Grid", true},         {"Information", true},    {"Other caption", true},
        {"Not a name", true},
    };
    Expect_Quotes(texts, cases);
}

// The pages' quotes of captions, against the program's sources with one of
// them renamed: each rename fails the check at the quotes that name it.
TEST(HelpTexts, RenamedCaptionFailsTheQuotesOfIt)
{
    const TFiles sources = Program_Sources();
    const TLiterals literals = Read_Literals(sources);
    const TFiles pages = Help_Pages();
    ASSERT_GT(sources.size(), 100u);
    struct TCase
    {
        const char *file, *caption, *renamed, *quote;
    };
    const TCase cases[] = {
        {"app/Oryx_Main_Actions.cpp", "E&xit", "&Quit", "\"Exit\""},
        {"app/Oryx_Main_Actions.cpp", "&File", "&Project", "\"File\""},
        {"MVLib/KI_Main_Filer_ReadOnly_Form.cpp", "Read Only File Attribute", "File Protection",
         "\"Read Only File Attribute\""},
        {"platform/P_Help.cpp", "No program to show the help page was found:",
         "No program shows the help page:", "\"No program to show the help page was found:\""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString file = QString::fromLatin1(c.file);
        QString text = sources.at(file);
        const QString quoted = QLatin1Char('"') + QString::fromUtf8(c.caption) + QLatin1Char('"');
        ASSERT_TRUE(text.contains(quoted));
        text.replace(quoted, QLatin1Char('"') + QString::fromUtf8(c.renamed) + QLatin1Char('"'));
        TLiterals changed = literals;
        changed[file] = TLiteralReader(text).Read();
        TProgramTexts texts;
        texts.Add_Literals(changed);
        texts.Add_Text(QStringLiteral(ORYX_PROGRAM_NAME));
        const QStringList wrong = Wrong_Quotes(pages, texts, {});
        EXPECT_TRUE(wrong.filter(QString::fromUtf8(c.quote)).size() > 0)
            << wrong.join(u'\n').toStdString();
    }
}

} // namespace
