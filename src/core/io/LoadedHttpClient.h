#pragma once

#include "Phrase.h"
#include "io/HttpClient.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mw {

// The program's HTTP client, loaded from the network module (meldwerk_http)
// on the first request, so that start-up does not pay for the network
// library. A module that cannot be loaded is reported once on the error
// output and every request then fails as an unreachable server does: it
// answers empty, later.
class LoadedHttpClient : public HttpClient {
public:
    // `folders` are searched in order for the module.
    LoadedHttpClient(QStringList folders, int timeoutMs);
    ~LoadedHttpClient() override;

    // Where a program in `appDir` finds the module: beside itself (a build or
    // a portable copy), then in lib/meldwerk beside its bin folder (installed).
    static QStringList moduleFolders(const QString &appDir);

    void get(const HttpRequest &request, QObject *owner, Done done) override;

    // Whether the module has been loaded, and why it could not be.
    bool isLoaded() const { return m_client != nullptr; }
    QString loadError() const { return m_error.english(); }

private:
    HttpClient *client();

    QStringList m_folders;
    int m_timeoutMs;
    bool m_tried = false;
    std::unique_ptr<HttpClient> m_client;
    Phrase m_error;
};

} // namespace mw
