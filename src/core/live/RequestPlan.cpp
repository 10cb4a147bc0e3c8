/*
 * Plans the reads of one poll and narrows that plan as the device answers with exceptions.
 * requestsFor groups the wanted addresses per function into runs bounded by MaxCount and gapLimit.
 * exceptionAnswered records what it learns in sets keyed by function and address: m_noBridge,
 * m_alone with a group number per failed run, and m_refused. requestsFor honours all three. A
 * caller sends the requests, reports each exception, and asks for the requests again whenever
 * exceptionAnswered returns true.
 */
#include "live/RequestPlan.h"

#include "report/RegisterMap.h"
#include "settings/ParGen.h"
#include "sim/SimAssumptions.h"

#include <algorithm>

namespace mw {

namespace {

// The exceptions that are the device's answer to this very request (the
// function, an address or the quantity), as opposed to its state (busy,
// failing): only these teach the plan anything.
bool refusesRequest(int code)
{
    // Standard Modbus exception codes: 1 illegal function, 2 illegal data address, 3 illegal data
    // value. Any other code returns false and leaves the plan unchanged.
    return code == 1 || code == 2 || code == 3;
}

} // namespace

RequestPlan::RequestPlan(QList<LiveRegister> registers, PlanOptions options)
    : m_registers(std::move(registers))
    , m_options(options)
{
    // A negative limit is treated as 0, so no unmapped address is bridged.
    m_options.gapLimit = std::max(0, m_options.gapLimit);
}

quint8 RequestPlan::functionFor(Direction direction) const
{
    // Function 4 is used only for receive registers, and only while inputFunctions holds;
    // exceptionAnswered can clear it, after which every register is read with 3.
    return direction == Direction::Receive && m_options.inputFunctions ? 4 : 3;
}

QList<ReadRequest> RequestPlan::requests() const
{
    return requestsFor(m_registers);
}

QList<ReadRequest> RequestPlan::requestsFor(const QList<LiveRegister> &only) const
{
    QList<ReadRequest> out;
    // All function 4 runs come out before the function 3 runs.
    for (const quint8 function : { quint8(4), quint8(3) }) {
        QList<int> wanted;
        QSet<int> otherFunction; // mapped, but not readable with this function
        for (const LiveRegister &reg : std::as_const(m_registers)) {
            // Addresses mapped under the other function are never read through. This function's
            // own registers outside `only` may still be bridged as gaps.
            if (functionFor(reg.direction) != function)
                otherFunction.insert(reg.address);
        }
        for (const LiveRegister &reg : only) {
            if (functionFor(reg.direction) == function && !refused(function, reg.address))
                wanted.append(reg.address);
        }
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        otherFunction.subtract(QSet<int>(wanted.cbegin(), wanted.cend()));

        const auto readThrough = [&](int address) {
            const quint32 k = key(function, quint16(address));
            return !m_noBridge.contains(k) && !m_refused.contains(k) && !m_alone.contains(k)
                && !otherFunction.contains(address);
        };
        ReadRequest run;
        const auto flush = [&] {
            if (run.count > 0)
                out.append(run);
            run = ReadRequest();
        };
        int last = -1;
        for (const int address : std::as_const(wanted)) {
            const bool alone = m_alone.contains(key(function, quint16(address)));
            // Example: run from 10, last 12, gapLimit 8. Address 20 gives gap 7 and count 11, so
            // it joins if 13 to 19 can all be read through. Address 22 gives gap 9, which starts a
            // new run.
            bool joins = run.count > 0 && !alone && address + 1 - run.start <= MaxCount
                && address - last - 1 <= m_options.gapLimit;
            for (int a = last + 1; joins && a < address; ++a)
                joins = readThrough(a);
            if (joins) {
                for (int a = last + 1; a < address; ++a)
                    run.gaps.append(quint16(a));
                run.count = address + 1 - run.start;
            } else {
                flush();
                run.function = function;
                run.start = quint16(address);
                run.count = 1;
            }
            last = address;
            // An address marked alone always goes out as its own one-register request, and the
            // next address starts a fresh run.
            if (alone) {
                flush();
                last = -1;
            }
        }
        flush();
    }
    return out;
}

bool RequestPlan::exceptionAnswered(const ReadRequest &request, int code)
{
    const quint8 function = request.function;
    if (code == 1 && function == 4 && m_options.inputFunctions) {
        // The device serves no input registers after all: everything is read
        // as holding registers from now on.
        m_options.inputFunctions = false;
        return true;
    }
    if (!refusesRequest(code))
        return false;
    // Only the gaps are blamed. The same mapped addresses are planned again, split wherever a gap
    // is now barred.
    if (!request.gaps.isEmpty()) {
        for (const quint16 gap : request.gaps)
            m_noBridge.insert(key(function, gap));
        return true;
    }
    // Example: a gap-free run 40 to 42 fails, so 40, 41 and 42 share one group number and are read
    // one at a time to find the culprit.
    if (request.count > 1) {
        const int group = m_nextGroup++;
        for (int a = request.start; a < request.end(); ++a)
            m_alone.insert(key(function, quint16(a)), group);
        return true;
    }
    // A single register is refused for this function. If it was found through a group, every
    // member of that group is released, and later runs skip only the refused address.
    const quint32 k = key(function, request.start);
    m_refused.insert(k);
    // Found the address the run failed on: the others of that run are read
    // in runs again, which now split around it.
    const auto group = m_alone.constFind(k);
    if (group != m_alone.cend()) {
        const int g = *group;
        for (auto it = m_alone.begin(); it != m_alone.end();)
            it = *it == g ? m_alone.erase(it) : std::next(it);
    }
    return true;
}

bool RequestPlan::refused(quint8 function, quint16 address) const
{
    return m_refused.contains(key(function, address));
}

QList<LiveRegister> RequestPlan::registersOf(const ReadRequest &request) const
{
    QList<LiveRegister> out;
    for (const LiveRegister &reg : m_registers) {
        // Gap addresses are left out even when a register of this function maps there, since
        // requestsFor bridges those registers when they are outside `only`.
        if (functionFor(reg.direction) == request.function && request.contains(reg.address)
            && !request.gaps.contains(reg.address))
            out.append(reg);
    }
    return out;
}

QList<LiveRegister> liveRegisters(const RegisterMap &map)
{
    QList<LiveRegister> out;
    for (const MapRegister &reg : map.registers) {
        const std::optional<quint16> address = reg.address();
        if (!address)
            continue;
        const LiveRegister live { reg.direction, *address };
        // Duplicates of the same direction and address are dropped. A receive and a transmit
        // register at one address both stay.
        if (!out.contains(live))
            out.append(live);
    }
    return out;
}

PlanOptions planOptions(const ParGenSettings &settings)
{
    PlanOptions options;
    options.inputFunctions = settings.Read_With_Input_Functions;
    return options;
}

bool readsClearReceiveData(const ParGenSettings &settings, const PlanOptions &options)
{
    DeviceSwitches switches;
    switches.readWithInputFunctions = settings.Read_With_Input_Functions;
    switches.cancelData = settings.Cancel_Data;
    switches.canDataInpReg = settings.Can_Data_Inp_Reg;
    // The function the plan currently uses for receive registers decides, so it follows a
    // fall-back to function 3.
    return assume::readClearsData(options.inputFunctions ? 4 : 3, switches);
}

} // namespace mw
