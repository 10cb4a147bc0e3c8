#pragma once

// The network module (meldwerk_http) and its one entry point. The window
// program does not link the network library: loading it and what it pulls in
// costs more at start-up than the rest of the main window, and only the
// version query, which runs well after the window shows, needs it.
// LoadedHttpClient loads the module on the first request.

namespace mw {

class HttpClient;

namespace HttpModule {

inline constexpr const char *FileBaseName = "meldwerk_http";
inline constexpr const char *Entry = "meldwerk_http_client_create";
// A new client that gives up on a request after `timeoutMs`; the caller owns it.
using Create = HttpClient *(*)(int timeoutMs);

} // namespace HttpModule
} // namespace mw
