#include "xml/Xml.h"

#include "AppError.h"
#include "FeatureText.h"
#include "io/FileIO.h"
#include "xml/XmlCharacters.h"

#include <QDir>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>

namespace mw::xml {

namespace {

// Line and column (1-based) of a byte offset, for error messages.
std::pair<int, int> lineColumn(const QByteArray &data, std::ptrdiff_t offset)
{
    int line = 1;
    int column = 1;
    const qsizetype end = std::min<qsizetype>(qsizetype(std::max<std::ptrdiff_t>(offset, 0)), data.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return { line, column };
}

AppError parseError(const QString &name, const Phrase &message, int line, int column)
{
    ErrorLocation location;
    location.file = name;
    location.line = line;
    location.column = column;
    return AppError(message, location);
}

// Fragment mode keeps text at document level as nodes, so it can be refused.
// An element holding only blanks keeps them as its text (<ipaddress>  </ipaddress>
// reads "  ", as it was written); blanks between elements stay markup.
constexpr unsigned ReadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration
    | pugi::parse_doctype | pugi::parse_fragment | pugi::parse_ws_pcdata_single;
constexpr unsigned RawOptions = ReadOptions & ~unsigned(pugi::parse_escapes);

// Exactly one root element, no text beside it, a declaration only at the very start.
std::optional<Problem> checkDocumentLevel(const pugi::xml_document &doc, const QByteArray &data)
{
    int elements = 0;
    bool first = true;
    for (pugi::xml_node node : doc.children()) {
        switch (node.type()) {
        case pugi::node_element:
            if (++elements > 1)
                return Problem { Txt::XmlOneTopElement, node.offset_debug() };
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return Problem { Txt::XmlTextOutsideRoot, node.offset_debug() };
        case pugi::node_declaration: {
            // pugixml places a declaration just after its "<?", behind the byte-order mark if any.
            const bool byteOrderMark = data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE")
                || data.startsWith("\xFE\xFF") || data.startsWith(QByteArray("\0\0\xFE\xFF", 4));
            if (!first || node.offset_debug() != (byteOrderMark ? 5 : 2))
                return Problem { Txt::XmlDeclarationNotAtStart, node.offset_debug() };
            break;
        }
        default:
            break;
        }
        first = false;
    }
    if (elements == 0)
        return Problem { Txt::XmlNoDocumentElement, std::ptrdiff_t(data.size()) };
    return std::nullopt;
}

enum class ValueKind {
    Attribute, // references and no '<'
    Text, // references
    Literal, // CDATA, comments, processing instructions: taken as written
};

// Characters and references of one raw value (references not yet replaced).
std::optional<Phrase> checkRawValue(const char *value, ValueKind kind)
{
    const auto *p = reinterpret_cast<const unsigned char *>(value);
    for (; *p; ++p) {
        if (*p < 0x20 && *p != 0x9 && *p != 0xA && *p != 0xD)
            return controlCharacterMessage(*p);
        if (kind == ValueKind::Attribute && *p == '<')
            return Phrase(Txt::XmlLessThanInAttribute);
        if (*p != '&' || kind == ValueKind::Literal)
            continue;
        // A reference is short: look for its ';' within a few characters only.
        const char *begin = reinterpret_cast<const char *>(p + 1);
        const char *semicolon = begin;
        while (*semicolon && *semicolon != ';' && semicolon - begin <= 16)
            ++semicolon;
        if (*semicolon != ';')
            return Phrase(Txt::XmlBareAmpersand);
        const std::string ref(begin, semicolon);
        bool known = ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos";
        if (!known && ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string digits = ref.substr(hex ? 2 : 1);
            const bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return hex ? std::isxdigit(uchar(c)) != 0 : std::isdigit(uchar(c)) != 0;
            });
            const unsigned long code = ok ? std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
            if (ok && !isXmlChar(std::uint32_t(std::min<unsigned long>(code, 0xFFFFFFFFul))))
                return Phrase::of(Txt::XmlBadCharacterReference, QString::fromStdString(ref));
            known = ok;
        }
        if (!known)
            return Phrase::of(Txt::XmlUnknownEntity, QString::fromStdString(ref));
        p = reinterpret_cast<const unsigned char *>(semicolon);
    }
    return std::nullopt;
}

// The name of the first attribute that repeats an earlier one, nullptr when none does.
const char *repeatedAttribute(pugi::xml_node element)
{
    // Rows have a handful of attributes: comparing each with those before it
    // needs no memory. Only an element with very many pays for a set.
    constexpr int FewAttributes = 32;
    int count = 0;
    for (pugi::xml_attribute attr = element.first_attribute(); attr && count <= FewAttributes;
         attr = attr.next_attribute())
        ++count;
    if (count <= FewAttributes) {
        for (pugi::xml_attribute attr = element.first_attribute(); attr; attr = attr.next_attribute()) {
            for (pugi::xml_attribute before = element.first_attribute(); before != attr;
                 before = before.next_attribute()) {
                if (std::strcmp(before.name(), attr.name()) == 0)
                    return attr.name();
            }
        }
        return nullptr;
    }
    std::unordered_set<std::string_view> names;
    for (pugi::xml_attribute attr : element.attributes()) {
        if (!names.insert(std::string_view(attr.name())).second)
            return attr.name();
    }
    return nullptr;
}

// Duplicate attributes, stray '&' and '<', undefined entities and control characters.
std::optional<Problem> checkTree(const pugi::xml_document &doc)
{
    class Walker : public pugi::xml_tree_walker {
    public:
        std::optional<Problem> problem;

        bool for_each(pugi::xml_node &node) override
        {
            switch (node.type()) {
            case pugi::node_element: {
                if (const char *twice = repeatedAttribute(node))
                    return fail(Phrase::of(Txt::XmlAttributeTwice, QString::fromUtf8(twice)), node);
                for (pugi::xml_attribute attr : node.attributes()) {
                    if (std::optional<Phrase> bad = checkRawValue(attr.value(), ValueKind::Attribute))
                        return fail(*bad, node);
                }
                break;
            }
            case pugi::node_pcdata:
                if (std::optional<Phrase> bad = checkRawValue(node.value(), ValueKind::Text))
                    return fail(*bad, node);
                break;
            case pugi::node_comment:
                if (std::optional<Phrase> bad = checkComment(node.value()))
                    return fail(*bad, node);
                [[fallthrough]];
            case pugi::node_cdata:
            case pugi::node_pi:
                if (std::optional<Phrase> bad = checkRawValue(node.value(), ValueKind::Literal))
                    return fail(*bad, node);
                break;
            default:
                break;
            }
            return true;
        }

    private:
        bool fail(const Phrase &message, const pugi::xml_node &node)
        {
            problem = Problem { message, node.offset_debug() };
            return false;
        }
    } walker;
    const_cast<pugi::xml_document &>(doc).traverse(walker);
    return walker.problem;
}
} // namespace

