#include "dbc/Dbc.h"

#include "AppError.h"
#include "FeatureText.h"
#include "io/FileIO.h"
#include "localization/LanguageFile.h"

#include <QHash>
#include <QStringDecoder>

#include <charconv>
#include <limits>

namespace mw {

namespace {

constexpr qint64 MaxDbcBytes = 64ll * 1024 * 1024;
constexpr std::uint32_t ExtendedFlag = 0x80000000u;
const QString IndependentSignals = QStringLiteral("VECTOR__INDEPENDENT_SIG_MSG");

// Sections whose content a configuration does not use; each ends with ";".
const QStringList SkippedStatements = {
    QStringLiteral("VAL_TABLE_"),
    QStringLiteral("BA_DEF_REL_"),
    QStringLiteral("BA_REL_"),
    QStringLiteral("BA_DEF_DEF_REL_"),
    QStringLiteral("BA_DEF_SGTYPE_"),
    QStringLiteral("BA_SGTYPE_"),
    QStringLiteral("SIG_GROUP_"),
    QStringLiteral("SIG_VALTYPE_"),
    QStringLiteral("SIGTYPE_VALTYPE_"),
    QStringLiteral("EV_"),
    QStringLiteral("ENVVAR_DATA_"),
    QStringLiteral("SGTYPE_"),
    QStringLiteral("SGTYPE_VAL_"),
    QStringLiteral("SIG_TYPE_REF_"),
    QStringLiteral("BO_TX_BU_"),
    QStringLiteral("SG_MUL_VAL_"),
    QStringLiteral("CAT_DEF_"),
    QStringLiteral("CAT_"),
    QStringLiteral("FILTER"),
};

// Keywords that only start a statement: met at the start of a line inside
// another statement, they show that the statement lacks its ";". (BO_, SG_,
// BU_ and EV_ also name the object of attributes and comments.)
const QStringList StatementKeywords = SkippedStatements
    + QStringList { QStringLiteral("VERSION"), QStringLiteral("NS_"), QStringLiteral("BS_"), QStringLiteral("CM_"),
          QStringLiteral("VAL_"), QStringLiteral("BA_DEF_"), QStringLiteral("BA_DEF_DEF_"), QStringLiteral("BA_") };

// Every keyword: a node list ends where one of them starts.
const QStringList Keywords = StatementKeywords
    + QStringList { QStringLiteral("BU_"), QStringLiteral("BO_"), QStringLiteral("SG_"), QStringLiteral("BU_SG_REL_"),
          QStringLiteral("BU_EV_REL_"), QStringLiteral("BU_BO_REL_") };

// The attribute that marks CAN FD frames, and how its values say so
// ("StandardCAN_FD", "ExtendedCAN_FD").
const QString FrameFormatAttribute = QStringLiteral("VFrameFormat");

bool isFdFormat(const QString &value)
{
    return value.endsWith(QLatin1String("_FD"), Qt::CaseInsensitive);
}

// Names as the common readers take them: letters (also outside ASCII, as
// Windows-1252 and UTF-8 files carry them), digits (also first) and "_".
bool isNameChar(QChar c)
{
    return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isAsciiIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isAsciiIdentChar(QChar c)
{
    return isAsciiIdentStart(c) || (c >= u'0' && c <= u'9');
}

bool isAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The words of an attribute statement's body: quoted texts (without their
// quotes) and the runs between blanks and commas.
QStringList attributeWords(QStringView body)
{
    QStringList words;
    qsizetype i = 0;
    while (i < body.size()) {
        const QChar c = body.at(i);
        if (c.isSpace() || c == u',') {
            ++i;
        } else if (c == u'"') {
            QString text;
            ++i;
            while (i < body.size() && body.at(i) != u'"') {
                if (body.at(i) == u'\\' && i + 1 < body.size())
                    ++i;
                text.append(body.at(i));
                ++i;
            }
            ++i;
            words.append(text);
        } else {
            const qsizetype start = i;
            while (i < body.size() && !body.at(i).isSpace() && body.at(i) != u',' && body.at(i) != u'"')
                ++i;
            words.append(body.mid(start, i - start).toString());
        }
    }
    return words;
}

struct PendingText {
    std::uint32_t fileId = 0;
    QString signal;
    QString text;
};

class Parser {
public:
    Parser(const QString &text, const QString &fileName)
        : m_text(text)
        , m_file(fileName)
    {
    }

    DbcFile run();

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void advance()
    {
        if (m_text.at(m_pos) == u'\n')
            newLine();
        ++m_pos;
    }
    void newLine()
    {
        ++m_line;
        m_lineStart = m_pos + 1;
    }

    // Blanks inside one line.
    void skipBlanks()
    {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\r'))
            ++m_pos;
    }
    // Blanks and line ends.
    void skipSpace()
    {
        while (!atEnd() && peek().isSpace())
            advance();
    }
    bool atLineEnd()
    {
        skipBlanks();
        return atEnd() || peek() == u'\n';
    }
    void skipLine()
    {
        while (!atEnd() && peek() != u'\n')
            ++m_pos;
    }
    bool atComment() const { return QStringView(m_text).sliced(m_pos).startsWith(QLatin1String("//")); }
    // Blanks, line ends and "//" comment lines.
    void skipSpaceAndComments()
    {
        skipSpace();
        while (atComment()) {
            skipLine();
            skipSpace();
        }
    }
    // The name that starts at the parser's position, without moving.
    QStringView nameHere() const
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && isNameChar(m_text.at(end)))
            ++end;
        return QStringView(m_text).sliced(m_pos, end - m_pos);
    }

