#pragma once

#include "CommandLine.h"
#include "CsvLog.h"
#include "live/LivePoller.h"
#include "settings/ParGen.h"

#include <QEventLoop>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace mw {
struct LiveConnectionSetting;
class QtModbusLink;
} // namespace mw

namespace mw::cli {

// What `watch` was asked to do, read from its command line.
struct WatchOptions {
    QString folder; // the configuration folder
    int periodMs = LivePoller::DefaultPeriodMs;
    std::optional<int> polls; // stop after so many; without, at Ctrl+C
    std::optional<QString> csvPath; // log the changes there instead of printing them
};

// One run of `watch`: the set-up (the settings, the registers, the CSV log,
// the link and its poller), what each poll prints or logs, and the summary
// at the end.
class WatchRun {
public:
    WatchRun(CommandLine &cli, WatchOptions options);
    ~WatchRun();

    // The configuration's communication settings; a failure when they cannot
    // be read.
    std::optional<int> readSettings();
    // Reads the converter `connection` names until the polls are done or
    // Ctrl+C; the exit code.
    int run(const LiveConnectionSetting &connection);

private:
    // The registers watch reads.
    QList<LiveRegister> registerList() const;
    // The link and its poller, and the line that says what is read from where.
    void start(
        const LiveConnectionSetting &connection, const QList<LiveRegister> &registers, const PlanOptions &options);
    void connectionChanged(LiveConnection state);
    void pollFinished();
    // The counts, and whether anything could be read at all.
    int summary(int rc);

    CommandLine &m_cli;
    WatchOptions m_options;
    ParGenSettings m_settings;
    CsvLog m_log;
    QEventLoop m_loop;
    std::unique_ptr<QtModbusLink> m_link;
    std::unique_ptr<LivePoller> m_poller;
    QString m_target;
    QString m_problem; // why the run ended early
    bool m_everPolled = false;
    bool m_anyValue = false;
    QHash<int, QString> m_shownFailure; // position -> failure last printed
};

} // namespace mw::cli
