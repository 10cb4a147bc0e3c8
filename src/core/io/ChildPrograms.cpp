#include "io/ChildPrograms.h"

#include "FeatureText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <thread>

#ifdef Q_OS_WIN
#include <QRegularExpression>
// Without the old winsock.h, which would clash with the winsock2.h of a
// source compiled in the same unity batch.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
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

#ifdef Q_OS_WIN
// Output goes to a temporary file rather than a pipe: a program left running
// after the bound can go on writing without blocking on a full pipe. The file
// disappears when the last handle closes.
struct OutputFile {
    HANDLE write = INVALID_HANDLE_VALUE; // inherited by the program
    HANDLE read = INVALID_HANDLE_VALUE;
};

bool createOutputFile(const QString &program, OutputFile &file, Phrase &problem)
{
    const Phrase noFile = Phrase::of(Txt::UpdateNoOutputFile, QDir::toNativeSeparators(program));
    wchar_t tempDir[MAX_PATH + 1];
    wchar_t tempName[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH, tempDir) || !GetTempFileNameW(tempDir, L"mwr", 0, tempName)) {
        problem = noFile;
        return false;
    }
    SECURITY_ATTRIBUTES inherit { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    file.write
        = CreateFileW(tempName, GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    file.read = CreateFileW(tempName, GENERIC_READ, share, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file.write == INVALID_HANDLE_VALUE || file.read == INVALID_HANDLE_VALUE) {
        if (file.write != INVALID_HANDLE_VALUE)
            CloseHandle(file.write);
        if (file.read != INVALID_HANDLE_VALUE)
            CloseHandle(file.read);
        DeleteFileW(tempName);
        problem = noFile;
        return false;
    }
    return true;
}

// Starts the program with its output in `output`; the thread handle is closed.
bool createProcess(const QString &program, const QStringList &arguments, bool hidden, const QString &workingDir,
    HANDLE output, PROCESS_INFORMATION &process, Phrase &problem)
{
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
    const BOOL started = CreateProcessW(nativeProgram.c_str(), nativeCommandLine.data(), nullptr, nullptr, TRUE,
        hidden ? CREATE_NO_WINDOW : 0, nullptr, workingDir.isEmpty() ? nullptr : nativeWorkingDir.c_str(), &startup,
        &process);
    if (!started) {
        problem = Phrase::of(Txt::UpdateProgramNotStartedCode, QDir::toNativeSeparators(program), GetLastError());
        return false;
    }
    CloseHandle(process.hThread);
    return true;
}

// Polls the program until it ends or the bound passes, passing its fresh
// output to the observer; closes both handles.
ProgramRun watchProcess(HANDLE process, HANDLE reader, const ProgramObserver &observer, std::chrono::milliseconds bound,
    std::chrono::milliseconds poll)
{
    ProgramRun run;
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
        const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        report();
        if (ended) {
            DWORD code = 0;
            run.outcome = ProgramRun::Outcome::Ended;
            run.exitCode = GetExitCodeProcess(process, &code) ? int(code) : -1;
            break;
        }
        if (timer.elapsed() >= bound.count()) {
            run.outcome = ProgramRun::Outcome::StillRunning;
            break;
        }
        std::this_thread::sleep_for(poll);
    }
    CloseHandle(process);
    CloseHandle(reader);
    run.elapsedMs = timer.elapsed();
    return run;
}
#else
// Output goes to an unlinked temporary file rather than a pipe: a program
// left running after the bound can go on writing without blocking on a full
// pipe or dying of a closed one. -1 with the problem when there is none.
int openOutputFile(const QString &program, Phrase &problem)
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/meldwerk-run-XXXXXX"));
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = Phrase::of(
            Txt::UpdateNoOutputFileBecause, QDir::toNativeSeparators(program), QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
    unlink(pattern.constData());
    return fd;
}

// Starts the program with no input and its output in `fd`; -1 with the
// problem when it cannot start.
pid_t spawnProgram(
    const QString &program, const QStringList &arguments, int fd, const QString &workingDir, Phrase &problem)
{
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
        problem = Phrase::of(Txt::UpdateProgramNotStartedBecause, QDir::toNativeSeparators(program),
            QString::fromLocal8Bit(strerror(rc)));
        return -1;
    }
    return pid;
}

// Polls the program until it ends or the bound passes, passing its fresh
// output to the observer; closes `fd`.
ProgramRun watchProgram(
    pid_t pid, int fd, const ProgramObserver &observer, std::chrono::milliseconds bound, std::chrono::milliseconds poll)
{
    ProgramRun run;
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
            break;
        }
        std::this_thread::sleep_for(poll);
    }
    close(fd);
    run.elapsedMs = timer.elapsed();
    return run;
}
#endif

} // namespace

ChildPrograms::~ChildPrograms()
{
    collectEnded();
}

void ChildPrograms::collectEnded()
{
#ifndef Q_OS_WIN
    std::erase_if(m_abandoned, [](long long pid) {
        int status = 0;
        const pid_t done = waitpid(pid_t(pid), &status, WNOHANG);
        return done == pid_t(pid) || (done < 0 && errno == ECHILD);
    });
#endif
}

ProgramRun ChildPrograms::run(const QString &program, const QStringList &arguments, bool hidden,
    const ProgramObserver &observer, std::chrono::milliseconds bound, std::chrono::milliseconds poll,
    const QString &workingDir)
{
    ProgramRun run;
#ifdef Q_OS_WIN
    OutputFile output;
    if (!createOutputFile(program, output, run.problem))
        return run;
    PROCESS_INFORMATION process {};
    const bool started = createProcess(program, arguments, hidden, workingDir, output.write, process, run.problem);
    CloseHandle(output.write);
    if (!started) {
        CloseHandle(output.read);
        return run;
    }
    return watchProcess(process.hProcess, output.read, observer, bound, poll);
#else
    Q_UNUSED(hidden); // console tools have no window to hide here
    const int fd = openOutputFile(program, run.problem);
    if (fd < 0)
        return run;
    const pid_t pid = spawnProgram(program, arguments, fd, workingDir, run.problem);
    if (pid < 0) {
        close(fd);
        return run;
    }
    run = watchProgram(pid, fd, observer, bound, poll);
    if (run.outcome == ProgramRun::Outcome::StillRunning)
        m_abandoned.push_back(pid);
    return run;
#endif
}

} // namespace mw
