/*
 * Reads DBC text one character at a time from a QString the scanner only references, so the text
 * must outlive it. It tracks the position, the line number and where the current line starts, so
 * that errors can give a line and column. The small steps (peek, advance, afterBlanks, nameHere)
 * feed the grammar-level readers: identifiers, characters, numbers, unsigned integers and quoted
 * texts, plus the recovery skippers for statements and the NS_ list. Only advance() counts lines,
 * so any direct ++m_pos must never step over a '\n'. Each failed expectation goes through fail(),
 * which throws AppError with the location and a short excerpt of what was found.
 */
#include "dbc/DbcScanner.h"

#include "AppError.h"
#include "FeatureText.h"
#include "dbc/DbcNames.h"

#include <QByteArray>

#include <charconv>
#include <limits>

namespace mw {

// Only the reference to text is kept, not a copy; the file name is copied for error locations.
DbcScanner::DbcScanner(const QString &text, const QString &fileName)
    : m_text(text)
    , m_file(fileName)
{
}

bool DbcScanner::isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool DbcScanner::isBlank(QChar c)
{
    // Since CR is a blank, CR LF line ends behave like LF, and skipBlanks stops exactly at the
    // '\n'.
    return c == u' ' || c == u'\t' || c == u'\r';
}

// All three fields are restored together, so line and column stay consistent with the position.
void DbcScanner::reset(const Mark &mark)
{
    m_pos = mark.pos;
    m_lineStart = mark.lineStart;
    m_line = mark.line;
}

// Steps with ++m_pos rather than advance(), so no line is counted; at the end peek() gives a null
// QChar, which a printable c never equals.
bool DbcScanner::acceptHere(QChar c)
{
    if (peek() != c)
        return false;
    ++m_pos;
    return true;
}

// The only step that counts lines; it needs a position before the end, because m_text.at() is used
// directly.
void DbcScanner::advance()
{
    if (m_text.at(m_pos) == u'\n')
        newLine();
    ++m_pos;
}

// Runs before advance() increments m_pos, so m_pos + 1 is the first character of the new line: a
// '\n' at 9 gives a line start of 10.
void DbcScanner::newLine()
{
    ++m_line;
    m_lineStart = m_pos + 1;
}

qsizetype DbcScanner::afterBlanks(qsizetype p) const
{
    while (p < m_text.size() && isBlank(m_text.at(p)))
        ++p;
    return p;
}

void DbcScanner::skipBlanks()
{
    m_pos = afterBlanks(m_pos);
}

// QChar::isSpace also takes '\n' and other Unicode spaces, stepping through advance() so each line
// end is counted.
void DbcScanner::skipSpace()
{
    while (!atEnd() && peek().isSpace())
        advance();
}

bool DbcScanner::atComment() const
{
    return QStringView(m_text).sliced(m_pos).startsWith(QLatin1String("//"));
}

void DbcScanner::skipSpaceAndComments()
{
    skipSpace();
    // A comment runs only up to its '\n'; the next skipSpace() consumes that line end, so
    // consecutive comment lines are all skipped.
    while (atComment()) {
        skipLine();
        skipSpace();
    }
}

// Moves past the blanks as a side effect, even when it returns false.
bool DbcScanner::atLineEnd()
{
    skipBlanks();
    return atEnd() || peek() == u'\n';
}

void DbcScanner::skipLine()
{
    while (!atEnd() && peek() != u'\n')
        ++m_pos;
}

// An empty view when the character here is not a name character or the scanner is at the end.
QStringView DbcScanner::nameHere() const
{
    qsizetype end = m_pos;
    while (end < m_text.size() && isDbcNameChar(m_text.at(end)))
        ++end;
    return QStringView(m_text).sliced(m_pos, end - m_pos);
}

void DbcScanner::fail(const Phrase &expected) const
{
    ErrorLocation location;
    location.file = m_file;
    location.line = m_line;
    // The column is 1-based: position 12 on a line starting at 10 gives column 3.
    location.column = int(m_pos - m_lineStart) + 1;
    Phrase found;
    if (atEnd()) {
        found = Txt::DbcFoundEnd;
    } else {
        qsizetype end = m_pos;
        // The excerpt shown as found is at most 20 characters and stops before CR or LF.
        while (end < m_text.size() && end - m_pos < 20 && m_text.at(end) != u'\n' && m_text.at(end) != u'\r')
            ++end;
        found = QStringLiteral("\"%1\"").arg(m_text.mid(m_pos, end - m_pos));
    }
    throw AppError(Phrase::of(Txt::DbcExpected, expected, found), location);
}

void DbcScanner::failAt(const Mark &at, const Phrase &expected)
{
    reset(at);
    fail(expected);
}

QString DbcScanner::readIdent()
{
    // The result is empty when no name character follows the blanks, and the position is then just
    // past the blanks.
    skipBlanks();
    const qsizetype start = m_pos;
    skipName();
    return m_text.mid(start, m_pos - start);
}

QString DbcScanner::expectIdent(const Phrase &what)
{
    const QString ident = readIdent();
    if (ident.isEmpty())
        fail(what);
    return ident;
}

bool DbcScanner::acceptChar(QChar c)
{
    skipBlanks();
    return acceptHere(c);
}

void DbcScanner::expectChar(QChar c)
{
    if (!acceptChar(c))
        fail(QStringLiteral("\"%1\"").arg(c));
}

// On every failure m_pos goes back to start, so the error column points at the beginning of the
// number, not wherever scanning stopped.
double DbcScanner::expectNumber(const Phrase &what)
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
    while (!atEnd() && isDigit(peek())) {
        // magnitude counts integer digits from the first nonzero one, minus one afterwards: "123"
        // gives 2, the exponent of its leading digit.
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
        while (!atEnd() && isDigit(peek())) {
            // Leading zeros after the point lower magnitude until a nonzero digit appears: "0.005"
            // ends at -3, which is 5e-3.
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
        while (!atEnd() && isDigit(peek())) {
            // Accumulation stops at a million so the qint64 cannot overflow; further exponent
            // digits are still consumed.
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
    // std::from_chars rejects a leading '+', so it is stepped over; a '-' is left for from_chars
    // to read.
    const char *first = latin1.constData() + (latin1.startsWith('+') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, latin1.constData() + latin1.size(), value);
    if (error == std::errc::result_out_of_range) {
        // The sign of magnitude + exponent decides the direction: "1e400" gives 0 + 400 > 0 and
        // reads as the largest double, while "1e-400" reads as 0. The sign is then applied.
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

quint64 DbcScanner::expectUnsigned(const Phrase &what, quint64 maximum)
{
    skipBlanks();
    const qsizetype start = m_pos;
    quint64 value = 0;
    while (!atEnd() && isDigit(peek())) {
        // The bound is checked after each digit: with maximum 255, "300" passes at 30 and fails at
        // 300, and the position goes back to the first digit. A sign is not accepted.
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

QString DbcScanner::expectString(const Phrase &what)
{
    // Line ends are skipped first, so the text may open on a later line than the key before it.
    skipSpace();
    if (peek() != u'"')
        fail(what);
    const int startLine = m_line;
    ++m_pos;
    QString value;
    while (true) {
        if (atEnd()) {
            // The error names the line where the quote opened, which is more useful than the end
            // of the file.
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
        // CR is dropped so CR LF breaks inside texts become LF, while advance() still counts the
        // line.
        if (c != u'\r')
            value.append(c);
        advance();
    }
}

QString DbcScanner::skipStatement()
{
    const qsizetype start = m_pos;
    const int startLine = m_line;
    while (true) {
        const int before = m_line;
        skipSpace();
        if (atEnd())
            fail(Txt::DbcWantSemicolon);
        // Only a line change made by skipSpace() triggers this test, so a keyword in the middle of
        // a line does not end the search.
        if (m_line != before && dbcStatementKeywords().contains(nameHere()))
            fail(Phrase::of(Txt::DbcWantSemicolonOf, startLine));
        // Texts are read whole so a ';' inside quotes cannot end the statement.
        if (peek() == u'"') {
            expectString(Phrase());
            continue;
        }
        if (peek() == u';') {
            // The body runs from where the call started up to, but not including, the ';';
            // trimming removes the surrounding whitespace and line ends.
            const QString body = m_text.mid(start, m_pos - start).trimmed();
            ++m_pos;
            return body;
        }
        advance();
    }
}

void DbcScanner::skipToNextStatement()
{
    skipLine();
    while (!atEnd()) {
        // Uses advance() rather than ++m_pos so the skipped line end is counted; the scanner is
        // left at the keyword itself.
        advance(); // the line end
        skipBlanks();
        if (isDbcKeyword(nameHere()))
            return;
        skipLine();
    }
}

void DbcScanner::skipNamespaceLines()
{
    skipLine();
    while (!atEnd()) {
        // m_pos stands on the '\n' here, so the next line is inspected from m_pos + 1 without
        // moving.
        const qsizetype p = afterBlanks(m_pos + 1);
        if (p >= m_text.size())
            break;
        if (m_text.at(p) == u'\n' || QStringView(m_text).sliced(p).startsWith(QLatin1String("//"))) {
            advance(); // a blank or comment line
            skipLine();
            continue;
        }
        if (!isDbcNameChar(m_text.at(p)))
            break;
        qsizetype q = p;
        while (q < m_text.size() && isDbcNameChar(m_text.at(q)))
            ++q;
        q = afterBlanks(q);
        // A name followed by anything other than blanks up to the line end is not a list entry;
        // the scanner stays on the '\n' before that line.
        if (q < m_text.size() && m_text.at(q) != u'\n')
            break;
        advance();
        skipLine();
    }
}

} // namespace mw
