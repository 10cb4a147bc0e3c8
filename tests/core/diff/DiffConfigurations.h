/*
 * Builds a random configuration of receive and transmit frames with their registers from a seed,
 * keeps it as editable lists, and writes it as the XML files of a configuration folder. The
 * constructor and every later edit through pick, chance, newFrame or addRegister draw from one
 * generator, so a seed fixes the whole sequence of draws. usedIds and usedIndexes keep what has
 * been handed out, so identifiers stay unique over both sides and register indexes within a side
 * even after edits. write turns each side's frames into rows and its registers into mapping rows
 * that name their frame by a 1-based row number.
 */
#pragma once

#include "support/ConfigFolder.h"
#include "support/ParGenDefaultFile.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <random>

namespace mw::test {

// A random configuration that the check accepts, for a device with an
// Ethernet port (every frame option in use): identifiers unique over both
// directions, names unique, every register on one or two bytes of its frame.
// Kept as a model, so that a test can change it as a user would (a frame
// removed takes its registers along, the rows below move up) and write it.
struct DiffGenerated {
    struct Frame {
        qint64 id = 0;
        bool extended = false;
        int dimension = 1;
        // Text fields hold attribute values exactly as written: newFrame leaves timeRtr empty
        // unless rtr is "Y", and timer "0" unless onTimer is "Y".
        QByteArray timeOut = "0";
        QByteArray rtr = "N";
        QByteArray timeRtr;
        QByteArray onChange = "N";
        QByteArray onTimer = "N";
        QByteArray timer = "0";
        QByteArray defaults;
        QByteArray mnemonic;
    };
    // hi and lo are 1-based byte numbers of the frame, 0 meaning none; write packs them as PosComp
    // = hi * 16 + lo, e.g. hi 1 and lo 2 give 18.
    struct Register {
        int index = 0;
        int frame = 0; // into the frames of its side
        int hi = 0;
        int lo = 0;
        // Drawn as 0 or 1 on the transmit side only; it stays 0 on the receive side.
        int send = 0;
    };
    struct Side {
        QList<Frame> frames;
        QList<Register> registers;
    };

    std::mt19937 random;
    int canType = 0;
    // write swaps this in for the "<BaudRateCAN>8" of the default file.
    int baud = 8;
    Side receive;
    Side transmit;
    // Shared by both sides and never released by removeFrame or an identifier change, so a removed
    // identifier is not drawn again.
    QSet<qint64> usedIds;
    // Slot 0 serves the receive side and slot 1 the transmit side, chosen by the bool &side ==
    // &transmit.
    QSet<int> usedIndexes[2];
    int names = 0;

    explicit DiffGenerated(unsigned seed)
        : random(seed)
    {
        canType = pick(0, 1);
        baud = pick(0, 8);
        for (Side *side : { &receive, &transmit }) {
            // The receive side gets 1 to 6 frames, the transmit side 0 to 6.
            for (int n = pick(side == &receive ? 1 : 0, 6); n > 0; --n)
                side->frames.append(newFrame());
            // Up to two registers per frame; with no frames pick(0, 0) gives 0.
            for (int n = pick(0, int(side->frames.size()) * 2); n > 0; --n)
                addRegister(*side);
        }
    }

    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }
    // True for percent of the 100 values 0..99, e.g. chance(30) for 0..29.
    bool chance(int percent) { return pick(0, 99) < percent; }

    Frame newFrame()
    {
        Frame f;
        f.extended = canType == 1 && chance(30);
        // Standard identifiers come from 0..0x7FF and extended ones from 0x800 up, so the two
        // ranges never overlap and the number alone identifies a frame.
        do
            f.id = f.extended ? pick(0x800, 0x1FFFFFFF) : pick(0, 0x7FF);
        while (usedIds.contains(f.id));
        usedIds.insert(f.id);
        f.dimension = pick(1, 8);
        f.timeOut = chance(50) ? "0" : QByteArray::number(pick(1, 5000));
        f.rtr = chance(30) ? "Y" : "N";
        f.timeRtr = f.rtr == "Y" ? QByteArray::number(pick(1, 1000)) : QByteArray();
        f.onChange = chance(50) ? "Y" : "N";
        f.onTimer = chance(50) ? "Y" : "N";
        f.timer = f.onTimer == "Y" ? QByteArray::number(pick(1, 5000)) : QByteArray("0");
        // Half the frames get one default per byte, e.g. "12,0,255" for dimension 3; the others
        // keep an empty list.
        if (chance(50)) {
            for (int b = 0; b < f.dimension; ++b)
                f.defaults += (b ? "," : "") + QByteArray::number(pick(0, 255));
        }
        f.mnemonic = "Frame" + QByteArray::number(++names);
        return f;
    }

