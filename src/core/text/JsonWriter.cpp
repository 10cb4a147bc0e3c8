/*
 * Writes indented JSON into a std::string; jsonEscaped exposes the escaping alone. Each begin
 * pushes a Level that records whether it is an object and how many entries it has so far.
 * beforeValue and key use that count to place commas and indentation, and end pops the level and
 * closes it on its own line. appendEscaped copies runs of plain ASCII in bulk and escapes or
 * UTF-8-encodes every other UTF-16 unit. Calls must nest: inside an object a key comes before each
 * value, each end matches a begin, and finish comes after the outermost end.
 */
#include "text/JsonWriter.h"

namespace mw {

namespace {

char hexDigit(int value)
{
    // Only the low four bits are used, so callers pass the unit shifted without masking it.
    return "0123456789abcdef"[value & 0xF];
}

void appendEscape(std::string &out, char16_t unit)
{
    out += "\\u";
    out += hexDigit(unit >> 12);
    out += hexDigit(unit >> 8);
    out += hexDigit(unit >> 4);
    out += hexDigit(unit);
}

// One code point in UTF-8.
void appendUtf8(std::string &out, char32_t code)
{
    // Only code points from 0x80 up arrive here, because lower units are copied or escaped; U+00E9
    // gives 0xC3 0xA9.
    if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
    }
    // The last continuation byte, shared by all three forms.
    out += char(0x80 | (code & 0x3F));
}

bool isPlainJson(char16_t unit)
{
    return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\';
}

void appendEscaped(std::string &out, QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII, the bulk of every report, goes over in runs.
        qsizetype end = i;
        while (end < n && isPlainJson(units[end]))
            ++end;
        if (end > i) {
            // Growing the string once and writing through a pointer avoids an append per
            // character.
            const size_t at = out.size();
            out.resize(at + size_t(end - i));
            char *to = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *to++ = char(units[k]);
            i = end;
            // Without this break, units[n] would be read past the end.
            if (i == n)
                break;
        }
        const char16_t u = units[i];
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                appendEscape(out, u);
            } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
                appendUtf8(out, QChar::surrogateToUcs4(u, units[i + 1]));
                ++i;
            } else if (QChar::isSurrogate(u)) {
                // A lone half of a pair has no UTF-8 form.
                appendEscape(out, u);
            } else {
                appendUtf8(out, u);
            }
        }
        ++i;
    }
}

} // namespace

QByteArray jsonEscaped(QStringView text)
{
    std::string out;
    // Sized for mostly ASCII text; escapes and multibyte characters grow the string further.
    out.reserve(size_t(text.size()));
    appendEscaped(out, text);
    return QByteArray(out.data(), qsizetype(out.size()));
}

void JsonWriter::appendIndent(qsizetype level)
{
    m_out.append(size_t(4 * level), ' ');
}

void JsonWriter::appendQuoted(QStringView text)
{
    m_out += '"';
    appendEscaped(m_out, text);
    m_out += '"';
}

// Separates a value of an array from the one before; an object's member was
// separated by its key.
void JsonWriter::beforeValue()
{
    // Inside an object, key has already written the comma and indent; a top-level value gets
    // neither.
    if (m_levels.empty() || m_levels.back().object)
        return;
    // Post-increment, so the first entry gets no comma.
    if (m_levels.back().count++ > 0)
        m_out += ",\n";
    appendIndent(qsizetype(m_levels.size()));
}

void JsonWriter::key(QStringView name)
{
    Level &level = m_levels.back();
    // Compiled only in debug builds, which is also the only time lastKey is stored.
    Q_ASSERT_X(level.count == 0 || level.lastKey < name, "JsonWriter::key", "members must come sorted by name");
    if (level.count++ > 0)
        m_out += ",\n";
#ifndef QT_NO_DEBUG
    level.lastKey = name.toString();
#endif
    // The indent equals the depth: a member of the outermost object gets 4 spaces.
    appendIndent(qsizetype(m_levels.size()));
    appendQuoted(name);
    m_out += ": ";
}

void JsonWriter::begin(bool object)
{
    beforeValue();
    m_out += object ? "{\n" : "[\n";
    // Pushed after the opening bracket, so the contents are indented one level deeper.
    m_levels.push_back(Level { object, 0, QString() });
}

void JsonWriter::end()
{
    // Popped first, so the closing bracket is indented at the parent's depth; an empty container
    // closes right after its opening line.
    const Level level = std::move(m_levels.back());
    m_levels.pop_back();
    if (level.count > 0)
        m_out += '\n';
    appendIndent(qsizetype(m_levels.size()));
    m_out += level.object ? '}' : ']';
}

void JsonWriter::beginObject()
{
    begin(true);
}

void JsonWriter::endObject()
{
    end();
}

void JsonWriter::beginArray()
{
    begin(false);
}

void JsonWriter::endArray()
{
    end();
}

void JsonWriter::value(const QString &text)
{
    beforeValue();
    appendQuoted(text);
}

void JsonWriter::value(QLatin1StringView text)
{
    beforeValue();
    // Widened to UTF-16 so the same escaping applies; Latin-1 characters from 0x80 up come out as
    // two UTF-8 bytes.
    appendQuoted(QString(text));
}

void JsonWriter::value(qint64 number)
{
    beforeValue();
    m_out += std::to_string(number);
}

void JsonWriter::value(bool truth)
{
    beforeValue();
    m_out += truth ? "true" : "false";
}

void JsonWriter::null()
{
    beforeValue();
    m_out += "null";
}

QByteArray JsonWriter::finish()
{
    m_out += '\n';
    // Clearing the levels and the text lets the same writer start a new document.
    m_levels.clear();
    const QByteArray bytes(m_out.data(), qsizetype(m_out.size()));
    m_out.clear();
    return bytes;
}

} // namespace mw
