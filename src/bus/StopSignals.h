#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>

namespace mw {

// Ctrl+C and SIGTERM, turned into a call from the event loop: the signal
// handler only writes a byte to a socket pair, which the loop reads. For as
// long as the object lives; it puts back the handlers it found. One at a time
// in a process.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // False when the socket pair could not be made: no signal is caught then.
    bool isActive() const { return m_notifier != nullptr; }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    void (*m_previousInt)(int) = SIG_DFL;
    void (*m_previousTerm)(int) = SIG_DFL;
};

} // namespace mw
