#pragma once

#include <QStringView>
#include <iterator>
#include <optional>

namespace mw {

// The texts of the program's own features beyond the 800 numbered entries
// (register map, DBC import, the check's findings, firmware progress, ...).
// Language files carry them as keyed lines ("TXT map.title =Register Map"):
// the key, not a position, names a text, so a text can be added anywhere in
// the list without disturbing a translation, and a file that lacks a key
// leaves that text in English. Values go in as %1, %2 ... (QString::arg).
enum class Txt : int {
#define MW_TXT(name, key, english) name,
#include "FeatureTexts.inc"
#undef MW_TXT
};

struct FeatureTextEntry {
    Txt id;
    const char *key;
    const char16_t *english;
};

inline constexpr FeatureTextEntry kFeatureTexts[] = {
#define MW_TXT(name, key, english) { Txt::name, key, english },
#include "FeatureTexts.inc"
#undef MW_TXT
};

inline constexpr int FeatureTextCount = int(std::size(kFeatureTexts));

// The text a key names, or nullopt for a key this version does not know.
std::optional<Txt> featureTextByKey(QStringView key);

} // namespace mw
