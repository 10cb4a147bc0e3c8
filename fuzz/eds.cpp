// EDS and DCF files, decoded and read as the import reads them, then
// imported for two nodes into empty frame tables of a device with an
// Ethernet port. Properties: a refused file says why and leaves both tables
// as they were; every PDO given a frame has 1 to 64 mapped bits with its
// objects one after the other; whatever is imported passes the tables' own
// check.

#include "eds/Eds.h"
#include "AppError.h"
#include "FuzzSupport.h"
#include "eds/EdsImport.h"
#include "eds/EdsPdo.h"
#include "frames/FrameTable.h"

namespace {

const QString &edsFuzzParGen()
{
    static const QString path = [] {
        const QString file = mw::fuzz::scratchDir() + QStringLiteral("/ParGen.xml");
        mw::fuzz::writeFile(
            file, "<Par_Gen><Select_Device>DEVICE WITH ETHERNET PORT</Select_Device><CANType>1</CANType></Par_Gen>");
        return file;
    }();
    return path;
}

void checkPdos(const mw::EdsFile &file, int node)
{
    mw::EdsPdoSet set;
    try {
        set = mw::resolveEdsPdos(file, node);
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused PDO says why");
        return;
    }
    for (const mw::EdsPdo &pdo : set.pdos) {
        if (!pdo.usable())
            continue;
        MW_FUZZ_CHECK(pdo.bits >= 1 && pdo.bits <= 64, "a usable PDO maps 1 to 64 bits");
        MW_FUZZ_CHECK(pdo.dimension() >= 1 && pdo.dimension() <= 8, "a usable PDO fits a CAN frame");
        int offset = 0;
        for (const mw::EdsMappedObject &object : pdo.objects) {
            MW_FUZZ_CHECK(object.bitOffset == offset && object.bits > 0, "the objects follow one another");
            offset += object.bits;
        }
        MW_FUZZ_CHECK(offset == pdo.bits, "the objects make up the mapped length");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    mw::EdsFile file;
    try {
        file = mw::parseEds(mw::decodeEdsText(input), QStringLiteral("x.eds"));
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(e.message().contains(QLatin1String("x.eds")), "a refused file is named");
        return 0;
    }
    checkPdos(file, 1);
    checkPdos(file, 127);

    const QString none = mw::fuzz::scratchDir() + QStringLiteral("/missing.xml");
    mw::FrameTable receive(mw::FrameLayout::of(mw::Direction::Receive, mw::FrameVariant::Extended));
    mw::FrameTable transmit(mw::FrameLayout::of(mw::Direction::Transmit, mw::FrameVariant::Extended));
    receive.open(edsFuzzParGen(), none);
    transmit.open(edsFuzzParGen(), none);
    const QByteArray receiveBefore = receive.frameFileData();
    const QByteArray transmitBefore = transmit.frameFileData();
    try {
        mw::importEds(file, { { 1, 127 }, {}, 65530, 100 }, { &receive, none }, { &transmit, none }, edsFuzzParGen());
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused import says why");
        MW_FUZZ_CHECK(receive.frameFileData() == receiveBefore && transmit.frameFileData() == transmitBefore,
            "a refused import changes no table");
        return 0;
    }
    MW_FUZZ_CHECK(receive.check().ok && transmit.check().ok, "what is imported passes the tables' check");
    return 0;
}
