#pragma once

// The check of the program's own texts that the help pages quote (captions,
// messages, menu commands, the command's name), marked class="ui" in the
// pages. A menu path ("File > Open..."), also one written as marked pieces
// joined by " > ", must be a command of the menus as the program builds them;
// every other quote a whole caption or message of the program: a whole string
// literal of its sources, as the user reads it, or a run of whole lines of
// one, but never a name the code gives its objects and their properties. A
// part the program fills in (<var>file</var>) stands where the literal has a
// placeholder (%1, %s, %d). So a renamed command or message fails here before
// a user looks for it in vain.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace help_texts {

inline QString Source_Folder()
{
    return QDir::cleanPath(QStringLiteral(ORYX_TEST_SOURCE_DIR "/.."));
}

inline QString Read_Text(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Files by their path under aFolder of the source tree, with their text.
using TFiles = std::map<QString, QString>;

inline TFiles Read_Files(const QString &aFolder, const QStringList &aPatterns)
{
    TFiles files;
    const QDir root(Source_Folder());
    QDirIterator it(root.filePath(aFolder), aPatterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[root.relativeFilePath(path)] = Read_Text(path);
    }
    return files;
}

// The program's sources, whose literals hold its captions and messages.
inline TFiles Program_Sources()
{
    TFiles sources;
    for (const char *folder : {"app", "MVLib", "platform"})
        sources.merge(
            Read_Files(QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}));
    return sources;
}

inline TFiles Help_Pages()
{
    return Read_Files(QStringLiteral("help"), {QStringLiteral("*.html")});
}

// A caption as the user reads it: "&&" is an ampersand, any other "&" marks
// the access key.
inline QString Without_AccessKeys(const QString &aText)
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

inline QChar Escaped(QChar aCode)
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
// joins them. Comments, character literals, the names of included headers and
// the names given to objects and properties are passed over: none is a text
// the user meets. The names are kept apart (Names).
class TLiteralReader
{
public:
    explicit TLiteralReader(const QString &aSource) : FText(aSource) {}

    QStringList Read()
    {
        QStringList literals;
        QString pending;
        bool joining = false;
        bool isName = false;
        const auto flush = [&] {
            if (joining && isName)
                FNames << pending;
            else if (joining)
                literals << pending;
            pending.clear();
            joining = false;
        };
        while (FAt < FText.size()) {
            const char16_t c = At(FAt);
            if ((c == u'/' && At(FAt + 1) == u'/') || (c == u'#' && At_Include())) {
                Skip_Past(u"\n");
            } else if (c == u'/' && At(FAt + 1) == u'*') {
                Skip_Past(u"*/");
            } else if (c == u'"') {
                if (!joining)
                    isName = Is_Name();
                pending += Read_Quoted(c);
                joining = true;
            } else if (QChar::isSpace(c)) {
                ++FAt;
            } else {
                flush();
                if (c == u'\'' && !Follows_Digit())
                    Read_Quoted(c);
                else
                    ++FAt;
            }
        }
        flush();
        return literals;
    }

    // The names of objects and properties that Read passed over.
    const QSet<QString> &Names() const { return FNames; }

private:
    char16_t At(qsizetype aIndex) const
    {
        return aIndex < FText.size() ? FText.constData()[aIndex].unicode() : u'\0';
    }
    // "#include" first on its line.
    bool At_Include() const
    {
        qsizetype lineStart = FAt;
        while (lineStart > 0 && FText[lineStart - 1] != QLatin1Char('\n'))
            --lineStart;
        return QStringView(FText).mid(lineStart, FAt - lineStart).trimmed().isEmpty() &&
               QStringView(FText).mid(FAt + 1).trimmed().startsWith(u"include");
    }
    // The literal is the argument of setObjectName or the first of
    // setProperty or property, bare or wrapped.
    bool Is_Name() const
    {
        QString before;
        for (qsizetype i = FAt - 1; i >= 0 && before.size() < 48; --i)
            if (!FText[i].isSpace())
                before.prepend(FText[i]);
        for (const char *call : {"setObjectName(", "setProperty(", "property("})
            for (const char *wrap :
                 {"", "QStringLiteral(", "QString::fromLatin1(", "u", "QByteArrayLiteral("})
                if (before.endsWith(QLatin1String(call) + QLatin1String(wrap)))
                    return true;
        return false;
    }
    // A digit separator (1'000) is no character literal; u'x' is one.
    bool Follows_Digit() const { return FAt > 0 && FText[FAt - 1].isDigit(); }
    void Skip_Past(QStringView aEnd)
    {
        const qsizetype end = FText.indexOf(aEnd, FAt + 1);
        FAt = end < 0 ? FText.size() : end + aEnd.size();
    }
    QString Read_Quoted(char16_t aQuote)
    {
        QString text;
        for (++FAt; FAt < FText.size() && At(FAt) != aQuote; ++FAt) {
            if (At(FAt) == u'\\' && FAt + 1 < FText.size())
                text += Escaped(FText[++FAt]);
            else
                text += FText[FAt];
        }
        ++FAt;
        return text;
    }

