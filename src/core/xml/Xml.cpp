/*
 * Wraps pugixml with stricter reading and plain writing. loadBuffer parses twice: first with
 * references kept raw, checked for encoding, document-level structure, and each value's characters
 * and references; then with escapes applied for use. Any problem leaves the document empty and
 * throws an AppError carrying the line and column. The accessors below read elements and texts
 * without guessing at mixed content. serialize and saveFile write raw UTF-8 so that values read
 * back as they were saved.
 */
#include "xml/Xml.h"

#include "AppError.h"
#include "io/FileIO.h"

#include <QDir>
#include <QStringDecoder>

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
    // A negative offset is clamped to 0, and one past the end is clamped to the data's size.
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

AppError parseError(const QString &name, const QString &message, int line, int column)
{
    // The message names the file with the platform's separators.
    return AppError(QStringLiteral("Error in the file \"%1\" at line %2, column %3: %4")
                        .arg(QDir::toNativeSeparators(name))
                        .arg(line)
                        .arg(column)
                        .arg(message));
}

// Fragment mode keeps text at document level as nodes, so it can be refused.
constexpr unsigned ReadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration
    | pugi::parse_doctype | pugi::parse_fragment;
// Without parse_escapes, references stay as written in values, so checkRawValue can inspect them.
constexpr unsigned RawOptions = ReadOptions & ~unsigned(pugi::parse_escapes);

// offset is a byte position in the original data, turned into a line and column by lineColumn.
struct Problem {
    QString message;
    std::ptrdiff_t offset = 0;
};

// The Char production of XML 1.0.
bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<Problem> checkUtf8(const QByteArray &data)
{
    // pugixml would stop at a NUL byte and take what came before it as the document.
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0)
        return Problem { QStringLiteral("The control character 0x00 is not allowed"), std::ptrdiff_t(nul) };
    // Stateless decoding reports an error for any invalid byte sequence across the whole buffer at
    // once.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(data);
    if (!decoder.hasError())
        return std::nullopt;
    const qsizetype at = decoded.indexOf(QChar::ReplacementCharacter);
    return Problem { QStringLiteral("The text is not valid UTF-8"),
        at < 0 ? 0 : std::ptrdiff_t(decoded.left(at).toUtf8().size()) };
}

// Exactly one root element, no text beside it, a declaration only at the very start.
std::optional<Problem> checkDocumentLevel(const pugi::xml_document &doc, const QByteArray &data)
{
    // This check relies on parse_fragment having kept top-level text as nodes.
    int elements = 0;
    bool first = true;
    for (pugi::xml_node node : doc.children()) {
        switch (node.type()) {
        case pugi::node_element:
            if (++elements > 1)
                return Problem { QStringLiteral("Only one top level element is allowed"), node.offset_debug() };
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return Problem { QStringLiteral("Text is not allowed outside the root element"), node.offset_debug() };
        case pugi::node_declaration: {
            // pugixml places a declaration just after its "<?", behind the byte-order mark if any.
            const bool byteOrderMark = data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE")
                || data.startsWith("\xFE\xFF") || data.startsWith(QByteArray("\0\0\xFE\xFF", 4));
            // Without a byte-order mark, "<?xml" places the name at offset 2. A 3-byte UTF-8 mark
            // moves it to 5. A comment or any other node before it makes first false.
            if (!first || node.offset_debug() != (byteOrderMark ? 5 : 2))
                return Problem { QStringLiteral("An XML declaration is allowed only at the start of the document"),
                    node.offset_debug() };
            break;
        }
        default:
            break;
        }
        first = false;
    }
    if (elements == 0)
        return Problem { QStringLiteral("No document element found"), std::ptrdiff_t(data.size()) };
    return std::nullopt;
}

enum class ValueKind {
    Attribute, // references and no '<'
    Text, // references
    Literal, // CDATA, comments, processing instructions: taken as written
};

