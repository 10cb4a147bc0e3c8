#include "text/JsonWriter.h"

namespace mw {

namespace {

char hexDigit(int value)
{
    return "0123456789abcdef"[value & 0xF];
}

void appendEscape(QByteArray &out, char16_t unit)
{
    out += "\\u";
    out += hexDigit(unit >> 12);
    out += hexDigit(unit >> 8);
    out += hexDigit(unit >> 4);
    out += hexDigit(unit);
}

void appendEscaped(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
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
                if (u < 0x20)
                    appendEscape(out, u);
                else
                    out += char(u);
            }
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text.mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair has no UTF-8 form.
            appendEscape(out, u);
        } else {
            out += text.mid(i, 1).toUtf8();
        }
    }
}

} // namespace

QByteArray jsonEscaped(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

void JsonWriter::appendIndent(qsizetype level)
{
    m_out.append(4 * level, ' ');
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
    if (m_levels.isEmpty() || m_levels.last().object)
        return;
    if (m_levels.last().count++ > 0)
        m_out += ",\n";
    appendIndent(m_levels.size());
}

void JsonWriter::key(QStringView name)
{
    Level &level = m_levels.last();
    Q_ASSERT_X(level.count == 0 || level.lastKey < name, "JsonWriter::key", "members must come sorted by name");
    if (level.count++ > 0)
        m_out += ",\n";
    level.lastKey = name.toString();
    appendIndent(m_levels.size());
    appendQuoted(name);
    m_out += ": ";
}

void JsonWriter::begin(bool object)
{
    beforeValue();
    m_out += object ? "{\n" : "[\n";
    m_levels.append(Level { object, 0, QString() });
}

void JsonWriter::end()
{
    const Level level = m_levels.takeLast();
    if (level.count > 0)
        m_out += '\n';
    appendIndent(m_levels.size());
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
    appendQuoted(QString(text));
}

void JsonWriter::value(qint64 number)
{
    beforeValue();
    m_out += QByteArray::number(number);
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
    m_levels.clear();
    return std::exchange(m_out, QByteArray());
}

} // namespace mw
