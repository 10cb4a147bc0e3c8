#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <stdexcept>

namespace mw::le {

// Bounds-checked little-endian stores into a byte buffer. The callers check
// their input against the layout limits first; a failed check here is a bug.
inline void checkRange(const QByteArray &buf, qsizetype offset, qsizetype width)
{
    if (offset < 0 || offset + width > buf.size())
        throw std::logic_error("image write outside its buffer");
}

inline void putU8(QByteArray &buf, qsizetype offset, std::uint8_t v)
{
    checkRange(buf, offset, 1);
    buf[offset] = char(v);
}

inline void putU16(QByteArray &buf, qsizetype offset, std::uint16_t v)
{
    checkRange(buf, offset, 2);
    qToLittleEndian(v, buf.data() + offset);
}

inline void putU32(QByteArray &buf, qsizetype offset, std::uint32_t v)
{
    checkRange(buf, offset, 4);
    qToLittleEndian(v, buf.data() + offset);
}

inline std::uint16_t getU16(const QByteArray &buf, qsizetype offset)
{
    checkRange(buf, offset, 2);
    return qFromLittleEndian<std::uint16_t>(buf.constData() + offset);
}

inline std::uint32_t getU32(const QByteArray &buf, qsizetype offset)
{
    checkRange(buf, offset, 4);
    return qFromLittleEndian<std::uint32_t>(buf.constData() + offset);
}

} // namespace mw::le
