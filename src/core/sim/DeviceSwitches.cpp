/*
 * Turns bank 1's stored parameters into device switches: both time-outs go through
 * assume::storedTime, and each flag byte counts as set when nonzero.
 */
#include "sim/DeviceSwitches.h"

#include "sim/ImageReader.h"
#include "sim/SimAssumptions.h"

namespace mw {

DeviceSwitches DeviceSwitches::from(const BankParameters &bank, bool readWithInputFunctions)
{
    DeviceSwitches s;
    s.timeOutData = assume::storedTime(bank.timeOutData);
    s.toModReg = assume::storedTime(bank.toModReg);
    s.cancelData = bank.cancelData != 0;
    s.canDataInpReg = bank.canDataInpReg != 0;
    s.readWithInputFunctions = readWithInputFunctions;
    return s;
}

} // namespace mw
