#pragma once

// The formats of a configuration folder and the DBC file, for the typed
// round-trip suite (RoundTripTest.cpp). Their canonical files are what the
// writer makes of a few hand-written ones; the suite then holds that reading
// them back gives the same bytes, and that each variant comes back as the
// writer's form of the same values.

#include "dbc/Dbc.h"
#include "io/FileIO.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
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

// A register mapping file over three frames.
template <MappingSide Side> struct MappingFormat {
    using Value = std::vector<TCAN_Frame>;
    static constexpr const char *Name = Side == MappingSide::Receive ? "MappingReceive" : "MappingTransmit";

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

struct DbcFormat {
    using Value = DbcFile;
    static constexpr const char *Name = "Dbc";

    static Value read(const QByteArray &bytes) { return parseDbc(decodeDbcText(bytes), QStringLiteral("x.dbc")); }
    static QByteArray write(const Value &value) { return writeDbc(value); }

    // The DBC files of the import tests: one as a DBC editor writes it, one
    // in Windows-1252 with CRLF line ends.
    static QList<QByteArray> inputs()
    {
        return { readWholeFile(QStringLiteral(MELDWERK_FIXTURES_DIR "/dbc/network.dbc")),
            readWholeFile(QStringLiteral(MELDWERK_FIXTURES_DIR "/dbc/windows1252-crlf.dbc")) };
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
