#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace mw::test {

// One S-record line (without its line end) of `type` ('0' to '9') with a
// correct byte count and checksum.
inline QByteArray srecLine(char type, uint32_t address, const QByteArray &data)
{
    const int addressBytes = type == '2' || type == '6' || type == '8' ? 3 : type == '3' || type == '7' ? 4 : 2;
    QByteArray body;
    body.append(char(data.size() + addressBytes + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        body.append(char((address >> (8 * i)) & 0xFF));
    body.append(data);
    unsigned sum = 0;
    for (const char c : body)
        sum += uint8_t(c);
    body.append(char(~sum & 0xFF));
    return QByteArray("S") + type + body.toHex().toUpper();
}

// Lines joined with `eol` after each line.
inline QByteArray joinLines(const QList<QByteArray> &lines, const QByteArray &eol = "\n")
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + eol;
    return text;
}

// A firmware file: a header, 32-byte S2 records from `from` up to `to`
// (exclusive), and an S9 record.
inline QList<QByteArray> firmwareLines(uint32_t from, uint32_t to, bool withEnd = true)
{
    QList<QByteArray> lines { srecLine('0', 0, "VE41830") };
    for (uint32_t address = from; address < to; address += 32) {
        QByteArray data(32, Qt::Uninitialized);
        for (int i = 0; i < 32; ++i)
            data[i] = char((address >> 5) + i * 7);
        lines << srecLine('2', address, data);
    }
    if (withEnd)
        lines << srecLine('9', 0, QByteArray());
    return lines;
}

// A bank image with a pattern of its own.
inline QByteArray bankImage(int bank)
{
    QByteArray data(16384, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * (bank + 2)) ^ (i >> 8));
    return data;
}

} // namespace mw::test