    const QString &FText;
    qsizetype FAt = 0;
    QSet<QString> FNames;
};

// The literals of each source file by its path.
using TLiterals = std::map<QString, QStringList>;

inline TLiterals Read_Literals(const TFiles &aSources)
{
    TLiterals literals;
    for (const auto &[path, text] : aSources)
        literals[path] = TLiteralReader(text).Read();
    return literals;
}

// A C++ source as tokens: names, string literals (adjacent ones joined) and
// single punctuation characters; comments, character literals, numbers and
// preprocessor lines are passed over.
struct TToken
{
    enum TKind
    {
        Name,
        Literal,
        Punct
    } Kind;
    QString Text;
};

inline std::vector<TToken> Tokens_Of(const QString &aText)
{
    std::vector<TToken> tokens;
    const qsizetype n = aText.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = aText[i];
        const QChar next = i + 1 < n ? aText[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && next == u'/') {
            while (i < n && aText[i] != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = aText.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'#' &&
                   QStringView(aText)
                       .mid(aText.lastIndexOf(u'\n', i) + 1, i - aText.lastIndexOf(u'\n', i) - 1)
                       .trimmed()
                       .isEmpty()) {
            while (i < n && aText[i] != u'\n')
                i += aText[i] == u'\\' ? 2 : 1;
        } else if (c == u'"' || c == u'\'') {
            QString value;
            qsizetype j = i + 1;
            for (; j < n && aText[j] != c; ++j) {
                if (aText[j] == u'\\' && j + 1 < n)
                    value += Escaped(aText[++j]);
                else
                    value += aText[j];
            }
            i = j + 1;
            if (c == u'\'')
                continue;
            // u"..." and L"...": the prefix is no name.
            if (!tokens.empty() && tokens.back().Kind == TToken::Name &&
                (tokens.back().Text == u"u" || tokens.back().Text == u"L" ||
                 tokens.back().Text == u"u8" || tokens.back().Text == u"U"))
                tokens.pop_back();
            if (!tokens.empty() && tokens.back().Kind == TToken::Literal)
                tokens.back().Text += value;
            else
                tokens.push_back({TToken::Literal, value});
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (aText[j].isLetterOrNumber() || aText[j] == u'_'))
                ++j;
            tokens.push_back({TToken::Name, aText.mid(i, j - i)});
            i = j;
        } else if (c.isDigit()) {
            while (i < n && (aText[i].isLetterOrNumber() || aText[i] == u'.' || aText[i] == u'\''))
                ++i;
        } else {
            tokens.push_back({TToken::Punct, QString(c)});
            ++i;
        }
    }
    return tokens;
}

// The names given objects and properties through a helper, through a
// constant or through a parameter: a literal passed to a function that hands
// that argument on to setObjectName, setProperty or property (or to another
// such function), and a constant that holds a literal passed so.
class TGivenNames
{
public:
    explicit TGivenNames(const TFiles &aSources)
    {
        for (const auto &[path, text] : aSources)
            FSources.push_back(Tokens_Of(text));
        for (const char *call : {"setObjectName", "setProperty", "property"})
            FNaming[QString::fromLatin1(call)][cEverywhere].insert(0);
        for (const auto &tokens : FSources)
            Read_Constants(tokens);
        // Helpers that hand a parameter on, until no more are found.
        for (size_t known = 0, now = 1; known != now;) {
            known = now;
            for (size_t file = 0; file < FSources.size(); ++file)
                Read_Helpers(FSources[file], int(file));
            now = 0;
            for (const auto &[name, byFile] : FNaming)
                for (const auto &[file, args] : byFile)
                    now += args.size();
        }
        for (size_t file = 0; file < FSources.size(); ++file)
            Read_Calls(FSources[file], int(file));
    }

