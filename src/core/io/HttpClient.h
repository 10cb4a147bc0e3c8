#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <functional>
#include <utility>

class QObject;

namespace mw {

struct HttpRequest {
    QUrl url;
    // Extra request headers, in the order they are sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// One HTTP GET, answered later on the caller's thread. Behind an interface so
// that tests answer from a script or from a local server, and the window never
// waits for the network.
class HttpClient {
public:
    using Done = std::function<void(const QByteArray &body)>;

    virtual ~HttpClient() = default;

    // Starts the request and returns at once. `done` runs once, later, with
    // the reply body, or with an empty body on any failure (no connection,
    // refused connection, an HTTP error status, the time-out). It never runs
    // after `owner` has been destroyed.
    virtual void get(const HttpRequest &request, QObject *owner, Done done) = 0;
};

} // namespace mw