namespace {
// pugixml turns CR LF and a lone CR into LF everywhere except in processing
// instructions. An XML reader must do it there too, and the writer could not
// save a CR there.
void normalizeInstructionLineEnds(pugi::xml_document &doc)
{
    struct Walker : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node &node) override
        {
            if (node.type() == pugi::node_pi && std::strchr(node.value(), '\r')) {
                QByteArray value(node.value());
                value.replace("\r\n", "\n");
                value.replace('\r', '\n');
                node.set_value(value.constData());
            }
            return true;
        }
    } walker;
    doc.traverse(walker);
}
} // namespace

namespace {

bool isXmlWhitespace(const char *text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// Text of blanks and line ends beside other nodes is layout, not a value:
// pugixml drops it when it is written out, but keeps it when references such
// as "&#10;" spell it. Dropped here too, so a document reads the same before
// and after it is saved. Blank text that is an element's only child is a
// value and stays.
void dropLayoutWhitespace(pugi::xml_node parent)
{
    for (pugi::xml_node node = parent.first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_pcdata) {
            const bool alone = !node.previous_sibling() && !next && parent.type() == pugi::node_element;
            if (!alone && isXmlWhitespace(node.value()))
                parent.remove_child(node);
        } else if (node.type() == pugi::node_element) {
            dropLayoutWhitespace(node);
        }
        node = next;
    }
}

} // namespace

Phrase parseErrorText(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_file_not_found:
        return Txt::XmlFileNotFound;
    case pugi::status_io_error:
        return Txt::XmlIoError;
    case pugi::status_out_of_memory:
        return Txt::XmlOutOfMemory;
    case pugi::status_internal_error:
        return Txt::XmlInternalError;
    case pugi::status_unrecognized_tag:
        return Txt::XmlUnrecognizedTag;
    case pugi::status_bad_pi:
        return Txt::XmlBadPi;
    case pugi::status_bad_comment:
        return Txt::XmlBadComment;
    case pugi::status_bad_cdata:
        return Txt::XmlBadCdata;
    case pugi::status_bad_doctype:
        return Txt::XmlBadDoctype;
    case pugi::status_bad_pcdata:
        return Txt::XmlBadPcdata;
    case pugi::status_bad_start_element:
        return Txt::XmlBadStartElement;
    case pugi::status_bad_attribute:
        return Txt::XmlBadAttribute;
    case pugi::status_bad_end_element:
        return Txt::XmlBadEndElement;
    case pugi::status_end_element_mismatch:
        return Txt::XmlEndElementMismatch;
    case pugi::status_append_invalid_root:
        return Txt::XmlAppendInvalidRoot;
    case pugi::status_no_document_element:
        return Txt::XmlNoDocumentElement;
    default:
        return Txt::XmlUnknownError;
    }
}

