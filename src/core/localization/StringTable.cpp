#include "localization/StringTable.h"

#include "localization/DefaultTexts.h"

namespace mw {

void StringTable::Load_Default_Texts()
{
    m_texts.clear();
    m_texts.reserve(Size);
    for (const char16_t *text : kDefaultTexts)
        m_texts.append(QString::fromUtf16(text));
    m_tableSize = Size;
}

QString StringTable::text(int n) const
{
    return n >= 0 && n < m_texts.size() ? m_texts.at(n) : QString();
}

QString StringTable::defaultText(int n)
{
    return n >= 0 && n < Size ? QString::fromUtf16(kDefaultTexts[size_t(n)]) : QString();
}

// TODO(strings): Read_Language_File and Load_Language.
void StringTable::Read_Language_File(const QString &) {}
void StringTable::Load_Language(QString &, const QString &) { Load_Default_Texts(); }

} // namespace mw
