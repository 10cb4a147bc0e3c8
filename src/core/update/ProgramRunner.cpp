#include "update/ProgramRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <thread>

#ifdef Q_OS_WIN
#include <QRegularExpression>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace mw {

namespace {

constexpr qint64 ReadChunk = 64 * 1024;

QString notAProgram(const QString &program)
{
    return QStringLiteral("\"%1\" does not exist or is not a program").arg(QDir::toNativeSeparators(program));
}

#ifdef Q_OS_WIN
// Quotes one argument so that the C runtime of the started program splits the
// command line back into the same list.
QString quoteWindowsArgument(const QString &arg)
{
    if (!arg.isEmpty() && !arg.contains(QRegularExpression(QStringLiteral("[ \t\n\v\"]"))))
        return arg;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
        else
            quoted += QString(backslashes, QLatin1Char('\\'));
        backslashes = 0;
        quoted += c;
    }
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}
#endif

} // namespace

ProcessRunner::~ProcessRunner()
{
    reapAbandoned();
}

void ProcessRunner::reapAbandoned()
{
#ifndef Q_OS_WIN
    std::erase_if(m_abandoned, [](long long pid) {
        int status = 0;
        const pid_t done = waitpid(pid_t(pid), &status, WNOHANG);
        return done == pid_t(pid) || (done < 0 && errno == ECHILD);
    });
#endif
}

ProgramRun ProcessRunner::Start_Program(const QString &program, const QStringList &arguments, bool hidden,
    const Observer &observer, std::chrono::milliseconds bound, const QString &workingDir)
{
    reapAbandoned();
    ProgramRun run;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        run.problem = notAProgram(program);
        return run;
    }

#ifdef Q_OS_WIN
    // Output goes to a temporary file rather than a pipe: a program left
    // running after the bound can go on writing without blocking on a full
    // pipe. The file disappears when the last handle closes.
    wchar_t tempDir[MAX_PATH + 1];
    wchar_t tempName[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH, tempDir) || !GetTempFileNameW(tempDir, L"mwr", 0, tempName)) {
        run.problem
            = QStringLiteral("no temporary file for the output of \"%1\"").arg(QDir::toNativeSeparators(program));
        return run;
    }
    SECURITY_ATTRIBUTES inherit { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE output
        = CreateFileW(tempName, GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    HANDLE reader = CreateFileW(tempName, GENERIC_READ, share, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (output == INVALID_HANDLE_VALUE || reader == INVALID_HANDLE_VALUE) {
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
        if (reader != INVALID_HANDLE_VALUE)
            CloseHandle(reader);
        DeleteFileW(tempName);
        run.problem
            = QStringLiteral("no temporary file for the output of \"%1\"").arg(QDir::toNativeSeparators(program));
        return run;
    }
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    QString commandLine = quoteWindowsArgument(QDir::toNativeSeparators(program));
    for (const QString &arg : arguments)
        commandLine += QLatin1Char(' ') + quoteWindowsArgument(arg);
    std::wstring nativeProgram = QDir::toNativeSeparators(program).toStdWString();
    std::wstring nativeCommandLine = commandLine.toStdWString();
    const std::wstring nativeWorkingDir = QDir::toNativeSeparators(workingDir).toStdWString();
    PROCESS_INFORMATION process {};
    const BOOL started = CreateProcessW(nativeProgram.c_str(), nativeCommandLine.data(), nullptr, nullptr, TRUE,
        hidden ? CREATE_NO_WINDOW : 0, nullptr, workingDir.isEmpty() ? nullptr : nativeWorkingDir.c_str(), &startup,
        &process);
    CloseHandle(output);
    if (!started) {
        CloseHandle(reader);
        run.problem = QStringLiteral("\"%1\" could not be started (error %2)")
                          .arg(QDir::toNativeSeparators(program))
                          .arg(GetLastError());
        return run;
    }
    CloseHandle(process.hThread);
    QElapsedTimer timer;
    timer.start();
    QByteArray fresh;
    const auto report = [&] {
        fresh.clear();
        char buffer[4096];
        DWORD got = 0;
        while (fresh.size() < ReadChunk && ReadFile(reader, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            fresh.append(buffer, int(got));
        if (observer)
            observer(timer.elapsed(), fresh);
    };
    for (;;) {
        const bool ended = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
        report();
        if (ended) {
            DWORD code = 0;
            run.outcome = ProgramRun::Outcome::Ended;
            run.exitCode = GetExitCodeProcess(process.hProcess, &code) ? int(code) : -1;
            break;
        }
        if (timer.elapsed() >= bound.count()) {
            run.outcome = ProgramRun::Outcome::StillRunning;
            break;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    CloseHandle(process.hProcess);
    CloseHandle(reader);
    run.elapsedMs = timer.elapsed();
    return run;
#else
    Q_UNUSED(hidden); // console tools have no window to hide here
    // Output goes to an unlinked temporary file rather than a pipe: a program
    // left running after the bound can go on writing without blocking on a
    // full pipe or dying of a closed one.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/meldwerk-run-XXXXXX"));
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        run.problem = QStringLiteral("no temporary file for the output of \"%1\": %2")
                          .arg(QDir::toNativeSeparators(program), QString::fromLocal8Bit(strerror(errno)));
        return run;
    }
    unlink(pattern.constData());

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()) + 1);
    storage.push_back(path);
    for (const QString &arg : arguments)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    const QByteArray directory = QFile::encodeName(workingDir);
    if (!workingDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        close(fd);
        run.problem = QStringLiteral("\"%1\" could not be started: %2")
                          .arg(QDir::toNativeSeparators(program), QString::fromLocal8Bit(strerror(rc)));
        return run;
    }

    QElapsedTimer timer;
    timer.start();
    off_t readPos = 0;
    QByteArray fresh;
    const auto report = [&] {
        fresh.resize(ReadChunk);
        const ssize_t n = pread(fd, fresh.data(), size_t(ReadChunk), readPos);
        fresh.resize(n > 0 ? qsizetype(n) : 0);
        readPos += n > 0 ? n : 0;
        if (observer)
            observer(timer.elapsed(), fresh);
    };
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        const bool ended = done == pid || (done < 0 && errno == ECHILD);
        report();
        if (ended) {
            // Whatever is still in the file after the end.
            while (!fresh.isEmpty())
                report();
            run.outcome = ProgramRun::Outcome::Ended;
            run.exitCode = done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (timer.elapsed() >= bound.count()) {
            run.outcome = ProgramRun::Outcome::StillRunning;
            m_abandoned.push_back(pid);
            break;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    close(fd);
    run.elapsedMs = timer.elapsed();
    return run;
#endif
}

bool ProcessRunner::startDetached(
    const QString &program, const QStringList &arguments, const QString &workingDir, QString *problem)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        if (problem)
            *problem = notAProgram(program);
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    if (!process.startDetached()) {
        if (problem)
            *problem = QStringLiteral("\"%1\" could not be started").arg(QDir::toNativeSeparators(program));
        return false;
    }
    return true;
}

} // namespace mw
