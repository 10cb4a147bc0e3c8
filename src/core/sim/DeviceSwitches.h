#pragma once

#include <cstdint>

namespace mw {

struct BankParameters;
struct TCob_Rec;

// The device's settings that the K60 image does not carry: the time-outs and
// Modbus switches of the communication settings.
struct DeviceSwitches {
    std::uint32_t timeOutData = 0; // ms; 0 = none
    std::uint32_t toModReg = 0; // ms; 0 = none
    bool readWithInputFunctions = false;
    bool cancelData = false;
    bool canDataInpReg = false;

    // From the parameter block of bank 1 and the one switch only the settings
    // file holds.
    static DeviceSwitches from(const BankParameters &bank, bool readWithInputFunctions);
};

} // namespace mw