// Characters and references of one raw value (references not yet replaced).
std::optional<QString> checkRawValue(const char *value, ValueKind kind)
{
    // Reading bytes as unsigned keeps UTF-8 bytes of 0x80 and above from comparing as negative and
    // being taken for control characters.
    const auto *p = reinterpret_cast<const unsigned char *>(value);
    for (; *p; ++p) {
        if (*p < 0x20 && *p != 0x9 && *p != 0xA && *p != 0xD)
            return QStringLiteral("The control character 0x%1 is not allowed").arg(*p, 2, 16, QLatin1Char('0'));
        if (kind == ValueKind::Attribute && *p == '<')
            return QStringLiteral("The character '<' is not allowed in an attribute value");
        if (*p != '&' || kind == ValueKind::Literal)
            continue;
        // A reference is short: look for its ';' within a few characters only.
        const char *begin = reinterpret_cast<const char *>(p + 1);
        const char *semicolon = begin;
        // The scan stops after 17 characters, so a ';' farther from the '&' counts as missing.
        while (*semicolon && *semicolon != ';' && semicolon - begin <= 16)
            ++semicolon;
        if (*semicolon != ';')
            return QStringLiteral("A '&' that does not start a reference (write &amp;)");
        const std::string ref(begin, semicolon);
        bool known = ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos";
        // Only a lowercase 'x' marks hex: "&#x41;" is accepted, while "&#X41;" fails the decimal
        // digit test and is reported as an entity that cannot be read.
        if (!known && ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string digits = ref.substr(hex ? 2 : 1);
            const bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return hex ? std::isxdigit(uchar(c)) != 0 : std::isdigit(uchar(c)) != 0;
            });
            const unsigned long code = ok ? std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
            // The clamp stops a huge number from wrapping into an allowed character; unclamped,
            // "&#4294967361;" would become 0x41 after the cast.
            if (ok && !isXmlChar(std::uint32_t(std::min<unsigned long>(code, 0xFFFFFFFFul))))
                return QStringLiteral("The character reference &%1; is not an allowed character")
                    .arg(QString::fromStdString(ref));
            known = ok;
        }
        if (!known)
            return QStringLiteral("The entity &%1; cannot be read (only &amp; &lt; &gt; &quot; &apos; and character "
                                  "references can)")
                .arg(QString::fromStdString(ref));
        // The loop's ++p then moves past the ';'.
        p = reinterpret_cast<const unsigned char *>(semicolon);
    }
    return std::nullopt;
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
                // The views point into the document's own names, which outlive this one node's
                // check.
                std::unordered_set<std::string_view> names;
                for (pugi::xml_attribute attr : node.attributes()) {
                    if (!names.insert(std::string_view(attr.name())).second)
                        return fail(
                            QStringLiteral("The attribute \"%1\" appears twice").arg(QString::fromUtf8(attr.name())),
                            node);
                    if (std::optional<QString> bad = checkRawValue(attr.value(), ValueKind::Attribute))
                        return fail(*bad, node);
                }
                break;
            }
            case pugi::node_pcdata:
                if (std::optional<QString> bad = checkRawValue(node.value(), ValueKind::Text))
                    return fail(*bad, node);
                break;
            case pugi::node_cdata:
            case pugi::node_comment:
            case pugi::node_pi:
                if (std::optional<QString> bad = checkRawValue(node.value(), ValueKind::Literal))
                    return fail(*bad, node);
                break;
            default:
                break;
            }
            return true;
        }

    private:
        bool fail(const QString &message, const pugi::xml_node &node)
        {
            problem = Problem { message, node.offset_debug() };
            return false;
        }
    } walker;
    // traverse is not const; the walker only reads the tree.
    const_cast<pugi::xml_document &>(doc).traverse(walker);
    return walker.problem;
}
} // namespace

