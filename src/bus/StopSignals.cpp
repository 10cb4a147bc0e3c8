/*
 * Turns SIGINT and SIGTERM into a callback on the event loop through a process-wide socket pair.
 * The handler writes one byte, and a notifier on the other end reads it and calls onStop.
 */
#include "StopSignals.h"

#include <sys/socket.h>
#include <unistd.h>

namespace mw {

namespace {

// Shared by the handler and the single live StopSignals; -1 marks it closed.
int stopPipe[2] = { -1, -1 };

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
}

} // namespace

StopSignals::StopSignals(std::function<void()> onStop)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, stopPipe) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [onStop = std::move(onStop)] {
        char byte;
        [[maybe_unused]] const auto read = ::read(stopPipe[0], &byte, 1);
        onStop();
    });
    // The handlers are installed last, so if socketpair fails, the early return leaves the
    // previous handlers in place.
    m_previousInt = std::signal(SIGINT, onStopSignal);
    m_previousTerm = std::signal(SIGTERM, onStopSignal);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    std::signal(SIGINT, m_previousInt);
    std::signal(SIGTERM, m_previousTerm);
    m_notifier.reset();
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
    stopPipe[0] = stopPipe[1] = -1;
}

} // namespace mw