    const QSet<QString> &Names() const { return FNames; }

private:
    using TTokens = std::vector<TToken>;
    static constexpr int cEverywhere = -1;

    // Whether a call of aName in the file aFile hands its argument aArg to a
    // naming call: by the file's own function of that name where it has
    // one (a helper of its own), else by any file's.
    bool Names_Arg(const QString &aName, int aFile, int aArg) const
    {
        const auto found = FNaming.find(aName);
        if (found == FNaming.end())
            return false;
        const auto &byFile = found->second;
        if (const auto own = byFile.find(aFile); own != byFile.end())
            return own->second.count(aArg) != 0;
        for (const auto &[file, args] : byFile)
            if (args.count(aArg) && !FLocal.count({aName, file}))
                return true;
        return false;
    }

    // For each token, whether it lies in an anonymous namespace, whose
    // functions no other file calls.
    static std::vector<bool> In_AnonymousNamespace(const TTokens &aTokens)
    {
        std::vector<bool> inside(aTokens.size(), false);
        std::vector<bool> scopes;
        int anonymous = 0;
        for (size_t i = 0; i < aTokens.size(); ++i) {
            if (Is(aTokens, i, "{")) {
                const bool opens = i > 0 && aTokens[i - 1].Kind == TToken::Name &&
                                   aTokens[i - 1].Text == u"namespace";
                scopes.push_back(opens);
                anonymous += opens;
            } else if (Is(aTokens, i, "}") && !scopes.empty()) {
                anonymous -= scopes.back();
                scopes.pop_back();
            }
            inside[i] = anonymous > 0;
        }
        return inside;
    }

    static bool Is(const TTokens &aTokens, size_t aAt, const char *aPunct)
    {
        return aAt < aTokens.size() && aTokens[aAt].Kind == TToken::Punct &&
               aTokens[aAt].Text == QLatin1String(aPunct);
    }

    // The arguments of the call whose '(' is at aOpen, each as its token
    // range; the index past ')' in aEnd.
    static std::vector<std::pair<size_t, size_t>> Arguments(const TTokens &aTokens, size_t aOpen,
                                                            size_t &aEnd)
    {
        std::vector<std::pair<size_t, size_t>> args;
        int depth = 0;
        size_t start = aOpen + 1;
        for (size_t i = aOpen; i < aTokens.size(); ++i) {
            const TToken &t = aTokens[i];
            if (t.Kind != TToken::Punct)
                continue;
            if (t.Text == u"(" || t.Text == u"[" || t.Text == u"{") {
                ++depth;
            } else if (t.Text == u")" || t.Text == u"]" || t.Text == u"}") {
                if (--depth == 0) {
                    if (i > start)
                        args.emplace_back(start, i);
                    aEnd = i + 1;
                    return args;
                }
            } else if (t.Text == u"," && depth == 1) {
                args.emplace_back(start, i);
                start = i + 1;
            }
        }
        aEnd = aTokens.size();
        return {};
    }

    // The one literal of an argument, bare or wrapped; empty when it holds
    // anything else but wrappers.
    static bool LiteralOf(const TTokens &aTokens, std::pair<size_t, size_t> aArg, QString &aText)
    {
        static const QSet<QString> wrappers = {
            QStringLiteral("QStringLiteral"), QStringLiteral("QString"),
            QStringLiteral("fromLatin1"),     QStringLiteral("fromUtf8"),
            QStringLiteral("QLatin1String"),  QStringLiteral("QByteArrayLiteral"),
            QStringLiteral("QByteArray"),     QStringLiteral("tr")};
        int literals = 0;
        for (size_t i = aArg.first; i < aArg.second; ++i) {
            const TToken &t = aTokens[i];
            if (t.Kind == TToken::Literal) {
                aText = t.Text;
                ++literals;
            } else if (t.Kind == TToken::Name && !wrappers.contains(t.Text)) {
                return false;
            } else if (t.Kind == TToken::Punct && t.Text != u"(" && t.Text != u")" &&
                       t.Text != u":") {
                return false;
            }
        }
        return literals == 1;
    }

