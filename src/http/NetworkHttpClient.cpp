/*
 * Sends GET requests through one QNetworkAccessManager owned by the client, with proxy and cookie
 * jar switched off, and hands each caller the body or an empty array. get() builds the request
 * with cookies and caching turned off, starts a single-shot deadline that aborts the reply, aborts
 * early once the buffered body passes MaxReplyBytes, and on finished calls back with the result.
 * The callback shares a flag between its copies so done runs at most once, and a QPointer on the
 * owner skips the call when the owner was destroyed in the meantime.
 */
#include "NetworkHttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace mw {

// The manager is a child of the client, so it is deleted with it.
NetworkHttpClient::NetworkHttpClient(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_timeoutMs(timeoutMs)
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
    // No cookie jar is consulted: requests go out without cookies and
    // replies' cookies are dropped.
    m_manager->setCookieJar(nullptr);
}

void NetworkHttpClient::get(const HttpRequest &request, QObject *owner, Done done)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Manual stops the reply from loading or saving cookies on its own, in addition to the missing
    // jar.
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Every request goes to the network and nothing is stored, so each answer is the server's
    // current one.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply *reply = m_manager->get(networkRequest);
    QPointer<QObject> guard(owner);
    // Held in a shared_ptr because the lambda is copied into the connection; a bool captured by
    // value would give each copy its own flag.
    auto answered = std::make_shared<bool>(false);
    // Answers exactly once, and only while the owner still exists.
    auto answer = [guard, owner, answered, done = std::move(done)](const QByteArray &body) {
        if (*answered)
            return;
        *answered = true;
        // A null owner asks for no lifetime check; a non-null owner whose guard has gone null was
        // deleted, and done must not run for it.
        if (owner && !guard)
            return;
        done(body);
    };

    // One deadline for the whole request: a server that accepts and never
    // answers, or trickles bytes forever, ends here.
    auto *deadline = new QTimer(reply);
    // The timer is a child of the reply, so the reply's deleteLater takes it along and it cannot
    // fire on a deleted reply.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_timeoutMs);

    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        // Nothing reads before finished, so the buffered bytes are the whole body so far; past 64
        // KiB the abort ends in finished with an error and thus an empty answer.
        if (reply->bytesAvailable() > MaxReplyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, answer] {
        // deleteLater rather than delete, since the reply is still read below and this slot runs
        // from the reply's own signal.
        reply->deleteLater();
        // Without an HTTP status the invalid attribute converts to 0, which fails the 200 to 299
        // check and answers empty.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299
            || reply->bytesAvailable() > MaxReplyBytes) {
            answer({});
            return;
        }
        answer(reply->readAll());
    });
}

} // namespace mw
