/*
 * A phrase becomes text through say(): a numbered entry is looked up whole; otherwise each value
 * is said first, the same way, and fillIn puts the results into the keyed or plain text. text()
 * takes the lookups as callbacks; english() passes lookups into English tables built once.
 */
#include "Phrase.h"

#include "FeatureText.h"
#include "Text.h"

#include <QVarLengthArray>

#include <vector>

namespace mw {

QString fillIn(const QString &text, std::span<const QString> values)
{
    QString out;
    qsizetype valueSize = 0;
    for (const QString &value : values)
        valueSize += value.size();
    out.reserve(text.size() + valueSize);
    const qsizetype n = text.size();
    // The text between markers goes over in runs: a report fills in
    // thousands of findings.
    qsizetype runStart = 0;
    // A '%' as the last character ends the search; the final append keeps it.
    for (qsizetype i = text.indexOf(u'%'); i >= 0 && i + 1 < n; i = text.indexOf(u'%', i + 1)) {
        // A '%' before a non-digit or before 0 is no marker and stays in a run.
        if (!text.at(i + 1).isDigit() || text.at(i + 1) == u'0')
            continue;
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
        // With two values, "%5" is skipped here and goes out with the following run.
        if (size_t(number) > values.size())
            continue;
        out.append(text.constData() + runStart, i - runStart);
        out += values[size_t(number - 1)];
        runStart = end;
        // The next search starts at end, just past the marker.
        i = end - 1;
    }
    out.append(text.constData() + runStart, n - runStart);
    return out;
}

template <typename TextOf, typename EntryOf> QString Phrase::say(const TextOf &textOf, const EntryOf &entryOf) const
{
    // A numbered entry has no values and goes out whole.
    if (m_entry)
        return entryOf(*m_entry);
    // Without values no pass is made, so markers stay as written.
    if (m_values.empty())
        return m_id ? textOf(*m_id) : m_plain;
    QVarLengthArray<QString, 8> values;
    values.reserve(qsizetype(m_values.size()));
    // Values are said with the same lookups, so a keyed value reads in the same language.
    for (const Phrase &value : m_values)
        values.append(value.say(textOf, entryOf));
    return fillIn(m_id ? textOf(*m_id) : m_plain, std::span<const QString>(values.cbegin(), values.cend()));
}

QString Phrase::text(const std::function<QString(Txt)> &textOf, const std::function<QString(Text)> &entryOf) const
{
    return say(textOf, entryOf);
}

namespace {

// The built-in English texts as strings, made once: a report says thousands
// of findings in English.
template <typename Source> std::vector<QString> englishTexts(int count, Source english)
{
    std::vector<QString> texts;
    texts.reserve(size_t(count));
    for (int n = 0; n < count; ++n)
        texts.push_back(QString::fromUtf16(english(n)));
    return texts;
}

} // namespace

QString Phrase::english() const
{
    static const std::vector<QString> keyed
        = englishTexts(FeatureTextCount, [](int n) { return kFeatureTexts[n].english; });
    static const std::vector<QString> numbered
        = englishTexts(TextCount, [](int n) { return kDefaultTexts[size_t(n)]; });
    return say(
        [](Txt id) {
            const int n = int(id);
            // An id outside the table reads as an empty string.
            return n >= 0 && n < FeatureTextCount ? keyed[size_t(n)] : QString();
        },
        [](Text entry) {
            const int n = int(entry);
            return n >= 0 && n < TextCount ? numbered[size_t(n)] : QString();
        });
}

} // namespace mw
