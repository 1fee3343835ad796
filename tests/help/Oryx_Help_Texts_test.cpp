// The program's own texts that the help pages quote (captions, messages,
// menu commands, the command's name) are marked class="ui" in the pages; each
// must be a text of the program, so that a renamed command or message fails
// here before a user looks for it in vain.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

#ifndef ORYX_PROGRAM_NAME
#error "the tests need the name of the program the build makes"
#endif

namespace {

QString Source_Folder()
{
    return QDir::cleanPath(QStringLiteral(ORYX_TEST_SOURCE_DIR "/.."));
}

QString Read_Text(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A caption as the user reads it: "&&" is an ampersand, any other "&" marks
// the access key.
QString Without_AccessKeys(const QString &aText)
{
    QString shown;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        if (aText[i] == QLatin1Char('&')) {
            if (i + 1 < aText.size() && aText[i + 1] == QLatin1Char('&'))
                shown += aText[++i];
            continue;
        }
        shown += aText[i];
    }
    return shown;
}

QChar Escaped(QChar aCode)
{
    switch (aCode.unicode()) {
    case 'n':
        return QLatin1Char('\n');
    case 'r':
        return QLatin1Char('\r');
    case 't':
        return QLatin1Char('\t');
    default:
        return aCode;
    }
}

// The string literals of a C++ source, adjacent ones joined as the compiler
// joins them; comments and character literals are passed over.
class TLiteralReader
{
public:
    explicit TLiteralReader(const QString &aSource) : FText(aSource) {}

    QStringList Read()
    {
        QStringList literals;
        QString pending;
        bool joining = false;
        const auto flush = [&] {
            if (joining)
                literals << pending;
            pending.clear();
            joining = false;
        };
        while (FAt < FText.size()) {
            if (Starts(u"//")) {
                Skip_Past(u"\n");
                continue;
            }
            if (Starts(u"/*")) {
                Skip_Past(u"*/");
                continue;
            }
            const QChar c = FText[FAt];
            if (c == QLatin1Char('"')) {
                pending += Read_Quoted(c);
                joining = true;
                continue;
            }
            if (c.isSpace()) {
                ++FAt;
                continue;
            }
            flush();
            if (c == QLatin1Char('\'') && !Follows_Digit())
                Read_Quoted(c);
            else
                ++FAt;
        }
        flush();
        return literals;
    }

private:
    bool Starts(QStringView aToken) const
    {
        return FText[FAt] == aToken[0] && QStringView(FText).mid(FAt).startsWith(aToken);
    }
    // A digit separator (1'000) is no character literal; u'x' is one.
    bool Follows_Digit() const { return FAt > 0 && FText[FAt - 1].isDigit(); }
    void Skip_Past(QStringView aEnd)
    {
        const qsizetype end = FText.indexOf(aEnd, FAt + 2);
        FAt = end < 0 ? FText.size() : end + aEnd.size();
    }
    QString Read_Quoted(QChar aQuote)
    {
        QString text;
        for (++FAt; FAt < FText.size() && FText[FAt] != aQuote; ++FAt) {
            if (FText[FAt] == QLatin1Char('\\') && FAt + 1 < FText.size())
                text += Escaped(FText[++FAt]);
            else
                text += FText[FAt];
        }
        ++FAt;
        return text;
    }

