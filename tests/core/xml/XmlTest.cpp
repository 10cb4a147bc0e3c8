/*
 * Tests the XML helpers that read and write pugixml documents. loadBuffer and loadFile parse input
 * and throw AppError naming the file and the cause; firstNode, childElement, childText,
 * elementText and attribute read values; appendAttribute, appendTextElement,
 * appendDocumentComment, serialize and saveFile write them. Several tests serialize a document,
 * load the bytes again and compare, so reader and writer are checked against each other. The
 * refusal tests cover every encoding the reader accepts as well as the writer's canStore check,
 * and a seeded random round trip covers values built from the characters XML treats specially.
 */
#include "xml/Xml.h"
#include "AppError.h"
#include "support/TempDir.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <random>
#include <string_view>
#include <vector>

using namespace mw;

namespace {

TEST(Xml, FirstNodeIsTheRootWhateverItsKind)
{
    // Whatever node comes first is the answer: a declaration, comment or processing instruction
    // counts, while leading blanks and a UTF-8 byte-order mark do not.
    const std::pair<const char *, pugi::xml_node_type> cases[] = {
        { "<a><b>1</b></a>", pugi::node_element },
        { "<?xml version=\"1.0\"?><a/>", pugi::node_declaration },
        { "<!-- note --><a/>", pugi::node_comment },
        { "<?pi x?><a/>", pugi::node_pi },
        { "\n  <a/>", pugi::node_element },
        { "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", pugi::node_declaration },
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
    // Each child probes one shape: plain text, empty by self-closing and by open-close tags,
    // CDATA, mixed text and element, a lone element, comment plus text, and blanks alone.
    xml::loadBuffer(doc,
        "<r><t>abc</t><e/><e2></e2><c><![CDATA[x<y]]></c><m>a<b/>c</m><k><b>1</b></k>"
        "<n><!--x-->t</n><ws>  </ws></r>",
        QStringLiteral("t.xml"));
    const pugi::xml_node r = xml::firstNode(doc);
    EXPECT_EQ(xml::childText(r, "t"), QStringLiteral("abc"));
    // An empty element reads as an empty string, not as absent; nullopt is kept for elements whose
    // content is not a single text, and for missing ones.
    EXPECT_EQ(xml::childText(r, "e"), QString());
    EXPECT_EQ(xml::childText(r, "e2"), QString());
    EXPECT_EQ(xml::childText(r, "c"), QStringLiteral("x<y"));
    EXPECT_EQ(xml::childText(r, "m"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "k"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "n"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "missing"), std::nullopt);
    EXPECT_EQ(xml::childText(r, "T"), std::nullopt); // names are case-sensitive
    EXPECT_EQ(xml::childText(r, "ws"), QStringLiteral("  ")) << "blank-only text is kept as written";
}

TEST(Xml, BlanksBetweenElementsStayMarkup)
{
    pugi::xml_document doc;
    // The blanks and CRLF between elements and around the root carry no value and must not become
    // nodes.
    xml::loadBuffer(doc, "\r\n<r>\r\n  <a>\t</a>\r\n  <b> <c/> </b>\r\n</r>\r\n<!--c-->\r\n", QStringLiteral("t.xml"));
    const pugi::xml_node r = xml::firstNode(doc);
    EXPECT_EQ(r.type(), pugi::node_element);
    // Two, because the layout blanks inside r are dropped; the comment after </r> is a sibling of
    // r, not a child.
    EXPECT_EQ(std::distance(r.children().begin(), r.children().end()), 2) << "only the two elements";
    EXPECT_EQ(xml::childText(r, "a"), QStringLiteral("\t"));
    // Inside b the spaces around <c/> are layout too, so b holds only an element and has no text
    // to give.
    EXPECT_EQ(xml::childText(r, "b"), std::nullopt) << "an element beside the blanks";
    EXPECT_EQ(xml::childText(xml::childElement(r, "b"), "c"), QString());
}

TEST(Xml, AttributesDistinguishAbsentFromEmpty)
{
    pugi::xml_document doc;
    // b is present but empty, c is a character reference, and d is not written at all.
    xml::loadBuffer(doc, "<row a=\"1\" b=\"\" c=\"&#xE9;\"/>", QStringLiteral("t.xml"));
    const pugi::xml_node row = xml::firstNode(doc);
    EXPECT_EQ(xml::attribute(row, "a"), QStringLiteral("1"));
    EXPECT_EQ(xml::attribute(row, "b"), QString());
    EXPECT_EQ(xml::attribute(row, "c"), QStringLiteral("\u00e9"));
    EXPECT_EQ(xml::attribute(row, "d"), std::nullopt);
}

TEST(Xml, ParseErrorsNameFileAndPosition)
{
    // Each text must be refused, and the message must hold the given fragment, either a position
    // or the named cause; entities declared in a DOCTYPE are refused like unknown ones, and so is
    // a declaration placed after a blank or a comment.
    const std::pair<const char *, const char *> cases[] = {
        { "<a>\n<b></a>", "line 2" },
        { "", "No document element" },
        { "<a/><b/>", "Only one top level element" },
        { "junk<a/>", "line 1" },
        { "\x00\x01\x02garbage", "line 1" },
        { "<a b=\"1\" b=\"2\"/>", "attribute \"b\" appears twice" },
        { "<a b=\"x<y\"/>", "'<' is not allowed" },
        { "<a b=\"R&D\"/>", "'&'" },
        { "<a>R & D</a>", "'&'" },
        { "<a b=\"&foo;\"/>", "&foo; cannot be read" },
        { "<!DOCTYPE a [<!ENTITY e \"5\">]><a b=\"&e;\"/>", "&e; cannot be read" },
        { "<a>&#1;</a>", "&#1; is not an allowed character" },
        { "<a>&#xD800;</a>", "&#xD800; is not an allowed character" },
        { "<a>\x0b</a>", "control character 0x0b" },
        { "<a b=\"\x01\"/>", "control character 0x01" },
        { "<a>\xff\xfe</a>", "not valid UTF-8" },
        { " <?xml version=\"1.0\"?><a/>", "declaration is allowed only at the start" },
        { "<!--x--><?xml version=\"1.0\"?><a/>", "declaration is allowed only at the start" },
    };
    for (const auto &[text, expected] : cases) {
        pugi::xml_document doc;
        try {
            xml::loadBuffer(doc, QByteArray(text), QStringLiteral("broken.xml"));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const AppError &e) {
            // Every refusal names the file it came from.
            EXPECT_TRUE(e.message().contains(QStringLiteral("broken.xml"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(expected))) << e.message().toStdString();
        }
    }
}

TEST(Xml, LoadFileRejectsMissingFilesAndFolders)
{
    test::TempDir dir;
    pugi::xml_document doc;
    // Both a path that does not exist and a folder are refused rather than read as empty.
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
    // The comment is appended to the document itself, so it is written after the root element.
    xml::appendDocumentComment(doc, QStringLiteral("SW_VERSION = 2.001"));
    // The expected bytes show no XML declaration, no indentation, attributes in the order appended
    // (z before a), ü as raw UTF-8, and only & and " escaped in the attribute.
    EXPECT_EQ(xml::serialize(doc),
        QByteArray("<Root><row z=\"1\" a=\"\xc3\xbc&amp;&quot;\"/><t>x</t></Root><!--SW_VERSION = 2.001-->"));
}

// Found by fuzzing the settings file: "&#13;" in a value read back as a line feed after a save.
TEST(Xml, WrittenTextAndAttributesReadBackUnchanged)
{
    // CR alone, CRLF, tabs and LF would be changed by XML's line-end and attribute-value
    // normalization if written raw, so they read back unchanged only when the writer spells them
    // as references.
    const QString values[] = { QStringLiteral("a\rb"), QStringLiteral("line 1\r\nline 2\r"), QStringLiteral("\t x \n"),
        QStringLiteral("<&>\"'"), QStringLiteral("\u00e9\u20ac") };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Root");
        xml::appendTextElement(root, "t", value);
        xml::appendAttribute(root, "a", value);
        pugi::xml_document again;
        // Reads back the writer's own bytes, so any character it leaves raw that the reader
        // normalizes shows up as a difference.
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
    // The old three bytes are replaced wholly: afterwards the file holds exactly "<New/>".
    xml::saveFile(doc, path);
    EXPECT_EQ(dir.read(QStringLiteral("f.xml")), QByteArray("<New/>"));
    // Saving into a folder that does not exist throws instead of creating it.
    EXPECT_THROW(xml::saveFile(doc, dir.filePath(QStringLiteral("missing/f.xml"))), AppError);
}

} // namespace

namespace {

TEST(Xml, WellFormedInputStillReads)
{
    // What the checks must let through: references, CDATA and comments holding
    // '&' and '<', latin-1 declared files, UTF-16 files and a NUL-free tab/CR/LF.
    pugi::xml_document doc;
    // The attribute uses all five predefined entities plus decimal and hexadecimal references; the
    // CDATA, comment and processing instruction hold raw '&' and '<', which must pass.
    xml::loadBuffer(doc,
        "<a b=\"R&amp;D &lt;1&gt; &quot;q&quot; &apos;&#65;&#x42;\" c=\"\t\"><t>x &amp; y</t>"
        "<c><![CDATA[a & b < c]]></c><!-- a & b < c --><?pi a & b?></a>",
        QStringLiteral("ok.xml"));
    const pugi::xml_node a = xml::firstNode(doc);
    EXPECT_EQ(xml::attribute(a, "b"), QStringLiteral("R&D <1> \"q\" 'AB"));
    EXPECT_EQ(xml::childText(a, "t"), QStringLiteral("x & y"));
    EXPECT_EQ(xml::childText(a, "c"), QStringLiteral("a & b < c"));

    xml::loadBuffer(doc, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>", QStringLiteral("latin1.xml"));
    // The declaration is the first node, so the element is its next sibling; byte 0xE9 is decoded
    // as Latin-1 to é.
    EXPECT_EQ(xml::elementText(xml::firstNode(doc).next_sibling()), QStringLiteral("\u00e9"));

    const char16_t utf16[] = u"\uFEFF<a>\u00e9</a>";
    // The array is in the host's byte order and its BOM tells the reader which; subtracting 2
    // bytes drops the terminating NUL unit.
    xml::loadBuffer(doc, QByteArray(reinterpret_cast<const char *>(utf16), sizeof(utf16) - 2), QStringLiteral("u.xml"));
    EXPECT_EQ(xml::elementText(xml::firstNode(doc)), QStringLiteral("\u00e9"));
}

TEST(Xml, SectionsHoldingTheOtherSectionsEndAreWritten)
{
    // "?>" ends a processing instruction but not CDATA, and "]]>" the other
    // way round: a document read with them saves and reads back unchanged.
    pugi::xml_document doc;
    // The CDATA holds "?>" and the processing instruction holds "]]>", each harmless inside the
    // other kind of section.
    xml::loadBuffer(doc, "<a><c><![CDATA[x ?> y]]></c><?pi a ]]> b?></a>", QStringLiteral("in.xml"));
    const QByteArray written = xml::serialize(doc);
    pugi::xml_document again;
    xml::loadBuffer(again, written, QStringLiteral("written.xml"));
    EXPECT_EQ(xml::childText(xml::firstNode(again), "c"), QStringLiteral("x ?> y"));
    // Serializing the reread document gives the same bytes, so the written form is stable.
    EXPECT_EQ(xml::serialize(again), written);

    // Line ends in a processing instruction read as LF, as everywhere else.
    xml::loadBuffer(doc, "<a/><?pi a\r\nb\rc?>", QStringLiteral("in.xml"));
    EXPECT_STREQ(xml::firstNode(doc).next_sibling().value(), "a\nb\nc");
    EXPECT_EQ(xml::serialize(doc), QByteArray("<a/><?pi a\nb\nc?>"));
}

TEST(Xml, NulByteIsRefused)
{
    pugi::xml_document doc;
    // The explicit length of 10 keeps the NUL inside the buffer; the char-pointer constructor
    // would stop at it.
    EXPECT_THROW(xml::loadBuffer(doc, QByteArray("<a>x\0y</a>", 10), QStringLiteral("nul.xml")), AppError);
}

// The reader checks UTF-8 without decoding; it must refuse exactly what Qt's
// decoder refuses: every lead byte with every second byte, and a sample of
// third and fourth bytes around the edges of the continuation range.
TEST(Xml, Utf8CheckAgreesWithQtsDecoder)
{
    const auto qtAccepts = [](const QByteArray &bytes) {
        // Stateless keeps no bytes pending between calls, so a sequence cut off at the end of the
        // input counts as an error, as it must for the reader.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString ignored = decoder.decode(bytes);
        return !decoder.hasError();
    };
    // Third-byte samples: ASCII, the lowest and highest bytes, both edges of the continuation
    // range 0x80 to 0xBF and points inside it, and bytes above it.
    const unsigned char edges[] = { 0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF };
    // Fourth-byte samples: one ASCII byte, both ends of the continuation range and the byte just
    // above it.
    const unsigned char lastEdges[] = { 0x41, 0x80, 0xBF, 0xC0 };
    std::vector<QByteArray> samples;
    // The loops build 256 single bytes and 65,536 pairs. They add 32 × 256 × 11 = 90,112 triples
    // for leads from 0xE0 and 16 × 256 × 11 × 4 = 180,224 quadruples for leads from 0xF0. Each
    // sample is then tried in three settings.
    for (int a = 0; a < 256; ++a) {
        samples.push_back(QByteArray(1, char(a)));
        for (int b = 0; b < 256; ++b) {
            const QByteArray two { char(a), char(b) };
            samples.push_back(two);
            // Leads below 0xE0 start sequences of at most two bytes, so longer samples are built
            // only for the three- and four-byte leads.
            if (a < 0xE0)
                continue;
            for (unsigned char c : edges) {
                samples.push_back(two + char(c));
                if (a >= 0xF0) {
                    for (unsigned char d : lastEdges)
                        samples.push_back(two + char(c) + char(d));
                }
            }
        }
    }
    int disagreements = 0;
    for (const QByteArray &sample : samples) {
        // Alone, between ASCII and cut short at the end of the text.
        for (const QByteArray &bytes : { sample, "a" + sample + "b", "ab" + sample.left(sample.size() - 1) }) {
            // Every disagreement is counted, but only the first five are reported, so a broken
            // check does not flood the output.
            if (xml::isValidUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size()))) != qtAccepts(bytes)
                && ++disagreements <= 5)
                ADD_FAILURE() << "disagree on " << bytes.toHex().toStdString();
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(Xml, RepeatedAttributeIsFoundAmongFewAndAmongMany)
{
    for (int count : { 2, 5, 32, 33, 200 }) {
        QByteArray element = "<a";
        for (int i = 0; i < count; ++i)
            element += " n" + QByteArray::number(i) + "=\"1\"";
        pugi::xml_document doc;
        EXPECT_NO_THROW(xml::loadBuffer(doc, element + "/>", QStringLiteral("many.xml"))) << count;
        try {
            // The first load of each count must succeed; this one appends a repeat of the middle
            // name, so for count 5 the element ends with n4="1" n2="2", and the message must name
            // n2.
            xml::loadBuffer(
                doc, element + " n" + QByteArray::number(count / 2) + "=\"2\"/>", QStringLiteral("many.xml"));
            ADD_FAILURE() << "accepted " << count;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"n%1\" appears twice").arg(count / 2)))
                << e.message().toStdString();
        }
    }
}

} // namespace

