/*
 * Exercises the EDS and DCF reader and the PDO resolution built on it, using inline text and one
 * fixture file. Text goes through parseEds to an EdsFile. resolveEdsPdos then turns that file and
 * a node number into the PDO set, whose identifiers, mappings, refusals and notes are checked.
 * Reading is lenient about INI layout, but resolution is strict about the values a PDO uses.
 * Failures are therefore expected as AppError whose message starts with the file name and contains
 * a fixed fragment.
 */
#include "eds/Eds.h"
#include "eds/EdsPdo.h"

#include "AppError.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

// The file name matters only for error messages and the tests that check them; "t.eds" is the
// default.
EdsFile edsReaderParse(const QString &text, const QString &name = QStringLiteral("t.eds"))
{
    return parseEds(text, name);
}

// A TPDO1 communication and mapping object with the values given.
QString edsReaderPdo(const QString &cobId, const QString &count, const QStringList &entries)
{
    // sub0 and SubNumber both take count, so count can claim more entries than are passed, which
    // is how the missing sub-object error is provoked; sub2 fixes the transmission type at 255.
    QString text = QStringLiteral("[1800]\nSubNumber=2\n[1800sub1]\nDataType=0x0007\nDefaultValue=%1\n"
                                  "[1800sub2]\nDataType=0x0005\nDefaultValue=255\n"
                                  "[1A00]\nSubNumber=%2\n[1A00sub0]\nDataType=0x0005\nDefaultValue=%2\n")
                       .arg(cobId, count);
    for (int i = 0; i < entries.size(); ++i)
        text += QStringLiteral("[1A00sub%1]\nDataType=0x0007\nDefaultValue=%2\n").arg(i + 1).arg(entries[i]);
    // Describes 0x6041 sub 0 with DataType 0x0006, so the usual entry 0x60410010 (index 0x6041,
    // sub 0, 0x10 = 16 bits) resolves to a known object.
    return text + QStringLiteral("[6041]\nParameterName=Statusword\nDataType=0x0006\nDefaultValue=0\n");
}

