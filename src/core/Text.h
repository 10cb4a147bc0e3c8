#pragma once

#include <array>

namespace mw {

// The 800 numbered user-interface texts, named after the window that shows
// them. The numbers are fixed for good: language files refer to a text by
// number. The list is Texts.inc; it makes both the names and the defaults.
// Scoped, so that no plain number passes for a text: where a number does come
// from outside (a language file, the command line), StringTable::textAt
// takes it.
enum class Text : int {
#define MW_TEXT(name, number, english) name = number,
#define MW_UNNAMED_TEXT(number, english)
#include "Texts.inc"
#undef MW_UNNAMED_TEXT
#undef MW_TEXT
};

inline constexpr int TextCount = 800;

// The built-in English text of every entry, by number.
extern const std::array<const char16_t *, TextCount> kDefaultTexts;

} // namespace mw
