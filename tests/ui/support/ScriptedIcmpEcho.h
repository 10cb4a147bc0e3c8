#pragma once

#include "AppError.h"
#include "FeatureText.h"
#include "update/IcmpEcho.h"

#include <QList>
#include <QStringList>
#include <thread>

namespace mw::test {

// An echo client that answers from a script and never touches the network.
// Each request takes the next outcome (bytes received, 0 for a time-out, -1
// for an error); when the script is used up, `then` answers every request. A
// time-out takes the request's wait, so bounds behave as with a real device.
class ScriptedIcmpEcho : public IcmpEcho {
public:
    int echo(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout) override
    {
        hosts.append(host);
        payloads.append(payload);
        const int outcome = outcomes.isEmpty() ? then : outcomes.takeFirst();
        if (outcome < 0)
            throw AppError(Phrase::of(Txt::UpdateBadAddress, host));
        if (outcome == 0)
            std::this_thread::sleep_for(timeout);
        return outcome;
    }

    QList<int> outcomes;
    int then = 0;
    QStringList hosts;
    QList<QByteArray> payloads;
};

} // namespace mw::test
