/*
 * Draws the frame grid as an image without needing the on-screen table. frameGridHeaders gives the
 * column titles: four fixed columns and eight byte columns. pictureCellText maps a frame and
 * column to its cell text, using the same byte-cell helpers as the window. renderFrameGrid
 * measures every header and cell to size each column, then paints a grey header row and one row
 * per frame, with byte cells coloured by byteCellColour.
 */
#include "report/FrameGridPicture.h"

#include "config/ConfigurationTerms.h"
#include "localization/StringTable.h"
#include "report/ByteCell.h"
#include "report/RegisterMapColumns.h"
#include "widgets/AppStyle.h"

#include <QPainter>
#include <functional>

namespace mw {

// Twelve titles: direction, frame, COB-ID and mnemonic, then the byte title with its %1 replaced
// by 1 to 8.
QStringList frameGridHeaders(const StringTable &strings)
{
    QStringList headers { strings[Txt::MapColumnDirection], strings[Txt::MapColumnFrame], strings[Txt::MapColumnCobId],
        strings[Txt::MapColumnMnemonic] };
    for (int b = 1; b <= 8; ++b)
        headers.append(strings[Txt::MapColumnByte].arg(b));
    return headers;
}

namespace {

constexpr int ByteColumn = RegisterMapColumns::ByteColumn;

QString pictureCellText(const RegisterMap &map, const MapFrame &frame, int column, const StringTable &strings)
{
    switch (column) {
    case 0:
        return directionText(frame.direction, strings);
    case 1:
        return QString::number(frame.frame.position);
    case 2:
        return cobIdShown(frame.frame);
    case 3:
        return frame.frame.mnemonic;
    default:
        // Column ByteColumn is byte 1, and the next column is byte 2, and so on up to byte 8.
        return byteCell(map, frame, column - ByteColumn + 1).text();
    }
}

} // namespace

QImage renderFrameGrid(const RegisterMap &map, const StringTable &strings)
{
    const QFont font = AppStyle::font();
    const QFontMetrics metrics(font);
    // Adds 8 pixels of vertical room to the font's line height.
    const int rowHeight = metrics.height() + 8;
    const QStringList headers = frameGridHeaders(strings);
    // Column widths from the widest text of each column.
    QList<int> widths;
    for (const QString &h : headers)
        widths.append(metrics.horizontalAdvance(h) + 12);
    for (const MapFrame &frame : map.frames) {
        for (int c = 0; c < headers.size(); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(pictureCellText(map, frame, c, strings)) + 12);
    }
    // Starts at 1 so the right border of the last cell fits. The outline of a rectangle w wide
    // covers w + 1 pixels. For example, widths 50 and 60 give an image 111 pixels wide.
    int totalWidth = 1;
    for (int w : widths)
        totalWidth += w;
    // One header row plus one row per frame. The extra 1 leaves room for the bottom border.
    QImage image(totalWidth, rowHeight * int(map.frames.size() + 1) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    // Each cell is filled, outlined in light grey, and given black text, left-aligned and
    // vertically centred, inside 6-pixel insets.
    const auto drawRow = [&](int row, const std::function<QString(int)> &text, const std::function<QColor(int)> &fill) {
        int x = 0;
        for (int c = 0; c < headers.size(); ++c) {
            const QRect box(x, row * rowHeight, widths[c], rowHeight);
            painter.fillRect(box, fill(c));
            painter.setPen(QColor(170, 170, 170));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            painter.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text(c));
            x += widths[c];
        }
    };
    drawRow(
        0, [&](int c) { return headers.at(c); }, [](int) { return QColor(235, 235, 235); });
    for (int r = 0; r < map.frames.size(); ++r) {
        const MapFrame &frame = map.frames.at(r);
        drawRow(
            r + 1, [&](int c) { return pictureCellText(map, frame, c, strings); },
            [&](int c) -> QColor {
                // The fixed columns stay white. Byte cells take the colour of their byte cell.
                if (c < ByteColumn)
                    return Qt::white;
                return QColor(byteCellColour(map, byteCell(map, frame, c - ByteColumn + 1)));
            });
    }
    return image;
}

} // namespace mw