void loadBuffer(pugi::xml_document &doc, const QByteArray &data, const QString &name)
{
    doc.reset();
    // pugixml is forgiving where an XML reader must not be. A document with
    // references is read twice: once with them left as written, to check them
    // and the rest of what pugixml lets through, then once for use. Without a
    // '&' byte (in any encoding) both reads give the same tree, so one does.
    const bool references = data.contains('&');
    const pugi::xml_parse_result raw
        = doc.load_buffer(data.constData(), size_t(data.size()), references ? RawOptions : ReadOptions);
    std::optional<Problem> problem;
    // A character XML cannot hold comes first: pugixml may stumble over it
    // (a NUL ends its input) and give a less telling message.
    problem = checkCharacters(data, raw.encoding);
    if (!problem && !raw)
        problem = Problem { parseErrorText(raw.status), raw.offset };
    if (!problem)
        problem = checkDocumentLevel(doc, data);
    if (!problem)
        problem = checkTree(doc);
    if (!problem && references) {
        const pugi::xml_parse_result result = doc.load_buffer(data.constData(), size_t(data.size()), ReadOptions);
        if (!result)
            problem = Problem { parseErrorText(result.status), result.offset };
    }
    if (problem) {
        doc.reset();
        if (problem->line > 0)
            throw parseError(name, problem->message, problem->line, problem->column);
        const auto [line, column] = lineColumn(data, problem->offset);
        throw parseError(name, problem->message, line, column);
    }
    normalizeInstructionLineEnds(doc);
    if (references)
        dropLayoutWhitespace(doc);
}

void loadFile(pugi::xml_document &doc, const QString &path)
{
    doc.reset();
    loadBuffer(doc, readWholeFile(path), path);
}

pugi::xml_node firstNode(const pugi::xml_document &doc)
{
    return doc.first_child();
}

pugi::xml_node leadingRoot(const pugi::xml_document &doc, const char *name)
{
    const pugi::xml_node first = firstNode(doc);
    if (first.type() != pugi::node_element || (name && std::strcmp(first.name(), name) != 0))
        return {};
    return first;
}

pugi::xml_node requireLeadingRoot(
    const pugi::xml_document &doc, const QString &path, const char *name, std::optional<Txt> refusal)
{
    if (const pugi::xml_node root = leadingRoot(doc, name))
        return root;
    const Phrase first = describeNode(firstNode(doc));
    Phrase text;
    if (refusal)
        text = Phrase::of(*refusal, first);
    else if (name)
        text = Phrase::of(Txt::XmlMustBeginWithElement, QLatin1String(name), first);
    else
        text = Phrase::of(Txt::XmlMustBeginWithRoot, first);
    ErrorLocation location;
    location.file = path;
    throw AppError(text, location);
}

pugi::xml_node childElement(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    }
    return {};
}

std::optional<std::string_view> elementTextUtf8(pugi::xml_node element)
{
    if (element.type() != pugi::node_element)
        return std::nullopt;
    const pugi::xml_node first = element.first_child();
    if (!first)
        return std::string_view();
    if (first.next_sibling())
        return std::nullopt;
    if (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)
        return std::nullopt;
    return std::string_view(first.value());
}

std::optional<std::string_view> childTextUtf8(pugi::xml_node parent, const char *name)
{
    const pugi::xml_node child = childElement(parent, name);
    if (!child)
        return std::nullopt;
    return elementTextUtf8(child);
}

std::optional<std::string_view> attributeUtf8(pugi::xml_node element, const char *name)
{
    const pugi::xml_attribute attr = element.attribute(name);
    if (!attr)
        return std::nullopt;
    return std::string_view(attr.value());
}

std::string_view requiredAttributeUtf8(pugi::xml_node element, const char *name, const QString &file, int row)
{
    const std::optional<std::string_view> value = attributeUtf8(element, name);
    if (!value) {
        ErrorLocation location;
        location.file = file;
        location.row = row;
        location.field = QString::fromLatin1(name);
        throw AppError(Phrase::of(Txt::XmlAttributeMissing, QLatin1String(name)), location);
    }
    return *value;
}

namespace {

std::optional<QString> toQString(std::optional<std::string_view> utf8)
{
    if (!utf8)
        return std::nullopt;
    return fromUtf8Verbatim(*utf8);
}

} // namespace

std::optional<QString> elementText(pugi::xml_node element)
{
    return toQString(elementTextUtf8(element));
}

std::optional<QString> childText(pugi::xml_node parent, const char *name)
{
    return toQString(childTextUtf8(parent, name));
}

std::optional<QString> attribute(pugi::xml_node element, const char *name)
{
    return toQString(attributeUtf8(element, name));
}

Phrase describeNode(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
        return Phrase::of(Txt::XmlNodeElement, QString::fromUtf8(node.name()));
    case pugi::node_comment:
        return Txt::XmlNodeComment;
    case pugi::node_declaration:
        return Txt::XmlNodeDeclaration;
    case pugi::node_pi:
        return Txt::XmlNodeInstruction;
    case pugi::node_doctype:
        return Txt::XmlNodeDoctype;
    default:
        return Txt::XmlNodeOther;
    }
}

} // namespace mw::xml