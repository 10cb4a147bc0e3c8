#pragma once

#include "Finding.h"
#include "Phrase.h"
#include "config/ConfigurationTerms.h"

#include <QList>
#include <QString>
#include <optional>

namespace mw {

struct BankParameters;
struct ConfigurationReading;
class FrameTable;
class ImageModel;
struct ParGenSettings;

// One value with its name: a communication setting or an option of a frame.
// `key` names it for matching and for JSON; `caption` and `value` say it.
struct FactValue {
    QString key;
    Phrase caption;
    Phrase value;
};

// What a frame is known by, whatever row it stands in: its direction, its
// identifier type and its identifier.
struct FrameKey {
    Direction direction = Direction::Receive;
    bool extended = false;
    qint64 id = -1; // -1 when the identifier is no number
    QString text; // the identifier as written, when it is no number

    // "0x181", "0x0000ABCD" (29 bits), or the text as written.
    QString shown() const;
    bool operator==(const FrameKey &) const = default;
    // By direction, type, identifier.
    bool operator<(const FrameKey &other) const;
};

struct FrameFact {
    FrameKey key;
    int row = 0; // 1-based position in its table
    QList<FactValue> options; // in the table's column order
};

struct RegisterFact {
    Direction direction = Direction::Receive;
    QString index; // as shown: decimal when it is a number, else as written
    qint64 indexValue = -1; // -1 when it is no number
    int framePosition = 0; // the row of its frame
    std::optional<FrameKey> frame; // known when the frames are
    int hiPart = 0;
    int loPart = 0;
    std::optional<int> sendOnWrite; // transmit registers only

    // Map order: by index, receive before transmit; no numbers last.
    bool before(const RegisterFact &other) const;
};

// A configuration as the comparison and the text form see it: every value in
// words, frames by what they are and registers by their index, none of it
// tied to a row. Made from a configuration folder, from an image, or from one
// file alone (then only what that file holds).
struct ConfigurationFacts {
    QString source; // the folder or file, as given
    QList<FactValue> communication;
    QList<FrameFact> frames; // receive frames, then transmit frames, in row order
    QList<RegisterFact> registers; // in map order
    // The configuration check's findings; only a folder is checked.
    bool checked = false;
    Findings findings;
};

// The facts of a configuration folder as its editors read it; `findings`
// are the check's, when it ran.
ConfigurationFacts factsOfReading(const ConfigurationReading &reading, const Findings *findings);

// The facts of an image read back; the bank's parameter block adds the values
// only it carries.
ConfigurationFacts factsOfImage(const ImageModel &model, const BankParameters *bank, const QString &source);

// Parts for one file alone.
QList<FactValue> communicationFacts(const ParGenSettings &settings);
// The values only the bank's parameter block carries.
QList<FactValue> bankFacts(const BankParameters &bank);
QList<FrameFact> frameFacts(const FrameTable &table);
// Puts every register's frame key in place from the frames beside it.
void resolveRegisterFrames(ConfigurationFacts &facts);
void sortRegisters(QList<RegisterFact> &registers);

// "receive frame 0x181", "transmit register 100", and where a register's
// bytes are, as phrases.
Phrase framePhrase(const FrameKey &key);
Phrase registerPhrase(const RegisterFact &reg);
Phrase placementPhrase(const RegisterFact &reg);
// "Dimension 8, TimeOut 500, ..."
Phrase optionsPhrase(const QList<FactValue> &options);
// A value as shown: "(empty)" for an empty one.
Phrase shownValue(const Phrase &value);

} // namespace mw
