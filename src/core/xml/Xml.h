#pragma once

#include "Phrase.h"
#include "text/TextUtil.h"

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

namespace mw::xml {

// Loads a file into `doc`. The document must be well-formed: exactly one root
// element, nothing but comments, processing instructions, a declaration or a
// doctype beside it. Throws AppError with the parser's message, the file name
// and the line and column of the fault.
void loadFile(pugi::xml_document &doc, const QString &path);

// Same as loadFile, for bytes already in memory; `name` appears in errors.
void loadBuffer(pugi::xml_document &doc, const QByteArray &data, const QString &name);

// What pugixml says about a document it could not parse, as a keyed text
// whose English is pugixml's own description.
Phrase parseErrorText(pugi::xml_parse_status status);

// True when the bytes are well-formed UTF-8 (what Qt decodes without error);
// checked without allocating.
bool isValidUtf8(std::string_view data);

// How a message names a node: "the element "x"", "a comment", "an XML declaration"...
Phrase describeNode(pugi::xml_node node);

// The document's first node, whatever its kind: a declaration, comment or
// processing instruction in front of the root element is that first node.
pugi::xml_node firstNode(const pugi::xml_document &doc);

// Every file this program reads must begin with its root element: a reader
// that took what comes first (a declaration, a comment) as the root would see
// no values, and saving what it saw would wipe out what the file holds.
// The root element when it is the first node (and is called `name`, when one
// is given), else a null node.
pugi::xml_node leadingRoot(const pugi::xml_document &doc, const char *name = nullptr);

// leadingRoot, or AppError naming `path`. Its text is the keyed text
// `refusal` ("%1", when it has one, names what comes first), or by default "the file must begin
// with its root element, but it begins with ..." (with the element "<name>"
// when a name is given).
pugi::xml_node requireLeadingRoot(
    const pugi::xml_document &doc, const QString &path, const char *name = nullptr, std::optional<Txt> refusal = {});

// First child element with exactly this name (case-sensitive); empty when none.
pugi::xml_node childElement(pugi::xml_node parent, const char *name);

// Element text, only when the element holds a single text (or nothing, which
// reads as the empty text). Mixed content, child elements or comments give nullopt.
std::optional<QString> elementText(pugi::xml_node element);

// Text at parent/name, nullopt when the element is missing or not a single text.
std::optional<QString> childText(pugi::xml_node parent, const char *name);

// Attribute by name, nullopt when absent (an empty attribute gives "").
std::optional<QString> attribute(pugi::xml_node element, const char *name);

// The same three as UTF-8 bytes inside the document (valid as long as it is),
// for readers that convert values without a QString in between.
std::optional<std::string_view> elementTextUtf8(pugi::xml_node element);
std::optional<std::string_view> childTextUtf8(pugi::xml_node parent, const char *name);
std::optional<std::string_view> attributeUtf8(pugi::xml_node element, const char *name);

// An attribute a row of a table file must have: AppError "the attribute "x"
// is missing" at `file`, `row` and the attribute when it has not.
std::string_view requiredAttributeUtf8(pugi::xml_node element, const char *name, const QString &file, int row);

// True when an XML file can hold `text` exactly: no control character other
// than TAB, LF and CR, no U+FFFE or U+FFFF, no unpaired surrogate. What cannot
// be stored must be refused where it is typed.
bool canStore(QStringView text);

// Appends a child element holding one text. Throws AppError when the text
// cannot be stored (canStore), naming the element.
pugi::xml_node appendTextElement(pugi::xml_node parent, const char *name, const QString &text);

// Appends an attribute; attributes keep the order in which they are appended.
// Throws AppError when the value cannot be stored, naming the attribute.
void appendAttribute(pugi::xml_node element, const char *name, const QString &value);

// Serialises raw (no indentation), UTF-8, without a declaration. A CR in
// element text is written as a reference so that it reads back as CR. Throws
// AppError rather than write what the reader would refuse or change.
QByteArray serialize(const pugi::xml_document &doc);

// Serialises and replaces the file atomically; AppError names the file on failure.
void saveFile(const pugi::xml_document &doc, const QString &path);

// Appends a comment node at document level (after the root element). Throws
// AppError for a text a comment cannot hold ("--", a final "-", a CR).
void appendDocumentComment(pugi::xml_document &doc, const QString &text);

inline QString toQString(const pugi::char_t *s)
{
    return fromUtf8Verbatim(s);
}

} // namespace mw::xml
