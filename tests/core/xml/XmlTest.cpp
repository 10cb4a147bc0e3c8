#include "AppError.h"
#include "support/TempDir.h"
#include "xml/Xml.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mw;

namespace {

TEST(Xml, FirstNodeIsTheRootWhateverItsKind)
{
    const std::pair<const char *, pugi::xml_node_type> cases[] = {
        {"<a><b>1</b></a>", pugi::node_element},
        {"<?xml version=\"1.0\"?><a/>", pugi::node_declaration},
        {"<!-- note --><a/>", pugi::node_comment},
        {"<?pi x?><a/>", pugi::node_pi},
        {"\n  <a/>", pugi::node_element},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", pugi::node_declaration},
    };
    for (const auto &[text, type] : cases) {
        pugi::xml_document doc;
        xml::loadBuffer(doc, text, QStringLiteral("t.xml"));
        EXPECT_EQ(xml::firstNode(doc).type(), type) << text;
    }
}

TEST(Xml, ElementTextOnlyForASingleText)
{
    pugi::xml_document doc;
    xml::loadBuffer(doc,
        "<r><t>abc</t><e/><e2></e2><c><![CDATA[x<y]]></c><m>a<b/>c</m><k><b>1</b></k>"
        "<n><!--x-->t</n><ws>  </ws></r>",
        QStringLiteral("t.xml"));
    const pugi::xml_node r = xml::firstNode(doc);
    EXPECT_EQ(xml::childText(r, "t"), QStringLiteral("abc"));
    EXPECT_EQ(xml::childText(r, "e"), QString());
    EXPECT_EQ(xml::childText(r, "e2"), QString());
    EXPECT_EQ(xml::childText(r, "c"), QStringLiteral("x<y"));
    EXPECT_EQ(xml::childText(r, "m"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "k"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "n"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "missing"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "T"), std::nullopt); // names are case-sensitive
}

TEST(Xml, AttributesDistinguishAbsentFromEmpty)
{
    pugi::xml_document doc;
    xml::loadBuffer(doc, "<row a=\"1\" b=\"\" c=\"&#xE9;\"/>", QStringLiteral("t.xml"));
    const pugi::xml_node row = xml::firstNode(doc);
    EXPECT_EQ(xml::attribute(row, "a"), QStringLiteral("1"));
    EXPECT_EQ(xml::attribute(row, "b"), QString());
    EXPECT_EQ(xml::attribute(row, "c"), QStringLiteral("\u00e9"));
    EXPECT_EQ(xml::attribute(row, "d"), std::nullopt);
}

TEST(Xml, ParseErrorsNameFileAndPosition)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<a>\n<b></a>", "line 2"},
        {"", "No document element"},
        {"<a/><b/>", "Only one top level element"},
        {"junk<a/>", "line 1"},
        {"\x00\x01\x02garbage", "line 1"},
        {"<a b=\"1\" b=\"2\"/>", "attribute \"b\" appears twice"},
        {"<a b=\"x<y\"/>", "'<' is not allowed"},
        {"<a b=\"R&D\"/>", "'&'"},
        {"<a>R & D</a>", "'&'"},
        {"<a b=\"&foo;\"/>", "&foo; cannot be read"},
        {"<!DOCTYPE a [<!ENTITY e \"5\">]><a b=\"&e;\"/>", "&e; cannot be read"},
        {"<a>&#1;</a>", "&#1; is not an allowed character"},
        {"<a>&#xD800;</a>", "&#xD800; is not an allowed character"},
        {"<a>\x0b</a>", "control character 0x0b"},
        {"<a b=\"\x01\"/>", "control character 0x01"},
        {"<a>\xff\xfe</a>", "not valid UTF-8"},
        {" <?xml version=\"1.0\"?><a/>", "declaration is allowed only at the start"},
        {"<!--x--><?xml version=\"1.0\"?><a/>", "declaration is allowed only at the start"},
    };
    for (const auto &[text, expected] : cases) {
        pugi::xml_document doc;
        try {
            xml::loadBuffer(doc, QByteArray(text), QStringLiteral("broken.xml"));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("broken.xml"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(expected))) << e.message().toStdString();
        }
    }
}

