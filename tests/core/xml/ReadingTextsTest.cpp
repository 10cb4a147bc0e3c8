/*
 * Checks the messages of the file layer, the XML reader and writer and the mapping follow-up as
 * translatable phrases. The helper parsed wraps xml::loadBuffer under a fixed file name. The first
 * test matches the English of each parse-error phrase to pugixml's own description. The second
 * runs a table of failing calls through test::errorSaid and compares three things: the captured
 * English text, the phrase's English rendering, and its Italian rendering from the shipped string
 * table.
 */
#include "FeatureText.h"
#include "frames/MappingFollow.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "support/ErrorSaid.h"
#include "support/ShippedLanguage.h"
#include "support/TempDir.h"
#include "xml/Xml.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

using namespace mw;

namespace {

// Parses text under the name "x.xml", so every reader message below names that file; a refused
// text throws out of here and the document is never returned.
pugi::xml_document parsed(const char *text)
{
    pugi::xml_document doc;
    xml::loadBuffer(doc, QByteArray(text), QStringLiteral("x.xml"));
    return doc;
}

TEST(ReadingTexts, ParseErrorsReadAsPugixmlWritesThemInEnglish)
{
    // Walks each pugixml status from file_not_found through no_document_element, so status_ok,
    // which is not an error, is never asked for.
    for (int status = pugi::status_file_not_found; status <= pugi::status_no_document_element; ++status) {
        pugi::xml_parse_result result;
        result.status = pugi::xml_parse_status(status);
        // description() is pugixml's own English text for the status, so the English side of
        // parseErrorText must match it character for character.
        EXPECT_EQ(xml::parseErrorText(result.status).english().toStdString(), result.description());
    }
}

// What the file layer, the XML reader and writer and the mapping files say:
// in English on the command line, as it always read, and in Italian in a
// window of an Italian user.
TEST(ReadingTexts, SaidInEnglishAndInTheUsersLanguage)
{
    StringTable italian;
    // Stops the test when the Italian table cannot be loaded, since every Italian expectation
    // below depends on it.
    ASSERT_TRUE(test::loadShippedLanguage(italian, QStringLiteral("Italiano")));

    test::TempDir dir;
    // The file holds the four bytes "<a/>", which the too-large case reads with a limit of 3,
    // giving "4 bytes" against "at most 3".
    const QString small = dir.write(QStringLiteral("small.xml"), "<a/>");
    // The messages show paths with the platform's separators, so the expected texts are built from
    // the native form.
    const QString file = QDir::toNativeSeparators(small);
    // Only a path: nothing is written there, so reading it must fail as missing.
    const QString missing = dir.filePath(QStringLiteral("none.xml"));
    const QString folder = QDir::toNativeSeparators(dir.path());
    // Turns a text into a call that parses it and throws the document away, the form
    // test::errorSaid takes.
    const auto loads = [](const char *text) { return [text] { parsed(text); }; };

    // Each case labels itself for the trace, produces what was said, and gives the exact English
    // and Italian texts expected.
    const struct {
        const char *what;
        std::function<test::ErrorSaid()> say;
        QString english;
        QString italian;
    } cases[] = {
        { "a missing file", [&] { return test::errorSaid([&] { readWholeFile(missing); }); },
            QStringLiteral("The file \"%1\" does not exist").arg(QDir::toNativeSeparators(missing)),
            QStringLiteral("Il file \"%1\" non esiste").arg(QDir::toNativeSeparators(missing)) },
        { "a folder", [&] { return test::errorSaid([&] { readWholeFile(dir.path()); }); },
            QStringLiteral("\"%1\" is not a file").arg(folder), QStringLiteral("\"%1\" non è un file").arg(folder) },
        { "a file too large", [&] { return test::errorSaid([&] { readWholeFile(small, 3); }); },
            QStringLiteral("The file \"%1\" is too large: 4 bytes, and at most 3 bytes are read").arg(file),
            QStringLiteral("Il file \"%1\" è troppo grande: 4 byte, e se ne leggono al massimo 3").arg(file) },
        { "pugixml's parse error", [&] { return test::errorSaid(loads("<a>\n<b></a>")); },
            QStringLiteral("Error in the file \"x.xml\" at line 2, column 6: Start-end tags mismatch"),
            QStringLiteral("Errore nel file \"x.xml\" alla riga 2, colonna 6: Il tag di chiusura non corrisponde a "
                           "quello di apertura") },
        { "two root elements", [&] { return test::errorSaid(loads("<a/><b/>")); },
            QStringLiteral("Error in the file \"x.xml\" at line 1, column 6: Only one top level element is allowed"),
            QStringLiteral("Errore nel file \"x.xml\" alla riga 1, colonna 6: È ammesso un solo elemento di primo "
                           "livello") },
        { "an attribute twice", [&] { return test::errorSaid(loads("<a b=\"1\" b=\"2\"/>")); },
            QStringLiteral("Error in the file \"x.xml\" at line 1, column 2: The attribute \"b\" appears twice"),
            QStringLiteral("Errore nel file \"x.xml\" alla riga 1, colonna 2: L'attributo \"b\" compare due volte") },
        { "a character XML cannot hold", [&] { return test::errorSaid(loads("<a>\xEF\xBF\xBE</a>")); },
            QStringLiteral(
                "Error in the file \"x.xml\" at line 1, column 4: The character U+FFFE is not allowed in XML"),
            QStringLiteral(
                "Errore nel file \"x.xml\" alla riga 1, colonna 4: Il carattere U+FFFE non è ammesso in XML") },
        { "an unknown entity", [&] { return test::errorSaid(loads("<a b=\"&foo;\"/>")); },
            QStringLiteral("Error in the file \"x.xml\" at line 1, column 2: The entity &foo; cannot be read (only "
                           "&amp; &lt; &gt; &quot; &apos; and character references can)"),
            QStringLiteral("Errore nel file \"x.xml\" alla riga 1, colonna 2: L'entità &foo; non si può leggere (solo "
                           "&amp; &lt; &gt; &quot; &apos; e i riferimenti a carattere)") },
        { "a file not led by its root",
            [&] {
                return test::errorSaid([&] {
                    const pugi::xml_document doc = parsed("<!--x--><Par_Gen/>");
                    // The root is Par_Gen, but a comment comes first, so the check names the
                    // comment as what the file begins with.
                    xml::requireLeadingRoot(doc, QStringLiteral("ParGen.xml"), "Par_Gen");
                });
            },
            QStringLiteral("Error in the file \"ParGen.xml\": the file must begin with the element \"Par_Gen\", but "
                           "it begins with a comment"),
            QStringLiteral("Errore nel file \"ParGen.xml\": il file deve iniziare con l'elemento \"Par_Gen\", ma "
                           "inizia con un commento") },
        { "a row without its attribute",
            [&] {
                return test::errorSaid([&] {
                    const pugi::xml_document doc = parsed("<r><row/></r>");
                    // The row number passed here, 1, is what the message shows as "row 1".
                    xml::requiredAttributeUtf8(
                        doc.first_child().first_child(), "NrPdo", QStringLiteral("RInfoCob.xml"), 1);
                });
            },
            QStringLiteral("Error in the file \"RInfoCob.xml\", row 1: the attribute \"NrPdo\" is missing"),
            QStringLiteral("Errore nel file \"RInfoCob.xml\", riga 1: manca l'attributo \"NrPdo\"") },
        { "a value the writer cannot store",
            [&] {
                return test::errorSaid([&] {
                    pugi::xml_document doc;
                    // The writer refuses U+0001 as the attribute is appended, before anything is
                    // serialized.
                    xml::appendAttribute(doc.append_child("r"), "Value", QStringLiteral("a\u0001"));
                });
            },
            QStringLiteral("The attribute \"Value\" cannot be written: it holds the character U+0001, which an XML "
                           "file cannot hold"),
            QStringLiteral("L'attributo \"Value\" non si può scrivere: contiene il carattere U+0001, che un file XML "
                           "non può contenere") },
        { "registers that follow their frames",
            [&] {
                // Not an error: the follow-up notice is wrapped into an ErrorSaid by hand so the
                // same three checks apply, and its counts 2, 1 and 3 land in the message as
                // renumbered, removed and added.
                const MappingUpdate update { .changed = true, .moved = 2, .removed = 1, .added = 3 };
                const Phrase told = mappingFollowMessage(update, QStringLiteral("R.xml"));
                return test::ErrorSaid { told.english(), told };
            },
            QStringLiteral("The register mappings in \"R.xml\" follow their frames: 2 register(s) renumbered, 1 "
                           "register(s) of frames that no longer exist removed. 3 register(s) added."),
            QStringLiteral("Le mappature dei registri in \"R.xml\" seguono i loro frame: 2 registro/i rinumerato/i, 1 "
                           "registro/i di frame non più esistenti rimosso/i. 3 registro/i aggiunto/i.") },
    };
    // Each case is called once and its result checked three ways: the English stored with it, the
    // English the phrase renders, and what the Italian table says for the same phrase.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const test::ErrorSaid said = c.say();
        EXPECT_EQ(said.english.toStdString(), c.english.toStdString());
        EXPECT_EQ(said.phrase.english().toStdString(), c.english.toStdString());
        EXPECT_EQ(italian.say(said.phrase).toStdString(), c.italian.toStdString());
    }
}

} // namespace