// edsNumber returns nullopt rather than throwing on bad text. Node 0 stands for no node, so a lone
// $NODEID cannot be resolved. For example, "0x180 + $NodeId" with node 5 gives 0x180 + 5 = 0x185,
// whatever the order, case or blanks.
TEST(EdsReader, NumbersInEveryWayFilesWriteThem)
{
    struct Case {
        const char *text;
        int node;
        std::optional<std::int64_t> value;
    };
    // A leading 0 means octal, so "0600" is 6*64 = 384 while "08" is refused. A C suffix, a bare
    // "0x", a fraction, a leading plus, empty text and a value too big for 64 bits all give
    // nullopt.
    const Case cases[] = {
        { "384", 0, 384 },
        { "0x180", 0, 384 },
        { "0X1a0", 0, 416 },
        { "0600", 0, 384 }, // octal
        { "0", 0, 0 },
        { "-1000", 0, -1000 },
        { "$NODEID+0x180", 5, 0x185 },
        { "0x180 + $NodeId", 5, 0x185 },
        { "$nodeid+384", 127, 511 },
        { "  $NODEID  +  0x38000000 ", 5, 0x38000005 },
        { "0x80000000+$NODEID", 1, 0x80000001 },
        { "$NODEID", 0, std::nullopt }, // no node given
        { "08", 0, std::nullopt }, // not octal
        { "12LL", 0, std::nullopt },
        { "0x", 0, std::nullopt },
        { "1.5", 0, std::nullopt },
        { "+5", 0, std::nullopt },
        { "", 0, std::nullopt },
        { "0xFFFFFFFFFFFFFFFFFF", 0, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(edsNumber(QString::fromLatin1(c.text), c.node), c.value) << c.text;
}

TEST(EdsReader, IniLayoutAsDevicesShipIt)
{
    // CR LF and LF mixed, a lone CR, comments only at the start of a line,
    // section names and keys in any letter case with blanks around them, the
    // first of a key written twice, a section written twice.
    const QString text = QStringLiteral("; comment = not a key\r\n"
                                        "[DeviceInfo]   \r\n"
                                        "  productname = Encoder #2; spare  \r\n"
                                        "VendorName=Acme\n"
                                        "ProductName=second\r"
                                        "  ; indented comment\n"
                                        "[2000]\n"
                                        "ParameterName=Mapped object #1; spare\n"
                                        "datatype=0x0006\n"
                                        "DEFAULTVALUE=0x10\n"
                                        "[deviceinfo]\n"
                                        "OrderCode=E-2\n");
    const EdsFile file = edsReaderParse(text);
    // Section lookup ignores letter case: the text writes [DeviceInfo] and [deviceinfo], and the
    // test asks for DEVICEINFO.
    ASSERT_NE(file.section(QStringLiteral("DEVICEINFO")), nullptr);
    // The first productname wins over the later ProductName=second and its value is trimmed. ";
    // spare" stays because a semicolon starts a comment only at the beginning of a line.
    EXPECT_EQ(file.deviceName(), QStringLiteral("Encoder #2; spare"));
    // OrderCode sits in the second [deviceinfo] yet is found through the first, so a repeated
    // section is merged.
    EXPECT_EQ(file.section(QStringLiteral("DeviceInfo"))->value(QStringLiteral("ordercode")), QStringLiteral("E-2"));
    const std::optional<EdsObject> object = file.object(0x2000, 0);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name, QStringLiteral("Mapped object #1; spare"));
    EXPECT_EQ(object->dataType, 6);
    EXPECT_EQ(object->defaultValue, QStringLiteral("0x10"));
    // valueLine counts the lone CR as a line end, which makes DefaultValue the tenth line:
    // comment, [DeviceInfo], productname, VendorName, ProductName, indented comment, [2000],
    // ParameterName, datatype, DEFAULTVALUE.
    EXPECT_EQ(object->valueLine, 10);
    EXPECT_FALSE(file.isDcf);
}

TEST(EdsReader, Latin1AndUtf8Names)
{
    // The same name appears twice, once as single-byte Latin-1 text and once as UTF-8 led by a
    // byte order mark; decodeEdsText must yield identical text from both.
    const QByteArray latin1 = "[DeviceInfo]\nProductName=Gr\xf6\xdf"
                              "e \xb0"
                              "C\n";
    const QByteArray utf8 = "\xEF\xBB\xBF[DeviceInfo]\nProductName=Gr\xc3\xb6\xc3\x9f"
                            "e \xc2\xb0"
                            "C\n";
    for (const QByteArray &bytes : { latin1, utf8 })
        EXPECT_EQ(parseEds(decodeEdsText(bytes), QStringLiteral("t.eds")).deviceName(), QStringLiteral(u"Größe °C"));
}

TEST(EdsReader, ErrorsNameTheFileTheLineAndWhatIsWrong)
{
    struct Case {
        const char *text;
        const char *said;
    };
    const Case cases[] = {
        { "[DeviceInfo]\nVendorName=A\n[1000\n", "line 3: a section name without its closing \"]\"" },
        { "[DeviceInfo]\njust words\n", "line 2: \"just words\" is neither a comment, a [section] nor key=value" },
        { "VendorName=A\n[DeviceInfo]\n", "line 1: the key VendorName stands before the first [section]" },
        { "[DeviceInfo]\n=5\n", "line 2: a value without a key" },
        { "[ ]\n", "line 1: a section without a name" },
    };
    for (const Case &c : cases) {
        try {
            edsReaderParse(QString::fromLatin1(c.text), QStringLiteral("dev.eds"));
            ADD_FAILURE() << c.text;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error in the file \"dev.eds\" at ")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.said))) << e.message().toStdString();
        }
    }
}