namespace {

QByteArray encode(QStringEncoder::Encoding encoding, const QString &text)
{
    // Encodes the whole text in the given encoding; callers start the text with U+FEFF so the
    // bytes begin with that encoding's byte-order mark.
    return QStringEncoder(encoding)(text);
}

// UTF-16 code units as they are, unpaired surrogates included.
QByteArray utf16le(std::initializer_list<char16_t> units)
{
    QByteArray out;
    for (const char16_t u : units) {
        // Low byte first: 0xD800 becomes the bytes 00 D8.
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
    return out;
}

// Widens ASCII with a zero high byte; it stops at the first NUL, so a NUL unit has to come from
// the initializer-list form.
QByteArray utf16le(const char *ascii)
{
    QByteArray out;
    for (const char *p = ascii; *p; ++p) {
        out += *p;
        out += '\0';
    }
    return out;
}

TEST(Xml, EveryEncodingIsReadAsStrictlyAsUtf8)
{
    const QByteArray bom16 = utf16le({ 0xFEFF });
    // Each malformed document must be refused with the file name and the fragment. The cases cover
    // NUL, unpaired surrogates, an odd byte count, control characters and the noncharacters U+FFFE
    // and U+FFFF across UTF-16, UTF-32, UTF-8 and Latin-1 input. They also cover comments holding
    // "--" or ending in '-'.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *expected;
    } cases[] = {
        { "UTF-16 NUL after the root", bom16 + utf16le("<a>x</a>") + utf16le({ 0 }) + utf16le("junk"), "0x00" },
        { "UTF-16 NUL inside text", bom16 + utf16le("<a>x") + utf16le({ 0 }) + utf16le("y</a>"), "0x00" },
        { "UTF-16 unpaired high surrogate", bom16 + utf16le("<a>") + utf16le({ 0xD800 }) + utf16le("</a>"),
            "not valid UTF-16" },
        { "UTF-16 lone low surrogate", bom16 + utf16le("<a>") + utf16le({ 0xDC00 }) + utf16le("</a>"),
            "not valid UTF-16" },
        { "UTF-16 odd byte at the end", bom16 + utf16le("<a/>") + QByteArray("x"), "not valid UTF-16" },
        { "UTF-16 control character", bom16 + utf16le("<a>") + utf16le({ 0x1B }) + utf16le("</a>"), "0x1b" },
        { "UTF-16 U+FFFE", bom16 + utf16le("<a>") + utf16le({ 0xFFFE }) + utf16le("</a>"), "U+FFFE" },
        { "UTF-16 big-endian NUL",
            encode(QStringEncoder::Utf16BE, QStringLiteral("\uFEFF<a>x</a>")) + QByteArray("\0\0", 2), "0x00" },
        { "UTF-32 surrogate code point",
            encode(QStringEncoder::Utf32LE, QStringLiteral("\uFEFF<a>")) + QByteArray("\x00\xD8\x00\x00", 4)
                + encode(QStringEncoder::Utf32LE, QStringLiteral("</a>")),
            "not valid UTF-32" },
        { "UTF-8 U+FFFE", "<a>\xEF\xBF\xBE</a>", "U+FFFE" },
        { "UTF-8 U+FFFF in an attribute", "<a b=\"\xEF\xBF\xBF\"/>", "U+FFFF" },
        { "UTF-8 encoded surrogate", "<a>\xED\xA0\x80</a>", "not valid UTF-8" },
        { "UTF-8 overlong slash", "<a>\xC0\xAF</a>", "not valid UTF-8" },
        { "Latin-1 NUL after the root",
            QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>") + QByteArray("\0x", 2), "0x00" },
        { "control character in a comment", "<a/><!-- \x1b -->", "0x1b" },
        { "'--' inside a comment", "<a><!-- a -- b --></a>", "\"--\"" },
        { "comment ending in '-'", "<a/><!-- a --->", "\"--\"" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        try {
            xml::loadBuffer(doc, c.bytes, QStringLiteral("strict.xml"));
            ADD_FAILURE() << "accepted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("strict.xml"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.expected))) << e.message().toStdString();
        }
        // A refused load must leave the document empty, not half filled.
        EXPECT_FALSE(doc.first_child()) << "nothing of a refused document is kept";
    }

    // The same document in each encoding, with a character beyond the BMP.
    const QString text = QStringLiteral("\uFEFF<a>\u00e9\U0001F600</a>");
    for (const auto encoding : { QStringEncoder::Utf8, QStringEncoder::Utf16LE, QStringEncoder::Utf16BE,
             QStringEncoder::Utf32LE, QStringEncoder::Utf32BE }) {
        pugi::xml_document doc;
        xml::loadBuffer(doc, encode(encoding, text), QStringLiteral("ok.xml"));
        EXPECT_EQ(xml::elementText(xml::firstNode(doc)), QStringLiteral("\u00e9\U0001F600")) << int(encoding);
    }
}

TEST(Xml, WriterRefusesWhatTheReaderRefuses)
{
    // Control characters, NUL, the two noncharacters and lone high and low surrogates.
    const QString bad[] = {
        QStringLiteral("a\u001bb"),
        QStringLiteral("a\u0001"),
        QString(QChar(0)),
        QStringLiteral("\uFFFE"),
        QStringLiteral("\uFFFF"),
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + QStringLiteral("x"),
    };
    for (const QString &value : bad) {
        SCOPED_TRACE(value.toUtf8().toHex().toStdString());
        // canStore, appendTextElement and appendAttribute must each refuse the value; the messages
        // name the element as <name> and the attribute in quotes.
        EXPECT_FALSE(xml::canStore(value));
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("r");
        try {
            xml::appendTextElement(root, "name", value);
            ADD_FAILURE() << "text accepted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("<name>"))) << e.message().toStdString();
        }
        try {
            xml::appendAttribute(root, "Value", value);
            ADD_FAILURE() << "attribute accepted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Value\""))) << e.message().toStdString();
        }
        // Put there past the helpers, it still never reaches a file (NUL and
        // lone surrogates do not survive the conversion to UTF-8 at all).
        const QByteArray utf8 = value.toUtf8();
        // set_value takes a C string, so it stores the UTF-8 bytes only up to the first NUL.
        root.append_child(pugi::node_pcdata).set_value(utf8.constData());
        // A throw is expected only when what was actually stored, read back the same way, is still
        // not storable.
        if (!xml::canStore(QString::fromUtf8(utf8.constData()))) {
            EXPECT_THROW(xml::serialize(doc), AppError);
        }
    }
    for (const char *comment : { "a--b", "ends-", "line\r\nend" }) {
        pugi::xml_document doc;
        doc.append_child("r");
        // appendDocumentComment accepts these; the refusal comes from serialize, for "--" inside,
        // a trailing '-' and a CR.
        xml::appendDocumentComment(doc, QString::fromLatin1(comment));
        EXPECT_THROW(xml::serialize(doc), AppError) << comment;
    }
    // Tab, LF and CR, NEL, no-break space, a character beyond the BMP and the empty string must
    // all be storable.
    for (const QString &value : { QStringLiteral("\t\n\r"), QStringLiteral("\u0085\u00a0\U0001F600"), QString() })
        EXPECT_TRUE(xml::canStore(value));
}

