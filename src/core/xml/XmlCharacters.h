#pragma once

// The character rules of XML as this program's reader and writer apply them,
// shared by XmlReader.cpp and XmlWriter.cpp.

#include "Phrase.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>

namespace mw::xml {

// Where a document breaks a rule, and which.
struct Problem {
    Phrase message;
    std::ptrdiff_t offset = 0;
    // Line and column when already known (in characters); else from offset.
    int line = 0;
    int column = 0;
};

// The characters XML allows.
bool isXmlChar(std::uint32_t c);

// "The control character 0x01 is not allowed".
Phrase controlCharacterMessage(char32_t c);
// The same for a control character, else "The character U+FFFE is not allowed in XML".
Phrase characterMessage(char32_t c);

// Every character of the document must be one XML allows, in whatever
// encoding pugixml found: broken encodings, NUL (where pugixml would stop
// and take what came before as the document), control characters, unpaired
// surrogates and U+FFFE/U+FFFF. Nothing is allocated.
std::optional<Problem> checkCharacters(const QByteArray &data, pugi::xml_encoding encoding);

// "--" ends a comment, so it cannot stand inside one, nor can a comment end in "-".
std::optional<Phrase> checkComment(const char *value);

// The first character XML cannot hold, as "U+XXXX" for a message; empty when
// every one can be stored.
QString firstUnstorable(QStringView text);

} // namespace mw::xml
