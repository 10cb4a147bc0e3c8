/*
 * Runs the update tools as real operating-system processes. Before anything is started, both entry
 * points check that the path is an existing executable file. A failed check is reported as a
 * Phrase and nothing is launched. Waited runs go through the ChildPrograms member, which polls
 * every PollInterval.
 */
#include "update/ProgramRunner.h"

#include "FeatureText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace mw {

namespace {

Phrase notAProgram(const QString &program)
{
    return Phrase::of(Txt::UpdateNotAProgram, QDir::toNativeSeparators(program));
}

} // namespace

ProgramRun ProcessRunner::Start_Program(const QString &program, const QStringList &arguments, bool hidden,
    const Observer &observer, std::chrono::milliseconds bound, const QString &workingDir)
{
    // Called before every new run, even when the program then turns out not to be startable.
    m_programs.collectEnded();
    const QFileInfo info(program);
    // A missing path, a folder or a non-executable file gives a ProgramRun that holds only the
    // problem, and no process is created.
    if (!info.isFile() || !info.isExecutable()) {
        ProgramRun run;
        run.problem = notAProgram(program);
        return run;
    }
    return m_programs.run(program, arguments, hidden, observer, bound, PollInterval, workingDir);
}

bool ProcessRunner::startDetached(
    const QString &program, const QStringList &arguments, const QString &workingDir, Phrase *problem)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        if (problem)
            *problem = notAProgram(program);
        return false;
    }
    // A detached process is not tied to this QProcess object, so destroying it at the end of the
    // function leaves the program running.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    // This branch covers a file that passed the check but still could not be launched. The problem
    // text then differs from the not-a-program case.
    if (!process.startDetached()) {
        if (problem)
            *problem = Phrase::of(Txt::UpdateProgramNotStarted, QDir::toNativeSeparators(program));
        return false;
    }
    return true;
}

} // namespace mw
