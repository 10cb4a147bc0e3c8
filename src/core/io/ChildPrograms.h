#pragma once

#include "Phrase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace mw {

// What became of a program that was started and followed.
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

// Called after every poll with the time since the start and what the program
// wrote (standard output and error) since the previous call.
using ProgramObserver = std::function<void(qint64 elapsedMs, const QByteArray &newOutput)>;

// Starts programs as processes of this system and follows each until it ends
// or its bound passes. The output goes to a temporary file rather than a
// pipe, so a program left running can go on writing without blocking.
class ChildPrograms {
public:
    ChildPrograms() = default;
    ~ChildPrograms();
    ChildPrograms(const ChildPrograms &) = delete;
    ChildPrograms &operator=(const ChildPrograms &) = delete;

    // Starts `program` (the full path of an executable file) with `arguments`
    // as they are, never through a shell, with no input, and polls its end
    // every `poll`. `hidden` hides its window where programs have one. It runs
    // in `workingDir`, or in the current folder when that is empty. Returns
    // when it has ended, when `bound` has passed (the program is left
    // running), or at once when it cannot be started.
    ProgramRun run(const QString &program, const QStringList &arguments, bool hidden, const ProgramObserver &observer,
        std::chrono::milliseconds bound, std::chrono::milliseconds poll, const QString &workingDir);

    // Collects the programs left running that have ended since, so that they
    // do not linger as zombies.
    void collectEnded();

private:
    std::vector<long long> m_abandoned;
};

} // namespace mw
