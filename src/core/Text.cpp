#include "Text.h"

#include <algorithm>

namespace mw {

namespace {

using DefaultTextArray = std::array<const char16_t *, TextCount>;

constexpr DefaultTextArray defaultTextsOfTheList()
{
    DefaultTextArray texts {};
#define MW_TEXT(name, number, english) texts[number] = english;
#define MW_UNNAMED_TEXT(number, english) texts[number] = english;
#include "Texts.inc"
#undef MW_UNNAMED_TEXT
#undef MW_TEXT
    return texts;
}

constexpr int entriesOfTheList()
{
    int count = 0;
#define MW_TEXT(name, number, english) ++count;
#define MW_UNNAMED_TEXT(number, english) ++count;
#include "Texts.inc"
#undef MW_UNNAMED_TEXT
#undef MW_TEXT
    return count;
}

constexpr DefaultTextArray kListedDefaultTexts = defaultTextsOfTheList();

// As many entries as numbers, and every number given a text: each number is
// in the list exactly once (a number beyond the table does not compile).
static_assert(entriesOfTheList() == TextCount);
static_assert(std::none_of(
    kListedDefaultTexts.begin(), kListedDefaultTexts.end(), [](const char16_t *text) { return text == nullptr; }));

} // namespace

const DefaultTextArray kDefaultTexts = kListedDefaultTexts;

} // namespace mw