TEST(Xml, LoadFileRejectsMissingFilesAndFolders)
{
    test::TempDir dir;
    pugi::xml_document doc;
    EXPECT_THROW(xml::loadFile(doc, dir.filePath(QStringLiteral("none.xml"))), AppError);
    EXPECT_THROW(xml::loadFile(doc, dir.path()), AppError);
}

TEST(Xml, WritesRawUtf8WithoutDeclarationAttributesInOrder)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    pugi::xml_node row = root.append_child("row");
    xml::appendAttribute(row, "z", QStringLiteral("1"));
    xml::appendAttribute(row, "a", QStringLiteral("\u00fc&\""));
    xml::appendTextElement(root, "t", QStringLiteral("x"));
    xml::appendDocumentComment(doc, QStringLiteral("SW_VERSION = 2.001"));
    EXPECT_EQ(xml::serialize(doc),
        QByteArray("<Root><row z=\"1\" a=\"\xc3\xbc&amp;&quot;\"/><t>x</t></Root><!--SW_VERSION = 2.001-->"));
}

// Found by fuzzing the settings file: "&#13;" in a value read back as a line feed after a save.
TEST(Xml, WrittenTextAndAttributesReadBackUnchanged)
{
    const QString values[] = { QStringLiteral("a\rb"), QStringLiteral("line 1\r\nline 2\r"),
        QStringLiteral("\t x \n"), QStringLiteral("<&>\"'"), QStringLiteral("\u00e9\u20ac") };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Root");
        xml::appendTextElement(root, "t", value);
        xml::appendAttribute(root, "a", value);
        pugi::xml_document again;
        xml::loadBuffer(again, xml::serialize(doc), QStringLiteral("written.xml"));
        EXPECT_EQ(xml::childText(again.first_child(), "t"), value);
        EXPECT_EQ(xml::attribute(again.first_child(), "a"), value);
    }
}

TEST(Xml, SaveReplacesTheFileAndKeepsItWhenTheFolderIsGone)
{
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("f.xml"), "old");
    pugi::xml_document doc;
    doc.append_child("New");
    xml::saveFile(doc, path);
    EXPECT_EQ(dir.read(QStringLiteral("f.xml")), QByteArray("<New/>"));
    EXPECT_THROW(xml::saveFile(doc, dir.filePath(QStringLiteral("missing/f.xml"))), AppError);
}

} // namespace

namespace {

TEST(Xml, WellFormedInputStillReads)
{
    // What the checks must let through: references, CDATA and comments holding
    // '&' and '<', latin-1 declared files, UTF-16 files and a NUL-free tab/CR/LF.
    pugi::xml_document doc;
    xml::loadBuffer(doc,
        "<a b=\"R&amp;D &lt;1&gt; &quot;q&quot; &apos;&#65;&#x42;\" c=\"\t\"><t>x &amp; y</t>"
        "<c><![CDATA[a & b < c]]></c><!-- a & b < c --><?pi a & b?></a>",
        QStringLiteral("ok.xml"));
    const pugi::xml_node a = xml::firstNode(doc);
    EXPECT_EQ(xml::attribute(a, "b"), QStringLiteral("R&D <1> \"q\" 'AB"));
    EXPECT_EQ(xml::childText(a, "t"), QStringLiteral("x & y"));
    EXPECT_EQ(xml::childText(a, "c"), QStringLiteral("a & b < c"));

    xml::loadBuffer(doc, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>", QStringLiteral("latin1.xml"));
    EXPECT_EQ(xml::elementText(xml::firstNode(doc).next_sibling()), QStringLiteral("\u00e9"));

    const char16_t utf16[] = u"\uFEFF<a>\u00e9</a>";
    xml::loadBuffer(doc, QByteArray(reinterpret_cast<const char *>(utf16), sizeof(utf16) - 2), QStringLiteral("u.xml"));
    EXPECT_EQ(xml::elementText(xml::firstNode(doc)), QStringLiteral("\u00e9"));
}

TEST(Xml, NulByteIsRefused)
{
    pugi::xml_document doc;
    EXPECT_THROW(xml::loadBuffer(doc, QByteArray("<a>x\0y</a>", 10), QStringLiteral("nul.xml")), AppError);
}

} // namespace
