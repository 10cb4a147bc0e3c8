/*
 * Turns a loaded ImageModel into the byte images for the two processors. Build_Target_Images runs
 * a load pass and writes the processor's table addresses into the general record. It then writes
 * sections one after another into a zeroed 100000-byte buffer, where each writer returns the
 * offset at which the next section starts. The K60 gets all four sections in one image; the ESP32
 * gets the configuration alone and the other three in a second image.
 */
#include "image/TargetImages.h"

#include "image/ImageLoader.h"
#include "image/LittleEndian.h"

#include <algorithm>

namespace mw {

DeviceAddresses DeviceAddresses::k60()
{
    return { 0x57800, 0x58C00, 0x5A000, 0x61000, 0x68800, 0x69000 };
}

DeviceAddresses DeviceAddresses::esp32()
{
    return { 0x310000, 0x311400, 0x312800, 0x319800, 0x320800, 0x321000 };
}

void DeviceAddresses::applyTo(TParGen_Rec &rec) const
{
    rec.RCob_Address = RCob_Address;
    rec.TCob_Address = TCob_Address;
    rec.RInfo_Address = RInfo_Address;
    rec.TInfo_Address = TInfo_Address;
    rec.RDefault_Address = RDefault_Address;
    rec.TDefault_Address = TDefault_Address;
}

namespace {

// The buffers are sized once for the largest image; a section must fit in it.
void checkFits(const QByteArray &buf, int position, int size)
{
    le::checkRange(buf, position, size);
}

} // namespace

int TargetImages::Write_Frames_Section(const ImageModel &model, int position, QByteArray &buf)
{
    checkFits(buf, position, FramesSectionSize);
    int pos = position;
    for (const TCob_Rec &rec : model.RCob_Table) {
        rec.serialize(buf, pos);
        pos += TCob_Rec::Size;
    }
    // Transmit frames follow directly after the receive frames, each 16 bytes at consecutive
    // offsets.
    for (const TCob_Rec &rec : model.TCob_Table) {
        rec.serialize(buf, pos);
        pos += TCob_Rec::Size;
    }
    return pos;
}

int TargetImages::Write_Mapping_Section(const ImageModel &model, int position, QByteArray &buf)
{
    checkFits(buf, position, MappingSectionSize);
    int pos = position;
    for (const TInfoCob_Rec &rec : model.RInfo_Table) {
        rec.serialize(buf, pos);
        pos += TInfoCob_Rec::Size;
    }
    for (const TInfoCob_Rec &rec : model.TInfo_Table) {
        rec.serialize(buf, pos);
        pos += TInfoCob_Rec::Size;
    }
    return pos;
}

int TargetImages::Write_Config_Section(const ImageModel &model, int position, QByteArray &buf)
{
    checkFits(buf, position, ConfigSectionSize);
    model.ParGen.serialize(buf, position);
    // The bytes from the end of the 336-byte record up to the checksum at 2044 are zeroed, so all
    // 2048 bytes of the section are set.
    std::fill(buf.begin() + position + TParGen_Rec::Size, buf.begin() + position + ConfigChecksumOffset, char(0));
    // The last four bytes hold the byte sum of the record, including the table addresses applied
    // just before.
    le::putU32(buf, position + ConfigChecksumOffset, configChecksum(model.ParGen));
    return position + ConfigSectionSize;
}

int TargetImages::Write_Defaults_Section(const ImageModel &model, int position, QByteArray &buf)
{
    checkFits(buf, position, DefaultsSectionSize);
    int pos = position;
    for (const auto *table : { &model.RDefault_Table, &model.TDefault_Table }) {
        for (const ImageModel::DefaultRec &rec : *table) {
            // These raw copies are unchecked; the checkFits call for the whole 4096-byte section
            // covers them.
            std::copy(rec.begin(), rec.end(), buf.begin() + pos);
            pos += ImageModel::DefaultSize;
        }
    }
    return pos;
}

std::uint32_t TargetImages::configChecksum(const TParGen_Rec &rec)
{
    QByteArray bytes(TParGen_Rec::Size, '\0');
    rec.serialize(bytes, 0);
    std::uint32_t sum = 0;
    // 32-bit unsigned addition cannot overflow here, because 336 bytes sum to at most 85680.
    for (const char c : bytes)
        sum += std::uint8_t(c);
    return sum;
}

void TargetImages::Build_Target_Images(const ImageLoader &loader)
{
    ImageModel model;

    loader.loadPass(model);
    DeviceAddresses::k60().applyTo(model.ParGen);
    QByteArray k60(ImageBufferSize, '\0');
    int pos = 0;
    pos = Write_Frames_Section(model, pos, k60);
    pos = Write_Mapping_Section(model, pos, k60);
    pos = Write_Config_Section(model, pos, k60);
    pos = Write_Defaults_Section(model, pos, k60);
    // Frames 10240 + mapping 57344 + configuration 2048 + defaults 4096 end at 73728, where the
    // buffer is cut.
    k60.truncate(pos);

    // The second pass starts again from the reset records; only the addresses differ.
    loader.loadPass(model);
    DeviceAddresses::esp32().applyTo(model.ParGen);
    QByteArray esp1(ImageBufferSize, '\0');
    // The configuration starts at 0, so the returned position, 2048, is the image length.
    esp1.truncate(Write_Config_Section(model, 0, esp1));
    QByteArray esp2(ImageBufferSize, '\0');
    pos = 0;
    pos = Write_Frames_Section(model, pos, esp2);
    pos = Write_Mapping_Section(model, pos, esp2);
    pos = Write_Defaults_Section(model, pos, esp2);
    esp2.truncate(pos);

    // Only a complete build replaces the images.
    Image_K60 = k60;
    Image_ESP32_1 = esp1;
    Image_ESP32_2 = esp2;
}

} // namespace mw