TEST(EdsReader, ValuesThePdosNeedAreReadStrictlyOthersNever)
{
    // Limits the wrong way round and C suffixes on objects no PDO needs cost nothing.
    const QString unused = QStringLiteral("[2100]\nDataType=0x0015\nLowLimit=0x8000000000000000LL\n"
                                          "HighLimit=-5\nDefaultValue=12LL\n");
    // Node 3 is added to 0x40000180, giving 0x40000183. The [2100] section with its broken limits
    // and suffixed default is appended after the PDO text.
    const EdsPdoSet fine = resolveEdsPdos(edsReaderParse(edsReaderPdo(QStringLiteral("$NODEID+0x40000180"),
                                                             QStringLiteral("1"), { QStringLiteral("0x60410010") })
                                              + unused),
        3);
    ASSERT_EQ(fine.pdos.size(), 1);
    // Bit 30 (no remote request) leaves the identifier as it is.
    EXPECT_EQ(fine.pdos[0].cobId, 0x183u);
    EXPECT_FALSE(fine.pdos[0].extended);

    struct Case {
        QString text;
        const char *said;
    };
    const Case cases[] = {
        { edsReaderPdo(QStringLiteral("0x18Q"), QStringLiteral("1"), { QStringLiteral("0x60410010") }),
            "at line 5, [1800sub1] DefaultValue: \"0x18Q\" is not a number (the COB-ID of TPDO1)" },
        { edsReaderPdo(QStringLiteral("0x180"), QStringLiteral("2"), { QStringLiteral("0x60410010") }),
            "object 0x1A00sub2 is not described (mapping entry 2 of TPDO1)" },
        { edsReaderPdo(QStringLiteral("0x180"), QStringLiteral("1"), { QStringLiteral("0x6041001055") }),
            "[1A00sub1] DefaultValue: \"0x6041001055\" is not a 32-bit mapping entry (TPDO1, entry 1)" },
        { edsReaderPdo(QStringLiteral("0x180"), QStringLiteral("65"), { QStringLiteral("0x60410010") }),
            "[1A00sub0] DefaultValue: \"65\" is not a number of mapped objects, 0 to 64 (TPDO1)" },
        { edsReaderPdo(QStringLiteral("0x1FFFFFFFF"), QStringLiteral("1"), { QStringLiteral("0x60410010") }),
            "\"0x1FFFFFFFF\" is not a 32-bit COB-ID (TPDO1)" },
    };
    for (const Case &c : cases) {
        try {
            resolveEdsPdos(edsReaderParse(c.text, QStringLiteral("dev.eds")), 3);
            ADD_FAILURE() << c.said;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error in the file \"dev.eds\"")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.said))) << e.message().toStdString();
        }
    }
}

TEST(EdsReader, DcfValuesOverDefaultsAlsoWithTheNodeId)
{
    // Each PDO value has a DefaultValue and a ParameterValue that disagree; the DCF values must
    // win, including one that uses $NODEID.
    const QString text = QStringLiteral("[DeviceComissioning]\nNodeID=0x0A\nNodeName=Left wheel\n"
                                        "[1800]\nSubNumber=2\n"
                                        "[1800sub1]\nDataType=0x0007\nDefaultValue=0x80000180\n"
                                        "ParameterValue=$NODEID+0x1A0\n"
                                        "[1A00]\nSubNumber=2\n"
                                        "[1A00sub0]\nDataType=0x0005\nDefaultValue=0\nParameterValue=1\n"
                                        "[1A00sub1]\nDataType=0x0007\nDefaultValue=0\nParameterValue=0x20000010\n"
                                        "[2000]\nDataType=0x0006\nDefaultValue=1\nParameterValue=0x1234\n");
    const EdsFile file = edsReaderParse(text, QStringLiteral("node.dcf"));
    EXPECT_TRUE(file.isDcf);
    // NodeID=0x0A is read as hexadecimal, so the commissioned node is 10.
    EXPECT_EQ(file.commissionedNode(), 10);
    // The commissioned node feeds $NODEID: 0x1A0 + 10 = 0x1AA. The default 0x80000180 has bit 31
    // set, so usable() also shows that the ParameterValue was taken.
    const EdsPdoSet set = resolveEdsPdos(file, file.commissionedNode());
    ASSERT_EQ(set.pdos.size(), 1);
    const EdsPdo &pdo = set.pdos[0];
    EXPECT_TRUE(pdo.usable());
    EXPECT_EQ(pdo.cobId, 0x1AAu);
    ASSERT_EQ(pdo.objects.size(), 1);
    // Entry 0x20000010 maps 0x2000 sub 0, whose ParameterValue 0x1234 overrides its DefaultValue 1
    // as the mapped object's value.
    EXPECT_EQ(pdo.objects[0].defaultValue, std::optional<std::uint64_t>(0x1234));
}