// Values made of the characters XML treats specially: blanks, line ends,
// markup and references, and characters beyond ASCII.
QString randomValue(std::mt19937 &random)
{
    // Literal "&amp;" and "&#13;" test that the writer escapes the '&' itself, while "]]>", "\r"
    // and "\r\n" test the escapes XML needs for text and line ends.
    static const QStringList pieces = { QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"),
        QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("a"), QStringLiteral("&"), QStringLiteral("&amp;"),
        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("]]>"), QStringLiteral("\""), QStringLiteral("'"),
        QStringLiteral("\u00e9"), QStringLiteral("\u6a5f"), QStringLiteral("\U0001F600"), QStringLiteral("\u00a0"),
        QStringLiteral("&#13;") };
    // Zero to eight pieces, so the empty value also comes up.
    std::uniform_int_distribution<int> length(0, 8);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    QString value;
    for (int n = length(random); n > 0; --n)
        value += pieces[pick(random)];
    return value;
}

TEST(Xml, EveryStorableValueReadsBackAsWritten)
{
    // A fixed seed makes every run draw the same 2000 pairs, so a failure can be replayed from its
    // trace.
    std::mt19937 random(20240517);
    for (int round = 0; round < 2000; ++round) {
        const QString text = randomValue(random);
        const QString attr = randomValue(random);
        SCOPED_TRACE(text.toUtf8().toHex().toStdString() + " / " + attr.toUtf8().toHex().toStdString());
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("r");
        // appendTextElement returns the new element, which then takes the attribute, so one
        // element carries both random values.
        xml::appendAttribute(xml::appendTextElement(root, "t", text), "v", attr);
        xml::appendDocumentComment(doc, QStringLiteral("SW_VERSION = 2.001"));
        const QByteArray bytes = xml::serialize(doc);
        // Any CR must be written as a reference, since XML reads a raw CR as LF.
        EXPECT_FALSE(bytes.contains('\r')) << "a raw CR would come back as LF";

        pugi::xml_document back;
        xml::loadBuffer(back, bytes, QStringLiteral("round.xml"));
        const pugi::xml_node t = xml::childElement(xml::firstNode(back), "t");
        ASSERT_EQ(xml::elementText(t), text);
        ASSERT_EQ(xml::attribute(t, "v"), attr);
        // The reread document serializes to the same bytes, so the written form is reached after
        // one round and stays.
        ASSERT_EQ(xml::serialize(back), bytes);
    }
}

} // namespace

