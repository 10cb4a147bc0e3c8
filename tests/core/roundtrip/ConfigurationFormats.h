#pragma once

// The formats of a configuration folder, its CSV exports, the DBC file and
// the Ethernet update's Lanprog.xml, for the typed round-trip suite
// (RoundTripTest.cpp). Their canonical files are what the
// writer makes of a few hand-written ones; the suite then holds that reading
// them back gives the same bytes, and that each variant comes back as the
// writer's form of the same values.

#include "dbc/Dbc.h"
#include "frames/FrameTable.h"
#include "io/FileIO.h"
#include "mapping/MappingCsv.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
#include "support/TestPaths.h"
#include "update/LanprogParameters.h"
#include "xml/Xml.h"

#include <QList>
#include <utility>
#include <vector>

namespace mw::roundtrip {

template <class Format> QList<QByteArray> writtenForms(const QList<QByteArray> &inputs)
{
    QList<QByteArray> forms;
    for (const QByteArray &input : inputs)
        forms.append(Format::write(Format::read(input)));
    return forms;
}

template <class Format> QList<std::pair<QByteArray, QByteArray>> asVariants(const QList<QByteArray> &inputs)
{
    QList<std::pair<QByteArray, QByteArray>> variants;
    for (const QByteArray &input : inputs)
        variants.append({ input, Format::write(Format::read(input)) });
    return variants;
}

struct ParGenFormat {
    using Value = ParGenSettings;
    static constexpr const char *Name = "ParGen";

    static Value read(const QByteArray &bytes)
    {
        pugi::xml_document doc;
        xml::loadBuffer(doc, bytes, QStringLiteral("ParGen.xml"));
        return readParGen(parGenRoot(doc, QStringLiteral("ParGen.xml")));
    }
    static QByteArray write(const Value &value) { return serializeParGen(value, QStringLiteral("ParGen.xml")); }

    static QList<QByteArray> canonical()
    {
        ParGenSettings ethernet;
        ethernet.Select_Device = 1;
        ethernet.BaudRateCAN = 3;
        ethernet.CANType = 1;
        ethernet.IDDev_Ser = QStringLiteral("247");
        ethernet.Ethernet_IP = { QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7") };
        ethernet.Ethernet_EN_GAT = true;
        ethernet.Cancel_Data = true;
        ParGenSettings odd;
        odd.TimeOut_Data = QStringLiteral(" 12 & <34> ");
        odd.TO_ModReg = QString();
        return { write(ParGenSettings()), write(ethernet), write(odd) };
    }

    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        // Another element order, indentation, a missing element (its
        // default), a value outside its list, references and a trailing comment.
        return asVariants<ParGenFormat>({
            "<Par_Gen>\r\n  <CANType>1</CANType>\r\n  <Select_Device>Device With Ethernet Port</Select_Device>\r\n"
            "  <BaudRateCAN>12</BaudRateCAN>\r\n</Par_Gen>\r\n<!--x-->",
            "<Par_Gen><IDDev_Ser>&#52;2</IDDev_Ser><Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen>",
        });
    }
};

// A frame file of one table and variant, read into the table the dialog holds
// (the basic tables take the frame type from the communication settings:
// `CanType`). Every row carries the attributes the reader requires.
template <Direction Side, FrameVariant Variant, int CanType> struct FrameFormat {
    using Value = FrameTable;
    static constexpr const char *Name = Side == Direction::Receive
        ? (Variant == FrameVariant::Basic ? "FramesReceiveBasic" : "FramesReceiveExtended")
        : (Variant == FrameVariant::Basic ? "FramesTransmitBasic" : "FramesTransmitExtended");

    static const FrameLayout &layout() { return FrameLayout::of(Side, Variant); }
    static QString fileName()
    {
        return Side == Direction::Receive ? QStringLiteral("RCobDef.xml") : QStringLiteral("TCobDef.xml");
    }
    static Value read(const QByteArray &bytes)
    {
        pugi::xml_document doc;
        xml::loadBuffer(doc, bytes, fileName());
        FrameTable table(layout());
        table.openDocument(doc, fileName(), CanType);
        return table;
    }
    static QByteArray write(const Value &value) { return value.frameFileData(); }

    static QList<QByteArray> inputs()
    {
        return {
            "<COBID/>",
            // Every attribute either variant writes, values with references,
            // and a 29-bit row.
            "<COBID><row CobID=\"0x181\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" TimeOut_Time=\"100\" "
            "TimeOut=\"Y\" RTR=\"N\" TimeRTR=\"0\" OnChange=\"Y\" OnTimer=\"N\" Timer=\"250\" "
            "DefaultValues=\"1,2,0xFF\" Mnemonic=\"Motor &amp; pump &lt;1&gt;\"/>"
            "<row CobID=\"$1FFFFFFF\" CobType=\"2.0B (29 bits)\" Dimensin=\"2\" TimeOut_Time=\"0\" TimeOut=\"N\" "
            "RTR=\"Y\" TimeRTR=\"10\" OnChange=\"N\" OnTimer=\"Y\" Timer=\"0\" DefaultValues=\"\" "
            "Mnemonic=\"\"/></COBID><!--SW_VERSION = 2.001-->",
        };
    }
    static QList<QByteArray> canonical() { return writtenForms<FrameFormat>(inputs()); }
    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        // Indented, rows of any name, attributes in another order, the
        // attributes the variant does not hold left out.
        return asVariants<FrameFormat>({
            "<COBID>\n  <frame Mnemonic=\"a\" Dimensin=\"3\" CobID=\"x7FF\"/>\n  <row Dimensin=\"1\" Mnemonic=\"b\" "
            "CobID=\"1\"/>\n</COBID>",
        });
    }
};

