#pragma once

#include "Phrase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace mw {

// What Start_Program saw of the program it started.
struct ProgramRun {
    enum class Outcome {
        Ended, // the program ended within the bound
        StillRunning, // the bound passed; the program goes on running on its own
        NotStarted, // missing, not executable, or the start failed
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1; // only when Ended
    qint64 elapsedMs = 0;
    Phrase problem; // why it did not start
};

// Starts other programs. The update tools run through it, so a test can run
// them for real on a short bound or record what would have been started.
class ProgramRunner {
public:
    static constexpr std::chrono::milliseconds DefaultBound { 150000 };
    static constexpr std::chrono::milliseconds PollInterval { 10 };

    // Called after every poll with the time since the start and what the
    // program wrote (standard output and error) since the previous call. The
    // GUI repaints its busy window from here.
    using Observer = std::function<void(qint64 elapsedMs, const QByteArray &newOutput)>;

    virtual ~ProgramRunner() = default;

    // Starts `program` (a full path) with `arguments` as they are, never
    // through a shell, with its window hidden or shown, and polls its end
    // every 10 ms. Returns when it has ended, when `bound` has passed (the
    // program is left running), or at once when it cannot be started. It runs
    // in `workingDir`, or in the current folder when that is empty.
    virtual ProgramRun Start_Program(const QString &program, const QStringList &arguments, bool hidden,
        const Observer &observer = {}, std::chrono::milliseconds bound = DefaultBound,
        const QString &workingDir = QString())
        = 0;

    // Starts `program` without waiting for it, in `workingDir` (the current
    // folder when empty). False, with `problem` set, when it could not start.
    virtual bool startDetached(
        const QString &program, const QStringList &arguments, const QString &workingDir, Phrase *problem = nullptr)
        = 0;
};

// The operating system's processes.
class ProcessRunner : public ProgramRunner {
public:
    ProcessRunner() = default;
    ~ProcessRunner() override;
    ProcessRunner(const ProcessRunner &) = delete;
    ProcessRunner &operator=(const ProcessRunner &) = delete;

    ProgramRun Start_Program(const QString &program, const QStringList &arguments, bool hidden,
        const Observer &observer = {}, std::chrono::milliseconds bound = DefaultBound,
        const QString &workingDir = QString()) override;
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDir,
        Phrase *problem = nullptr) override;

private:
    // Programs left running after their bound; collected once they end so
    // that they do not linger as zombies.
    void reapAbandoned();
    std::vector<long long> m_abandoned;
};

} // namespace mw
