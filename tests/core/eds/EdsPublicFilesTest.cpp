#include "eds/Eds.h"
#include "eds/EdsPdo.h"

#include "AppError.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace mw {
namespace {

// Data sheets of real devices as their makers ship them (tests/fixtures/eds/
// public, sources in its README): CRLF and LF, a Windows-1252 byte, spaces
// around "$NODEID +", lower-case hexadecimal, ParameterValue in an EDS,
// disabled PDOs, empty mappings with entries past the count. Each must read
// without an error, and the values below were worked out by hand from the
// files for node 5.
struct EdsPublicCobId {
    const char *pdo;
    std::uint32_t cobId;
    bool usable;
};

struct EdsPublicMapped {
    std::uint16_t index;
    std::uint8_t subIndex;
    int bits;
};

struct EdsPublicFile {
    const char *name;
    const char *device;
    bool dcf;
    int transmit; // PDOs the device sends
    int receive; // PDOs it takes
    std::vector<EdsPublicCobId> cobIds;
    EdsPublicMapped firstOfTpdo1;
    int tpdo1Objects;
};

TEST(EdsPublicFiles, RealDevicesReadWithoutErrorAndAsWorkedOutByHand)
{
    const EdsPublicFile files[] = {
        // SYS TEC digital I/O module: the second PDO of each side disabled
        // with bit 31 ("$NODEID+0x80000280").
        { "IoX1_16DI_8DO.eds", "sysWORXX CANopen IO-X1", false, 2, 2,
            { { "TPDO1", 0x185, true }, { "TPDO2", 0x285, false }, { "RPDO1", 0x205, true },
                { "RPDO2", 0x305, false } },
            { 0x6000, 1, 8 }, 2 },
        // Faulhaber motion controller: CRLF, a Windows-1252 byte in the
        // comments, RTR-only TPDOs (type 253) mapping manufacturer objects.
        { "605.3150.51-V-EK-2-60.eds", "CC", false, 3, 3,
            { { "TPDO2", 0x285, true }, { "TPDO3", 0x385, true }, { "RPDO3", 0x405, true } }, { 0x6041, 0, 16 }, 1 },
    };
    for (const EdsPublicFile &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = test::fixturesDir() + QStringLiteral("/eds/public/") + QLatin1String(f.name);
        try {
            const EdsFile file = readEdsFile(path);
            EXPECT_EQ(file.deviceName(), QString::fromUtf8(f.device));
            EXPECT_EQ(file.isDcf, f.dcf);
            const EdsPdoSet set = resolveEdsPdos(file, 5);
            int transmit = 0;
            int receive = 0;
            for (const EdsPdo &pdo : set.pdos)
                ++(pdo.deviceTransmits ? transmit : receive);
            EXPECT_EQ(transmit, f.transmit);
            EXPECT_EQ(receive, f.receive);
            for (const EdsPublicCobId &c : f.cobIds) {
                const auto named = std::find_if(set.pdos.begin(), set.pdos.end(),
                    [&](const EdsPdo &pdo) { return pdo.name() == QLatin1String(c.pdo); });
                ASSERT_NE(named, set.pdos.end()) << c.pdo;
                EXPECT_EQ(named->cobId, c.cobId) << c.pdo;
                EXPECT_FALSE(named->extended) << c.pdo;
                EXPECT_EQ(named->usable(), c.usable) << c.pdo << ": " << named->refusal.english().toStdString();
            }
            ASSERT_FALSE(set.pdos.isEmpty());
            const EdsPdo &tpdo1 = set.pdos.first();
            ASSERT_EQ(tpdo1.name(), QStringLiteral("TPDO1"));
            ASSERT_EQ(tpdo1.objects.size(), f.tpdo1Objects);
            EXPECT_EQ(tpdo1.objects.first().index, f.firstOfTpdo1.index);
            EXPECT_EQ(tpdo1.objects.first().subIndex, f.firstOfTpdo1.subIndex);
            EXPECT_EQ(tpdo1.objects.first().bits, f.firstOfTpdo1.bits);
            EXPECT_EQ(tpdo1.objects.first().bitOffset, 0);
        } catch (const AppError &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
} // namespace mw
