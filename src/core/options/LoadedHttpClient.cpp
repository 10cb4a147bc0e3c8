#include "options/LoadedHttpClient.h"
#include "options/HttpModule.h"

#include <QDir>
#include <QLibrary>
#include <QObject>
#include <QTimer>

#include <utility>

namespace mw {

LoadedHttpClient::LoadedHttpClient(QStringList folders, int timeoutMs)
    : m_folders(std::move(folders))
    , m_timeoutMs(timeoutMs)
{
}

// The module stays loaded until the process ends: the client made by it goes
// first, and Qt's network code may still hold threads of its own.
LoadedHttpClient::~LoadedHttpClient() = default;

QStringList LoadedHttpClient::moduleFolders(const QString &appDir)
{
    return { appDir, QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("../lib/meldwerk"))) };
}

HttpClient *LoadedHttpClient::client()
{
    if (m_tried)
        return m_client.get();
    m_tried = true;
    QStringList reasons;
    for (const QString &folder : std::as_const(m_folders)) {
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(HttpModule::FileBaseName)));
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        const auto create = reinterpret_cast<HttpModule::Create>(library.resolve(HttpModule::Entry));
        if (!create) {
            reasons << library.errorString();
            continue;
        }
        m_client.reset(create(m_timeoutMs));
        return m_client.get();
    }
    m_error = QStringLiteral("the network module %1 was not found or could not be loaded (%2)")
                  .arg(QString::fromLatin1(HttpModule::FileBaseName), reasons.join(QStringLiteral("; ")));
    qWarning("meldwerk: %s", qUtf8Printable(m_error));
    return nullptr;
}

void LoadedHttpClient::get(const HttpRequest &request, QObject *owner, Done done)
{
    if (HttpClient *http = client()) {
        http->get(request, owner, std::move(done));
        return;
    }
    // As an unreachable server answers: empty, later, and not once the owner is gone.
    if (owner)
        QTimer::singleShot(0, owner, [done = std::move(done)] { done({}); });
    else
        QTimer::singleShot(0, [done = std::move(done)] { done({}); });
}

} // namespace mw
