#include "settings/SerialLine.h"

#include "settings/ParGen.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

// What each program takes from the communication settings: the baud rate
// entry (an index outside the list is 9600, as in the image), the parity (a
// code outside 0 to 2 is none), the stop bits (entry 1 is two) and the slave
// address (1 when IDDev_Ser is no number).
TEST(SerialLine, FromTheSettings)
{
    const struct {
        int baudIndex;
        int parity;
        int stopBits;
        QString address;
        SerialLine line;
    } cases[] = {
        { 4, 2, 0, QStringLiteral("7"), { 19200, SerialLine::Parity::Even, 1, 7 } },
        { 7, 1, 1, QStringLiteral("247"), { 115200, SerialLine::Parity::Odd, 2, 247 } },
        { 0, 0, 0, QStringLiteral("12"), { 1200, SerialLine::Parity::None, 1, 12 } },
        { 8, 3, 2, QStringLiteral("x"), { 9600, SerialLine::Parity::None, 1, 1 } },
        { -1, -1, -1, QString(), { 9600, SerialLine::Parity::None, 1, 1 } },
    };
    for (const auto &c : cases) {
        ParGenSettings settings;
        settings.Baud_Ser = c.baudIndex;
        settings.Par_Ser = c.parity;
        settings.StopBits_Ser = c.stopBits;
        settings.IDDev_Ser = c.address;
        const SerialLine line = serialLineOf(settings);
        EXPECT_EQ(line.baudRate, c.line.baudRate) << c.baudIndex;
        EXPECT_EQ(line.parity, c.line.parity) << c.parity;
        EXPECT_EQ(line.stopBits, c.line.stopBits) << c.stopBits;
        EXPECT_EQ(line.slaveAddress, c.line.slaveAddress) << c.address.toStdString();
    }
}

// The window's sentence and the simulator's line name the same values.
TEST(SerialLine, Words)
{
    const struct {
        SerialLine line;
        const char *words;
    } cases[] = {
        { { 19200, SerialLine::Parity::Even, 1, 7 }, "19200 bit/s, parity even, 1 stop bit(s), slave address 7" },
        { { 9600, SerialLine::Parity::Odd, 2, 1 }, "9600 bit/s, parity odd, 2 stop bit(s), slave address 1" },
        { { 115200, SerialLine::Parity::None, 1, 247 }, "115200 bit/s, parity none, 1 stop bit(s), slave address 247" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(serialLineEnglish(c.line), QString::fromLatin1(c.words));
        EXPECT_EQ(serialLineWords(c.line).english(), QStringLiteral("From the configuration: ") + c.words);
    }
}

} // namespace
