#include "dbc/Dbc.h"

#include "AppError.h"
#include "io/FileIO.h"
#include "localization/LanguageFile.h"

#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace mw {

namespace {

constexpr qint64 MaxDbcBytes = 64ll * 1024 * 1024;
constexpr std::uint32_t ExtendedFlag = 0x80000000u;
const QString IndependentSignals = QStringLiteral("VECTOR__INDEPENDENT_SIG_MSG");

// Sections whose content a configuration does not use; each ends with ";".
const QStringList SkippedStatements = {
    QStringLiteral("VAL_TABLE_"),
    QStringLiteral("BA_DEF_"),
    QStringLiteral("BA_"),
    QStringLiteral("BA_DEF_DEF_"),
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
    QStringLiteral("BU_SG_REL_"),
    QStringLiteral("BU_EV_REL_"),
    QStringLiteral("BU_BO_REL_"),
};

bool isIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c >= u'0' && c <= u'9');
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

    [[noreturn]] void fail(const QString &expected)
    {
        ErrorLocation location;
        location.file = m_file;
        location.line = m_line;
        location.column = int(m_pos - m_lineStart) + 1;
        QString found;
        if (atEnd()) {
            found = QStringLiteral("the end of the file");
        } else {
            qsizetype end = m_pos;
            while (end < m_text.size() && end - m_pos < 20 && m_text.at(end) != u'\n' && m_text.at(end) != u'\r')
                ++end;
            found = QStringLiteral("\"%1\"").arg(m_text.mid(m_pos, end - m_pos));
        }
        throw AppError(QStringLiteral("expected %1, found %2").arg(expected, found), location);
    }

    QString readIdent()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (atEnd() || !isIdentStart(peek()))
            return {};
        while (!atEnd() && isIdentChar(peek()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    QString expectIdent(const QString &what)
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

    // A decimal number with optional sign, fraction and exponent.
    double expectNumber(const QString &what)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (peek() == u'+' || peek() == u'-')
            ++m_pos;
        qsizetype digits = 0;
        while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
            ++m_pos;
            ++digits;
        }
        if (peek() == u'.') {
            ++m_pos;
            while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
                ++m_pos;
                ++digits;
            }
        }
        if (digits > 0 && (peek() == u'e' || peek() == u'E')) {
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            qsizetype exponentDigits = 0;
            while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
                ++m_pos;
                ++exponentDigits;
            }
            if (exponentDigits == 0) {
                m_pos = start;
                fail(what);
            }
        }
        bool ok = false;
        const double value = digits > 0 ? m_text.mid(start, m_pos - start).toDouble(&ok) : 0;
        if (!ok || !std::isfinite(value)) {
            m_pos = start;
            fail(what);
        }
        return value;
    }

    // An unsigned decimal integer up to `maximum`.
    quint64 expectUnsigned(const QString &what, quint64 maximum)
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
    QString expectString(const QString &what)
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
                fail(QStringLiteral("the closing quote of the text that starts on line %1").arg(startLine));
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
    QString skipStatement()
    {
        const qsizetype start = m_pos;
        while (true) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("\";\" at the end of the statement"));
            if (peek() == u'"') {
                expectString(QString());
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
};