    // Bytes of a frame: two distinct ones, or one with the other "None".
    std::pair<int, int> newBytes(int dimension)
    {
        const int one = pick(1, dimension);
        int other = 0;
        if (dimension > 1 && chance(70)) {
            do
                other = pick(1, dimension);
            while (other == one);
        }
        // A single byte becomes the low byte with high 0 half the time, else the high byte with
        // low 0; a one-byte frame thus has exactly {1,0} and {0,1}.
        if (other == 0 && chance(50))
            return { 0, one };
        return { one, other };
    }

    void addRegister(Side &side)
    {
        // Without frames no register can be placed, so nothing is drawn.
        if (side.frames.isEmpty())
            return;
        QSet<int> &used = usedIndexes[&side == &transmit];
        Register r;
        do
            r.index = pick(0, 65535);
        while (used.contains(r.index));
        used.insert(r.index);
        r.frame = pick(0, int(side.frames.size()) - 1);
        std::tie(r.hi, r.lo) = newBytes(side.frames.at(r.frame).dimension);
        r.send = &side == &transmit ? pick(0, 1) : 0;
        side.registers.append(r);
    }

    void removeFrame(Side &side, int frame)
    {
        // frame must be a valid position. Registers on it are dropped and those on later frames
        // shift down: removing frame 1 of three moves a register on frame 2 to frame 1.
        side.frames.removeAt(frame);
        QList<Register> kept;
        for (Register r : std::as_const(side.registers)) {
            if (r.frame == frame)
                continue;
            if (r.frame > frame)
                --r.frame;
            kept.append(r);
        }
        side.registers = kept;
    }

    void write(const ConfigFolder &folder) const
    {
        folder.write(QStringLiteral("ParGen.xml"),
            QByteArray(ParGenDefaultFile)
                .replace("Without Ethernet", "With Ethernet")
                .replace("<BaudRateCAN>8", "<BaudRateCAN>" + QByteArray::number(baud))
                .replace("<CANType>0", "<CANType>" + QByteArray::number(canType)));
        for (const Side *side : { &receive, &transmit }) {
            const bool tx = side == &transmit;
            QByteArray rows;
            for (const Frame &f : side->frames) {
                // The identifier is written in lowercase hexadecimal after "0x".
                rows += "<row CobID=\"0x" + QByteArray::number(f.id, 16) + "\" CobType=\""
                    + (f.extended ? "2.0B (29 bits)" : "2.0A (11 bits)") + "\" Dimensin=\""
                    + QByteArray::number(f.dimension) + "\"";
                // The two sides carry different attribute sets: transmit rows have the sending
                // options, receive rows the time-out and RTR time.
                if (tx)
                    rows += " RTR=\"" + f.rtr + "\" OnChange=\"" + f.onChange + "\" OnTimer=\"" + f.onTimer
                        + "\" Timer=\"" + f.timer + "\"";
                else
                    rows += " TimeOut_Time=\"" + f.timeOut + "\" RTR=\"" + f.rtr + "\" TimeRTR=\"" + f.timeRtr + "\"";
                rows += " DefaultValues=\"" + f.defaults + "\" Mnemonic=\"" + f.mnemonic + "\"/>";
            }
            QByteArray mapping;
            for (const Register &r : side->registers) {
                // NrPdo is the 1-based row of the register's frame.
                mapping += "<row Index=\"" + QByteArray::number(r.index) + "\" NrPdo=\""
                    + QByteArray::number(r.frame + 1) + "\" PosComp=\"" + QByteArray::number(r.hi * 16 + r.lo) + "\"";
                if (tx)
                    mapping += " Send_on_Write=\"" + QByteArray::number(r.send) + "\"";
                mapping += "/>";
            }
            if (tx) {
                folder.transmitFrames(rows);
                folder.transmitMapping(mapping);
            } else {
                folder.receiveFrames(rows);
                folder.receiveMapping(mapping);
            }
        }
    }
};

} // namespace mw::test