    [[noreturn]] void fail(const Phrase &expected)
    {
        ErrorLocation location;
        location.file = m_file;
        location.line = m_line;
        location.column = int(m_pos - m_lineStart) + 1;
        Phrase found;
        if (atEnd()) {
            found = Txt::DbcFoundEnd;
        } else {
            qsizetype end = m_pos;
            while (end < m_text.size() && end - m_pos < 20 && m_text.at(end) != u'\n' && m_text.at(end) != u'\r')
                ++end;
            found = QStringLiteral("\"%1\"").arg(m_text.mid(m_pos, end - m_pos));
        }
        throw AppError(Phrase::of(Txt::DbcExpected, expected, found), location);
    }

    QString readIdent()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (!atEnd() && isNameChar(peek()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    QString expectIdent(const Phrase &what)
    {
        const QString ident = readIdent();
        if (ident.isEmpty())
            fail(what);
        return ident;
    }
    bool acceptChar(QChar c)
    {
        skipBlanks();
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void expectChar(QChar c)
    {
        if (!acceptChar(c))
            fail(QStringLiteral("\"%1\"").arg(c));
    }

    // A decimal number with optional sign, fraction and exponent. One beyond
    // the range of a double reads as the largest double of its sign (or 0),
    // as other readers take it.
    double expectNumber(const Phrase &what)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        bool negative = false;
        if (peek() == u'+' || peek() == u'-') {
            negative = peek() == u'-';
            ++m_pos;
        }
        qsizetype digits = 0;
        // The decimal exponent of the first significant digit, for a number out of range.
        qsizetype magnitude = 0;
        bool significant = false;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            significant = significant || peek() != u'0';
            if (significant)
                ++magnitude;
            ++m_pos;
            ++digits;
        }
        if (significant)
            --magnitude;
        if (peek() == u'.') {
            ++m_pos;
            while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
                if (!significant) {
                    --magnitude;
                    significant = peek() != u'0';
                }
                ++m_pos;
                ++digits;
            }
        }
        qint64 exponent = 0;
        if (digits > 0 && (peek() == u'e' || peek() == u'E')) {
            ++m_pos;
            bool negativeExponent = false;
            if (peek() == u'+' || peek() == u'-') {
                negativeExponent = peek() == u'-';
                ++m_pos;
            }
            qsizetype exponentDigits = 0;
            while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
                if (exponent < 1000000)
                    exponent = exponent * 10 + (peek().unicode() - u'0');
                ++m_pos;
                ++exponentDigits;
            }
            if (exponentDigits == 0) {
                m_pos = start;
                fail(what);
            }
            if (negativeExponent)
                exponent = -exponent;
        }
        if (digits == 0) {
            m_pos = start;
            fail(what);
        }
        const QByteArray latin1 = QStringView(m_text).sliced(start, m_pos - start).toLatin1();
        const char *first = latin1.constData() + (latin1.startsWith('+') ? 1 : 0);
        double value = 0;
        const auto [end, error] = std::from_chars(first, latin1.constData() + latin1.size(), value);
        if (error == std::errc::result_out_of_range) {
            const bool tooLarge = significant && magnitude + exponent > 0;
            value = tooLarge ? std::numeric_limits<double>::max() : 0.0;
            if (negative)
                value = -value;
        } else if (error != std::errc() || end != latin1.constData() + latin1.size()) {
            m_pos = start;
            fail(what);
        }
        return value;
    }

