#pragma once

#include "image/ImageRecords.h"
#include "sim/DeviceSwitches.h"

#include <cstdint>

// What the simulator assumes where the device's behaviour is not known: each
// assumption is one function here, and the README's table "what the simulator
// assumes" lists them in the same order. Change the device's behaviour here,
// in one line, when it is known.
namespace mw::assume {

// 1. Data time-out of a receive frame: its own TimeOut, else TimeOut_Data;
//    0 means none. It runs from the frame's last reception.
inline std::uint32_t receiveTimeOut(const TCob_Rec &frame, const DeviceSwitches &s)
{
    return frame.Time_Out != 0 ? frame.Time_Out : s.timeOutData;
}

// 2. When a receive frame times out, its registers go back to the frame's
//    Default Values (what they held at start), not to 0.
constexpr bool TimeOutRestoresDefaultValues = true;

// 3. TO_ModReg: when no Modbus write has reached a transmit frame's registers
//    for this long (ms, 0 = never), the frame's bytes go back to its Default
//    Values (the master is gone); On Change sends that change.
inline std::uint32_t transmitHoldTime(const DeviceSwitches &s)
{
    return s.toModReg;
}

// 4. Read_With_Input_Functions: function 4 (read input registers) is served,
//    and reads the receive registers; without it function 4 is an illegal
//    function (exception 1). Function 3 reads receive and transmit registers.
inline bool inputFunctionsServed(const DeviceSwitches &s)
{
    return s.readWithInputFunctions;
}

// 5. Cancel_Data: a Modbus read sets the receive registers it read to 0, so a
//    value is read once. 6. Can_Data_Inp_Reg: reads with function 4 leave
//    them as they are.
inline bool readClearsData(int function, const DeviceSwitches &s)
{
    return s.cancelData && !(function == 4 && s.canDataInpReg);
}

// 7. The flag RTR of a transmit frame: the frame also answers a remote
//    request for its identifier (it is not sent as a remote frame).
constexpr bool TransmitRtrAnswersRemoteRequests = true;

// 8. The bank's parameter block stores TimeOut_Data and TO_ModReg in 8 bits;
//    the simulator uses what the device gets (1000 ms becomes 232 ms).
inline std::uint32_t storedTime(std::uint32_t bankValue)
{
    return bankValue;
}

} // namespace mw::assume
