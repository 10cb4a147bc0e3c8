#pragma once

#include "io/HttpClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace mw::test {

// Keeps every request and answers only when the test says so, so a test can
// look at the window while a query is on its way. Nothing leaves the process.
class ScriptedHttpClient : public HttpClient {
public:
    struct Pending {
        HttpRequest request;
        QPointer<QObject> owner;
        bool hadOwner;
        Done done;
    };

    void get(const HttpRequest &request, QObject *owner, Done done) override
    {
        requests.append(request);
        pending.append({ request, owner, owner != nullptr, std::move(done) });
    }

    // Answers the oldest open request with `body` (empty: a failure).
    void answer(const QByteArray &body)
    {
        if (pending.isEmpty())
            return;
        Pending next = pending.takeFirst();
        if (!next.hadOwner || next.owner)
            next.done(body);
    }

    QList<HttpRequest> requests;
    QList<Pending> pending;
};

} // namespace mw::test