    // An unsigned decimal integer up to `maximum`.
    quint64 expectUnsigned(const Phrase &what, quint64 maximum)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        quint64 value = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            value = value * 10 + (peek().unicode() - u'0');
            ++m_pos;
            if (value > maximum) {
                m_pos = start;
                fail(what);
            }
        }
        if (m_pos == start)
            fail(what);
        return value;
    }

    // A quoted string; \" and \\ are escapes, line breaks are kept.
    QString expectString(const Phrase &what)
    {
        skipSpace();
        if (peek() != u'"')
            fail(what);
        const int startLine = m_line;
        ++m_pos;
        QString value;
        while (true) {
            if (atEnd()) {
                m_line = startLine;
                fail(Phrase::of(Txt::DbcWantClosingQuote, startLine));
            }
            const QChar c = peek();
            if (c == u'"') {
                ++m_pos;
                return value;
            }
            if (c == u'\\' && m_pos + 1 < m_text.size()
                && (m_text.at(m_pos + 1) == u'"' || m_text.at(m_pos + 1) == u'\\')) {
                value.append(m_text.at(m_pos + 1));
                m_pos += 2;
                continue;
            }
            if (c != u'\r')
                value.append(c);
            advance();
        }
    }

    // Up to and including the ";" that ends a statement, stepping over texts.
    // A line that starts with another statement's keyword ends the search:
    // the ";" is missing, and the rest of the file must not vanish into it.
    QString skipStatement()
    {
        const qsizetype start = m_pos;
        const int startLine = m_line;
        while (true) {
            const int before = m_line;
            skipSpace();
            if (atEnd())
                fail(Txt::DbcWantSemicolon);
            if (m_line != before && StatementKeywords.contains(nameHere())) {
                fail(Phrase::of(Txt::DbcWantSemicolonOf, startLine));
            }
            if (peek() == u'"') {
                expectString(Phrase());
                continue;
            }
            if (peek() == u';') {
                const QString body = m_text.mid(start, m_pos - start).trimmed();
                ++m_pos;
                return body;
            }
            advance();
        }
    }

    void parseNamespaces();
    void parseNodes();
    void parseMessage(int line);
    void parseSignal(int line);
    void parseComment();
    void parseValues();
    void parseAttributeDefinition();
    void parseAttributeDefault();
    void parseAttribute();
    void applyFrameFormats();

    const QString &m_text;
    const QString m_file;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;

    DbcFile m_result;
    // The message the following SG_ lines belong to: an index into messages,
    // -1 for none, -2 for a message that is skipped or refused.
    qsizetype m_current = -1;
    QList<PendingText> m_comments;
    QList<PendingText> m_values;
    // VFrameFormat: the values of its definition, its default and the
    // value given to each message (by the identifier as written).
    QStringList m_frameFormats;
    QString m_defaultFrameFormat;
    QList<PendingText> m_messageFrameFormats;
};

void Parser::parseNamespaces()
{
    expectChar(u':');
    skipLine();
    // The list continues on lines holding one name each, indented or not.
    while (!atEnd()) {
        const qsizetype lineStart = m_pos + 1;
        qsizetype p = lineStart;
        while (p < m_text.size() && (m_text.at(p) == u' ' || m_text.at(p) == u'\t' || m_text.at(p) == u'\r'))
            ++p;
        if (p >= m_text.size())
            break;
        if (m_text.at(p) == u'\n' || QStringView(m_text).sliced(p).startsWith(QLatin1String("//"))) {
            advance(); // a blank or comment line
            skipLine();
            continue;
        }
        if (!isNameChar(m_text.at(p)))
            break;
        qsizetype q = p;
        while (q < m_text.size() && isNameChar(m_text.at(q)))
            ++q;
        while (q < m_text.size() && (m_text.at(q) == u' ' || m_text.at(q) == u'\t' || m_text.at(q) == u'\r'))
            ++q;
        if (q < m_text.size() && m_text.at(q) != u'\n')
            break;
        advance();
        skipLine();
    }
}

