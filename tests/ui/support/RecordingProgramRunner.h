/*
 * Records each program start in `calls` and either answers it from `scripted` and `scriptedOutput`
 * or, when `runForReal` is set, hands it to a real ProcessRunner. Start_Program gathers output
 * through its own observer, passes each chunk on to the caller's observer, and uses the smaller of
 * the caller's bound and this object's `bound`. startDetached runs the program as an ordinary
 * bounded start, so it has finished by the time the call returns. The fields are public so that a
 * test sets them before the dialog acts and reads `calls` afterwards.
 */
#pragma once

#include "update/ProgramRunner.h"

#include <QList>
#include <algorithm>

namespace mw::test {

// Records every program the update dialogs start. By default nothing runs and
// each start answers `scripted`; with `runForReal` the programs do run (the
// stand-in tools, on `bound`), and a detached start is waited for, so a test
// sees the tool's verdict.
class RecordingProgramRunner : public ProgramRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool hidden = false;
        bool detached = false;
        QString workingDir;
        ProgramRun run;
        QByteArray output;
    };

    ProgramRun Start_Program(const QString &program, const QStringList &arguments, bool hidden,
        const Observer &observer, std::chrono::milliseconds bound, const QString &workingDir) override
    {
        // The run starts as the scripted answer and is replaced only on the real path, so scripted
        // mode records `scripted` unchanged.
        Call call { program, arguments, hidden, false, workingDir, scripted, QByteArray() };
        if (runForReal) {
            call.run = m_real.Start_Program(
                program, arguments, hidden,
                [&](qint64 elapsed, const QByteArray &fresh) {
                    // Output builds up in the record as it arrives, so `calls` holds every chunk
                    // and not just the last one.
                    call.output += fresh;
                    if (observer)
                        observer(elapsed, fresh);
                },
                std::min(bound, this->bound), workingDir);
        } else {
            // Scripted mode calls the observer exactly once, with an elapsed time of 0 and the
            // whole scripted output, even when that output is empty.
            call.output = scriptedOutput;
            if (observer)
                observer(0, scriptedOutput);
        }
        calls.append(call);
        return call.run;
    }

    bool startDetached(
        const QString &program, const QStringList &arguments, const QString &workingDir, Phrase *problem) override
    {
        Call call { program, arguments, false, true, workingDir, scripted, QByteArray() };
        if (runForReal) {
            // No observer from the caller reaches this run, and `bound` is used without a cap, so
            // a test waits for the program's own verdict.
            call.run = m_real.Start_Program(
                program, arguments, false, [&](qint64, const QByteArray &fresh) { call.output += fresh; }, bound);
        }
        calls.append(call);
        // Only NotStarted counts as a failure here, so a time-out or a non-zero exit still returns
        // true. The problem is copied only when a pointer is given.
        if (call.run.outcome == ProgramRun::Outcome::NotStarted && problem)
            *problem = call.run.problem;
        return call.run.outcome != ProgramRun::Outcome::NotStarted;
    }

    QList<Call> calls;
    bool runForReal = false;
    std::chrono::milliseconds bound { 10000 };
    // By default every start reports Ended, so the dialogs see their tools start.
    ProgramRun scripted { ProgramRun::Outcome::Ended, 0, 0, QString() };
    QByteArray scriptedOutput;

private:
    ProcessRunner m_real;
};

} // namespace mw::test