// A register mapping file over three frames.
template <Direction Side> struct MappingFormat {
    using Value = std::vector<TCAN_Frame>;
    static constexpr const char *Name = Side == Direction::Receive ? "MappingReceive" : "MappingTransmit";

    static Value read(const QByteArray &bytes)
    {
        pugi::xml_document doc;
        xml::loadBuffer(doc, bytes, QStringLiteral("InfoCob.xml"));
        Value frames(3);
        attachMappingRows(frames, readMappingRows(doc, QStringLiteral("InfoCob.xml"), 3), Side);
        return frames;
    }
    static QByteArray write(const Value &value) { return mappingFileData(value, Side); }

    static QByteArray file(const QByteArray &rows)
    {
        const QByteArray root = mappingRootName(Side);
        return "<" + root + ">" + rows + "</" + root + ">";
    }
    static QList<QByteArray> canonical()
    {
        return writtenForms<MappingFormat>({
            file(""),
            file("<row NrPdo=\"1\" Index=\"40001\" PosComp=\"18\" Send_on_Write=\"1\"/>"
                 "<row NrPdo=\"3\" Index=\"7\" PosComp=\"128\"/><row NrPdo=\"1\" Index=\"40002\" PosComp=\"52\"/>"),
        });
    }
    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        // Indentation, a row naming no frame (dropped) and a comment.
        return asVariants<MappingFormat>({
            file("\r\n <row Index=\"5\" NrPdo=\"2\" PosComp=\"33\"/>\r\n <row NrPdo=\"9\" Index=\"6\"/>\r\n"),
        });
    }
};

// The CSV export of a mapping over three frames, read back by its import.
template <Direction Side> struct MappingCsvFormat {
    using Value = std::vector<TCAN_Frame>;
    static constexpr const char *Name = Side == Direction::Receive ? "MappingCsvReceive" : "MappingCsvTransmit";

    static Value read(const QByteArray &bytes)
    {
        const MappingCsvImport import = parseMappingCsv(bytes, 3, Side);
        Value frames(3);
        for (size_t f = 0; f < frames.size() && f < import.registers.size(); ++f)
            frames[f].Lista_Mod_Reg = import.registers[f];
        return frames;
    }
    static QByteArray write(const Value &value) { return mappingCsvData(value, Side); }

    static QList<QByteArray> canonical()
    {
        const QByteArray header = mappingCsvHeader(Side).toLatin1() + "\r\n";
        return writtenForms<MappingCsvFormat>({
            header,
            header + "40001;1;1;2;1;\r\n7;3;8;0;0;\r\n40002;1;0;5;1;\r\n65535;2;4;4;0;\r\n",
        });
    }
    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        // LF and CR line ends, blanks, blank lines, a missing last ";", and
        // lines the import skips (a frame that does not exist, an index out
        // of range).
        return asVariants<MappingCsvFormat>({
            "any header\n 5 ;2;3;4;1\r\n\n6;1;0;1;0;\r9;9;1;1;1;\n70000;1;1;1;0;\n",
        });
    }
};