void Parser::parseNodes()
{
    expectChar(u':');
    // The names may go on over the following lines, up to the next keyword.
    while (true) {
        const qsizetype before = m_pos;
        const int lineBefore = m_line;
        const qsizetype lineStartBefore = m_lineStart;
        skipSpaceAndComments();
        const QStringView name = nameHere();
        if (atEnd() || name.isEmpty() || Keywords.contains(name)) {
            m_pos = before;
            m_line = lineBefore;
            m_lineStart = lineStartBefore;
            break;
        }
        m_result.nodes.append(name.toString());
        m_pos += name.size();
    }
    if (!atLineEnd())
        fail(Txt::DbcWantNodeName);
}

void Parser::parseMessage(int line)
{
    const quint64 fileId = expectUnsigned(Txt::DbcWantMessageId, 0xFFFFFFFFull);
    const QString name = expectIdent(Txt::DbcWantMessageName);
    expectChar(u':');
    const quint64 dlc = expectUnsigned(Txt::DbcWantDlc, 1u << 16);
    QString sender = readIdent();
    if (!atLineEnd())
        fail(Txt::DbcWantLineEndAfterSender);

    if (name == IndependentSignals) {
        m_current = -2;
        return;
    }
    DbcMessage message;
    message.extended = (fileId & ExtendedFlag) != 0;
    message.id = std::uint32_t(fileId & ~ExtendedFlag);
    message.name = name;
    message.dlc = int(dlc);
    message.sender = sender;
    message.line = line;

    const QString hex = QString::number(message.id, 16).toUpper();
    if (message.extended && message.id > 0x1FFFFFFFu) {
        message.refusal = Phrase::of(Txt::DbcRefusedExtendedId, hex);
    } else if (!message.extended && message.id > 0x7FFu) {
        message.refusal = Phrase::of(Txt::DbcRefusedStandardId, hex);
    } else if (message.dlc > 8) {
        message.refusal = Phrase::of(Txt::DbcRefusedLength, message.dlc);
    }
    m_result.messages.append(message);
    m_current = m_result.messages.size() - 1;
}

void Parser::parseSignal(int line)
{
    if (m_current == -1)
        fail(Txt::DbcWantMessageFirst);
    DbcSignal signal;
    signal.line = line;
    signal.name = expectIdent(Txt::DbcWantSignalName);
    skipBlanks();
    if (peek() != u':') {
        // Multiplexer indicator: M, mN or mNM.
        const qsizetype start = m_pos;
        const QString indicator = expectIdent(Txt::DbcWantIndicatorOrColon);
        if (indicator == u"M") {
            signal.multiplex = DbcSignal::Multiplex::Multiplexor;
        } else if (indicator.size() >= 2 && indicator.at(0) == u'm') {
            QStringView digits = QStringView(indicator).mid(1);
            if (digits.endsWith(u'M'))
                digits.chop(1);
            bool ok = false;
            signal.multiplexValue = digits.toInt(&ok);
            if (!ok) {
                m_pos = start;
                fail(Txt::DbcWantIndicator);
            }
            signal.multiplex = DbcSignal::Multiplex::Multiplexed;
        } else {
            m_pos = start;
            fail(Txt::DbcWantIndicator);
        }
    }
    expectChar(u':');
    signal.startBit = int(expectUnsigned(Txt::DbcWantStartBit, 4095));
    expectChar(u'|');
    signal.length = int(expectUnsigned(Txt::DbcWantSignalLength, 4096));
    expectChar(u'@');
    if (peek() == u'0' || peek() == u'1') {
        signal.littleEndian = peek() == u'1';
        ++m_pos;
    } else {
        fail(Txt::DbcWantByteOrder);
    }
    if (peek() == u'+' || peek() == u'-') {
        signal.isSigned = peek() == u'-';
        ++m_pos;
    } else {
        fail(Txt::DbcWantSign);
    }
    expectChar(u'(');
    signal.factor = expectNumber(Txt::DbcWantFactor);
    expectChar(u',');
    signal.offset = expectNumber(Txt::DbcWantOffset);
    expectChar(u')');
    expectChar(u'[');
    signal.minimum = expectNumber(Txt::DbcWantMinimum);
    expectChar(u'|');
    signal.maximum = expectNumber(Txt::DbcWantMaximum);
    expectChar(u']');
    skipBlanks();
    signal.unit = expectString(Txt::DbcWantUnit);
    while (!atLineEnd()) {
        if (acceptChar(u','))
            continue;
        signal.receivers.append(expectIdent(Txt::DbcWantReceiver));
    }
    if (signal.length == 0)
        fail(Txt::DbcWantNonZeroLength);
    if (m_current >= 0)
        m_result.messages[m_current].signalList.append(signal);
}

