/*
 * Declares the program's default text table of 800 UTF-16 strings.
 */
#pragma once

#include <array>

namespace mw {

extern const std::array<const char16_t *, 800> kDefaultTexts;

} // namespace mw
