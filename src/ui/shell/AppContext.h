#pragma once

namespace mw {

class Clock;
class HttpClient;
class IcmpEcho;
class ModbusPlugin;
class ProgramRunner;
class Prompter;
class RowClipboard;
class StringTable;
class UrlOpener;
class Workspace;

// The process-wide objects every window works with, created once by main()
// (or by a test on a temporary folder) and handed to each window by
// reference. A new seam (process runner, ICMP echo, HTTP client) joins here
// instead of growing every constructor.
struct AppContext {
    Workspace &workspace;
    StringTable &strings;
    RowClipboard &rowClipboard;
    Prompter &prompter;
    UrlOpener &urlOpener;
    // Source of the build stamp of Update Device.
    Clock &clock;
    // Runs the update tools.
    ProgramRunner &programRunner;
    // The ping check of the Ethernet update.
    IcmpEcho &icmpEcho;
    // The version query's way to the network.
    HttpClient &http;
    // The register map's live view's Modbus client.
    ModbusPlugin &modbus;
};

} // namespace mw
