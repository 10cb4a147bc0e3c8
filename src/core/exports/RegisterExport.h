#pragma once

#include "config/ConfigurationTerms.h"
#include "settings/SerialLine.h"
#include "text/HostPort.h"

#include <QList>
#include <QString>
#include <optional>

namespace mw {

struct RegisterMap;
struct ParGenSettings;

// Where the Modbus master reaches the converter: over TCP (the device with an
// Ethernet port, or a host given) or over its serial line.
struct ExportConnection {
    enum class Kind { Tcp, Rtu };
    Kind kind = Kind::Tcp;
    HostPort tcp; // Kind::Tcp
    QString serialDevice; // Kind::Rtu; empty when no one named it
    SerialLine line; // the configuration's line; its slave address is also the TCP unit id
};

// How the four bytes of a joined value lie in the frame, and which register
// holds the value's upper half.
enum class ByteOrder { BigEndian, LittleEndian };
enum class WordOrder { HighWordFirst, LowWordFirst };

// One register as a master sees it.
struct ExportRegister {
    Direction direction = Direction::Receive;
    QString index; // as the register map shows it: decimal, or the text when it is no number
    std::optional<quint16> address; // 0-based; none when the index is no Modbus address
    QString name; // unique within the export
    QString mnemonic; // the frame's, empty without a frame
    QString cobId; // the frame's as shown, empty without a frame
    int framePosition = 0;
    bool frameExists = false;
    int hiPart = 0;
    int loPart = 0;
    // 3 or 4; 0 when the converter answers no read for it (no address, no
    // frame, or a transmit register behind a receive one at its address).
    quint8 readFunction = 0;
    // 6, or 16 for a joined pair; 0 for a receive register or one the
    // converter does not take.
    quint8 writeFunction = 0;
    int block = -1; // index into RegisterExport::blocks
    int joined = -1; // index into RegisterExport::values32
    bool upperWord = false; // joined: this register holds bits 16 to 31

    // The 1-based number of the register tables: 40001 + address for holding
    // registers, 30001 + address for input registers; addresses above 9998
    // take the six-digit form (400001 + address), since a five-digit number
    // would leave its table.
    std::optional<int> number() const;
};

// Two registers at consecutive addresses read (or written) as one unsigned
// 32-bit value.
struct ExportValue32 {
    QString name;
    Direction direction = Direction::Receive;
    int first = 0; // index into RegisterExport::registers of the lower address
    int second = 0; // the register at the next address
    ByteOrder byteOrder = ByteOrder::BigEndian;
    WordOrder wordOrder = WordOrder::HighWordFirst;
    int firstByte = 0; // the frame's bytes firstByte to firstByte + 3
};

// One read request of the master: `count` registers from `start`.
struct ExportBlock {
    quint8 function = 3;
    quint16 start = 0;
    int count = 0;
};

struct ExportOptions {
    bool join32 = false;
    // Overrides the configuration's own connection.
    std::optional<HostPort> tcp;
    std::optional<QString> rtuDevice;
};

struct RegisterExport {
    QString configuration;
    ExportConnection connection;
    bool inputFunctions = false; // Read_With_Input_Functions
    // In the register map's order.
    QList<ExportRegister> registers;
    QList<ExportValue32> values32;
    // In function then address order.
    QList<ExportBlock> blocks;
};

// The export of a map under the configuration's settings. The connection is
// the device's Ethernet address (port 502) on the device with an Ethernet
// port, else its serial line, unless the options name one.
RegisterExport buildRegisterExport(
    const RegisterMap &map, const ParGenSettings &settings, bool ethernetDevice, const ExportOptions &options);

// The same for the configuration in `folder`. AppError naming the file when
// its communication settings cannot be read.
RegisterExport readRegisterExport(const QString &folder, const ExportOptions &options);

// "big-endian", "little-endian"; "high word first", "low word first": the
// words the files use.
QLatin1StringView byteOrderName(ByteOrder order);
QLatin1StringView wordOrderName(WordOrder order);

} // namespace mw
