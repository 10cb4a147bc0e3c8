// The whole image builder over a configuration folder of five files. The
// input holds the five files in this order, separated by lines "%%%%" (the
// last takes the rest): ParGen.xml, RCobDef.xml, TCobDef.xml, RInfoCob.xml,
// TInfoCob.xml; missing parts are empty files. Property: a build either fails with AppError or
// gives complete images of their fixed sizes and the nine output files.

#include "AppError.h"
#include "FuzzSupport.h"
#include "config/ProjectFiles.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QByteArray Separator("\n%%%%\n");
    QByteArray files[5];
    qsizetype from = 0;
    for (int i = 0; i < 5; ++i) {
        const qsizetype separator = i < 4 ? input.indexOf(Separator, from) : -1;
        files[i] = input.mid(from, separator < 0 ? -1 : separator - from);
        if (separator < 0)
            break;
        from = separator + Separator.size();
    }

    const QString dir = mw::fuzz::scratchDir();
    const mw::ProjectFiles names = mw::ProjectFiles::inFolder(dir);
    const QString paths[5]
        = { names.ParGenFile, names.RCobDefFile, names.TCobDefFile, names.RInfoCobFile, names.TInfoCobFile };
    for (int i = 0; i < 5; ++i)
        mw::fuzz::writeFile(paths[i], files[i]);

    const mw::FixedClock clock = mw::FixedClock::fromEpochSeconds(1709820309);
    mw::ImageBuilder builder(dir, clock, dir + QStringLiteral("/bin"));
    try {
        builder.Create_Bin();
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a failed build says why");
        MW_FUZZ_CHECK(!builder.isBuilt(), "a failed build has nothing to save");
        return 0;
    }
    for (int bank = 1; bank <= mw::BankBuilder::BankCount; ++bank)
        MW_FUZZ_CHECK(builder.bank(bank).size() == mw::BankBuilder::BankSize, "every bank is complete");
    MW_FUZZ_CHECK(builder.outputFiles().size() == 9, "nine output files");
    return 0;
}
