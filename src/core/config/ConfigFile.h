#pragma once

#include "Phrase.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace mw {

class AppError;

// One configuration XML file, read, checked and parsed once. A missing file is
// no error: it reads as absent, with no rows and no values. Something at the
// path that cannot be read, or a file that is not well-formed XML, is an
// AppError naming the file, line and column.
//
// Which node is the root is the reader's choice, not the file's: see
// rootRule() below. Readers look at a file through a ConfigView.
class ConfigFile {
public:
    enum class Root {
        FirstNode, // the document's first node, whatever its kind
        DocumentElement, // the document's (only) element
    };

    explicit ConfigFile(const QString &path);
    ConfigFile(const ConfigFile &) = delete;
    ConfigFile &operator=(const ConfigFile &) = delete;

    bool exists() const { return m_exists; }
    const QString &path() const { return m_path; }
    const pugi::xml_document &document() const { return m_doc; }
    // The root by `rule`; an empty node when the file is missing.
    pugi::xml_node root(Root rule) const;

    // "Error in the file "<path>", row <n>: <what>" and "Error in the file "<path>": <what>".
    AppError rowError(int rowNumber, const Phrase &what) const;
    AppError fileError(const Phrase &what) const;

private:
    QString m_path;
    pugi::xml_document m_doc;
    bool m_exists = false;
};

// Who reads the configuration files; each has always found the root its own way.
enum class ConfigReader {
    Banks, // the bank builder
    Tables, // the table loader of the target images
    DeviceKind, // the Ethernet-or-not question
};

// The root rule of each reader, named here and nowhere else. The table loader
// and the device question take the first node, so a declaration or comment in
// front of the root element leaves them nothing to read; the banks take the
// element itself.
constexpr ConfigFile::Root rootRule(ConfigReader reader)
{
    constexpr std::array<ConfigFile::Root, 3> Rules = {
        ConfigFile::Root::DocumentElement, // Banks
        ConfigFile::Root::FirstNode, // Tables
        ConfigFile::Root::FirstNode, // DeviceKind
    };
    return Rules[std::size_t(reader)];
}

// A file as one reader sees it: its root by that reader's rule, and the value
// rules shared by every configuration file. Rows are all child nodes of the
// root, whatever their kind or name; a row that is not an element simply has
// no attributes. Row numbers in messages count from 1. Values come as UTF-8
// bytes inside the document, valid while the file lives.
class ConfigView {
public:
    ConfigView(const ConfigFile &file, ConfigReader reader)
        : m_file(&file)
        , m_root(file.root(rootRule(reader)))
    {
    }

    const ConfigFile &file() const { return *m_file; }
    bool exists() const { return m_file->exists(); }
    pugi::xml_node root() const { return m_root; }
    std::vector<pugi::xml_node> rows() const;

    // Text of the root's first child element `name`; nullopt when the file,
    // the element or a plain text is missing.
    std::optional<std::string_view> text(const char *name) const;
    // integer-or-default of an element's text (the default also when the element is missing).
    std::int32_t intOr(const char *name, std::int32_t fallback) const;
    // An element that must hold an integer; AppError otherwise.
    std::int32_t requiredInt(const char *name) const;

    // An attribute, nullopt when absent.
    static std::optional<std::string_view> attribute(pugi::xml_node row, const char *name);
    // An attribute that must be present; AppError naming file and row otherwise.
    std::string_view requiredAttribute(pugi::xml_node row, int rowNumber, const char *name) const;
    // An attribute that must hold an integer.
    std::int32_t strictInt(pugi::xml_node row, int rowNumber, const char *name) const;

    AppError rowError(int rowNumber, const Phrase &what) const;
    AppError fileError(const Phrase &what) const;

private:
    const ConfigFile *m_file;
    pugi::xml_node m_root;
};

} // namespace mw
