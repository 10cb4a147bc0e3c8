// Every file format the program writes joins this suite: its canonical bytes
// read and written again give the same bytes, and each accepted variant
// (another spelling of the same values) comes back in the canonical form. A
// format joins with a traits struct:
//
//   struct XFormat {
//       using Value = ...;                          // what the reader gives
//       static constexpr const char *Name = "...";  // for the test names
//       static Value read(const QByteArray &bytes); // throws AppError
//       static QByteArray write(const Value &value);
//       static QList<QByteArray> canonical();       // files as written
//       static QList<std::pair<QByteArray, QByteArray>> variants(); // {input, canonical}
//   };
//
// and an entry in Formats below.

#include "AppError.h"
#include "core/roundtrip/ConfigurationFormats.h"
#include "localization/LanguageFile.h"
#include "localization/StringTable.h"
#include "workspace/ProgramSettings.h"

#include <gtest/gtest.h>

#include <utility>

using namespace mw;

namespace {

struct SettingsFormat {
    using Value = ProgramSettings;
    static constexpr const char *Name = "SettingsFile";

    static Value read(const QByteArray &bytes)
    {
        return ProgramSettings::fromXml(bytes, QStringLiteral("Meldwerk.xml"));
    }
    static QByteArray write(const Value &value) { return value.toXml(); }

    static QByteArray file(const QByteArray &project, const QByteArray &ip, const QByteArray &language,
        const QByteArray &flags = "0000", const QByteArray &connections = QByteArray())
    {
        const auto leaf = [](const char *name, const QByteArray &text) {
            return text.isEmpty() ? "<" + QByteArray(name) + "/>"
                                  : "<" + QByteArray(name) + ">" + text + "</" + name + ">";
        };
        return "<Conf_Settings><lastproj>" + leaf("projectname", project) + "</lastproj><lastipadd>"
            + leaf("ipaddress", ip) + "</lastipadd><lastlang>" + leaf("language", language)
            + "</lastlang><lastinternet>" + leaf("enable_internet", flags.mid(0, 1))
            + leaf("enable_update", flags.mid(1, 1)) + leaf("enable_jump_field_tables", flags.mid(2, 1))
            + leaf("Double_Click_Auto_Size", flags.mid(3, 1)) + "</lastinternet>" + connections + "</Conf_Settings>";
    }

    // The live view's connection of one configuration.
    static QByteArray connection(const QByteArray &project, const QByteArray &kind, const QByteArray &host,
        const QByteArray &port, const QByteArray &device = QByteArray())
    {
        return "<connection><projectname>" + project + "</projectname><kind>" + kind + "</kind><host>" + host
            + "</host><port>" + port + "</port>"
            + (device.isEmpty() ? QByteArray("<serialdevice/>") : "<serialdevice>" + device + "</serialdevice>")
            + "</connection>";
    }

    static QList<QByteArray> canonical()
    {
        return {
            file("", "192.168.2.205", "English"),
            file("Line 4", "10.0.0.7", "Deutsch", "1111"),
            file("   ", " ", "\t", "1010"),
            file(" Presse \xc3\x9c"
                 "berwachung \xe6\xa9\x9f ",
                "10.0.0.7 ",
                "\xc4\x8c"
                "e\xc5\xa1tina",
                "0101"),
            file("Pro&#13;jekt", "a&#13;\nb", "&lt;&amp;&gt;\"'"),
            file("Line 4", "10.0.0.7", "Deutsch", "0000",
                "<liveconnections>" + connection("Line 4", "tcp", "127.0.0.1", "1502")
                    + connection("Presse \xc3\x9c"
                                 "berwachung",
                        "rtu", "localhost", "65535", "/dev/ttyUSB0")
                    + "</liveconnections>"),
            // The bus monitor's place per configuration follows the connections.
            file("Line 4", "10.0.0.7", "Deutsch", "0000",
                "<liveconnections>" + connection("Line 4", "tcp", "127.0.0.1", "1502") + "</liveconnections>"
                    + "<busmonitors>" + monitor("Line 4", "socketcan", "can1")
                    + monitor("Presse", "virtualcan", "tcp://127.0.0.1:35468/can0") + "</busmonitors>"),
        };
    }

