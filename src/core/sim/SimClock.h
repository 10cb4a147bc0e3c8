#pragma once

#include <cstdint>

namespace mw {

// Milliseconds since some fixed start, as the converter model sees time. The
// simulator passes a steady clock, a test one it sets by hand.
class SimClock {
public:
    virtual ~SimClock() = default;
    virtual std::uint64_t nowMs() const = 0;
};

class ManualSimClock : public SimClock {
public:
    std::uint64_t nowMs() const override { return m_now; }
    void set(std::uint64_t ms) { m_now = ms; }
    void advance(std::uint64_t ms) { m_now += ms; }

private:
    std::uint64_t m_now = 0;
};

} // namespace mw
