#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace mw {

class AppError;

// One configuration XML file as the image builder reads it: a missing file is
// no error (it reads as absent), a file that is not well-formed is. Rows are
// all child nodes of the root, whatever their kind or name; a row that is not
// an element simply has no attributes. Row numbers in messages count from 1.
class ConfigFile {
public:
    enum class Root {
        FirstNode, // the document's first node, whatever its kind
        DocumentElement, // the document's (only) element
    };

    ConfigFile(const QString &path, Root root);
    ConfigFile(const ConfigFile &) = delete;
    ConfigFile &operator=(const ConfigFile &) = delete;

    bool exists() const { return m_exists; }
    const QString &path() const { return m_path; }
    std::vector<pugi::xml_node> rows() const;

    // Element text of the root's first child element `name`; nullopt when the
    // file, the element or a plain text is missing.
    std::optional<QString> text(const char *name) const;
    // integer-or-default of an element's text (the default also when the element is missing).
    std::int32_t intOr(const char *name, std::int32_t fallback) const;
    // An element that must hold an integer; AppError otherwise.
    std::int32_t requiredInt(const char *name) const;

    // An attribute that must be present; AppError naming file and row otherwise.
    QString requiredAttribute(pugi::xml_node row, int rowNumber, const char *name) const;
    // An attribute that must hold an integer.
    std::int32_t strictInt(pugi::xml_node row, int rowNumber, const char *name) const;

    AppError rowError(int rowNumber, const QString &what) const;
    AppError fileError(const QString &what) const;

private:
    QString m_path;
    pugi::xml_document m_doc;
    pugi::xml_node m_root;
    bool m_exists = false;
};

} // namespace mw
