#pragma once

#include "Phrase.h"
#include "io/ChildPrograms.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace mw {

// Starts other programs. The update tools run through it, so a test can run
// them for real on a short bound or record what would have been started.
class ProgramRunner {
public:
    static constexpr std::chrono::milliseconds DefaultBound { 150000 };
    static constexpr std::chrono::milliseconds PollInterval { 10 };

    // Called after every poll with the time since the start and what the
    // program wrote (standard output and error) since the previous call. The
    // GUI repaints its busy window from here.
    using Observer = ProgramObserver;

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
    ProgramRun Start_Program(const QString &program, const QStringList &arguments, bool hidden,
        const Observer &observer = {}, std::chrono::milliseconds bound = DefaultBound,
        const QString &workingDir = QString()) override;
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDir,
        Phrase *problem = nullptr) override;

private:
    ChildPrograms m_programs;
};

} // namespace mw
