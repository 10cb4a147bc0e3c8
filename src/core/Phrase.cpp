#include "Phrase.h"

#include "FeatureText.h"
#include "Text.h"

namespace mw {

QString fillIn(const QString &text, const std::vector<QString> &values)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < n && text.at(i + 1).isDigit() && text.at(i + 1) != u'0') {
            int number = text.at(i + 1).digitValue();
            qsizetype end = i + 2;
            if (end < n && text.at(end).isDigit()) {
                const int two = number * 10 + text.at(end).digitValue();
                // QString::arg reads "%12" as marker 12 only when there are
                // that many values; the same here, so "%10" with one value
                // is "%1" and a "0".
                if (size_t(two) <= values.size()) {
                    number = two;
                    ++end;
                }
            }
            if (size_t(number) <= values.size()) {
                out += values[size_t(number - 1)];
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString Phrase::text(const std::function<QString(Txt)> &textOf, const std::function<QString(Text)> &entryOf) const
{
    if (m_entry)
        return entryOf(*m_entry);
    if (!m_id && m_values.empty())
        return m_plain;
    std::vector<QString> values;
    values.reserve(m_values.size());
    for (const Phrase &value : m_values)
        values.push_back(value.text(textOf, entryOf));
    return fillIn(m_id ? textOf(*m_id) : m_plain, values);
}

QString Phrase::english() const
{
    return text(
        [](Txt id) {
            const int n = int(id);
            return n >= 0 && n < FeatureTextCount ? QString::fromUtf16(kFeatureTexts[n].english) : QString();
        },
        [](Text entry) {
            const int n = int(entry);
            return n >= 0 && n < TextCount ? QString::fromUtf16(kDefaultTexts[size_t(n)]) : QString();
        });
}

} // namespace mw