TEST(EdsReader, CompactSubObjectsTakeTheirValuesFromTheValueSection)
{
    // CompactSubObj=3 declares subs 1 to 3 without any [1A00subN] sections. [1A00Value] supplies
    // values for subs 1 and 2, and [1A00Name] a name for sub 2 only.
    const QString text = QStringLiteral("[1A00]\nParameterName=TPDO1 mapping\nObjectType=0x9\nDataType=0x0007\n"
                                        "DefaultValue=0\nCompactSubObj=3\n"
                                        "[1A00Value]\nNrOfEntries=2\n1=0x60410010\n2=0x60640020\n"
                                        "[1A00Name]\nNrOfEntries=1\n2=Position\n");
    const EdsFile file = edsReaderParse(text);
    EXPECT_EQ(file.object(0x1A00, 0)->defaultValue, QStringLiteral("3"));
    EXPECT_EQ(file.object(0x1A00, 1)->defaultValue, QStringLiteral("0x60410010"));
    // A sub without an entry in [1A00Name] is named after the object, with its sub number
    // appended.
    EXPECT_EQ(file.object(0x1A00, 1)->name, QStringLiteral("TPDO1 mapping1"));
    EXPECT_EQ(file.object(0x1A00, 2)->name, QStringLiteral("Position"));
    EXPECT_EQ(file.object(0x1A00, 3)->defaultValue, QStringLiteral("0")); // the object's default
    EXPECT_FALSE(file.object(0x1A00, 4));
}

