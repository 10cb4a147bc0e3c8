#pragma once

// The network plug-in (meldwerk_http, made from http/HttpPluginEntry.cpp) and
// its one entry point. The window program does not link the network library:
// loading it and what it pulls in costs more at start-up than the rest of the
// main window, and only the version query, which runs well after the window
// shows, needs it. LoadedHttpClient loads the plug-in on the first request.

namespace mw {

class HttpClient;

namespace HttpPlugin {

inline constexpr const char *FileBaseName = "meldwerk_http";
inline constexpr const char *Entry = "meldwerk_http_client_create";
// A new client that gives up on a request after `timeoutMs`; the caller owns it.
using Create = HttpClient *(*)(int timeoutMs);

} // namespace HttpPlugin
} // namespace mw