    // The one name an argument holds besides wrappers and conversions.
    static QString NameOf(const TTokens &aTokens, std::pair<size_t, size_t> aArg)
    {
        static const QSet<QString> conversions = {
            QStringLiteral("QString"),    QStringLiteral("fromLatin1"),
            QStringLiteral("fromUtf8"),   QStringLiteral("QLatin1String"),
            QStringLiteral("QByteArray"), QStringLiteral("constData"),
            QStringLiteral("toLatin1"),   QStringLiteral("toUtf8"),
            QStringLiteral("data"),       QStringLiteral("QStringView")};
        QString name;
        for (size_t i = aArg.first; i < aArg.second; ++i) {
            const TToken &t = aTokens[i];
            if (t.Kind == TToken::Literal)
                return {};
            if (t.Kind == TToken::Punct && t.Text != u"(" && t.Text != u")" && t.Text != u"." &&
                t.Text != u":")
                return {};
            if (t.Kind == TToken::Name && !conversions.contains(t.Text)) {
                if (!name.isEmpty())
                    return {};
                name = t.Text;
            }
        }
        return name;
    }

    // name = "literal"; and name[] = "literal";
    void Read_Constants(const TTokens &aTokens)
    {
        for (size_t i = 0; i + 2 < aTokens.size(); ++i) {
            if (aTokens[i].Kind != TToken::Name)
                continue;
            size_t at = i + 1;
            if (Is(aTokens, at, "[") && Is(aTokens, at + 1, "]"))
                at += 2;
            if (Is(aTokens, at, "=") && at + 1 < aTokens.size() &&
                aTokens[at + 1].Kind == TToken::Literal && Is(aTokens, at + 2, ";"))
                FConstants[aTokens[i].Text] = aTokens[at + 1].Text;
        }
    }

