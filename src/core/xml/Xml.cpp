#include "xml/Xml.h"

#include "AppError.h"
#include "io/FileIO.h"

#include <QDir>
#include <cstring>
#include <sstream>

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
    return {line, column};
}

AppError parseError(const QString &name, const QString &message, int line, int column)
{
    return AppError(QStringLiteral("Error in the file \"%1\" at line %2, column %3: %4")
                        .arg(QDir::toNativeSeparators(name))
                        .arg(line)
                        .arg(column)
                        .arg(message));
}

} // namespace

void loadBuffer(pugi::xml_document &doc, const QByteArray &data, const QString &name)
{
    doc.reset();
    // Fragment mode keeps text at document level as nodes, so it can be refused below.
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
        | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;
    const pugi::xml_parse_result result = doc.load_buffer(data.constData(), size_t(data.size()), options);
    if (!result) {
        const auto [line, column] = lineColumn(data, result.offset);
        doc.reset();
        throw parseError(name, QString::fromUtf8(result.description()), line, column);
    }
    // pugixml accepts fragments; a document needs exactly one root element and
    // no text beside it.
    int elements = 0;
    for (pugi::xml_node node : doc.children()) {
        switch (node.type()) {
        case pugi::node_element:
            if (++elements > 1) {
                const auto [line, column] = lineColumn(data, node.offset_debug());
                doc.reset();
                throw parseError(name, QStringLiteral("Only one top level element is allowed"), line, column);
            }
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata: {
            const auto [line, column] = lineColumn(data, node.offset_debug());
            doc.reset();
            throw parseError(name, QStringLiteral("Text is not allowed outside the root element"), line, column);
        }
        default:
            break;
        }
    }
    if (elements == 0) {
        const auto [line, column] = lineColumn(data, data.size());
        doc.reset();
        throw parseError(name, QStringLiteral("No document element found"), line, column);
    }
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

pugi::xml_node childElement(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node child : parent.children()) {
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
    if (!first)
        return QString();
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
    return QString::fromUtf8(attr.value());
}

pugi::xml_node appendTextElement(pugi::xml_node parent, const char *name, const QString &text)
{
    pugi::xml_node element = parent.append_child(name);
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
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}

void saveFile(const pugi::xml_document &doc, const QString &path)
{
    writeFileAtomic(path, serialize(doc));
}

} // namespace mw::xml