    // Where the bus monitor of one configuration listens.
    static QByteArray monitor(const QByteArray &project, const QByteArray &plugin, const QByteArray &interface)
    {
        return "<monitor><projectname>" + project + "</projectname><plugin>" + plugin + "</plugin><interface>"
            + interface + "</interface></monitor>";
    }

    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        return {
            // Indentation, a missing branch and a flag other than 1.
            { "<Conf_Settings>\r\n  <lastproj><projectname>P</projectname></lastproj>\r\n"
              "  <lastinternet><enable_internet>yes</enable_internet></lastinternet>\r\n</Conf_Settings>",
                file("P", "192.168.2.205", "English") },
            // References where none is needed, and CDATA.
            { "<Conf_Settings><lastproj><projectname>&#65;<![CDATA[]]></projectname></lastproj></Conf_Settings>",
                file("", "192.168.2.205", "English") },
            { "<Conf_Settings><lastproj><projectname>&#65;b</projectname></lastproj></Conf_Settings>",
                file("Ab", "192.168.2.205", "English") },
            // Connections: each leaf falls back on its own (a port that is no
            // port, an unknown kind, a missing host); an entry without a
            // name, or for a name already read, is dropped.
            { "<Conf_Settings><liveconnections>"
              "<connection><projectname>A</projectname><kind>RTU</kind><port>0</port></connection>"
              "<connection><projectname>B</projectname><kind>rtu</kind><host>h</host><port>70000</port>"
              "<serialdevice>COM3</serialdevice></connection>"
              "<connection><projectname>C</projectname><port> 502</port></connection>"
              "<connection><kind>rtu</kind></connection><connection><projectname/></connection>"
              "<connection><projectname>A</projectname><port>9</port></connection>"
              "<other/></liveconnections></Conf_Settings>",
                file("", "192.168.2.205", "English", "0000",
                    "<liveconnections>" + connection("A", "tcp", "127.0.0.1", "1502")
                        + connection("B", "rtu", "h", "1502", "COM3") + connection("C", "tcp", "127.0.0.1", "1502")
                        + "</liveconnections>") },
            // Monitors alike: an empty leaf gives its default, a nameless or
            // repeated entry is dropped.
            { "<Conf_Settings><busmonitors><monitor><projectname>A</projectname><plugin/></monitor>"
              "<monitor><plugin>x</plugin></monitor>"
              "<monitor><projectname>A</projectname><plugin>y</plugin></monitor></busmonitors></Conf_Settings>",
                file("", "192.168.2.205", "English", "0000",
                    "<busmonitors>" + monitor("A", "virtualcan", "can0") + "</busmonitors>") },
        };
    }
};

// A language file: its heading and its entries in file order.
struct LanguageFileValue {
    QString heading;
    QList<LanguageLine> lines;
    QList<KeyedLanguageLine> keyed;
};

struct LanguageFormat {
    using Value = LanguageFileValue;
    static constexpr const char *Name = "LanguageFile";

    static Value read(const QByteArray &bytes)
    {
        Value value;
        bool first = true;
        forEachLanguageLine(decodeLanguageFile(bytes, QStringLiteral("x.lng")), [&](QStringView line) {
            if (std::optional<LanguageLine> entry = parseLanguageLine(line, StringTable::Size))
                value.lines.append(*entry);
            else if (std::optional<KeyedLanguageLine> keyed = parseKeyedLanguageLine(line))
                value.keyed.append(*keyed);
            else if (first)
                value.heading = line.toString();
            first = false;
        });
        return value;
    }
    static QByteArray write(const Value &value) { return writeLanguageFile(value.heading, value.lines, value.keyed); }

    static QList<QByteArray> canonical()
    {
        return {
            languageFileTemplate(),
            "\xEF\xBB\xBFHeading\r\nSTR0 =Anfang\r\nSTR9 =\xC2\xB6Keine Konfiguration \xC2\xB6\r\n"
            "STR44 =\xC2\xB6 / \xC2\xB6\r\nSTR799 =\xE6\xA9\x9F \xF0\x9F\x98\x80\r\n"
            "TXT map.title =Karte\r\nTXT map.byte =\xC2\xB6 Byte %1 \xC2\xB6\r\n",
            "\xEF\xBB\xBF\r\n",
        };
    }

    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        return {
            // Windows-1252 without a mark, LF line ends, blanks around the separator, a remark.
            { "Heading\nSTR 0 = Anfang /#/ remark\nSTR1 =\xC4nderung\n",
                "\xEF\xBB\xBFHeading\r\nSTR0 =Anfang\r\nSTR1 =\xC3\x84nderung\r\n" },
            // Keyed lines go after the numbered ones, in file order.
            { "Heading\nTXT  map.title= Karte \nSTR0 =Anfang\n",
                "\xEF\xBB\xBFHeading\r\nSTR0 =Anfang\r\nTXT map.title =Karte\r\n" },
        };
    }
};

template <class Format> class RoundTrip : public ::testing::Test {
};

struct FormatNames {
    template <class Format> static std::string GetName(int) { return Format::Name; }
};

using Formats = ::testing::Types<SettingsFormat, LanguageFormat, roundtrip::ParGenFormat,
    roundtrip::FrameFormat<Direction::Receive, FrameVariant::Basic, 1>,
    roundtrip::FrameFormat<Direction::Receive, FrameVariant::Extended, 0>,
    roundtrip::FrameFormat<Direction::Transmit, FrameVariant::Basic, 0>,
    roundtrip::FrameFormat<Direction::Transmit, FrameVariant::Extended, 0>,
    roundtrip::MappingFormat<Direction::Receive>, roundtrip::MappingFormat<Direction::Transmit>,
    roundtrip::MappingCsvFormat<Direction::Receive>, roundtrip::MappingCsvFormat<Direction::Transmit>,
    roundtrip::LanprogFormat, roundtrip::DbcFormat>;
TYPED_TEST_SUITE(RoundTrip, Formats, FormatNames);

TYPED_TEST(RoundTrip, CanonicalBytesReadAndWriteToTheSameBytes)
{
    const QList<QByteArray> files = TypeParam::canonical();
    ASSERT_FALSE(files.isEmpty());
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.left(200).toStdString());
        EXPECT_EQ(TypeParam::write(TypeParam::read(bytes)), bytes);
    }
}

TYPED_TEST(RoundTrip, VariantsComeBackInTheCanonicalForm)
{
    for (const auto &[input, canonical] : TypeParam::variants()) {
        SCOPED_TRACE(input.left(200).toStdString());
        const QByteArray written = TypeParam::write(TypeParam::read(input));
        EXPECT_EQ(written, canonical);
        EXPECT_EQ(TypeParam::write(TypeParam::read(written)), written);
    }
}

} // namespace
