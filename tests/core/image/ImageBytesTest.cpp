// The nine output files of a few configurations, pinned by their SHA-256: the
// fixture, two generated folders that use every notation the readers accept
// (byte-order mark, hexadecimal and signed values, blanks, odd case, a
// character outside ASCII) and the largest configuration. A change that moves
// one byte of any image shows here.
#include "core/image/ImageTestSupport.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "support/LargestConfiguration.h"
#include "support/TestPaths.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

using namespace mw;

namespace {

using Hashes = std::map<QString, QByteArray>;

// Builds one configuration in memory and maps each output file name to the lowercase hex SHA-256
// of its bytes. Save_Bin is never called, so nothing is written to the output folder named here.
Hashes imageHashes(const QString &configDir)
{
    // A fixed count of seconds since the Unix epoch, so the stamp in bank 1 and every hash are the
    // same on each run.
    const FixedClock clock = FixedClock::fromEpochSeconds(1709820309);
    ImageBuilder builder(configDir, clock, QStringLiteral("unused"));
    builder.Create_Bin();
    Hashes hashes;
    for (const ImageOutput::File &file : builder.outputFiles())
        hashes[QFileInfo(file.path).fileName()]
            = QCryptographicHash::hash(file.data, QCryptographicHash::Sha256).toHex();
    return hashes;
}

// Banks 3 to 5 carry no data in any configuration.
const QByteArray EmptyBank = "4fe7b59af6de3b665b67788cc2f99892ab827efae3a467342b3bb4e3bc8e5bfe";

// Banks 3 to 5 share the EmptyBank hash, while the other six files take per-configuration values.
// Comparing whole std::map values also fails when a file is missing or extra.
Hashes expected(
    const char *bank1, const char *bank2, const char *listing, const char *k60, const char *esp1, const char *esp2)
{
    return { { "bank1.bin", bank1 }, { "bank2.bin", bank2 }, { "bank3.bin", EmptyBank }, { "bank4.bin", EmptyBank },
        { "bank5.bin", EmptyBank }, { "bankg.c", listing }, { "bank_K60.bin", k60 }, { "bank_ESP32_1.bin", esp1 },
        { "bank_ESP32_2.bin", esp2 } };
}

TEST(ImageBytes, FixturesBuildTheRecordedBytes)
{
    const struct {
        const char *folder;
        Hashes hashes;
    } cases[] = {
        { "basic",
            expected("6f0f86d6947f7e8f3d3759d03b51c5b34856b46e8ea9b7ba349f2e8418692834",
                "811105456c7c6fb4bc70d93fd2e567758035c36a54ecc9026b2d8c8d31147e81",
                "eaaa7d4437864aec786daa0e061f82b55a3295e02a81b38208b7078846ffe642",
                "5393f0c1dfc6610453c0ebb8659ef84d0b53d9a12e9e683b68ab90371be97371",
                "8c728781fb0dd5293d7d354d080f903cc5d9844ef933f4258db1cbb5fe908043",
                "a8c60a3102df7c6c83362562629995485523656015b859d73f96f709328c3d15") },
        { "mixed-1",
            expected("302ba0b2c5dd24a7dd69913615ea08adeec2ebd73b6e5418944b8637e69d2528",
                "0717b770b9c8622733b64303da763659cd1de33729f1bd7776c38cdc7a4409c3",
                "3e7963207b7a7f6198fec0d79bde42c7a3537b49bf92d2fc68d338e642b363cc",
                "1d480bb8e70431513738a160f1055548125d5def069b1bdf8525dc264520a9a3",
                "b3647eb19deb3f8681a155c35d6b050b6fde3271d061a557de297632d90057aa",
                "f695d8468eee2be603e3fc31599c5c3009e4935452a089842312eee89fcfc383") },
        { "mixed-2",
            expected("2b478b368c49e61703417e6cc24a333927df89c11a9bf53441842d80c4a89869",
                "9745521e9e576140eccd3cf46773f743523dd44272533e274c7473ddb838f8b9",
                "6e3708c2f61ae99652845c5e376668f8ad7282eed348796f6a47c6c0f0a420e4",
                "8a53548cda59942ecf08be9fa57fee33a260ffb3d975595344e61a4beb4cbfd7",
                "bc7b84dec3b4d30c0c552706488f3609661d08bc5573e69bfc814f502fb5846d",
                "ff8244e28395922b1401e0cc88a40a3daaef39f48bc4765da30c60c776e3b61f") },
    };
    for (const auto &c : cases) {
        // Names the folder in any failure, since one EXPECT_EQ covers all nine files of a
        // configuration.
        SCOPED_TRACE(c.folder);
        // Each fixture is a configuration folder under image/ in the test fixtures directory,
        // built exactly as a user folder would be.
        EXPECT_EQ(imageHashes(mw::test::fixturesDir() + QStringLiteral("/image/") + QLatin1String(c.folder)), c.hashes);
    }
}

TEST(ImageBytes, LargestConfigurationBuildsTheRecordedBytes)
{
    // The largest configuration is generated into a fresh temporary folder rather than kept as a
    // fixture.
    test::TempDir dir;
    test::writeLargestConfiguration(dir.path());
    // Any change in the bytes of any of the nine images, from stamp to listing text, alters its
    // hash and fails here.
    EXPECT_EQ(imageHashes(dir.path()),
        expected("7d9186670aa905b68189087ae5c290e5f69389b189a36a1f33cfdcdc19f37a6d",
            "5356fcaae79c57efadb6180fc6289cac7f0d793f65b58bb52d462864d24c541b",
            "c103793b18e4528e8e5b1e5b72cf37dae05558f20ea4d36a8d92aa957a435072",
            "154179637f07468f2ad6f8b6993724f037915c6deccd2cd3f5b282508f593975",
            "30d8604b9d9badfb7728d9d1b16b6305599711544ea5a8eee36fa73504bbcd4c",
            "af55411aebbf45e8f58bc01072c99f152bc4704dd6f490adcfbabc244f50ea00"));
}

} // namespace
