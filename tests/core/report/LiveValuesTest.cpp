#include "report/LiveValues.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

TEST(LiveValues, TheBytesInTheOrderTheFrameCarriesThem)
{
    const struct {
        int hi;
        int lo;
        const char *shown;
    } cases[] = {
        { 1, 2, "B1=12 B2=34" }, { 5, 2, "B2=34 B5=12" }, // the low half comes first in the frame
        { 0, 3, "B3=34" }, // high half "None"
        { 8, 0, "B8=12" }, { 0, 0, "" }, { 4, 4, "B4=12 B4=34" }, // both halves on one byte: a conflict, both shown
    };
    for (const auto &c : cases) {
        MapRegister reg;
        reg.hiPart = c.hi;
        reg.loPart = c.lo;
        EXPECT_EQ(liveFrameBytes(0x1234, reg), QString::fromLatin1(c.shown)) << c.hi << "/" << c.lo;
    }
    MapRegister reg;
    reg.hiPart = 1;
    reg.loPart = 2;
    EXPECT_EQ(liveFrameBytes(0x00AB, reg), QStringLiteral("B1=00 B2=AB"));
}

} // namespace
