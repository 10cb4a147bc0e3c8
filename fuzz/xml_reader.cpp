// The strict XML reader behind every configuration and settings file.
// Property: a document it accepts serialises to bytes that it accepts again
// and that serialise to the same bytes (nothing is lost or changed on a save).

#include "AppError.h"
#include "FuzzSupport.h"
#include "xml/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    pugi::xml_document doc;
    try {
        mw::xml::loadBuffer(doc, input, QStringLiteral("fuzz.xml"));
    } catch (const mw::AppError &) {
        return 0;
    }
    const QByteArray written = mw::xml::serialize(doc);
    pugi::xml_document again;
    try {
        mw::xml::loadBuffer(again, written, QStringLiteral("written.xml"));
    } catch (const mw::AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        MW_FUZZ_CHECK(false, "a written document reads back");
    }
    MW_FUZZ_CHECK(mw::xml::serialize(again) == written, "a written document writes the same bytes again");
    return 0;
}