void Parser::parseComment()
{
    skipSpace();
    PendingText comment;
    if (peek() == u'"') {
        m_result.comment = expectString(Phrase());
        expectChar(u';');
        return;
    }
    const QString kind = expectIdent(Txt::DbcWantCommentObject);
    if (kind == u"BO_" || kind == u"SG_") {
        comment.fileId = std::uint32_t(expectUnsigned(Txt::DbcWantMessageId, 0xFFFFFFFFull));
        if (kind == u"SG_")
            comment.signal = expectIdent(Txt::DbcWantSignalName);
        comment.text = expectString(Txt::DbcWantComment);
        m_comments.append(comment);
    } else if (kind == u"BU_" || kind == u"EV_") {
        expectIdent(Txt::DbcWantName);
        expectString(Txt::DbcWantComment);
    } else {
        fail(Txt::DbcWantCommentKind);
    }
    expectChar(u';');
}

void Parser::parseValues()
{
    skipBlanks();
    if (!isAllDigits(nameHere())) {
        skipStatement(); // value descriptions of an environment variable
        return;
    }
    PendingText values;
    values.fileId = std::uint32_t(expectUnsigned(Txt::DbcWantMessageId, 0xFFFFFFFFull));
    values.signal = expectIdent(Txt::DbcWantSignalName);
    values.text = skipStatement();
    m_values.append(values);
}

void Parser::parseAttributeDefinition()
{
    // BA_DEF_ BO_ "VFrameFormat" ENUM "StandardCAN","ExtendedCAN",...;
    const QStringList words = attributeWords(skipStatement());
    if (words.size() >= 3 && words.at(0) == u"BO_" && words.at(1) == FrameFormatAttribute && words.at(2) == u"ENUM")
        m_frameFormats = words.mid(3);
}

void Parser::parseAttributeDefault()
{
    // BA_DEF_DEF_ "VFrameFormat" "StandardCAN";
    const QStringList words = attributeWords(skipStatement());
    if (words.size() == 2 && words.at(0) == FrameFormatAttribute)
        m_defaultFrameFormat = words.at(1);
}

void Parser::parseAttribute()
{
    // BA_ "VFrameFormat" BO_ 2566844926 15;
    const QStringList words = attributeWords(skipStatement());
    if (words.size() == 4 && words.at(0) == FrameFormatAttribute && words.at(1) == u"BO_") {
        bool ok = false;
        const std::uint32_t fileId = words.at(2).toUInt(&ok);
        if (ok)
            m_messageFrameFormats.append({ fileId, QString(), words.at(3) });
    }
}

void Parser::applyFrameFormats()
{
    // An enumeration's value is written as its number (or, by some tools, its text).
    const auto resolve = [this](const QString &value) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok && number >= 0 && number < m_frameFormats.size() ? m_frameFormats.at(number) : value;
    };
    QHash<std::uint32_t, QString> given;
    for (const PendingText &format : std::as_const(m_messageFrameFormats))
        given.insert(format.fileId, resolve(format.text));
    const QString fallback = resolve(m_defaultFrameFormat);
    for (DbcMessage &message : m_result.messages) {
        const QString format = given.value(message.fileId(), fallback);
        if (message.usable() && isFdFormat(format)) {
            message.refusal = Phrase::of(Txt::DbcRefusedFd, FrameFormatAttribute, format);
        }
    }
}

