/*
 * Compares two configurations, each either a source folder or a built image, and reports what
 * changed as Difference records that are rendered as text lines or JSON. loadDiffSides reads both
 * paths. When both are source folders, their facts come from the readings together with check
 * findings; otherwise any source side is built in memory so that both compare as images.
 * compareFacts then runs four passes in a fixed order (communication values, frames, registers,
 * new check errors), all appending to one list. Frames and registers are paired by key through
 * DiffPairs, whose std::map makes each pass report in key order.
 */
#include "diff/ConfigurationDiff.h"

#include "AppError.h"
#include "FeatureText.h"
#include "check/ConfigurationCheck.h"
#include "config/ProjectFiles.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "io/FileIO.h"
#include "reader/ConfigurationReader.h"
#include "sim/ImageReader.h"
#include "text/JsonWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <tuple>

namespace mw {

namespace {

// These names fill the "kind" field in JSON; an enum value not listed gives an empty string.
QString diffKindName(Difference::Kind kind)
{
    switch (kind) {
    case Difference::Kind::Communication:
        return QStringLiteral("communication");
    case Difference::Kind::FrameAdded:
        return QStringLiteral("frameAdded");
    case Difference::Kind::FrameRemoved:
        return QStringLiteral("frameRemoved");
    case Difference::Kind::FrameOption:
        return QStringLiteral("frameOption");
    case Difference::Kind::FrameMoved:
        return QStringLiteral("frameMoved");
    case Difference::Kind::RegisterAdded:
        return QStringLiteral("registerAdded");
    case Difference::Kind::RegisterRemoved:
        return QStringLiteral("registerRemoved");
    case Difference::Kind::RegisterChanged:
        return QStringLiteral("registerChanged");
    case Difference::Kind::CheckFinding:
        return QStringLiteral("check");
    }
    return QString();
}

// Items of both sides paired by key, each key's n-th item on one side with
// its n-th on the other (a key normally stands once; a doubled one is the
// check's business, and still pairs up in order).
template <typename Item, typename Key> struct DiffPairs {
    // first holds side a and second holds side b. The pointers refer into the input lists, which
    // must stay unchanged while the pairs are in use.
    std::map<Key, std::pair<QList<const Item *>, QList<const Item *>>> byKey;

    void add(const QList<Item> &items, bool second, Key (*keyOf)(const Item &))
    {
        for (const Item &item : items) {
            // operator[] creates an empty pair for a new key, so each key ends up with at least
            // one item on one of the two sides.
            auto &sides = byKey[keyOf(item)];
            (second ? sides.second : sides.first).append(&item);
        }
    }
};

FrameKey diffFrameKey(const FrameFact &frame)
{
    return frame.key;
}

// Registers in map order: numbers by value, then the rest by text; receive first.
using DiffRegisterKey = std::tuple<bool, qint64, QString, Direction>;
DiffRegisterKey diffRegisterKey(const RegisterFact &reg)
{
    // The tuple compares element by element: false before true puts numeric indexes (indexValue >=
    // 0) first. Their text is blanked so that only the number orders them, for example "2" before
    // "10". A non-numeric index, marked by a negative indexValue, is then ordered by its text, and
    // direction comes last.
    return { reg.indexValue < 0, reg.indexValue, reg.indexValue < 0 ? reg.index : QString(), reg.direction };
}

QString diffDirection(Direction direction)
{
    return directionName(direction);
}

// A linear search returning the first value with that key, or null.
const FactValue *diffFind(const QList<FactValue> &values, const QString &key)
{
    for (const FactValue &value : values) {
        if (value.key == key)
            return &value;
    }
    return nullptr;
}

void diffCommunication(const ConfigurationFacts &a, const ConfigurationFacts &b, QList<Difference> &out)
{
    const auto make = [](const Phrase &line, const FactValue &value) {
        Difference d;
        d.kind = Difference::Kind::Communication;
        d.line = line;
        d.subject = QStringLiteral("communication");
        d.field = value.key;
        return d;
    };
    // Keys are matched by name. A value is reported as changed only when its English rendering
    // differs. Removals and changes are listed before additions.
    for (const FactValue &before : a.communication) {
        const FactValue *after = diffFind(b.communication, before.key);
        if (!after) {
            Difference d = make(Phrase::of(Txt::DiffValueRemoved, before.caption, shownValue(before.value)), before);
            d.before = before.value.english();
            out.append(d);
        } else if (before.value.english() != after->value.english()) {
            Difference d = make(
                Phrase::of(Txt::DiffValueChanged, before.caption, shownValue(before.value), shownValue(after->value)),
                before);
            d.before = before.value.english();
            d.after = after->value.english();
            out.append(d);
        }
    }
    for (const FactValue &after : b.communication) {
        if (!diffFind(a.communication, after.key)) {
            Difference d = make(Phrase::of(Txt::DiffValueAdded, after.caption, shownValue(after.value)), after);
            d.after = after.value.english();
            out.append(d);
        }
    }
}

void diffFrames(
    const ConfigurationFacts &a, const ConfigurationFacts &b, const DiffOptions &options, QList<Difference> &out)
{
    DiffPairs<FrameFact, FrameKey> pairs;
    pairs.add(a.frames, false, diffFrameKey);
    pairs.add(b.frames, true, diffFrameKey);
    for (const auto &entry : pairs.byKey) {
        // Named, not a structured binding: the lambda below captures it.
        const FrameKey &key = entry.first;
        const auto &sides = entry.second;
        const Phrase who = framePhrase(key);
        const auto make = [&](Difference::Kind kind, const Phrase &line) {
            Difference d;
            d.kind = kind;
            d.line = line;
            d.direction = diffDirection(key.direction);
            d.subject = key.shown();
            return d;
        };
        // Per key, the first common items are compared pair by pair; any extras on a are removed
        // and any on b are added. For example, a key twice on a and once on b gives one comparison
        // and one FrameRemoved.
        const qsizetype common = std::min(sides.first.size(), sides.second.size());
        for (qsizetype i = 0; i < common; ++i) {
            const FrameFact &before = *sides.first.at(i);
            const FrameFact &after = *sides.second.at(i);
            for (const FactValue &option : before.options) {
                // An option only one side has (the device without an Ethernet
                // port has no time-out per frame) is no change of the frame:
                // the device line says why.
                const FactValue *other = diffFind(after.options, option.key);
                if (!other || other->value.english() == option.value.english())
                    continue;
                Difference d = make(Difference::Kind::FrameOption,
                    Phrase::of(Txt::DiffFrameOptionChanged, who, option.caption, shownValue(option.value),
                        shownValue(other->value)));
                d.field = option.key;
                d.before = option.value.english();
                d.after = other->value.english();
                out.append(d);
            }
            // Row moves are reported only when the options ask for them.
            if (options.rows && before.row != after.row) {
                Difference d
                    = make(Difference::Kind::FrameMoved, Phrase::of(Txt::DiffFrameMoved, who, before.row, after.row));
                d.field = QStringLiteral("row");
                d.before = QString::number(before.row);
                d.after = QString::number(after.row);
                out.append(d);
            }
        }
        for (qsizetype i = common; i < sides.first.size(); ++i)
            out.append(make(Difference::Kind::FrameRemoved, Phrase::of(Txt::DiffFrameRemoved, who)));
        // A removed frame carries no before value, whereas an added frame records its options as
        // after.
        for (qsizetype i = common; i < sides.second.size(); ++i) {
            Difference d = make(Difference::Kind::FrameAdded,
                Phrase::of(Txt::DiffFrameAdded, who, optionsPhrase(sides.second.at(i)->options)));
            d.after = optionsPhrase(sides.second.at(i)->options).english();
            out.append(d);
        }
    }
}

bool diffSamePlace(const RegisterFact &a, const RegisterFact &b)
{
    // Registers follow their frame, not its row; a frame that is not known
    // (a mapping file read alone) is known by its row.
    const bool sameFrame = a.frame || b.frame ? a.frame == b.frame : a.framePosition == b.framePosition;
    // Beyond the frame, the high and low parts and sendOnWrite must all match.
    return sameFrame && a.hiPart == b.hiPart && a.loPart == b.loPart && a.sendOnWrite == b.sendOnWrite;
}

void diffRegisters(const ConfigurationFacts &a, const ConfigurationFacts &b, QList<Difference> &out)
{
    DiffPairs<RegisterFact, DiffRegisterKey> pairs;
    pairs.add(a.registers, false, diffRegisterKey);
    pairs.add(b.registers, true, diffRegisterKey);
    for (const auto &[key, sides] : pairs.byKey) {
        // The first item of side a if present, else of side b; the map guarantees that at least
        // one side is non-empty.
        const RegisterFact &any = sides.first.isEmpty() ? *sides.second.first() : *sides.first.first();
        const Phrase who = registerPhrase(any);
        const auto make = [&](Difference::Kind kind, const Phrase &line) {
            Difference d;
            d.kind = kind;
            d.line = line;
            d.direction = diffDirection(any.direction);
            d.subject = any.index;
            return d;
        };
        const qsizetype common = std::min(sides.first.size(), sides.second.size());
        for (qsizetype i = 0; i < common; ++i) {
            const RegisterFact &before = *sides.first.at(i);
            const RegisterFact &after = *sides.second.at(i);
            if (diffSamePlace(before, after))
                continue;
            const Phrase was = placementPhrase(before);
            const Phrase now = placementPhrase(after);
            Difference d = make(Difference::Kind::RegisterChanged, Phrase::of(Txt::DiffRegisterChanged, who, now, was));
            d.before = was.english();
            d.after = now.english();
            out.append(d);
        }
        for (qsizetype i = common; i < sides.first.size(); ++i) {
            const Phrase was = placementPhrase(*sides.first.at(i));
            Difference d = make(Difference::Kind::RegisterRemoved, Phrase::of(Txt::DiffRegisterRemoved, who, was));
            d.before = was.english();
            out.append(d);
        }
        for (qsizetype i = common; i < sides.second.size(); ++i) {
            const Phrase now = placementPhrase(*sides.second.at(i));
            Difference d = make(Difference::Kind::RegisterAdded, Phrase::of(Txt::DiffRegisterAdded, who, now));
            d.after = now.english();
            out.append(d);
        }
    }
}

// An error without the numbers in it: the same problem on a frame that moved
// to another row is the same problem.
using DiffFindingKey = std::tuple<QString, QString, QString>;
DiffFindingKey diffFindingKey(const Finding &f)
{
    // Digits are replaced by '#', so "frame 12 row 3" and "frame 12 row 5" give the same key.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return { f.fileName(), f.location.field, QString(f.text()).replace(digits, QStringLiteral("#")) };
}

// What fails the check now that did not before: its errors; a warning does
// not stop a build.
void diffFindings(const ConfigurationFacts &a, const ConfigurationFacts &b, QList<Difference> &out)
{
    // Runs only when both sides were checked.
    if (!a.checked || !b.checked)
        return;
    // A counted multiset: each error on a cancels one equal-key error on b, so two matches on a
    // against three on b reports one.
    std::map<DiffFindingKey, int> before;
    for (const Finding &f : a.findings) {
        if (f.isError())
            ++before[diffFindingKey(f)];
    }
    for (const Finding &f : b.findings) {
        if (!f.isError())
            continue;
        // operator[] adds a zero count for a key not seen on a, so that error is reported.
        int &left = before[diffFindingKey(f)];
        if (left > 0) {
            --left;
            continue;
        }
        Difference d;
        d.kind = Difference::Kind::CheckFinding;
        d.line = Phrase::of(Txt::DiffCheckNew, f.line());
        d.subject = QStringLiteral("check");
        d.field = f.fileName();
        d.after = f.line();
        out.append(d);
    }
}

// One side of a comparison, as read from its path.
struct DiffSide {
    QString path;
    bool image = false;
    std::optional<ConfigurationReading> reading;
    ImageModel model;
    std::optional<BankParameters> bank;
    QString imageFile;
};

DiffSide diffRead(const QString &given)
{
    DiffSide side;
    side.path = QDir::cleanPath(given);
    const QFileInfo info(side.path);
    // A file is always taken as an image. A folder is an image when it holds bank_K60.bin,
    // otherwise a source folder when at least one of the three project files exists; anything else
    // throws.
    if (info.isFile()) {
        side.image = true;
        side.imageFile = side.path;
    } else if (info.isDir()) {
        const QString image = joinPath(side.path, QStringLiteral("bank_K60.bin"));
        const ProjectFiles files = ProjectFiles::inFolder(side.path);
        if (QFileInfo::exists(image)) {
            side.image = true;
            side.imageFile = image;
        } else if (!QFileInfo::exists(files.ParGenFile) && !QFileInfo::exists(files.RCobDefFile)
            && !QFileInfo::exists(files.TCobDefFile)) {
            throw AppError(Phrase::of(Txt::DiffNotAConfiguration, QDir::toNativeSeparators(side.path)));
        }
    } else {
        throw AppError(Phrase::of(Txt::DiffNotAConfiguration, QDir::toNativeSeparators(side.path)));
    }
    if (side.image) {
        side.model = ImageReader::readK60File(side.imageFile);
        // bank1.bin is read only when it sits beside the image; without it, bank stays empty.
        const QString bank1 = joinPath(QFileInfo(side.imageFile).path(), QStringLiteral("bank1.bin"));
        if (QFileInfo::exists(bank1))
            side.bank = BankParameters::readBank1(readWholeFile(bank1, BankParameters::Bank1Size + 1), bank1);
    } else {
        side.reading.emplace(readConfiguration(side.path));
    }
    return side;
}

// A folder built in memory, as the image a build would write.
void diffBuild(DiffSide &side)
{
    // A fixed clock makes whatever time the builder reads the same on every build, so it cannot
    // show up as a difference.
    const FixedClock clock = FixedClock::fromEpochSeconds(0);
    ImageBuilder builder(side.path, clock);
    try {
        builder.Create_Bin(side.reading->snapshot);
    } catch (const AppError &error) {
        // A build error is rethrown with the folder path and the original sentence.
        throw AppError(Phrase::of(Txt::DiffDoesNotBuild, QDir::toNativeSeparators(side.path), error.sentence()));
    }
    const QString image = joinPath(joinPath(side.path, QStringLiteral("bin")), QStringLiteral("bank_K60.bin"));
    // The image is taken from the builder's memory; the path only gives it the name a build would
    // write.
    side.model = ImageReader::readK60(builder.Image_K60(), image);
    side.bank = BankParameters::readBank1(builder.bank(1), QStringLiteral("bank1.bin"));
}

} // namespace

QList<Difference> compareFacts(const ConfigurationFacts &a, const ConfigurationFacts &b, const DiffOptions &options)
{
    QList<Difference> out;
    // The order of these calls is the order of the report: communication, frames, registers, then
    // new errors.
    diffCommunication(a, b, out);
    diffFrames(a, b, options, out);
    diffRegisters(a, b, out);
    diffFindings(a, b, out);
    return out;
}

DiffSides loadDiffSides(const QString &pathA, const QString &pathB)
{
    DiffSide a = diffRead(pathA);
    DiffSide b = diffRead(pathB);
    DiffSides sides;
    // With two source folders nothing is built: each reading is checked, and its findings go into
    // its facts so that diffFindings can compare them.
    if (!a.image && !b.image) {
        for (auto [side, facts] : { std::pair { &a, &sides.a }, std::pair { &b, &sides.b } }) {
            const ConfigurationCheck check = checkConfiguration(*side->reading);
            *facts = factsOfReading(*side->reading, &check.findings);
        }
        return sides;
    }
    // In the mixed case, or with two images, each source side is built so that both sides are
    // compared as images.
    for (DiffSide *side : { &a, &b }) {
        if (!side->image)
            diffBuild(*side);
    }
    // The bank's values only where both sides have them: a bin folder
    // copied without bank1.bin is not a change of those values.
    const bool banks = a.bank && b.bank;
    // The bank is passed only when both sides have one; otherwise null is passed for both.
    sides.a = factsOfImage(a.model, banks ? &*a.bank : nullptr, a.path);
    sides.b = factsOfImage(b.model, banks ? &*b.bank : nullptr, b.path);
    return sides;
}

QString differencesText(const QList<Difference> &differences)
{
    QString out;
    for (const Difference &d : differences)
        out += d.line.english() + u'\n';
    return out;
}

QByteArray differencesJson(const QString &a, const QString &b, const QList<Difference> &differences)
{
    JsonWriter json;
    json.beginObject();
    json.key(u"a");
    json.value(a);
    json.key(u"b");
    json.value(b);
    json.key(u"differences");
    json.beginArray();
    // Each object's keys are written in alphabetical order.
    for (const Difference &d : differences) {
        json.beginObject();
        json.key(u"after");
        json.value(d.after);
        json.key(u"before");
        json.value(d.before);
        json.key(u"direction");
        json.value(d.direction);
        json.key(u"field");
        json.value(d.field);
        json.key(u"kind");
        json.value(diffKindName(d.kind));
        json.key(u"line");
        json.value(d.line.english());
        json.key(u"subject");
        json.value(d.subject);
        json.endObject();
    }
    json.endArray();
    // True exactly when no difference was found.
    json.key(u"equal");
    json.value(differences.isEmpty());
    json.endObject();
    return json.finish();
}

} // namespace mw
