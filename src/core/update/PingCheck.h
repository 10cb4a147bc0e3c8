#pragma once

#include "Phrase.h"

#include <QString>

#include <chrono>
#include <functional>

namespace mw {

class IcmpEcho;

// How long the ping check of the Ethernet update may take.
struct PingBounds {
    std::chrono::milliseconds overall { 10000 }; // no new request after this
    std::chrono::milliseconds reply { 400 }; // wait for one reply
    std::chrono::milliseconds step { 10 }; // pause after each request, window messages processed
};

struct PingOutcome {
    enum class Verdict { Found, NotFound, Error };
    Verdict verdict = Verdict::NotFound;
    int attempts = 0;
    int successes = 0;
    Phrase error; // what went wrong, for Error
};

// The request payload the device expects: 24 ASCII characters.
inline constexpr char PingPayload[] = "abcdefghijklmnopqrstuvwa";

// Sends echo requests to `host` until two were answered or `bounds.overall`
// has passed. The outcome of the last request decides: one answer followed
// by silence is not found. An error (an address that does not resolve, no
// socket) ends the check with Error. `pump` runs after each request so that
// the windows stay painted.
PingOutcome Ping_Check(
    IcmpEcho &echo, const QString &host, const std::function<void()> &pump = {}, const PingBounds &bounds = {});

// The four parts of a dotted IPv4 text and whether each lies in 0 to 255.
struct IpParts {
    bool valid = false;
    QString parts[4];
};

// Splits at the first three dots, trimming blanks; a part that is not a
// decimal number counts as out of range. "192.168.2" (three parts) is invalid.
IpParts Valid_IP(const QString &text);

} // namespace mw
