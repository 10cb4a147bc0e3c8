#pragma once

#include "Phrase.h"

#include <QString>

namespace mw {

struct ParGenSettings;

// A Modbus RTU line as a configuration sets it up: how the converter's
// serial port runs and the slave address it answers to on it. The simulator
// serves it; the live view and `watch` reach the converter over it.
struct SerialLine {
    enum class Parity { None, Odd, Even };

    int baudRate = 9600;
    Parity parity = Parity::None;
    int stopBits = 1; // 1 or 2
    int slaveAddress = 1;

    bool operator==(const SerialLine &) const = default;
};

// The parity a code of the settings or the image names (Par_Ser): 1 odd,
// 2 even, anything else none.
SerialLine::Parity parityOfCode(int code);

// The configuration's line: the baud rate entry it chose (9600 for an index
// outside the list, as the image carries it), its parity and stop bits, and
// its slave address (IDDev_Ser; 1 when that is no number).
SerialLine serialLineOf(const ParGenSettings &settings);

// "none", "odd", "even", in the reader's language.
Phrase parityWords(SerialLine::Parity parity);

// The words that name a line, as the live view's connection dialog shows
// them in the user's language: "From the configuration: 19200 bit/s, parity
// even, 1 stop bit(s), slave address 7".
Phrase serialLineWords(const SerialLine &line);
// The same words without the lead, in English, as the simulator prints them
// after the serial device: "19200 bit/s, parity even, 1 stop bit(s), slave
// address 7".
QString serialLineEnglish(const SerialLine &line);

} // namespace mw
