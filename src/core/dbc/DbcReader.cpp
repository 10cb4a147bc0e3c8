/*
 * Reads a DBC file into a DbcFile. The bytes are decoded, then a DbcGrammar reads them with a
 * DbcScanner one statement at a time, picking the handler by keyword. Messages and signals are
 * stored as they are met. Comments, value descriptions and VFrameFormat attributes wait until the
 * whole file is read, because they name messages by the identifier as written and may come before
 * or after them. Scanner errors end the read, except in statements the import takes nothing from;
 * those are recorded as unread. Messages that cannot be used stay in the list with a refusal, so
 * indexes and line numbers stay valid.
 */
#include "dbc/Dbc.h"

#include "AppError.h"
#include "FeatureText.h"
#include "dbc/DbcNames.h"
#include "dbc/DbcScanner.h"
#include "io/FileIO.h"
#include "localization/LanguageFile.h"

#include <QHash>
#include <QStringDecoder>

namespace mw {

namespace {

// Cap passed to readWholeFile: 64 MiB.
constexpr qint64 MaxDbcBytes = 64ll * 1024 * 1024;
// Bit 31 of a written message identifier marks a 29-bit identifier.
constexpr std::uint32_t ExtendedFlag = 0x80000000u;
// The pseudo-message for signals that belong to no message; its SG_ lines are read and then
// dropped.
const QString IndependentSignals = QStringLiteral("VECTOR__INDEPENDENT_SIG_MSG");

// A signal's start bit and length are read up to the largest int; beyond
// these limits the signal fits in no CAN message (a CAN FD frame carries 512
// bits), and its message cannot be used. The rest of the file still can.
constexpr quint64 MaxSignalNumber = 0x7FFFFFFF;
// A start bit up to 4095 and a length up to 4096 pass; anything larger refuses the message.
constexpr int MaxStartBit = 4095;
constexpr int MaxSignalLength = 4096;

// The attribute that marks CAN FD frames, and how its values say so
// ("StandardCAN_FD", "ExtendedCAN_FD").
const QString FrameFormatAttribute = QStringLiteral("VFrameFormat");

// The case-insensitive suffix test makes "ExtendedCAN_FD" and "standardcan_fd" FD, but not
// "StandardCAN".
bool isFdFormat(const QString &value)
{
    return value.endsWith(QLatin1String("_FD"), Qt::CaseInsensitive);
}

// Empty text is not all digits. parseValues uses this to tell a message's value description from
// an environment variable's.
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

// A statement that cannot be read costs only itself where the import takes
// nothing from it, as other readers have it: the version, the namespace and
// bit timing lists, value descriptions and the sections skipped anyway.
// Messages, signals, node lists, comments and attributes (the frame format)
// that cannot be read still stop the reading.
bool costsOnlyItself(const QString &keyword)
{
    // Only these keywords are parsed under try/catch in run.
    return keyword == u"VERSION" || keyword == u"NS_" || keyword == u"BS_" || keyword == u"VAL_"
        || dbcSkippedStatements().contains(keyword);
}

// The words of an attribute statement's body: quoted texts (without their
// quotes) and the runs between blanks and commas.
QStringList attributeWords(QStringView body)
{
    // Example: `BO_ "VFrameFormat" ENUM "StandardCAN","ExtendedCAN"` gives BO_, VFrameFormat,
    // ENUM, StandardCAN and ExtendedCAN. A quote that is never closed runs to the end of the body.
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
            // Steps over the closing quote, or past the end when it is missing.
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

// A comment or value text waiting for attachTexts. fileId is the identifier as written, bit 31
// included, and signal is empty for a message-level comment.
struct PendingText {
    std::uint32_t fileId = 0;
    QString signal;
    QString text;
};

// The statements of a DBC file, read with a DbcScanner into a DbcFile.
class DbcGrammar {
public:
    DbcGrammar(const QString &text, const QString &fileName)
        : m_in(text, fileName)
    {
    }

    DbcFile run();

private:
    void parseStatement(const QString &keyword, const DbcScanner::Mark &start);
    void parseNodes();
    void parseMessage(int line);
    void parseSignal(int line);
    void parseMultiplexIndicator(DbcSignal &signal);
    void parseComment();
    void parseValues();
    void parseAttributeDefinition();
    void parseAttributeDefault();
    void parseAttribute();
    void attachTexts();
    void applyFrameFormats();

    DbcScanner m_in;
    DbcFile m_result;
    // The message the following SG_ lines belong to: an index into messages,
    // -1 for none, -2 for a message that is skipped or refused.
    qsizetype m_current = -1;
    // CM_ texts for BO_ and SG_, attached once all messages are read.
    QList<PendingText> m_comments;
    // VAL_ texts, each being the rest of its statement as skipStatement returns it.
    QList<PendingText> m_values;
    // VFrameFormat: the values of its definition, its default and the
    // value given to each message (by the identifier as written).
    QStringList m_frameFormats;
    // Taken as written; applyFrameFormats turns a number into the definition's text.
    QString m_defaultFrameFormat;
    // Per message: fileId holds the written identifier and text holds the raw value.
    QList<PendingText> m_messageFrameFormats;
};

void DbcGrammar::parseNodes()
{
    // Each name is read after a mark so that the keyword or end that stops the list can be given
    // back to run through reset.
    m_in.expectChar(u':');
    // The names may go on over the following lines, up to the next keyword.
    while (true) {
        const DbcScanner::Mark before = m_in.mark();
        m_in.skipSpaceAndComments();
        const QStringView name = m_in.nameHere();
        if (m_in.atEnd() || name.isEmpty() || isDbcKeyword(name)) {
            m_in.reset(before);
            break;
        }
        m_result.nodes.append(name.toString());
        m_in.skipName();
    }
    // After the reset the scanner stands just after the last name. Anything but a line end there
    // fails the node list.
    if (!m_in.atLineEnd())
        m_in.fail(Txt::DbcWantNodeName);
}

// All fields are read before any decision, so the line is used up even for the independent-signals
// message. Only the first refusal applies: extended range, then standard range, then DLC. Example:
// the written identifier 2566844926 has bit 31 set and gives extended 0x18FEF1FE.
void DbcGrammar::parseMessage(int line)
{
    const quint64 fileId = m_in.expectUnsigned(Txt::DbcWantMessageId, 0xFFFFFFFFull);
    const QString name = m_in.expectIdent(Txt::DbcWantMessageName);
    m_in.expectChar(u':');
    // A DLC up to 65536 is read without failing; anything above 8 only refuses the message.
    const quint64 dlc = m_in.expectUnsigned(Txt::DbcWantDlc, 1u << 16);
    QString sender = m_in.readIdent();
    if (!m_in.atLineEnd())
        m_in.fail(Txt::DbcWantLineEndAfterSender);

    if (name == IndependentSignals) {
        // -2 lets the following SG_ lines parse and then be dropped.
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

    // The identifier in refusal phrases is upper-case hex without a prefix.
    const QString hex = QString::number(message.id, 16).toUpper();
    if (message.extended && message.id > 0x1FFFFFFFu) {
        message.refusal = Phrase::of(Txt::DbcRefusedExtendedId, hex);
    } else if (!message.extended && message.id > 0x7FFu) {
        message.refusal = Phrase::of(Txt::DbcRefusedStandardId, hex);
    } else if (message.dlc > 8) {
        message.refusal = Phrase::of(Txt::DbcRefusedLength, message.dlc);
    }
    m_result.messages.append(message);
    // Following SG_ lines attach to this message.
    m_current = m_result.messages.size() - 1;
}

// The multiplexer indicator between a signal's name and its ":": M, mN or mNM.
void DbcGrammar::parseMultiplexIndicator(DbcSignal &signal)
{
    // A ":" right after the name means a plain signal with no indicator.
    m_in.skipBlanks();
    if (m_in.peek() == u':')
        return;
    const DbcScanner::Mark start = m_in.mark();
    const QString indicator = m_in.expectIdent(Txt::DbcWantIndicatorOrColon);
    // "M" marks the multiplexor. "m3" and "m3M" both record value 3 as Multiplexed. "m" alone or
    // "mx" fails.
    if (indicator == u"M") {
        signal.multiplex = DbcSignal::Multiplex::Multiplexor;
    } else if (indicator.size() >= 2 && indicator.at(0) == u'm') {
        QStringView digits = QStringView(indicator).mid(1);
        if (digits.endsWith(u'M'))
            digits.chop(1);
        bool ok = false;
        signal.multiplexValue = digits.toInt(&ok);
        if (!ok)
            m_in.failAt(start, Txt::DbcWantIndicator);
        signal.multiplex = DbcSignal::Multiplex::Multiplexed;
    } else {
        m_in.failAt(start, Txt::DbcWantIndicator);
    }
}

void DbcGrammar::parseSignal(int line)
{
    // -1 means no BO_ came just before, since run resets m_current after every other statement.
    if (m_current == -1)
        m_in.fail(Txt::DbcWantMessageFirst);
    DbcSignal signal;
    signal.line = line;
    signal.name = m_in.expectIdent(Txt::DbcWantSignalName);
    parseMultiplexIndicator(signal);
    m_in.expectChar(u':');
    // The cap keeps the value within int before the cast.
    signal.startBit = int(m_in.expectUnsigned(Txt::DbcWantStartBit, MaxSignalNumber));
    m_in.expectChar(u'|');
    signal.length = int(m_in.expectUnsigned(Txt::DbcWantSignalLength, MaxSignalNumber));
    m_in.expectChar(u'@');
    // The character is peeked first because accepting consumes it. "1" means little-endian and "0"
    // big-endian.
    const QChar byteOrder = m_in.peek();
    if (!m_in.acceptHere(u'0') && !m_in.acceptHere(u'1'))
        m_in.fail(Txt::DbcWantByteOrder);
    signal.littleEndian = byteOrder == u'1';
    const QChar sign = m_in.peek();
    if (!m_in.acceptHere(u'+') && !m_in.acceptHere(u'-'))
        m_in.fail(Txt::DbcWantSign);
    signal.isSigned = sign == u'-';
    m_in.expectChar(u'(');
    signal.factor = m_in.expectNumber(Txt::DbcWantFactor);
    m_in.expectChar(u',');
    signal.offset = m_in.expectNumber(Txt::DbcWantOffset);
    m_in.expectChar(u')');
    m_in.expectChar(u'[');
    signal.minimum = m_in.expectNumber(Txt::DbcWantMinimum);
    m_in.expectChar(u'|');
    signal.maximum = m_in.expectNumber(Txt::DbcWantMaximum);
    m_in.expectChar(u']');
    m_in.skipBlanks();
    signal.unit = m_in.expectString(Txt::DbcWantUnit);
    // Receivers may be separated by commas or blanks; commas are simply skipped.
    while (!m_in.atLineEnd()) {
        if (m_in.acceptChar(u','))
            continue;
        signal.receivers.append(m_in.expectIdent(Txt::DbcWantReceiver));
    }
    // Checked after the whole line is read. SG_ is not a statement that costs only itself, so this
    // ends the read.
    if (signal.length == 0)
        m_in.fail(Txt::DbcWantNonZeroLength);
    if (m_current < 0)
        return;
    DbcMessage &message = m_result.messages[m_current];
    // Only a message still usable gets this refusal, so an earlier reason stays. The signal is
    // kept either way.
    if (message.usable() && (signal.startBit > MaxStartBit || signal.length > MaxSignalLength)) {
        message.refusal
            = Phrase::of(Txt::DbcRefusedSignalRange, signal.name, signal.line, signal.length, signal.startBit);
    }
    message.signalList.append(signal);
}

void DbcGrammar::parseComment()
{
    m_in.skipSpace();
    PendingText comment;
    // A quoted text right after CM_ is the file's own comment.
    if (m_in.peek() == u'"') {
        m_result.comment = m_in.expectString(Phrase());
        m_in.expectChar(u';');
        return;
    }
    const QString kind = m_in.expectIdent(Txt::DbcWantCommentObject);
    if (kind == u"BO_" || kind == u"SG_") {
        comment.fileId = std::uint32_t(m_in.expectUnsigned(Txt::DbcWantMessageId, 0xFFFFFFFFull));
        if (kind == u"SG_")
            comment.signal = m_in.expectIdent(Txt::DbcWantSignalName);
        comment.text = m_in.expectString(Txt::DbcWantComment);
        m_comments.append(comment);
    } else if (kind == u"BU_" || kind == u"EV_") {
        // Node and environment-variable comments are read so the statement parses, then dropped.
        m_in.expectIdent(Txt::DbcWantName);
        m_in.expectString(Txt::DbcWantComment);
    } else {
        m_in.fail(Txt::DbcWantCommentKind);
    }
    m_in.expectChar(u';');
}

void DbcGrammar::parseValues()
{
    m_in.skipBlanks();
    // Only message value descriptions start with a numeric identifier.
    if (!isAllDigits(m_in.nameHere())) {
        m_in.skipStatement(); // value descriptions of an environment variable
        return;
    }
    PendingText values;
    values.fileId = std::uint32_t(m_in.expectUnsigned(Txt::DbcWantMessageId, 0xFFFFFFFFull));
    values.signal = m_in.expectIdent(Txt::DbcWantSignalName);
    values.text = m_in.skipStatement();
    m_values.append(values);
}

void DbcGrammar::parseAttributeDefinition()
{
    // BA_DEF_ BO_ "VFrameFormat" ENUM "StandardCAN","ExtendedCAN",...;
    const QStringList words = attributeWords(m_in.skipStatement());
    if (words.size() >= 3 && words.at(0) == u"BO_" && words.at(1) == FrameFormatAttribute && words.at(2) == u"ENUM")
        m_frameFormats = words.mid(3);
}

void DbcGrammar::parseAttributeDefault()
{
    // BA_DEF_DEF_ "VFrameFormat" "StandardCAN";
    const QStringList words = attributeWords(m_in.skipStatement());
    // Needs exactly the name and one value; any other shape leaves the default unchanged.
    if (words.size() == 2 && words.at(0) == FrameFormatAttribute)
        m_defaultFrameFormat = words.at(1);
}

void DbcGrammar::parseAttribute()
{
    // BA_ "VFrameFormat" BO_ 2566844926 15;
    const QStringList words = attributeWords(m_in.skipStatement());
    // Expects the four words attribute, BO_, written identifier, value. An identifier that does
    // not convert is ignored.
    if (words.size() == 4 && words.at(0) == FrameFormatAttribute && words.at(1) == u"BO_") {
        bool ok = false;
        const std::uint32_t fileId = words.at(2).toUInt(&ok);
        if (ok)
            m_messageFrameFormats.append({ fileId, QString(), words.at(3) });
    }
}

void DbcGrammar::applyFrameFormats()
{
    // An enumeration's value is written as its number (or, by some tools, its text).
    const auto resolve = [this](const QString &value) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok && number >= 0 && number < m_frameFormats.size() ? m_frameFormats.at(number) : value;
    };
    QHash<std::uint32_t, QString> given;
    // QHash::insert replaces, so a later BA_ for the same message wins.
    for (const PendingText &format : std::as_const(m_messageFrameFormats))
        given.insert(format.fileId, resolve(format.text));
    const QString fallback = resolve(m_defaultFrameFormat);
    for (DbcMessage &message : m_result.messages) {
        // Messages without a value of their own take the default.
        const QString format = given.value(message.fileId(), fallback);
        // Only usable messages are refused here, so an earlier reason stays.
        if (message.usable() && isFdFormat(format)) {
            message.refusal = Phrase::of(Txt::DbcRefusedFd, FrameFormatAttribute, format);
        }
    }
}

// Comments and value tables refer to messages by their identifier as written.
void DbcGrammar::attachTexts()
{
    // With repeated written identifiers, the later message wins the lookup.
    QHash<std::uint32_t, qsizetype> byFileId;
    for (qsizetype i = 0; i < m_result.messages.size(); ++i)
        byFileId.insert(m_result.messages.at(i).fileId(), i);
    // The first signal with the pending name in the found message; nullptr when the message or
    // signal is unknown, and the text is then dropped.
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
}

void DbcGrammar::parseStatement(const QString &keyword, const DbcScanner::Mark &start)
{
    // VERSION needs its string, NS_ consumes its name lines, and BS_ skips the rest of its line.
    if (keyword == u"VERSION") {
        m_in.expectString(Txt::DbcWantVersion);
    } else if (keyword == u"NS_") {
        m_in.expectChar(u':');
        m_in.skipNamespaceLines();
    } else if (keyword == u"BS_") {
        m_in.expectChar(u':');
        m_in.skipLine();
    } else if (keyword == u"BU_") {
        parseNodes();
    } else if (keyword == u"BO_") {
        parseMessage(start.line);
    } else if (keyword == u"SG_") {
        parseSignal(start.line);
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
    } else if (dbcSkippedStatements().contains(keyword)) {
        m_in.skipStatement();
    } else {
        // An unknown keyword fails at the statement's start.
        m_in.failAt(start, Txt::DbcWantKeyword);
    }
}

DbcFile DbcGrammar::run()
{
    while (true) {
        m_in.skipSpaceAndComments();
        if (m_in.atEnd())
            break;
        const DbcScanner::Mark start = m_in.mark();
        const QString keyword = m_in.readIdent();
        // A statement that does not start with a name, such as a line of digits, ends the read.
        if (keyword.isEmpty())
            m_in.fail(Txt::DbcWantKeyword);
        if (!costsOnlyItself(keyword)) {
            parseStatement(keyword, start);
        } else {
            try {
                parseStatement(keyword, start);
            } catch (const AppError &error) {
                m_result.unread.append(Phrase::of(Txt::DbcUnreadStatement, keyword, start.line, error.phrase()));
                // The statement is recorded with keyword, line and the error's phrase. Then the
                // scanner rewinds to its start and skips it whole.
                m_in.reset(start);
                // The namespace list goes on over lines of one name each,
                // and those names are keywords.
                if (keyword == u"NS_")
                    m_in.skipNamespaceLines();
                else
                    m_in.skipToNextStatement();
            }
        }
        // Only BO_ and SG_ keep the current message, so an SG_ after any other statement is
        // rejected.
        if (keyword != u"BO_" && keyword != u"SG_")
            m_current = -1;
    }
    // Texts attach before frame formats apply; both need every message read first.
    attachTexts();
    applyFrameFormats();
    return std::move(m_result);
}

} // namespace

QString decodeDbcText(QByteArrayView bytes)
{
    QByteArrayView body = bytes;
    // Three leading marker bytes, when present, are dropped so they do not reach the text.
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    // Any UTF-8 error sends the whole body to Windows-1252, not only the bad bytes.
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(body);
}

DbcFile parseDbc(const QString &text, const QString &fileName)
{
    return DbcGrammar(text, fileName).run();
}

DbcFile readDbcFile(const QString &path)
{
    // The path also serves as the file name in error phrases.
    const QByteArray bytes = readWholeFile(path, MaxDbcBytes);
    return parseDbc(decodeDbcText(bytes), path);
}

} // namespace mw
