// The communication settings, ParGen.xml, read the way the "Set Communication"
// dialog reads them: strict XML, the first node must be Par_Gen, then each
// element by name. Property: the values read, saved and read again are the
// same values (a CR in a text is saved as a reference, so it comes back as CR),
// and the second save writes the same bytes as the first.

#include "settings/ParGen.h"
#include "AppError.h"
#include "FuzzSupport.h"
#include "xml/Xml.h"

namespace {

const QString FileName = QStringLiteral("ParGen.xml");

mw::ParGenSettings parse(const QByteArray &data)
{
    pugi::xml_document doc;
    mw::xml::loadBuffer(doc, data, FileName);
    return mw::readParGen(mw::parGenRoot(doc, FileName));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    mw::ParGenSettings settings;
    try {
        settings = parse(input);
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused file says why");
        return 0;
    }

    QByteArray written;
    try {
        written = mw::serializeParGen(settings, FileName);
    } catch (const mw::AppError &) {
        // Only a text holding a control character the file cannot carry is
        // refused, and the reader never gives one.
        MW_FUZZ_CHECK(false, "settings read from a file can be saved");
    }
    mw::ParGenSettings again;
    try {
        again = parse(written);
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "saved settings read back");
    }
    MW_FUZZ_CHECK(again == settings, "saved settings read back as the same values");
    MW_FUZZ_CHECK(mw::serializeParGen(again, FileName) == written, "saved settings save as the same bytes");
    return 0;
}
