// The Modbus TCP framing of meldwerk-sim's slave, with the converter model
// answering. Properties: the answers are whole frames for our unit, one per
// request served; a stream served in two reads, cut anywhere, gives the same
// answers and the same refusal as served in one; what is left over is never
// a whole frame.

#include "FuzzSupport.h"
#include "sim/ConverterModel.h"
#include "sim/ModbusTcp.h"
#include "sim/SimClock.h"

namespace {

constexpr std::uint8_t Unit = 7;

// Receive registers 0 to 3 from one frame, transmit registers 100 to 103
// (101 sends on write) into another.
mw::ImageModel records()
{
    mw::ImageModel m;
    m.RCob_Table[0].Cob_ID = 0x181;
    m.RCob_Table[0].Dimension = 8;
    m.TCob_Table[0].Cob_ID = 0x201;
    m.TCob_Table[0].Dimension = 8;
    m.TCob_Table[0].Flags = mw::TCob_Rec::SendOnChange;
    m.ParGen.RCob_Count = 1;
    m.ParGen.TCob_Count = 1;
    for (std::uint16_t i = 0; i < 4; ++i) {
        mw::TInfoCob_Rec r;
        r.Mod_Index = i;
        r.Hi_Pos = std::uint16_t(1 + 2 * i);
        r.Lo_Pos = std::uint16_t(2 + 2 * i);
        m.RInfo_Table[m.ParGen.RInfo_Count++] = r;
        r.Mod_Index = std::uint16_t(100 + i);
        if (i == 1)
            r.Frame_Index |= mw::TInfoCob_Rec::SendOnWrite;
        m.TInfo_Table[m.ParGen.TInfo_Count++] = r;
    }
    return m;
}

struct Served {
    std::vector<std::uint8_t> out;
    bool refused = false;
    std::size_t requests = 0;
    std::vector<std::uint8_t> left;
};

// Serves `input` in reads cut at `cuts`, as the slave does with what each
// read gives. The model is made once per process (making one costs more than
// serving): the two ways of serving have a model each, and as long as they
// give the same answers the two models stay alike.
Served serve(std::span<const std::uint8_t> input, std::initializer_list<std::size_t> cuts, mw::ConverterModel &model)
{
    Served s;
    const mw::modbustcp::PduHandler handler = [&](std::span<const std::uint8_t> pdu) {
        ++s.requests;
        return model.answerPdu(pdu);
    };
    std::size_t from = 0;
    std::vector<std::uint8_t> pending;
    for (std::size_t cut : cuts) {
        cut = std::min(std::max(cut, from), input.size());
        pending.insert(pending.end(), input.begin() + std::ptrdiff_t(from), input.begin() + std::ptrdiff_t(cut));
        from = cut;
        const mw::modbustcp::ServeResult r = mw::modbustcp::serve(pending, Unit, handler, s.out);
        MW_FUZZ_CHECK(r.consumed <= pending.size(), "consumes only what is there");
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(r.consumed));
        if (r.refused) {
            s.refused = true;
            break;
        }
    }
    s.left = pending;
    model.takeOutgoing(); // the frames writes sent, which would pile up
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes say where the second read begins.
    const std::size_t cut = (std::size_t(data[0]) << 8 | data[1]) % (size - 1);
    const std::span<const std::uint8_t> input(data + 2, size - 2);

    static const mw::ImageModel recs = records();
    static mw::ManualSimClock clock;
    static mw::ConverterModel wholeModel(recs, mw::DeviceSwitches {}, clock);
    static mw::ConverterModel splitModel(recs, mw::DeviceSwitches {}, clock);
    const Served whole = serve(input, { input.size() }, wholeModel);
    const Served split = serve(input, { cut, input.size() }, splitModel);
    MW_FUZZ_CHECK(whole.out == split.out, "the same answers however the stream is cut");
    MW_FUZZ_CHECK(whole.refused == split.refused, "the same refusal however the stream is cut");
    if (!whole.refused) {
        MW_FUZZ_CHECK(mw::modbustcp::parseFrame(whole.left).status == mw::modbustcp::FrameStatus::NeedMore,
            "what is left waits for more");
        MW_FUZZ_CHECK(whole.left == split.left, "the same bytes left");
    }

    std::size_t answers = 0;
    for (std::span<const std::uint8_t> rest(whole.out); !rest.empty(); ++answers) {
        const mw::modbustcp::Frame frame = mw::modbustcp::parseFrame(rest);
        MW_FUZZ_CHECK(frame.status == mw::modbustcp::FrameStatus::Complete, "answers are whole frames");
        MW_FUZZ_CHECK(frame.protocol == 0 && frame.unit == Unit, "answers are Modbus for our unit");
        rest = rest.subspan(frame.size);
    }
    MW_FUZZ_CHECK(answers == whole.requests, "one answer per request served");
    return 0;
}