void Parser::parseNamespaces()
{
    expectChar(u':');
    skipLine();
    // The list continues on indented lines holding one name each.
    while (!atEnd()) {
        const qsizetype lineStart = m_pos + 1;
        qsizetype p = lineStart;
        while (p < m_text.size() && (m_text.at(p) == u' ' || m_text.at(p) == u'\t' || m_text.at(p) == u'\r'))
            ++p;
        if (p >= m_text.size())
            break;
        if (m_text.at(p) == u'\n') {
            advance(); // a blank line
            continue;
        }
        if (p == lineStart || !isIdentStart(m_text.at(p)))
            break;
        qsizetype q = p;
        while (q < m_text.size() && isIdentChar(m_text.at(q)))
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
    while (!atLineEnd()) {
        const QString node = expectIdent(QStringLiteral("a node name"));
        m_result.nodes.append(node);
    }
}

void Parser::parseMessage(int line)
{
    const quint64 fileId = expectUnsigned(QStringLiteral("a message identifier"), 0xFFFFFFFFull);
    const QString name = expectIdent(QStringLiteral("a message name"));
    expectChar(u':');
    const quint64 dlc = expectUnsigned(QStringLiteral("the message length (DLC)"), 1u << 16);
    QString sender = readIdent();
    if (!atLineEnd())
        fail(QStringLiteral("the end of the line after the sender"));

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

    QString reason;
    if (message.extended && message.id > 0x1FFFFFFFu)
        reason = QStringLiteral("the identifier 0x%1 does not fit in 29 bits").arg(message.id, 0, 16);
    else if (!message.extended && message.id > 0x7FFu)
        reason = QStringLiteral("the standard identifier 0x%1 does not fit in 11 bits").arg(message.id, 0, 16);
    else if (message.dlc > 8)
        reason = QStringLiteral("its length of %1 bytes is above 8 (a CAN FD frame)").arg(message.dlc);
    if (!reason.isEmpty()) {
        m_result.refused.append({ message.id, message.extended, name, line, reason });
        m_current = -2;
        return;
    }
    m_result.messages.append(message);
    m_current = m_result.messages.size() - 1;
}

void Parser::parseSignal(int line)
{
    if (m_current == -1)
        fail(QStringLiteral("a BO_ message before its signals"));
    DbcSignal signal;
    signal.line = line;
    signal.name = expectIdent(QStringLiteral("a signal name"));
    skipBlanks();
    if (peek() != u':') {
        // Multiplexer indicator: M, mN or mNM.
        const qsizetype start = m_pos;
        const QString indicator = expectIdent(QStringLiteral("a multiplexer indicator or \":\""));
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
                fail(QStringLiteral("a multiplexer indicator (M or m followed by a number)"));
            }
            signal.multiplex = DbcSignal::Multiplex::Multiplexed;
        } else {
            m_pos = start;
            fail(QStringLiteral("a multiplexer indicator (M or m followed by a number)"));
        }
    }
    expectChar(u':');
    signal.startBit = int(expectUnsigned(QStringLiteral("the start bit"), 4095));
    expectChar(u'|');
    signal.length = int(expectUnsigned(QStringLiteral("the signal length"), 4096));
    expectChar(u'@');
    if (peek() == u'0' || peek() == u'1') {
        signal.littleEndian = peek() == u'1';
        ++m_pos;
    } else {
        fail(QStringLiteral("the byte order 0 or 1 after \"@\""));
    }
    if (peek() == u'+' || peek() == u'-') {
        signal.isSigned = peek() == u'-';
        ++m_pos;
    } else {
        fail(QStringLiteral("the sign \"+\" or \"-\" after the byte order"));
    }
    expectChar(u'(');
    signal.factor = expectNumber(QStringLiteral("the factor"));
    expectChar(u',');
    signal.offset = expectNumber(QStringLiteral("the offset"));
    expectChar(u')');
    expectChar(u'[');
    signal.minimum = expectNumber(QStringLiteral("the minimum"));
    expectChar(u'|');
    signal.maximum = expectNumber(QStringLiteral("the maximum"));
    expectChar(u']');
    skipBlanks();
    signal.unit = expectString(QStringLiteral("the unit in quotes"));
    while (!atLineEnd()) {
        if (acceptChar(u','))
            continue;
        signal.receivers.append(expectIdent(QStringLiteral("a receiving node")));
    }
    if (signal.length == 0)
        fail(QStringLiteral("a signal length of at least 1"));
    if (m_current >= 0)
        m_result.messages[m_current].signalList.append(signal);
}

void Parser::parseComment()
{
    skipSpace();
    PendingText comment;
    if (peek() == u'"') {
        m_result.comment = expectString(QString());
        expectChar(u';');
        return;
    }
    const QString kind = expectIdent(QStringLiteral("a text, BU_, BO_, SG_ or EV_ after CM_"));
    if (kind == u"BO_" || kind == u"SG_") {
        comment.fileId = std::uint32_t(expectUnsigned(QStringLiteral("a message identifier"), 0xFFFFFFFFull));
        if (kind == u"SG_")
            comment.signal = expectIdent(QStringLiteral("a signal name"));
        comment.text = expectString(QStringLiteral("the comment in quotes"));
        m_comments.append(comment);
    } else if (kind == u"BU_" || kind == u"EV_") {
        expectIdent(QStringLiteral("a name"));
        expectString(QStringLiteral("the comment in quotes"));
    } else {
        fail(QStringLiteral("BU_, BO_, SG_ or EV_ after CM_"));
    }
    expectChar(u';');
}

void Parser::parseValues()
{
    skipBlanks();
    if (!(peek() >= u'0' && peek() <= u'9')) {
        skipStatement(); // value descriptions of an environment variable
        return;
    }
    PendingText values;
    values.fileId = std::uint32_t(expectUnsigned(QStringLiteral("a message identifier"), 0xFFFFFFFFull));
    values.signal = expectIdent(QStringLiteral("a signal name"));
    values.text = skipStatement();
    m_values.append(values);
}

DbcFile Parser::run()
{
    while (true) {
        skipSpace();
        if (atEnd())
            break;
        const int line = m_line;
        const QString keyword = readIdent();
        if (keyword.isEmpty())
            fail(QStringLiteral("a DBC keyword"));
        if (keyword == u"VERSION") {
            expectString(QStringLiteral("the version text in quotes"));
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
        } else if (SkippedStatements.contains(keyword)) {
            skipStatement();
        } else {
            m_pos -= keyword.size();
            fail(QStringLiteral("a DBC keyword"));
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
    if (name.isEmpty() || !isIdentStart(name.at(0)))
        return false;
    for (QChar c : name) {
        if (!isIdentChar(c))
            return false;
    }
    return true;
}

QString toDbcIdentifier(const QString &name)
{
    QString result;
    result.reserve(name.size() + 1);
    for (QChar c : name)
        result.append(isIdentChar(c) ? c : QChar(u'_'));
    if (result.isEmpty() || !isIdentStart(result.at(0)))
        result.prepend(u'_');
    return result;
}

} // namespace mw
