/*
 * Finds the keyed text for a key through a hash built from the feature-text list on first use.
 */
#include "FeatureText.h"

#include <QHash>
#include <QString>

namespace mw {

std::optional<Txt> featureTextByKey(QStringView key)
{
    // A key listed twice keeps the later entry's id, since insert replaces.
    static const QHash<QString, Txt> byKey = [] {
        QHash<QString, Txt> keys;
        for (const FeatureTextEntry &entry : kFeatureTexts)
            keys.insert(QString::fromLatin1(entry.key), entry.id);
        return keys;
    }();
    const auto found = byKey.constFind(key.toString());
    if (found == byKey.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace mw
