/*
 * Loads one configuration XML file and answers typed questions about it: texts of the root's
 * elements, integers with or without a fallback, and required row attributes. Every failure goes
 * through rowError or fileError. These name the file with native separators and, for rows, the
 * 1-based row number, so each check reports where the bad value sits.
 */
#include "image/ConfigFile.h"

#include "AppError.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

namespace {

// A value quoted in a message, shortened so that junk cannot flood the message box.
QString quoted(const QString &value)
{
    // Values longer than 40 characters are cut and marked with "...", and control characters
    // become spaces, so a message keeps to one line.
    constexpr int MaxShown = 40;
    QString shown = value.size() > MaxShown ? value.left(MaxShown) + QStringLiteral("...") : value;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

ConfigFile::ConfigFile(const QString &path, Root root)
    : m_path(path)
{
    // Anything at the path counts as the file; a folder in its place is reported by the loader.
    m_exists = QFileInfo::exists(path);
    // Without a file the root stays a null node, so rows() is empty and text() answers nullopt.
    if (!m_exists)
        return;
    xml::loadFile(m_doc, path);
    // FirstNode may pick a declaration or a comment rather than an element.
    m_root = root == Root::FirstNode ? xml::firstNode(m_doc) : m_doc.document_element();
}

std::vector<pugi::xml_node> ConfigFile::rows() const
{
    std::vector<pugi::xml_node> result;
    // Every child counts, comments and text included, so row numbers match child positions.
    for (pugi::xml_node node : m_root.children())
        result.push_back(node);
    return result;
}

std::optional<QString> ConfigFile::text(const char *name) const
{
    if (!m_exists)
        return std::nullopt;
    return xml::childText(m_root, name);
}

std::int32_t ConfigFile::intOr(const char *name, std::int32_t fallback) const
{
    const std::optional<QString> value = text(name);
    return value ? intOrDefault(*value, fallback) : fallback;
}

std::int32_t ConfigFile::requiredInt(const char *name) const
{
    // A missing file and a missing element give the same message. An element that is present but
    // fails to parse gets one of the two messages below.
    if (!m_exists || !xml::childElement(m_root, name))
        throw fileError(QStringLiteral("the element \"%1\" is missing").arg(QLatin1String(name)));
    const std::optional<QString> value = text(name);
    if (!value) // child elements or comments instead of one text
        throw fileError(QStringLiteral("the element \"%1\" is not an integer").arg(QLatin1String(name)));
    const std::optional<std::int32_t> number = parseInt32(*value);
    if (!number) {
        throw fileError(
            QStringLiteral("the element \"%1\" is not an integer: %2").arg(QLatin1String(name), quoted(*value)));
    }
    return *number;
}

QString ConfigFile::requiredAttribute(pugi::xml_node row, int rowNumber, const char *name) const
{
    const std::optional<QString> value = xml::attribute(row, name);
    if (!value)
        throw rowError(rowNumber, QStringLiteral("the attribute \"%1\" is missing").arg(QLatin1String(name)));
    return *value;
}

std::int32_t ConfigFile::strictInt(pugi::xml_node row, int rowNumber, const char *name) const
{
    // A missing attribute throws the "missing" message first; one that is present but not an
    // integer quotes its shortened value.
    const QString value = requiredAttribute(row, rowNumber, name);
    const std::optional<std::int32_t> number = parseInt32(value);
    if (!number) {
        throw rowError(rowNumber,
            QStringLiteral("the attribute \"%1\" is not an integer: %2").arg(QLatin1String(name), quoted(value)));
    }
    return *number;
}

AppError ConfigFile::rowError(int rowNumber, const QString &what) const
{
    return AppError(QStringLiteral("Error in the file \"%1\", row %2: %3")
                        .arg(QDir::toNativeSeparators(m_path), QString::number(rowNumber), what));
}

AppError ConfigFile::fileError(const QString &what) const
{
    return AppError(QStringLiteral("Error in the file \"%1\": %2").arg(QDir::toNativeSeparators(m_path), what));
}

} // namespace mw
