#pragma once

#include "Phrase.h"
#include "diff/ConfigurationFacts.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mw {

// One difference between two configurations, said as a line and kept in
// parts for JSON.
struct Difference {
    enum class Kind {
        Communication, // a communication value changed, came or went
        FrameAdded,
        FrameRemoved,
        FrameOption, // one option of a frame that is in both
        FrameMoved, // only said when rows are asked for
        RegisterAdded,
        RegisterRemoved,
        RegisterChanged, // fed by (or feeding) other bytes or another frame
        CheckFinding, // an error the check finds in the second and not in the first
    };
    Kind kind = Kind::Communication;
    Phrase line;
    // For JSON: what the difference is about ("communication", "frame",
    // "register", "check"), its direction when it has one, which frame or
    // register, which value, and the value before and after (empty where
    // there is none).
    QString direction;
    QString subject;
    QString field;
    QString before;
    QString after;
};

struct DiffOptions {
    bool rows = false; // also say which frames only moved to another row
};

// What changed from `a` to `b`, in map order: the communication values, the
// frames (by direction and identifier), the registers (by index, receive
// before transmit), then the errors the check finds now that it did not
// before (the same error on a frame that only moved counts as the same).
// Frames are matched by direction, identifier type and identifier, never by
// row; registers by direction and index.
QList<Difference> compareFacts(const ConfigurationFacts &a, const ConfigurationFacts &b, const DiffOptions &options);

// The facts of two configurations, ready to be compared. Each path is a
// configuration folder, a bin folder (its bank_K60.bin and, when there, its
// bank1.bin are read back) or a K60 image file. Two folders are compared as
// their files say, with the check; when either side is an image, a folder on
// the other side is built in memory and both are compared as the device gets
// them. AppError says which path cannot be read, and why.
struct DiffSides {
    ConfigurationFacts a;
    ConfigurationFacts b;
};
DiffSides loadDiffSides(const QString &pathA, const QString &pathB);

// One line per difference, in English.
QString differencesText(const QList<Difference> &differences);
// {"a": ..., "b": ..., "equal": ..., "differences": [...]}.
QByteArray differencesJson(const QString &a, const QString &b, const QList<Difference> &differences);

} // namespace mw
