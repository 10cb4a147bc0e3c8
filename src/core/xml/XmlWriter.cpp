#include "xml/Xml.h"

#include "AppError.h"
#include "FeatureText.h"
#include "io/FileIO.h"
#include "xml/XmlCharacters.h"

#include <sstream>
#include <string>

namespace mw::xml {

namespace {

// `refusal` names the place in %1 and the character in %2.
void requireStorable(const QString &text, Txt refusal, const QString &where)
{
    if (!canStore(text))
        throw AppError(Phrase::of(refusal, where, firstUnstorable(text)));
}

// What the writer must never put in a file: whatever its own reader refuses
// (characters XML cannot hold, "--" in a comment) and whatever would not read
// back as written (a CR in a comment or processing instruction, which the
// reader turns into LF; element text gets its CR as a reference instead).
std::optional<Phrase> checkWritable(const pugi::xml_document &doc)
{
    class Walker : public pugi::xml_tree_walker {
    public:
        std::optional<Phrase> problem;

        bool for_each(pugi::xml_node &node) override
        {
            const QString value = fromUtf8Verbatim(node.value());
            switch (node.type()) {
            case pugi::node_element:
                for (pugi::xml_attribute attr : node.attributes()) {
                    if (!canStore(fromUtf8Verbatim(attr.value())))
                        return fail(Phrase::of(Txt::XmlAttributeOfHoldsUnstorable, QString::fromUtf8(attr.name()),
                            QString::fromUtf8(node.name())));
                }
                break;
            case pugi::node_pcdata:
                if (!canStore(value))
                    return fail(Phrase::of(Txt::XmlTextOfHoldsUnstorable, QString::fromUtf8(node.parent().name())));
                break;
            case pugi::node_comment:
                if (!canStore(value) || checkComment(node.value()) || value.contains(u'\r'))
                    return fail(Phrase::of(Txt::XmlCommentCannotBeWritten, value));
                break;
            case pugi::node_cdata:
            case pugi::node_pi:
                // Only its own end marker would cut a section short: "?>" in
                // CDATA and "]]>" in a processing instruction are plain text.
                if (!canStore(value) || value.contains(u'\r')
                    || value.contains(node.type() == pugi::node_cdata ? QStringLiteral("]]>") : QStringLiteral("?>")))
                    return fail(Phrase::of(Txt::XmlSectionCannotBeWritten, value));
                break;
            default:
                break;
            }
            return true;
        }

    private:
        bool fail(const Phrase &message)
        {
            problem = message;
            return false;
        }
    } walker;
    const_cast<pugi::xml_document &>(doc).traverse(walker);
    return walker.problem;
}

} // namespace

pugi::xml_node appendTextElement(pugi::xml_node parent, const char *name, const QString &text)
{
    requireStorable(text, Txt::XmlTextUnstorable, QString::fromUtf8(name));
    pugi::xml_node element = parent.append_child(name);
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    return element;
}

void appendAttribute(pugi::xml_node element, const char *name, const QString &value)
{
    requireStorable(value, Txt::XmlAttributeUnstorable, QString::fromUtf8(name));
    element.append_attribute(name).set_value(value.toUtf8().constData());
}

void appendDocumentComment(pugi::xml_document &doc, const QString &text)
{
    requireStorable(text, Txt::XmlCommentUnstorable, text);
    doc.append_child(pugi::node_comment).set_value(text.toUtf8().constData());
}

QByteArray serialize(const pugi::xml_document &doc)
{
    if (std::optional<Phrase> problem = checkWritable(doc))
        throw AppError(*problem);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = out.str();
    QByteArray bytes(s.data(), qsizetype(s.size()));
    // pugixml writes a CR in element text as it is, and every reader turns it
    // into LF. Attribute values already carry CR, LF and TAB as references,
    // and checkWritable keeps CR out of everything else, so each CR left here
    // is element text.
    if (bytes.contains('\r'))
        bytes.replace("\r", "&#13;");
    return bytes;
}

void saveFile(const pugi::xml_document &doc, const QString &path)
{
    writeFileAtomic(path, serialize(doc));
}

} // namespace mw::xml
