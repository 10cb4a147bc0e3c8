/*
 * Helpers that build byte arrays for image tests: they concatenate generated rows, turn a list of
 * ints into bytes, and check that a range holds a single repeated byte.
 */
#pragma once

#include "config/ConfigurationSnapshot.h"
#include "config/ProjectFiles.h"
#include "image/LittleEndian.h"
#include "support/ConfigFolder.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace mw::test {

// `count` rows produced by `make(i)` for i from 0.
template <typename F> QByteArray manyRows(int count, F make)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += make(i);
    return out;
}

// Each value is narrowed to char, so 192 and 0xC0 give the same byte.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

inline bool allBytes(const QByteArray &data, qsizetype from, qsizetype to, char value)
{
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] != value)
            return false;
    }
    return true;
}

} // namespace mw::test
