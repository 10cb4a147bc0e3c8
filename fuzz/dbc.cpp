// DBC files, decoded (UTF-8 or Windows-1252) and parsed as the import reads
// them. Property: what was read, written and parsed again gives the same
// usable messages and signals (names that are not identifiers come back as the
// identifiers the writer made of them), and writing that gives the same bytes.

#include "dbc/Dbc.h"
#include "AppError.h"
#include "FuzzSupport.h"
#include "dbc/DbcNames.h"

#include <cmath>
#include <cstring>

namespace {

// Both parses get this one name, so the file name never makes the first read and the read-back
// differ.
const QString FileName = QStringLiteral("x.dbc");

// Two NaNs count as the same because NaN never equals itself; other values must match bit for bit,
// except that 0.0 and -0.0 also match. For example, -0.0 against 0.0 differs in the sign bit under
// memcmp but passes the last test.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0);
}

// A name that was already an identifier must come back unchanged; any other name passes as long as
// what came back is an identifier, whatever the writer made of it.
bool sameName(const QString &read, const QString &back)
{
    return mw::isDbcIdentifier(read) ? back == read : mw::isDbcIdentifier(back);
}

void compare(const mw::DbcFile &read, const mw::DbcFile &back)
{
    // Refused messages are not written.
    QList<const mw::DbcMessage *> usable;
    for (const mw::DbcMessage &message : read.messages) {
        if (message.usable())
            usable.append(&message);
    }
    MW_FUZZ_CHECK(back.messages.size() == usable.size(), "the same number of messages");
    MW_FUZZ_CHECK(back.comment == read.comment, "the same network comment");
    // Messages are paired by position, so the m-th usable message read must be the m-th message
    // parsed back; the writer must keep their order.
    for (qsizetype m = 0; m < usable.size(); ++m) {
        const mw::DbcMessage &a = *usable[m];
        const mw::DbcMessage &b = back.messages[m];
        MW_FUZZ_CHECK(a.id == b.id && a.extended == b.extended && a.dlc == b.dlc, "the same message identifier");
        MW_FUZZ_CHECK(sameName(a.name, b.name), "the same message name");
        MW_FUZZ_CHECK(a.comment == b.comment, "the same message comment");
        MW_FUZZ_CHECK(a.signalList.size() == b.signalList.size(), "the same number of signals");
        for (qsizetype s = 0; s < a.signalList.size(); ++s) {
            const mw::DbcSignal &x = a.signalList[s];
            const mw::DbcSignal &y = b.signalList[s];
            MW_FUZZ_CHECK(sameName(x.name, y.name), "the same signal name");
            MW_FUZZ_CHECK(x.startBit == y.startBit && x.length == y.length, "the same bits");
            MW_FUZZ_CHECK(x.littleEndian == y.littleEndian && x.isSigned == y.isSigned, "the same byte order and sign");
            MW_FUZZ_CHECK(sameNumber(x.factor, y.factor) && sameNumber(x.offset, y.offset), "the same scaling");
            MW_FUZZ_CHECK(sameNumber(x.minimum, y.minimum) && sameNumber(x.maximum, y.maximum), "the same range");
            MW_FUZZ_CHECK(x.unit == y.unit, "the same unit");
            MW_FUZZ_CHECK(x.multiplex == y.multiplex && x.multiplexValue == y.multiplexValue, "the same multiplexing");
            MW_FUZZ_CHECK(x.comment == y.comment, "the same signal comment");
            MW_FUZZ_CHECK(x.valueTable == y.valueTable, "the same value table");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    mw::DbcFile read;
    try {
        // A refused input is not a finding as long as its AppError says why; the fuzzer then moves
        // on to the next input.
        read = mw::parseDbc(mw::decodeDbcText(input), FileName);
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused file says why");
        return 0;
    }
    const QByteArray written = mw::writeDbc(read);
    mw::DbcFile back;
    try {
        // Unlike the first parse, a refusal here is a finding, and the reason is printed first so
        // it goes with the saved input.
        back = mw::parseDbc(mw::decodeDbcText(written), FileName);
    } catch (const mw::AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        MW_FUZZ_CHECK(false, "a written DBC file parses again");
    }
    compare(read, back);
    // After one round the output must be fixed: writing what was parsed back gives exactly the
    // bytes written before.
    MW_FUZZ_CHECK(mw::writeDbc(back) == written, "parsed again, it writes the same bytes");
    return 0;
}