DbcFile Parser::run()
{
    while (true) {
        skipSpaceAndComments();
        if (atEnd())
            break;
        const int line = m_line;
        const QString keyword = readIdent();
        if (keyword.isEmpty())
            fail(Txt::DbcWantKeyword);
        if (keyword == u"VERSION") {
            expectString(Txt::DbcWantVersion);
        } else if (keyword == u"NS_") {
            parseNamespaces();
        } else if (keyword == u"BS_") {
            expectChar(u':');
            skipLine();
        } else if (keyword == u"BU_") {
            parseNodes();
        } else if (keyword == u"BO_") {
            parseMessage(line);
        } else if (keyword == u"SG_") {
            parseSignal(line);
        } else if (keyword == u"CM_") {
            parseComment();
        } else if (keyword == u"VAL_") {
            parseValues();
        } else if (keyword == u"BA_DEF_") {
            parseAttributeDefinition();
        } else if (keyword == u"BA_DEF_DEF_") {
            parseAttributeDefault();
        } else if (keyword == u"BA_") {
            parseAttribute();
        } else if (SkippedStatements.contains(keyword)) {
            skipStatement();
        } else {
            m_pos -= keyword.size();
            fail(Txt::DbcWantKeyword);
        }
        if (keyword != u"BO_" && keyword != u"SG_")
            m_current = -1;
    }

    // Comments and value tables refer to messages by their identifier as written.
    QHash<std::uint32_t, qsizetype> byFileId;
    for (qsizetype i = 0; i < m_result.messages.size(); ++i)
        byFileId.insert(m_result.messages.at(i).fileId(), i);
    const auto findSignal = [&](const PendingText &pending) -> DbcSignal * {
        const auto it = byFileId.constFind(pending.fileId);
        if (it == byFileId.cend())
            return nullptr;
        for (DbcSignal &signal : m_result.messages[*it].signalList) {
            if (signal.name == pending.signal)
                return &signal;
        }
        return nullptr;
    };
    for (const PendingText &comment : std::as_const(m_comments)) {
        if (comment.signal.isEmpty()) {
            const auto it = byFileId.constFind(comment.fileId);
            if (it != byFileId.cend())
                m_result.messages[*it].comment = comment.text;
        } else if (DbcSignal *signal = findSignal(comment)) {
            signal->comment = comment.text;
        }
    }
    for (const PendingText &values : std::as_const(m_values)) {
        if (DbcSignal *signal = findSignal(values))
            signal->valueTable = values.text;
    }
    applyFrameFormats();
    return std::move(m_result);
}

} // namespace

const DbcSignal *DbcMessage::signal(const QString &signalName) const
{
    for (const DbcSignal &s : signalList) {
        if (s.name == signalName)
            return &s;
    }
    return nullptr;
}

QString DbcMessage::idText() const
{
    if (!extended && id <= 0x7FFu)
        return QStringLiteral("0x") + QString::number(id, 16).toUpper();
    if (extended && id <= 0x1FFFFFFFu)
        return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 8, 16, QChar(u'0')).toUpper();
    return QStringLiteral("0x") + QString::number(fileId(), 16).toUpper();
}

const DbcMessage *DbcFile::message(std::uint32_t id, bool extended) const
{
    for (const DbcMessage &m : messages) {
        if (m.id == id && m.extended == extended)
            return &m;
    }
    return nullptr;
}

QString decodeDbcText(QByteArrayView bytes)
{
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(body);
}

DbcFile parseDbc(const QString &text, const QString &fileName)
{
    return Parser(text, fileName).run();
}

DbcFile readDbcFile(const QString &path)
{
    const QByteArray bytes = readWholeFile(path, MaxDbcBytes);
    return parseDbc(decodeDbcText(bytes), path);
}

bool isDbcIdentifier(const QString &name)
{
    if (name.isEmpty() || !isAsciiIdentStart(name.at(0)))
        return false;
    for (QChar c : name) {
        if (!isAsciiIdentChar(c))
            return false;
    }
    return true;
}

QString toDbcIdentifier(const QString &name)
{
    QString result;
    result.reserve(name.size() + 1);
    for (QChar c : name)
        result.append(isAsciiIdentChar(c) ? c : QChar(u'_'));
    if (result.isEmpty() || !isAsciiIdentStart(result.at(0)))
        result.prepend(u'_');
    return result;
}

QString toDbcNodeName(const QString &name)
{
    QString result = toDbcIdentifier(name);
    while (Keywords.contains(result))
        result.append(u'_');
    return result;
}

} // namespace mw