    // A definition name(params) ... { body }: each parameter that the body
    // passes to a naming call makes the definition one too.
    void Read_Helpers(const TTokens &aTokens, int aFile)
    {
        const std::vector<bool> local = In_AnonymousNamespace(aTokens);
        for (size_t i = 0; i + 1 < aTokens.size(); ++i) {
            if (aTokens[i].Kind != TToken::Name || !Is(aTokens, i + 1, "("))
                continue;
            size_t end = 0;
            const auto params = Arguments(aTokens, i + 1, end);
            // Qualifiers, a trailing return or a member initializer list,
            // up to the body.
            size_t body = end;
            while (body < aTokens.size() && !Is(aTokens, body, "{") && !Is(aTokens, body, ";") &&
                   !Is(aTokens, body, ")") && !Is(aTokens, body, ","))
                ++body;
            if (!Is(aTokens, body, "{") || params.empty())
                continue;
            // A statement's condition is no parameter list.
            static const QSet<QString> statements = {
                QStringLiteral("if"),     QStringLiteral("for"),   QStringLiteral("while"),
                QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return")};
            if (statements.contains(aTokens[i].Text))
                continue;
            // A parameter's name is its last name before any default; only
            // a text's can carry a name on.
            static const QSet<QString> textTypes = {
                QStringLiteral("QString"),     QStringLiteral("char"),
                QStringLiteral("QByteArray"),  QStringLiteral("QLatin1String"),
                QStringLiteral("QStringView"), QStringLiteral("QAnyStringView")};
            std::vector<QString> names;
            for (const auto &[first, last] : params) {
                QString name;
                bool isText = false;
                for (size_t k = first; k < last && !Is(aTokens, k, "="); ++k)
                    if (aTokens[k].Kind == TToken::Name) {
                        isText = isText || textTypes.contains(aTokens[k].Text);
                        name = aTokens[k].Text;
                    }
                names.push_back(isText ? name : QString());
            }
            int depth = 0;
            size_t k = body;
            for (; k < aTokens.size(); ++k) {
                if (Is(aTokens, k, "{"))
                    ++depth;
                else if (Is(aTokens, k, "}") && --depth == 0)
                    break;
                For_NamedArgs(aTokens, k, aFile, [&](std::pair<size_t, size_t> aArg) {
                    const QString passed = NameOf(aTokens, aArg);
                    for (size_t p = 0; p < names.size(); ++p)
                        if (!passed.isEmpty() && names[p] == passed) {
                            FNaming[aTokens[i].Text][aFile].insert(int(p));
                            if (local[i])
                                FLocal.insert({aTokens[i].Text, aFile});
                        }
                });
            }
        }
    }

    void Read_Calls(const TTokens &aTokens, int aFile)
    {
        for (size_t i = 0; i + 1 < aTokens.size(); ++i)
            For_NamedArgs(aTokens, i, aFile, [&](std::pair<size_t, size_t> aArg) {
                QString text;
                if (LiteralOf(aTokens, aArg, text))
                    FNames << text;
                else if (const auto constant = FConstants.find(NameOf(aTokens, aArg));
                         constant != FConstants.end())
                    FNames << constant->second;
            });
    }

    // aVisit(range) for each argument of the call at aAt (a name before its
    // '(') that the callee hands to a naming call.
    template <typename Visit>
    void For_NamedArgs(const TTokens &aTokens, size_t aAt, int aFile, Visit aVisit) const
    {
        if (aTokens[aAt].Kind != TToken::Name || !Is(aTokens, aAt + 1, "("))
            return;
        size_t end = 0;
        const auto args = Arguments(aTokens, aAt + 1, end);
        for (size_t a = 0; a < args.size(); ++a)
            if (Names_Arg(aTokens[aAt].Text, aFile, int(a)))
                aVisit(args[a]);
    }

    std::vector<TTokens> FSources;
    // The functions that hand an argument to a naming call, by the file
    // that defines each, and those arguments.
    std::map<QString, std::map<int, std::set<int>>> FNaming;
    // Those of them that only their own file calls.
    std::set<std::pair<QString, int>> FLocal;
    std::map<QString, QString> FConstants;
    QSet<QString> FNames;
};

// The names the sources give objects and properties, in any window: in the
// naming call itself, through a helper or through a constant.
inline QSet<QString> Read_Names(const TFiles &aSources)
{
    QSet<QString> names = TGivenNames(aSources).Names();
    for (const auto &[path, text] : aSources) {
        TLiteralReader reader(text);
        reader.Read();
        names += reader.Names();
    }
    return names;
}

// Every caption and message of the program as the user reads it: each
// literal whole, and each run of its whole lines, each as it stands and
// without access keys, white space simplified. A file filter's parts are
// each a text of the file dialogs. A page may quote a text up to what ends
// it: the part the program fills in last, a remark in brackets that closes
// a sentence, the stop.
class TProgramTexts
{
public:
    void Add_Text(const QString &aText)
    {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        for (const QString &form : {aText, Without_AccessKeys(aText)}) {
            const QStringList lines = form.split(lineBreak);
            for (qsizetype first = 0; first < lines.size(); ++first)
                for (qsizetype last = first; last < lines.size(); ++last)
                    Add_Run(lines.mid(first, last - first + 1).join(u' ').simplified());
        }
        if (aText.contains(QStringLiteral("|*")))
            for (const QString &part : aText.split(u'|'))
                Add_Run(part.simplified());
    }
    void Add_Literals(const TLiterals &aLiterals)
    {
        for (const auto &[path, literals] : aLiterals)
            for (const QString &literal : literals)
                Add_Text(literal);
    }

    // Names the code passes to helpers, which no user reads: a literal that
    // is one counts as no text (Names_Of).
    void Set_Names(const QSet<QString> &aNames) { FNames = aNames; }

    bool Holds(const QString &aText) const
    {
        return FTexts.contains(aText) && !FNames.contains(aText);
    }
    bool Holds_Match(const QRegularExpression &aPattern) const
    {
        for (const QString &text : FTexts)
            if (!FNames.contains(text) && aPattern.match(text).hasMatch())
                return true;
        return false;
    }

private:
    void Add_Run(QString aRun)
    {
        static const QRegularExpression ends[] = {
            QRegularExpression(QStringLiteral("\\s*%(?:\\d+|[sd])$")),
            QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*[.:]$")),
            QRegularExpression(QStringLiteral("\\s*[.:]$")),
        };
        if (aRun.isEmpty())
            return;
        FTexts.insert(aRun);
        for (const QRegularExpression &end : ends) {
            aRun.remove(end);
            if (!aRun.isEmpty())
                FTexts.insert(aRun);
        }
    }