// Blank text spelled with references beside other nodes is layout: it reads
// as nothing, as it would once saved; alone in an element it is a value.
TEST(Xml, BlankTextBesideOtherNodesReadsTheSameBeforeAndAfterSaving)
{
    pugi::xml_document doc;
    // Between </a> and <b> stand a raw LF, the reference &#10; and a space, while b holds only
    // &#32;.
    xml::loadBuffer(doc, QByteArray("<r><a>x</a>\n&#10; <b>&#32;</b></r>"), QStringLiteral("blank.xml"));
    const pugi::xml_node root = xml::firstNode(doc);
    int children = 0;
    // The blank run between the elements, though partly spelled with a reference, must not become
    // a text node.
    for (pugi::xml_node child : root.children()) {
        EXPECT_EQ(child.type(), pugi::node_element);
        ++children;
    }
    EXPECT_EQ(children, 2);
    // Alone in b, the referenced space is kept as the value " ".
    EXPECT_EQ(xml::childText(root, "b"), std::optional<QString>(QStringLiteral(" ")));
    const QByteArray once = xml::serialize(doc);
    pugi::xml_document again;
    xml::loadBuffer(again, once, QStringLiteral("again.xml"));
    // Saving and reloading leaves the bytes unchanged, so the blank run reads the same before and
    // after.
    EXPECT_EQ(xml::serialize(again), once);
}
