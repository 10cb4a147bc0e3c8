#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mw {

// Removes blanks and control characters (everything up to U+0020) from both ends.
QString trimBlanks(QStringView text);

// Integer notation shared by every cell, edit field and file: optional leading
// blanks, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x" or "0x" (any letter case), and nothing after the digits.
// Decimal values must lie in the signed range; hexadecimal ones may use the full
// width (0xFFFFFFFF reads as -1), as the device's own tools write them.
std::optional<std::int32_t> parseInt32(QStringView text);
std::optional<std::int64_t> parseInt64(QStringView text);

// The integer-or-default conversion.
std::int32_t intOrDefault(QStringView text, std::int32_t fallback);
std::int64_t intOrDefault64(QStringView text, std::int64_t fallback);

// The same rules on UTF-8 bytes as they come from a parsed file, without a
// QString in between; they give the same answers as the QString forms above.
std::string_view trimBlanks(std::string_view utf8);
std::optional<std::int32_t> parseInt32(std::string_view utf8);
std::int32_t intOrDefault(std::string_view utf8, std::int32_t fallback);

// UTF-8 as it stands. Unlike QString::fromUtf8, a U+FEFF at the start is
// kept: inside a file's values it is part of what the user typed, not a byte
// order mark.
QString fromUtf8Verbatim(std::string_view utf8);

// True when the text in upper case (Qt's case mapping) is exactly `upper`.
bool upperEquals(std::string_view utf8, QLatin1String upper);

} // namespace mw
