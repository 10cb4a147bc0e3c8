#pragma once

#include "config/ConfigurationTables.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QtGlobal>

namespace mw {

struct ParGenSettings;
struct RegisterMap;

// One register the live view reads: its Modbus address and whether the
// converter fills it from CAN (receive) or takes it from the master (transmit).
struct LiveRegister {
    Direction direction = Direction::Receive;
    quint16 address = 0;

    bool operator==(const LiveRegister &) const = default;
};

// One read of the poll: `count` registers from `start` with function 3 (holding
// registers) or 4 (input registers). `gaps` are the addresses inside the run
// that no register of the configuration maps: read through to save a request.
struct ReadRequest {
    quint8 function = 3;
    quint16 start = 0;
    int count = 0; // 1 to RequestPlan::MaxCount
    QList<quint16> gaps;

    int end() const { return int(start) + count; } // one past the last address
    bool contains(int address) const { return address >= start && address < end(); }
    bool operator==(const ReadRequest &) const = default;
};

struct PlanOptions {
    // Receive registers are read with function 4 (the configuration's
    // Read_With_Input_Functions); transmit registers always with function 3,
    // since the converter serves only receive registers as input registers.
    bool inputFunctions = false;
    // At most this many unmapped addresses in a row are read through. A
    // request costs a round trip on TCP and, on RTU, its own two frames with
    // their silent intervals and the device's reply delay: about the time of
    // 20 characters. Eight bridged registers add 16 bytes to one answer, less
    // than that, so a longer gap is cheaper as a second request.
    int gapLimit = 8;
};

// Which reads one poll sends, in as few requests as the protocol allows:
// contiguous runs of up to 125 registers, gaps of up to `gapLimit` unmapped
// addresses read through. It learns from the device's exception answers, so
// that no address that answered with an exception is read again:
// - a run over gaps that answers with an exception is no longer read through
//   those gaps (the converter refuses unmapped addresses);
// - a run without gaps that answers with an exception is read one register
//   at a time, to find the address the device refuses;
// - a single register that answers with an exception is refused: never read
//   again; the runs split around it. The other registers of the run it was
//   found in go back to being read in runs.
// Function 4 answered with "illegal function" makes every later read use
// function 3.
class RequestPlan {
public:
    static constexpr int MaxCount = 125;

    RequestPlan() = default;
    RequestPlan(QList<LiveRegister> registers, PlanOptions options);

    const QList<LiveRegister> &registers() const { return m_registers; }
    const PlanOptions &options() const { return m_options; }

    // The function that reads a register now.
    quint8 functionFor(Direction direction) const;

    // The requests that read every register that is not refused, in function
    // then address order.
    QList<ReadRequest> requests() const;
    // The same for only some of the registers (what is still unread in a
    // poll): addresses outside `only` count as gaps.
    QList<ReadRequest> requestsFor(const QList<LiveRegister> &only) const;

    // The device answered `request` with exception `code`. Returns true when
    // the plan changed (the caller then asks for the requests again); false
    // for an exception that says nothing about the request (the device busy
    // or failing), after which the same request is sent in the next poll.
    bool exceptionAnswered(const ReadRequest &request, int code);

    // Refused: the address answered alone with an exception (for this function).
    bool refused(quint8 function, quint16 address) const;
    // The registers that one request reads (a register read with another
    // function at the same address is not among them).
    QList<LiveRegister> registersOf(const ReadRequest &request) const;

private:
    static quint32 key(quint8 function, quint16 address) { return (quint32(function) << 16) | address; }

    QList<LiveRegister> m_registers;
    PlanOptions m_options;
    QSet<quint32> m_noBridge; // gap addresses never read through again
    QSet<quint32> m_refused;
    QHash<quint32, int> m_alone; // read one at a time; the value names the run it failed in
    int m_nextGroup = 0;
};

// The registers of a configuration's map: every register with an index that
// is a Modbus address, each direction once per address.
QList<LiveRegister> liveRegisters(const RegisterMap &map);
// What the configuration's communication settings say about reading.
PlanOptions planOptions(const ParGenSettings &settings);
// True when the converter sets a receive register to 0 after a read with the
// function the plan uses for it (Cancel_Data without Can_Data_Inp_Reg for
// function 4): the live view then takes values away from the master.
bool readsClearReceiveData(const ParGenSettings &settings, const PlanOptions &options);

} // namespace mw

Q_DECLARE_TYPEINFO(mw::LiveRegister, Q_PRIMITIVE_TYPE);
