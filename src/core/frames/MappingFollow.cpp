/*
 * Renumbers the frame positions in a register mapping file's bytes after frames moved or were
 * deleted, and builds the message shown afterwards. The bytes are parsed twice: a strict reading
 * checks the file and gives each row's resolved NrPdo, and a verbatim reading, matched to it row
 * by row, is edited and written back so that everything else keeps its text. FrameMoves decides
 * for each row whether it stays, is renumbered or is removed.
 */
#include "frames/MappingFollow.h"

#include "AppError.h"
#include "FeatureText.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QDir>

#include <sstream>
#include <vector>

namespace mw {

namespace {

// Read as written: references, line ends and white space stay untouched, so
// that the save changes nothing but the renumbered and removed rows.
constexpr unsigned VerbatimOptions = pugi::parse_comments | pugi::parse_pi | pugi::parse_cdata | pugi::parse_ws_pcdata
    | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;

AppError mappingError(const QString &path, int row, const Phrase &text)
{
    ErrorLocation where;
    where.file = path;
    where.row = row;
    return AppError(text, where);
}

// Blank means only spaces, tabs, CR and LF.
bool isBlankText(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char *p = node.value(); *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

std::vector<pugi::xml_node> elementChildren(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> result;
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element)
            result.push_back(child);
    }
    return result;
}

// Verbatim values were written between double or single quotes; the writer
// uses double quotes, so a double quote inside becomes a reference.
void quoteForDoubleQuotes(pugi::xml_node node)
{
    // Needed because the document is saved with format_no_escapes, which writes values exactly as
    // held; references read verbatim stay as they were.
    for (pugi::xml_attribute attr : node.attributes()) {
        const std::string value = attr.value();
        if (value.find('"') == std::string::npos)
            continue;
        std::string escaped;
        for (char c : value)
            escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
        attr.set_value(escaped.c_str());
    }
    for (pugi::xml_node child : node.children())
        quoteForDoubleQuotes(child);
}

} // namespace

bool FrameMoves::changed() const
{
    // Example: [1, 0, 2] counts as changed (frame 2 gone, frame 3 now second); [1, 2, 3] and an
    // empty list do not.
    for (int q = 0; q < newPosition.size(); ++q) {
        if (newPosition[q] != q + 1)
            return true;
    }
    return false;
}

Phrase mappingFollowMessage(const MappingUpdate &update, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The short message is chosen only when no register moved or went; otherwise added registers
    // join the moved ones in the longer message.
    if (update.moved == 0 && update.removed == 0)
        return Phrase::of(Txt::ReaderFollowAdded, update.added, shown);
    if (update.added > 0)
        return Phrase::of(Txt::ReaderFollowMovedAdded, shown, update.moved, update.removed, update.added);
    return Phrase::of(Txt::ReaderFollowMoved, shown, update.moved, update.removed);
}

MappingUpdate followFrames(const QByteArray &mappingData, const QString &path, const FrameMoves &moves)
{
    MappingUpdate update;
    // Nothing is parsed when no frame moved, so the update stays unchanged with empty data.
    if (!moves.changed())
        return update;

    // The strict reading refuses what is not well-formed and gives the values
    // with their references resolved; the verbatim one is what gets written.
    pugi::xml_document strict;
    xml::loadBuffer(strict, mappingData, path);
    xml::requireLeadingRoot(strict, path, nullptr, Txt::ReaderMappingNotLedByRoot);
    pugi::xml_document verbatim;
    if (!verbatim.load_buffer(mappingData.constData(), size_t(mappingData.size()), VerbatimOptions))
        throw mappingError(path, 0, Txt::FileUnreadable);
    pugi::xml_node verbatimRoot;
    for (pugi::xml_node node : verbatim.children()) {
        if (node.type() == pugi::node_element) {
            verbatimRoot = node;
            break;
        }
    }

    const std::vector<pugi::xml_node> strictRows = elementChildren(xml::firstNode(strict));
    const std::vector<pugi::xml_node> verbatimRows = elementChildren(verbatimRoot);
    // The verbatim rows are matched to the strict ones by index, so both readings must see the
    // same number of element rows.
    if (strictRows.size() != verbatimRows.size())
        throw mappingError(path, 0, Txt::FileUnreadable);

    for (size_t i = 0; i < strictRows.size(); ++i) {
        const int rowNumber = int(i) + 1;
        const std::optional<QString> nrPdo = xml::attribute(strictRows[i], "NrPdo");
        if (!nrPdo)
            throw mappingError(path, rowNumber, Phrase::of(Txt::XmlAttributeMissing, QStringLiteral("NrPdo")));
        const std::int32_t position = intOrDefault(*nrPdo, -1);
        // A NrPdo that is not a number or lies outside the file as opened gives 0, and the row is
        // removed. Example with newPosition [1, 0, 2]: NrPdo 3 becomes 2, NrPdo 2 is removed,
        // NrPdo 1 keeps its text.
        const int now = position >= 1 && position <= moves.newPosition.size() ? moves.newPosition[position - 1] : 0;
        pugi::xml_node row = verbatimRows[i];
        if (now == 0) {
            // The indentation in front of a removed row goes with it.
            pugi::xml_node before = row.previous_sibling();
            if (before && isBlankText(before))
                verbatimRoot.remove_child(before);
            verbatimRoot.remove_child(row);
            ++update.removed;
        } else if (now != position) {
            row.attribute("NrPdo").set_value(QByteArray::number(now).constData());
            ++update.moved;
        }
    }
    // When every row kept its position, changed stays false and the caller has nothing to write.
    if (update.moved == 0 && update.removed == 0)
        return update;

    quoteForDoubleQuotes(verbatimRoot);
    std::ostringstream out;
    // format_raw adds no indentation beyond the kept white space, and format_no_declaration stops
    // pugixml adding a declaration of its own; one read from the file stays as a node and is
    // written.
    verbatim.save(
        out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_escapes, pugi::encoding_utf8);
    const std::string s = out.str();
    update.changed = true;
    update.data = QByteArray(s.data(), qsizetype(s.size()));
    return update;
}

} // namespace mw
