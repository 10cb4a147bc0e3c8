#pragma once

#include "io/HttpClient.h"

#include <QObject>

class QNetworkAccessManager;

namespace mw {

// The HTTP client of the program: QNetworkAccessManager without proxy and
// without cookies. A request that has not finished within `timeoutMs`
// (connecting included) is aborted and answers empty, as every failure does.
class NetworkHttpClient : public QObject, public HttpClient {
    Q_OBJECT
public:
    // A version reply is a few bytes; a longer body is not one.
    static constexpr qint64 MaxReplyBytes = 64 * 1024;

    explicit NetworkHttpClient(int timeoutMs, QObject *parent = nullptr);

    void get(const HttpRequest &request, QObject *owner, Done done) override;

private:
    QNetworkAccessManager *m_manager;
    int m_timeoutMs;
};

} // namespace mw
