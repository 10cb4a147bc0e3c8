// Any file handed to "meldwerk-cli textconv": what git gives it may be any
// file of a configuration folder, damaged or foreign. The first byte picks the
// name the file goes by (git's copies keep the name at their end), the rest is
// the file. Property: the same bytes give the same text, and nothing throws
// (what cannot be read is said in the text).

#include "FuzzSupport.h"
#include "diff/TextConversion.h"

#include <exception>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const Names[] = { "ParGen.xml", "RCobDef.xml", "TCobDef.xml", "RInfoCob.xml", "TInfoCob.xml",
        "x_bank_K60.bin", "bank1.bin", "bank2.bin", "notes.txt" };
    if (size == 0)
        return 0;
    const QString name = QString::fromLatin1(Names[data[0] % std::size(Names)]);
    const QByteArray file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QString first;
    try {
        first = mw::textConversion(file, name);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        MW_FUZZ_CHECK(false, "textconv never throws");
    }
    MW_FUZZ_CHECK(mw::textConversion(file, name) == first, "the same bytes give the same text");
    return 0;
}