// The drive fixture for node 5, worked out by hand: name, refusal (part of
// it), identifier, 29-bit, mapped bits and the objects as
// "index.sub:bits@offset".
TEST(EdsReader, DriveFixturePdosForNode5)
{
    const EdsFile file = readEdsFile(test::fixturesDir() + QStringLiteral("/eds/drive.eds"));
    EXPECT_EQ(file.deviceName(), QStringLiteral(u"Servo 3000 #A; revé"));
    // Objects 2, 5, 6 and 7 are listed as dummies; index 5 then appears as a mapped object in
    // TPDO4 and TPDO5.
    EXPECT_EQ(file.dummies, (QSet<int> { 2, 5, 6, 7 }));
    struct Expected {
        const char *name;
        const char *refusal;
        std::uint32_t id;
        bool extended;
        int type;
        int eventTimer;
        int bits;
        const char *objects;
        int notes;
    };
    // Offsets run on from each entry's width: TPDO5 packs 1+1+6 bits into byte 0, then 16 bits at
    // 8, 4 at 24 and 16 at 28, 44 bits in all. An empty refusal means usable. TPDO3's COB-ID
    // 0x80000380 shows up as 0x380, without bit 31.
    const Expected expected[] = {
        { "TPDO1", "", 0x185, false, 255, 100, 48, "6041.0:16@0 6064.0:32@16", 0 },
        { "TPDO2", "", 0x285, false, 1, 0, 16, "6041.0:16@0", 0 },
        { "TPDO3", "not used (COB-ID 0x80000380 has bit 31 set)", 0x380, false, 255, 0, 0, "", 0 },
        { "TPDO4", "", 0x480, false, 254, 0, 32, "6061.0:8@0 5.0:8@8 2001.0:8@16 2002.0:8@24", 1 },
        { "TPDO5", "", 0x1C5, false, 255, 0, 44, "2003.1:1@0 2003.2:1@1 5.0:6@2 2004.0:16@8 2005.0:4@24 2006.0:16@28",
            1 },
        { "TPDO6", "not used", 0x580, false, 255, 0, 0, "", 0 },
        { "TPDO7", "not used", 0x680, false, 255, 0, 0, "", 0 },
        { "TPDO8", "not used", 0x780, false, 255, 0, 0, "", 0 },
        { "TPDO9", "", 0x18000005, true, 255, 1000, 64, "2010.0:64@0", 0 },
        { "TPDO10", "80 bits are mapped, more than the 64 of a CAN frame", 0x3A0, false, 255, 0, 80,
            "6064.0:32@0 2011.0:32@32 6041.0:16@64", 0 },
        { "TPDO11", "a multiplexed PDO", 0x3B0, false, 254, 0, 0, "", 0 },
        { "TPDO12", "its mapping is empty", 0x3C0, false, 254, 0, 0, "", 0 },
        { "TPDO13", "", 0x3D0, false, 254, 0, 16, "6041.0:16@0", 1 },
        { "RPDO1", "", 0x205, false, 255, 500, 56, "6040.0:16@0 6060.0:8@16 607a.0:32@24", 0 },
        { "RPDO2", "", 0x305, false, 254, 0, 32, "60ff.0:32@0", 0 },
    };
    const EdsPdoSet set = resolveEdsPdos(file, 5);
    ASSERT_EQ(set.pdos.size(), std::size(expected));
    for (qsizetype i = 0; i < set.pdos.size(); ++i) {
        const EdsPdo &pdo = set.pdos[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(pdo.name(), QLatin1String(e.name));
        // contains() with an empty refusal is always true, so usable rows are really checked by
        // the next line.
        EXPECT_TRUE(pdo.refusal.english().contains(QLatin1String(e.refusal))) << pdo.refusal.english().toStdString();
        EXPECT_EQ(pdo.usable(), *e.refusal == 0);
        EXPECT_EQ(pdo.cobId, e.id);
        EXPECT_EQ(pdo.extended, e.extended);
        // Disabled PDOs with nothing mapped are not compared further; TPDO10 is refused yet
        // mapped, so it is still checked in full.
        if (!pdo.usable() && pdo.objects.isEmpty())
            continue;
        EXPECT_EQ(pdo.transmissionType, e.type);
        EXPECT_EQ(pdo.eventTimer, e.eventTimer);
        EXPECT_EQ(pdo.bits, e.bits);
        QStringList objects;
        for (const EdsMappedObject &o : pdo.objects)
            objects << QStringLiteral("%1.%2:%3@%4").arg(o.index, 0, 16).arg(o.subIndex).arg(o.bits).arg(o.bitOffset);
        EXPECT_EQ(objects.join(u' '), QLatin1String(e.objects));
        EXPECT_EQ(pdo.notes.size(), e.notes);
    }
    // The remarks, as said.
    EXPECT_EQ(set.pdos[3].notes[0].english(),
        QStringLiteral(
            "TPDO4: 0x2001sub0 Brake released is mapped with 8 bits, though BOOLEAN has 1; taken as mapped"));
    EXPECT_EQ(set.pdos[12].notes[0].english(),
        QStringLiteral("TPDO13: mapping entries 2 stand past the count of 1 and are ignored"));
    // idText gives the identifier without bit 31 and, for the 29-bit TPDO9, all eight hex digits.
    EXPECT_EQ(set.pdos[2].idText(), QStringLiteral("0x380"));
    EXPECT_EQ(set.pdos[8].idText(), QStringLiteral("0x18000005"));
    // Default values: -1000 as 32 raw bits, the compact mapping's object.
    EXPECT_EQ(set.pdos[13].objects[2].defaultValue, std::optional<std::uint64_t>(0xFFFFFC18u));
    EXPECT_EQ(set.pdos[14].objects[0].defaultValue, std::optional<std::uint64_t>(0x100));
}

TEST(EdsReader, EveryOneOf512PdosASide)
{
    QString text;
    // Each tuple holds the communication index, mapping index and COB-ID of the 512th PDO:
    // 0x1800+511 = 0x19FF and 0x1A00+511 = 0x1BFF on the transmit side, 0x1400+511 = 0x15FF and
    // 0x1600+511 = 0x17FF on the receive side.
    for (const auto &[comm, map, cob] :
        { std::tuple { 0x19FF, 0x1BFF, 0x1FF }, std::tuple { 0x15FF, 0x17FF, 0x2FF } }) {
        // Only DefaultValue lines are written, and arg with base 16 yields lower-case names such
        // as [19ffsub1], relying on case-insensitive sections.
        text += QStringLiteral(
            "[%1sub1]\nDefaultValue=0x%2\n[%3sub0]\nDefaultValue=1\n[%3sub1]\nDefaultValue=0x60410010\n")
                    .arg(comm, 0, 16)
                    .arg(cob, 0, 16)
                    .arg(map, 0, 16);
    }
    // The COB-IDs hold no $NODEID, so node 1 leaves them unchanged.
    const EdsPdoSet set = resolveEdsPdos(edsReaderParse(text), 1);
    ASSERT_EQ(set.pdos.size(), 2);
    EXPECT_EQ(set.pdos[0].name(), QStringLiteral("TPDO512"));
    EXPECT_EQ(set.pdos[1].name(), QStringLiteral("RPDO512"));
    EXPECT_TRUE(set.pdos[1].usable());
    // readPdoName ignores case and a leading blank and returns true with the number for a TPDO;
    // 513 and a name without T or R give nothing.
    EXPECT_EQ(readPdoName(QStringLiteral("tpdo512")), std::make_optional(std::make_pair(true, 512)));
    EXPECT_EQ(readPdoName(QStringLiteral(" RPDO3")), std::make_optional(std::make_pair(false, 3)));
    EXPECT_FALSE(readPdoName(QStringLiteral("tpdo513")));
    EXPECT_FALSE(readPdoName(QStringLiteral("pdo1")));
}

} // namespace
} // namespace mw