void loadBuffer(pugi::xml_document &doc, const QByteArray &data, const QString &name)
{
    // Cleared first, so a failure never leaves an earlier document behind.
    doc.reset();
    // pugixml is forgiving where an XML reader must not be. The document is
    // read twice: once with references left as written, to check them and the
    // rest of what pugixml lets through, then once for use.
    const pugi::xml_parse_result raw = doc.load_buffer(data.constData(), size_t(data.size()), RawOptions);
    std::optional<Problem> problem;
    if (!raw)
        problem = Problem { QString::fromUtf8(raw.description()), raw.offset };
    else if (raw.encoding == pugi::encoding_utf8)
        problem = checkUtf8(data);
    if (!problem)
        problem = checkDocumentLevel(doc, data);
    if (!problem)
        problem = checkTree(doc);
    if (!problem) {
        // This second load replaces the raw tree with one in which references are resolved.
        const pugi::xml_parse_result result = doc.load_buffer(data.constData(), size_t(data.size()), ReadOptions);
        if (!result)
            problem = Problem { QString::fromUtf8(result.description()), result.offset };
    }
    if (problem) {
        // The caller never sees a partly checked tree.
        doc.reset();
        const auto [line, column] = lineColumn(data, problem->offset);
        throw parseError(name, problem->message, line, column);
    }
}

void loadFile(pugi::xml_document &doc, const QString &path)
{
    // The reset happens before reading, so a readWholeFile failure also leaves doc empty.
    doc.reset();
    loadBuffer(doc, readWholeFile(path), path);
}

pugi::xml_node firstNode(const pugi::xml_document &doc)
{
    // This may be a comment or declaration rather than an element; callers then find nothing below
    // it.
    return doc.first_child();
}

pugi::xml_node childElement(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node child : parent.children()) {
        // Names compare exactly and case-sensitively, and only the first matching element counts.
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    }
    return {};
}

std::optional<QString> elementText(pugi::xml_node element)
{
    if (element.type() != pugi::node_element)
        return std::nullopt;
    const pugi::xml_node first = element.first_child();
    // An empty element reads as an empty string, which is what appendTextElement writes for empty
    // text.
    if (!first)
        return QString();
    // Because comments are parsed as nodes, "<a>1<!--x--></a>" also gives nullopt.
    if (first.next_sibling())
        return std::nullopt;
    if (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)
        return std::nullopt;
    return QString::fromUtf8(first.value());
}

std::optional<QString> childText(pugi::xml_node parent, const char *name)
{
    const pugi::xml_node child = childElement(parent, name);
    if (!child)
        return std::nullopt;
    return elementText(child);
}

std::optional<QString> attribute(pugi::xml_node element, const char *name)
{
    const pugi::xml_attribute attr = element.attribute(name);
    if (!attr)
        return std::nullopt;
    // A present but empty attribute gives an empty string, not nullopt.
    return QString::fromUtf8(attr.value());
}

pugi::xml_node appendTextElement(pugi::xml_node parent, const char *name, const QString &text)
{
    pugi::xml_node element = parent.append_child(name);
    // Empty text adds no child, so the element serializes as empty and reads back as an empty
    // string.
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    return element;
}

void appendAttribute(pugi::xml_node element, const char *name, const QString &value)
{
    element.append_attribute(name).set_value(value.toUtf8().constData());
}

void appendDocumentComment(pugi::xml_document &doc, const QString &text)
{
    doc.append_child(pugi::node_comment).set_value(text.toUtf8().constData());
}

QByteArray serialize(const pugi::xml_document &doc)
{
    std::ostringstream out;
    // format_raw adds no indentation, so no whitespace text nodes appear when the file is read
    // again.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = out.str();
    QByteArray bytes(s.data(), qsizetype(s.size()));
    // pugixml writes a carriage return in element text as it is, and every
    // reader turns it into a line feed: a value would not read back as it was
    // saved. As a reference it survives. (Attributes are escaped already, and a
    // document that was read holds no carriage return at all.)
    if (bytes.contains('\r'))
        bytes.replace("\r", "&#13;");
    return bytes;
}

void saveFile(const pugi::xml_document &doc, const QString &path)
{
    // The file is replaced in one step through writeFileAtomic.
    writeFileAtomic(path, serialize(doc));
}

} // namespace mw::xml