    const QString &FText;
    qsizetype FAt = 0;
};

// Every text of the program as the user meets it, one a line.
const QString &Program_Texts()
{
    static const QString texts = [] {
        QStringList all{QStringLiteral(ORYX_PROGRAM_NAME)};
        for (const char *folder : {"app", "MVLib", "platform"}) {
            QDirIterator it(Source_Folder() + QLatin1Char('/') + QLatin1String(folder),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                for (const QString &literal : TLiteralReader(Read_Text(it.next())).Read())
                    all << literal.simplified() << Without_AccessKeys(literal).simplified();
        }
        return all.join(QLatin1Char('\n'));
    }();
    return texts;
}

// Pieces are simplified, so none spans two lines.
bool Is_ProgramText(const QString &aText)
{
    return Program_Texts().contains(aText);
}

QString Decoded(QString aHtml)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    aHtml.remove(tag);
    aHtml.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    aHtml.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    aHtml.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    aHtml.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    aHtml.replace(QStringLiteral("&hellip;"), QStringLiteral("..."));
    aHtml.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return aHtml.simplified();
}

// The pieces of a marked text that the program holds as they stand: a menu
// command's path ("File > Open...") is a menu and its command, and a part the
// program fills in (<var>file</var>) stands between two pieces.
QStringList Pieces_Of(const QString &aMarked)
{
    static const QRegularExpression filled(QStringLiteral("<var>.*?</var>"));
    QStringList pieces;
    for (const QString &part : aMarked.split(filled))
        for (const QString &piece : Decoded(part).split(QStringLiteral(" > ")))
            if (!piece.trimmed().isEmpty())
                pieces << piece.trimmed();
    return pieces;
}

struct TMarkedText
{
    QString Page;
    QString Html;
};

std::vector<TMarkedText> Marked_Texts()
{
    // Marked elements hold text and inline elements only, never one of their
    // own kind: the element ends at the first closing tag of its name.
    static const QRegularExpression marked(
        QStringLiteral("<(\\w+)\\s[^>]*\\bclass=\"ui\"[^>]*>(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<TMarkedText> found;
    const QDir help(Source_Folder() + QStringLiteral("/help"));
    for (const QString &page : help.entryList({QStringLiteral("*.html")}, QDir::Files))
        for (auto it = marked.globalMatch(Read_Text(help.filePath(page))); it.hasNext();)
            found.push_back({page, it.next().captured(2)});
    return found;
}

TEST(HelpTexts, EveryQuotedTextIsOneOfTheProgram)
{
    const std::vector<TMarkedText> marked = Marked_Texts();
    ASSERT_GT(marked.size(), 100u);
    for (const TMarkedText &text : marked) {
        const QStringList pieces = Pieces_Of(text.Html);
        EXPECT_FALSE(pieces.isEmpty())
            << text.Page.toStdString() << ": " << text.Html.toStdString();
        for (const QString &piece : pieces)
            EXPECT_TRUE(Is_ProgramText(piece))
                << text.Page.toStdString() << ": \"" << piece.toStdString() << "\"";
    }
}

TEST(HelpTexts, CheckFindsTextsAsTheProgramHoldsThem)
{
    const QString source =
        QStringLiteral("// \"Not a text\" in a comment\n"
                       "const char c = '\"'; int n = 1'000;\n"
                       "auto a = QStringLiteral(\"&Open...\");\n"
                       "auto b = tr(\"Unable to \" /* joined */ \"open file\\r\\n\");\n"
                       "/* \"Nor this\" */ auto d = \"Cut && Paste\";\n");
    const QStringList literals = TLiteralReader(source).Read();
    EXPECT_EQ(literals,
              QStringList({QStringLiteral("&Open..."), QStringLiteral("Unable to open file\r\n"),
                           QStringLiteral("Cut && Paste")}));
    EXPECT_EQ(Without_AccessKeys(QStringLiteral("Cut && &Paste")), QStringLiteral("Cut & Paste"));
    EXPECT_EQ(Pieces_Of(QStringLiteral("File &gt; Save as...")),
              QStringList({QStringLiteral("File"), QStringLiteral("Save as...")}));
    EXPECT_EQ(Pieces_Of(QStringLiteral("Another program is writing <var>Hall.oryn</var>; it "
                                       "was\n left as it was")),
              QStringList({QStringLiteral("Another program is writing"),
                           QStringLiteral("; it was left as it was")}));
    EXPECT_TRUE(Is_ProgramText(QStringLiteral(ORYX_PROGRAM_NAME)));
    EXPECT_TRUE(Is_ProgramText(QStringLiteral("Unable to open file")));
    EXPECT_FALSE(Is_ProgramText(QStringLiteral("No text of the program")));
}

} // namespace
