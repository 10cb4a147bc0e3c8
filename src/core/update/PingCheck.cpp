/*
 * Checks whether a device answers ICMP echo requests and splits a dotted IPv4 text into its four
 * parts. Ping_Check keeps sending requests through the given IcmpEcho, calling `pump` and pausing
 * after each one, until two replies have been counted or the overall time has passed. Valid_IP
 * splits the text and then checks every part.
 */
#include "update/PingCheck.h"

#include "AppError.h"
#include "update/IcmpEcho.h"

#include <QElapsedTimer>

#include <thread>

namespace mw {

PingOutcome Ping_Check(IcmpEcho &echo, const QString &host, const std::function<void()> &pump, const PingBounds &bounds)
{
    PingOutcome outcome;
    QElapsedTimer started;
    started.start();
    // 0 = no request yet, 1 = answered, 2 = failed; each request overwrites it.
    int ping_ = 0;
    // The terminating NUL of the literal is left out, so exactly the 24 characters go on the wire.
    const QByteArray payload(PingPayload, int(sizeof(PingPayload) - 1));
    try {
        do {
            ++outcome.attempts;
            ping_ = echo.echo(host, payload, bounds.reply) > 0 ? 1 : 2;
            if (pump)
                pump();
            if (bounds.step.count() > 0)
                std::this_thread::sleep_for(bounds.step);
            if (ping_ == 1)
                ++outcome.successes;
        } while (outcome.successes < 2 && started.elapsed() <= bounds.overall.count());
    } catch (const AppError &error) {
        outcome.verdict = PingOutcome::Verdict::Error;
        outcome.error = error.sentence();
        return outcome;
    }
    outcome.verdict = ping_ == 1 ? PingOutcome::Verdict::Found : PingOutcome::Verdict::NotFound;
    return outcome;
}

namespace {

// A part that is not a plain decimal number counts as 1000, out of range.
int partValue(const QString &part)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 1000;
}

} // namespace

IpParts Valid_IP(const QString &text)
{
    IpParts result;
    QString rest = text.trimmed();
    // A text with fewer than three dots returns here with `valid` still false. For "192.168.2" the
    // third search finds no dot.
    for (int i = 0; i < 3; ++i) {
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return result;
        result.parts[i] = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1);
    }
    // Any further dots stay in the last part. "1.2.3.4.5" gives "4.5", which fails toInt and
    // counts as 1000, so the address is invalid.
    result.parts[3] = rest.trimmed();
    result.valid = true;
    for (const QString &part : result.parts) {
        const int value = partValue(part);
        if (value < 0 || value > 255)
            result.valid = false;
    }
    return result;
}

} // namespace mw
