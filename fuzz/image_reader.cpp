// The K60 image reader, as meldwerk-cli inspect and meldwerk-sim read a
// bank_K60.bin. Properties: an image it accepts, written again by the section
// writers, gives the same bytes; the converter model built from it takes a
// frame and a Modbus request without failing.

#include "AppError.h"
#include "FuzzSupport.h"
#include "image/TargetImages.h"
#include "sim/ConverterModel.h"
#include "sim/ImageReader.h"
#include "sim/SimClock.h"

namespace {

// Small inputs are laid over a valid empty image, so that the fuzzer reaches
// the checks behind the size check.
QByteArray imageOf(const QByteArray &input)
{
    if (input.size() >= mw::ImageReader::K60Size - 16)
        return input;
    static const QByteArray empty = [] {
        QByteArray image(mw::ImageReader::K60Size, '\0');
        mw::ImageModel model;
        mw::DeviceAddresses::k60().applyTo(model.ParGen);
        mw::TargetImages::Write_Config_Section(model, mw::ImageReader::ConfigOffset, image);
        return image;
    }();
    QByteArray image = empty;
    // The first 4 bytes say where the rest goes.
    if (input.size() < 4)
        return image;
    const qsizetype at
        = qsizetype(std::uint32_t(std::uint8_t(input[0])) << 16 | std::uint8_t(input[1]) << 8 | std::uint8_t(input[2]))
        % image.size();
    const QByteArray rest = input.mid(4);
    image.replace(at, std::min(rest.size(), image.size() - at), rest.left(image.size() - at));
    if (input[3] & 1)
        image.truncate(at);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = imageOf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    mw::ImageModel model;
    try {
        model = mw::ImageReader::readK60(image, QStringLiteral("bank_K60.bin"));
    } catch (const mw::AppError &error) {
        MW_FUZZ_CHECK(error.message().contains(QLatin1String("offset ")), "a refusal names the offset");
        return 0;
    }
    QByteArray again(mw::ImageReader::K60Size, '\0');
    int pos = mw::TargetImages::Write_Frames_Section(model, 0, again);
    pos = mw::TargetImages::Write_Mapping_Section(model, pos, again);
    pos = mw::TargetImages::Write_Config_Section(model, pos, again);
    mw::TargetImages::Write_Defaults_Section(model, pos, again);
    MW_FUZZ_CHECK(again == image, "an accepted image is what the writers make of its records");

    mw::ManualSimClock clock;
    mw::ConverterModel converter(model, mw::DeviceSwitches {}, clock);
    mw::CanFrame frame;
    frame.id = model.RCob_Table[0].Cob_ID & 0x1FFFFFFF;
    frame.length = 8;
    converter.receive(frame);
    const std::uint8_t request[] = { 3, 0, 0, 0, 125 };
    converter.answerPdu(request);
    clock.set(1000000);
    converter.advance();
    return 0;
}