// Lanprog.xml, the parameter file of the Ethernet update, read as the update
// tool takes it: the device's address and which transfers it makes.
struct LanprogFormat {
    using Value = LanprogOptions;
    static constexpr const char *Name = "Lanprog";

    static QString exeDir() { return QStringLiteral("/opt/meldwerk"); }
    static QString projectDir() { return QStringLiteral("/home/user/PROJECTS/Line 4"); }

    static Value read(const QByteArray &bytes)
    {
        pugi::xml_document doc;
        xml::loadBuffer(doc, bytes, QStringLiteral("Lanprog.xml"));
        const pugi::xml_node root = xml::requireLeadingRoot(doc, QStringLiteral("Lanprog.xml"), "Lanprog");
        Value options;
        options.ipAddress = xml::childText(root, "IP_Address_Dev").value_or(QString());
        options.firmware = false;
        options.configuration = false;
        for (pugi::xml_node op : xml::childElement(root, "Operations").children("Operation")) {
            const bool firmware = xml::childText(op, "Ope_Bank_Type") == QStringLiteral("1");
            const bool readBack = xml::childText(op, "Ope_Read_Back") == QStringLiteral("1");
            (firmware ? options.firmware : options.configuration) = true;
            (firmware ? options.readFirmware : options.readConfiguration) = readBack;
        }
        return options;
    }
    static QByteArray write(const Value &value) { return Compile_XML_Parameter(value, exeDir(), projectDir()); }

    static QList<QByteArray> canonical()
    {
        QList<QByteArray> files;
        for (const bool firmware : { true, false }) {
            for (const bool configuration : { true, false }) {
                LanprogOptions options;
                options.ipAddress = QStringLiteral("10.0.0.7");
                options.firmware = firmware;
                options.readFirmware = firmware && configuration;
                options.configuration = configuration;
                options.readConfiguration = !firmware;
                files.append(write(options));
            }
        }
        LanprogOptions odd;
        odd.ipAddress = QStringLiteral(" 10.0.0.7 & <x> ");
        files.append(write(odd));
        return files;
    }
    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        // Indented with CR LF, as an editor would leave it.
        QList<QByteArray> indented;
        for (QByteArray file : canonical().mid(0, 2)) {
            file.replace("><", ">\r\n  <");
            indented.append(file);
        }
        QList<std::pair<QByteArray, QByteArray>> variants;
        for (qsizetype i = 0; i < indented.size(); ++i)
            variants.append({ indented.at(i), canonical().at(i) });
        return variants;
    }
};

struct DbcFormat {
    using Value = DbcFile;
    static constexpr const char *Name = "Dbc";

    static Value read(const QByteArray &bytes) { return parseDbc(decodeDbcText(bytes), QStringLiteral("x.dbc")); }
    static QByteArray write(const Value &value) { return writeDbc(value); }

    // The DBC files of the import tests: one as a DBC editor writes it, one
    // in Windows-1252 with CRLF line ends.
    static QList<QByteArray> inputs()
    {
        return { readWholeFile(mw::test::fixturesDir() + QStringLiteral("/dbc/network.dbc")),
            readWholeFile(mw::test::fixturesDir() + QStringLiteral("/dbc/windows1252-crlf.dbc")) };
    }
    static QList<QByteArray> canonical() { return writtenForms<DbcFormat>(inputs()); }
    static QList<std::pair<QByteArray, QByteArray>> variants()
    {
        // CRLF line ends.
        QByteArray crlf = inputs().first();
        crlf.replace("\r\n", "\n").replace("\n", "\r\n");
        return asVariants<DbcFormat>({ crlf });
    }
};

} // namespace mw::roundtrip
