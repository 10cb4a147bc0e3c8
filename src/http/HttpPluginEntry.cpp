/*
 * Exports the C entry point that creates the network HTTP client; the static_assert ties its
 * signature to HttpPlugin::Create.
 */
#include "NetworkHttpClient.h"
#include "io/HttpPlugin.h"

#include <QtGlobal>

#include <type_traits>

// Its name is HttpPlugin::Entry.
extern "C" Q_DECL_EXPORT mw::HttpClient *meldwerk_http_client_create(int timeoutMs)
{
    static_assert(std::is_same_v<decltype(&meldwerk_http_client_create), mw::HttpPlugin::Create>);
    return new mw::NetworkHttpClient(timeoutMs);
}
