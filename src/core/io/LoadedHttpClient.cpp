#include "io/LoadedHttpClient.h"
#include "FeatureText.h"
#include "io/HttpPlugin.h"
#include "io/ModuleLoader.h"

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
    return mw::moduleFolders(appDir);
}

HttpClient *LoadedHttpClient::client()
{
    if (m_tried)
        return m_client.get();
    m_tried = true;
    const auto create = reinterpret_cast<HttpPlugin::Create>(
        loadModuleEntry(m_folders, HttpPlugin::FileBaseName, HttpPlugin::Entry, Txt::ModuleNetworkNotLoaded, m_error));
    if (!create) {
        qWarning("meldwerk: %s", qUtf8Printable(m_error.english()));
        return nullptr;
    }
    m_client.reset(create(m_timeoutMs));
    return m_client.get();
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
