/*
 * Turns the saved communication settings into the parameters of a Modbus RTU line, and puts those
 * parameters into words. serialLineOf reads the chosen baud rate through the dialog's baud rate
 * list and the parity through parityOfCode. serialLineWords and serialLineEnglish format the same
 * four values in the same order, one in the reader's language and one in fixed English.
 */
#include "settings/SerialLine.h"

#include "FeatureText.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"

namespace mw {

SerialLine::Parity parityOfCode(int code)
{
    switch (code) {
    case 1:
        return SerialLine::Parity::Odd;
    case 2:
        return SerialLine::Parity::Even;
    default:
        return SerialLine::Parity::None;
    }
}

SerialLine serialLineOf(const ParGenSettings &settings)
{
    SerialLine line;
    const ParGenSettings defaults;
    // The fallback is itself read from the default IDDev_Ser text, with 1 as the last resort.
    line.slaveAddress = intOrDefault(settings.IDDev_Ser, intOrDefault(defaults.IDDev_Ser, 1));
    bool ok = false;
    // QStringList::value gives an empty string for an index outside the list, such as -1. toInt
    // then leaves ok false, so the rate becomes 9600.
    const int baud = parGenSerialBaudrateEntries().value(settings.Baud_Ser).toInt(&ok);
    line.baudRate = ok ? baud : 9600;
    line.parity = parityOfCode(settings.Par_Ser);
    // Only index 1 means two stop bits; any other index, including -1, gives one.
    line.stopBits = settings.StopBits_Ser == 1 ? 2 : 1;
    return line;
}

Phrase parityWords(SerialLine::Parity parity)
{
    switch (parity) {
    case SerialLine::Parity::Odd:
        return Phrase(Txt::LiveParityOdd);
    case SerialLine::Parity::Even:
        return Phrase(Txt::LiveParityEven);
    case SerialLine::Parity::None:
        break;
    }
    // Parity::None breaks out of the switch and lands here, together with any value the switch
    // does not list.
    return Phrase(Txt::LiveParityNone);
}

Phrase serialLineWords(const SerialLine &line)
{
    return Phrase::of(Txt::LiveSerialLine, line.baudRate, parityWords(line.parity), line.stopBits, line.slaveAddress);
}

QString serialLineEnglish(const SerialLine &line)
{
    // The values of serialLineWords in the same order, so both name a line alike.
    return Phrase::fixed(QStringLiteral("%1 bit/s, parity %2, %3 stop bit(s), slave address %4"), line.baudRate,
        parityWords(line.parity), line.stopBits, line.slaveAddress)
        .english();
}

} // namespace mw
