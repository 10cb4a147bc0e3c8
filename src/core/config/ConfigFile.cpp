#include "config/ConfigFile.h"

#include "AppError.h"
#include "FeatureText.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

namespace {

// A value quoted in a message, shortened so that junk cannot flood the message box.
QString quoted(std::string_view utf8)
{
    constexpr int MaxShown = 40;
    const QString value = fromUtf8Verbatim(utf8);
    QString shown = value.size() > MaxShown ? value.left(MaxShown) + QStringLiteral("...") : value;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

ConfigFile::ConfigFile(const QString &path)
    : m_path(path)
{
    // Anything at the path counts as the file; a folder in its place is refused by the read.
    m_exists = QFileInfo::exists(path);
    if (!m_exists)
        return;
    xml::loadFile(m_doc, path);
    // Every configuration file begins with its root element. The editors
    // refuse a file that starts with a comment or a declaration (they would
    // see no values and overwrite it), so the build refuses it too: the
    // device must never get values that no editor can show.
    xml::requireLeadingRoot(m_doc, m_path);
}

pugi::xml_node ConfigFile::root(Root rule) const
{
    if (!m_exists)
        return {};
    return rule == Root::FirstNode ? xml::firstNode(m_doc) : m_doc.document_element();
}

AppError ConfigFile::rowError(int rowNumber, const Phrase &what) const
{
    ErrorLocation location;
    location.file = m_path;
    location.row = rowNumber;
    return AppError(what, location);
}

AppError ConfigFile::fileError(const Phrase &what) const
{
    ErrorLocation location;
    location.file = m_path;
    return AppError(what, location);
}

std::vector<pugi::xml_node> ConfigView::rows() const
{
    std::vector<pugi::xml_node> result;
    for (pugi::xml_node node : m_root.children())
        result.push_back(node);
    return result;
}

std::optional<std::string_view> ConfigView::text(const char *name) const
{
    if (!exists())
        return std::nullopt;
    return xml::childTextUtf8(m_root, name);
}

std::int32_t ConfigView::intOr(const char *name, std::int32_t fallback) const
{
    const std::optional<std::string_view> value = text(name);
    return value ? intOrDefault(*value, fallback) : fallback;
}

std::int32_t ConfigView::requiredInt(const char *name) const
{
    if (!exists() || !xml::childElement(m_root, name))
        throw fileError(Phrase::of(Txt::XmlElementMissing, QLatin1String(name)));
    const std::optional<std::string_view> value = text(name);
    if (!value) // child elements or comments instead of one text
        throw fileError(Phrase::of(Txt::XmlElementNotInteger, QLatin1String(name)));
    const std::optional<std::int32_t> number = parseInt32(*value);
    if (!number) {
        throw fileError(Phrase::of(Txt::XmlElementNotIntegerValue, QLatin1String(name), quoted(*value)));
    }
    return *number;
}

std::optional<std::string_view> ConfigView::attribute(pugi::xml_node row, const char *name)
{
    return xml::attributeUtf8(row, name);
}

std::string_view ConfigView::requiredAttribute(pugi::xml_node row, int rowNumber, const char *name) const
{
    const std::optional<std::string_view> value = attribute(row, name);
    if (!value)
        throw rowError(rowNumber, Phrase::of(Txt::XmlAttributeMissing, QLatin1String(name)));
    return *value;
}

std::int32_t ConfigView::strictInt(pugi::xml_node row, int rowNumber, const char *name) const
{
    const std::string_view value = requiredAttribute(row, rowNumber, name);
    const std::optional<std::int32_t> number = parseInt32(value);
    if (!number) {
        throw rowError(rowNumber, Phrase::of(Txt::XmlAttributeNotInteger, QLatin1String(name), quoted(value)));
    }
    return *number;
}

AppError ConfigView::rowError(int rowNumber, const Phrase &what) const
{
    return m_file->rowError(rowNumber, what);
}

AppError ConfigView::fileError(const Phrase &what) const
{
    return m_file->fileError(what);
}

} // namespace mw