    QSet<QString> FTexts;
    QSet<QString> FNames;
};

// The names the running objects under aRoots were given, of themselves and
// of their own properties, and those properties' texts (an action's
// category), with aGiven (the names the sources give), less every text an
// object shows: literals the code passes to helpers that the user never
// meets, as a button's name passed to the helper that makes it.
inline QSet<QString> Names_Of(const QList<const QObject *> &aRoots,
                              const QSet<QString> &aGiven = {})
{
    QSet<QString> names = aGiven, shown;
    const auto add = [&](const QObject *aObject) {
        names << aObject->objectName();
        for (const QByteArray &property : aObject->dynamicPropertyNames()) {
            names << QString::fromLatin1(property);
            if (const QVariant value = aObject->property(property);
                value.typeId() == QMetaType::QString)
                names << value.toString();
        }
        const QMetaObject *meta = aObject->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
            if (const QMetaProperty property = meta->property(i);
                property.typeId() == QMetaType::QString &&
                qstrcmp(property.name(), "objectName") != 0) {
                const QString text = property.read(aObject).toString();
                shown << text << Without_AccessKeys(text);
            }
    };
    for (const QObject *root : aRoots) {
        add(root);
        for (const QObject *child : root->findChildren<QObject *>())
            add(child);
    }
    names.remove(QString());
    return names - shown;
}

inline QString Decoded(QString aHtml)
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

const QString cPathStep = QStringLiteral(" > ");

// The pattern of a quote with parts the program fills in: each stands where
// the literal has a placeholder.
inline QRegularExpression Pattern_Of(const QStringList &aPieces)
{
    QStringList escaped;
    for (const QString &piece : aPieces)
        escaped << QRegularExpression::escape(Decoded(piece));
    return QRegularExpression(QStringLiteral("^") +
                              escaped.join(QStringLiteral("\\s*%(?:\\d+|[sd])\\s*")) +
                              QStringLiteral("$"));
}

// Why the quoted aHtml is no text of the program, or empty when it is one.
inline QString Check_Quote(const QString &aHtml, const TProgramTexts &aTexts,
                           const QSet<QString> &aMenuPaths)
{
    static const QRegularExpression filled(QStringLiteral("<var>.*?</var>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString text = Decoded(aHtml);
    if (text.isEmpty())
        return QStringLiteral("empty");
    if (text.contains(cPathStep))
        return aMenuPaths.contains(text) ? QString() : QStringLiteral("no command of the menus");
    const QStringList pieces = aHtml.split(filled);
    if (pieces.size() == 1)
        return aTexts.Holds(text) ? QString() : QStringLiteral("no whole text of the program");
    return aTexts.Holds_Match(Pattern_Of(pieces))
               ? QString()
               : QStringLiteral("no whole text of the program with its placeholders");
}

struct TMarkedText
{
    QString Page;
    QString Html;
};

// The marked texts of aPages; marked pieces with nothing but " > " between
// them are one quote, a menu path, so that each piece is not found apart.
inline std::vector<TMarkedText> Marked_Texts(const TFiles &aPages)
{
    // Marked elements hold text and inline elements only, never one of their
    // own kind: the element ends at the first closing tag of its name.
    static const QRegularExpression marked(
        QStringLiteral("<(\\w+)\\s[^>]*\\bclass=\"ui\"[^>]*>(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<TMarkedText> found;
    for (const auto &[page, text] : aPages) {
        qsizetype previousEnd = -1;
        for (auto it = marked.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const bool isNextStep =
                previousEnd >= 0 &&
                Decoded(text.mid(previousEnd, match.capturedStart() - previousEnd)) ==
                    cPathStep.trimmed();
            if (isNextStep)
                found.back().Html += QStringLiteral(" &gt; ") + match.captured(2);
            else
                found.push_back({page, match.captured(2)});
            previousEnd = match.capturedEnd();
        }
    }
    return found;
}

// What the check finds wrong in aPages, one line a quote: page, quote, why.
inline QStringList Wrong_Quotes(const TFiles &aPages, const TProgramTexts &aTexts,
                                const QSet<QString> &aMenuPaths)
{
    QStringList wrong;
    for (const TMarkedText &quote : Marked_Texts(aPages))
        if (const QString why = Check_Quote(quote.Html, aTexts, aMenuPaths); !why.isEmpty())
            wrong << quote.Page + QStringLiteral(": \"") + Decoded(quote.Html) +
                         QStringLiteral("\": ") + why;
    return wrong;
}

} // namespace help_texts
