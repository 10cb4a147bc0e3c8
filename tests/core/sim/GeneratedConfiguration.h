/*
 * Builds one pseudo-random configuration per call and writes it into the folder through its
 * general-record, frame and mapping setters. Every choice is drawn from the caller's mt19937, so
 * the same seed and call sequence give the same configuration. Small lambdas turn the generator
 * into inclusive ranges, percentages and picks from literal lists. The frames lambda builds the
 * receive or transmit row text and returns its row count, and the mappings lambda uses that count
 * to bound both how many rows it writes and which frame numbers they name.
 */
#pragma once

#include "support/ConfigFolder.h"

#include <QByteArray>
#include <random>

namespace mw::test {

// A random configuration in the editors' file formats, with the spellings a
// hand edit gives (lower-case flags, hexadecimal, blanks, values that are no
// numbers), frames of both identifier types and mappings on frames that do
// and do not exist. Some of them the builder refuses.
inline void writeGeneratedConfiguration(const ConfigFolder &folder, std::mt19937 &random)
{
    // Both ends are inclusive, as uniform_int_distribution draws them; pick(0, 9) gives one of ten
    // values.
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // True for percent of the hundred draws 0 to 99. For example, chance(30) is true when the draw
    // is 0 to 29, chance(0) is never true and chance(100) always is.
    const auto chance = [&](int percent) { return pick(0, 99) < percent; };
    const auto number = [](qint64 v) { return QByteArray::number(v); };
    // Picks one literal with equal weight. The list must not be empty, or the range would be
    // pick(0, -1).
    const auto oneOf = [&](std::initializer_list<const char *> texts) {
        return QByteArray(texts.begin()[pick(0, int(texts.size()) - 1)]);
    };

    // Shared by the general record and every frame row; about 30 configurations in 100 use the
    // value 1.
    const int canType = chance(30) ? 1 : 0;
    // About one configuration in ten gets no general record at all.
    if (chance(90)) {
        folder.parGen("<BaudRateCAN>" + number(pick(0, 10)) + "</BaudRateCAN><CANType>" + number(canType)
            + "</CANType><Serial>" + oneOf({ "0", "1", " 0" }) + "</Serial><Baud_Ser>" + number(pick(0, 9))
            + "</Baud_Ser><Par_Ser>" + number(pick(0, 2)) + "</Par_Ser><IDDev_Ser>" + number(pick(0, 300))
            + "</IDDev_Ser><TimeOut_Data>" + number(pick(0, 5000)) + "</TimeOut_Data><TO_ModReg>" + number(pick(0, 500))
            + "</TO_ModReg><CANTimeOut>" + number(pick(0, 2000)) + "</CANTimeOut>" + "<Ethernet_IP1>"
            + number(pick(0, 300)) + "</Ethernet_IP1><Ethernet_EN_GAT>" + oneOf({ "0", "1", "x" })
            + "</Ethernet_EN_GAT><Cancel_Data>" + number(pick(0, 1)) + "</Cancel_Data>");
    }

    const auto frames = [&](bool transmit) {
        // Mostly short tables of 0 to 12 rows, and in 5 calls of 100 a long table of 200 to 250
        // rows.
        const int count = chance(5) ? pick(200, 250) : pick(0, 12);
        QByteArray rows;
        for (int i = 0; i < count; ++i) {
            // One row in five takes the type other than canType, so both types appear under either
            // setting.
            const bool extended = chance(20) ? !canType : bool(canType);
            // The banks' 11-bit arrangement takes no larger identifier, whatever the row's type.
            const qint64 id = extended && canType ? pick(0, 0x1FFFFFFF) : pick(0, 0x7FF);
            // Half the identifiers are written as 0x-prefixed lower-case hexadecimal, for example
            // 2047 as 0x7ff, and the rest in decimal.
            QByteArray row = "<row CobID=\"" + (chance(50) ? "0x" + QByteArray::number(id, 16) : number(id))
                + "\" Dimensin=\"" + number(pick(1, 8)) + "\"";
            // The attribute is left out in one row of five.
            if (chance(80))
                row += QByteArray(" CobType=\"") + (extended ? "2.0B (29 bits)" : "2.0A (11 bits)") + "\"";
            if (!transmit) {
                row += " TimeOut_Time=\"" + oneOf({ "", "0", "500", "x", "100" }) + "\" TimeOut=\""
                    + oneOf({ "Y", "N", "y" }) + "\" RTR=\"" + oneOf({ "Y", " y ", "N", "" }) + "\" TimeRTR=\""
                    + oneOf({ "100", "0", "abc", "20" }) + "\"";
            } else {
                row += " RTR=\"" + oneOf({ "Y", "N", "y" }) + "\" OnChange=\"" + oneOf({ "Y", "N" }) + "\" OnTimer=\""
                    + oneOf({ "Y", "N", "" }) + "\" Timer=\"" + oneOf({ "250", "", "x", "1000" }) + "\"";
            }
            if (chance(60)) {
                QByteArray values;
                // From 0 to 10 values, comma-joined and ranging from -5 to 300. Zero values give
                // an attribute with an empty text.
                for (int b = pick(0, 10); b > 0; --b)
                    values += (values.isEmpty() ? "" : ",") + number(pick(-5, 300));
                row += " DefaultValues=\"" + values + "\"";
            }
            rows += row + "/>";
        }
        return std::pair { count, rows };
    };
    const auto mappings = [&](int frameCount, bool transmit) {
        QByteArray rows;
        // Up to four mappings per frame plus two, so a table with no frames still draws 0 to 2
        // mapping rows.
        for (int i = pick(0, frameCount * 4 + 2); i > 0; --i) {
            rows += "<row Index=\"" + number(pick(0, 70000)) + "\" NrPdo=\"" + number(pick(0, frameCount + 1))
                + "\" PosComp=\"" + number(pick(0, 255)) + "\"";
            if (transmit)
                rows += " Send_on_Write=\"" + number(pick(0, 1)) + "\"";
            rows += "/>";
        }
        return rows;
    };
    // These statements fix the draw order: receive frames, transmit frames, then their mappings.
    // Reordering them changes what a given seed produces.
    const auto [receiveCount, receiveRows] = frames(false);
    const auto [transmitCount, transmitRows] = frames(true);
    folder.receiveFrames(receiveRows);
    folder.transmitFrames(transmitRows);
    folder.receiveMapping(mappings(receiveCount, false));
    folder.transmitMapping(mappings(transmitCount, true));
}

} // namespace mw::test
