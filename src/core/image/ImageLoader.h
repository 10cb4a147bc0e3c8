#pragma once

#include "image/ImageModel.h"

#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mw {

class ConfigurationSnapshot;
class ConfigView;

// Fills an ImageModel from the configuration files as the tables read them
// (first node as root). A missing file leaves its part of the model at the reset values; a file that
// is not well-formed, a required value that is missing or not an integer, and
// input that does not fit the tables stop the load with AppError.
//
// Which reader the image build uses for which file, here and in BankBuilder:
// - ParGen.xml: the root through parGenRoot and the values the settings dialog
//   edits through readParGen (same element lookup, integer-or-default, same
//   defaults). The build reads these itself, because their rules differ:
//   * Serial: RS232 only for the exact text "0" (the dialog reads an integer);
//   * Ethernet_EN_GAT: the gateway is off when the element is missing or is
//     exactly "0", on for any other text (the dialog's switch is on only for "1");
//   * CANTimeOut: no element of the dialog at all;
//   * BankBuilder: BaudRateCAN, CANType, Baud_Ser, Par_Ser and IDDev_Ser must be
//     present and hold an integer, and its other elements have the bank's own
//     defaults (TimeOut_Data 0, TO_ModReg 1, Serial 1, Cancel_Data and
//     Can_Data_Inp_Reg as integers), none of which match the dialog's.
// - RCobDef.xml / TCobDef.xml: the rows through frameFileRows; the values are
//   converted here straight from the file's bytes (strict integers for CobID and
//   Dimensin, which the frame tables keep as text).
// - RInfoCob.xml / TInfoCob.xml: read here row by row, not through
//   readMappingRows, although the kept rows and the required attributes are
//   the same. readMappingRows reads the whole file before the build can judge
//   a row, so a file with several faults would be reported at a different row
//   (a missing PosComp further down before an Index that is no integer, or
//   before the 3584-row limit), and it makes a QString of every value the
//   build converts straight from the bytes. The build's own rules stay here:
//   strict integer Index cut to its low 16 bits, the 3584-row capacity, bit 15
//   only for Send_on_Write 1, Hi_Pos/Lo_Pos from the frame and the part. The
//   banks write every row of a mapping file, NrPdo and PosComp as strict
//   integers, so they have no rows to share with the editors at all.
class ImageLoader {
public:
    // The loader keeps a reference: the snapshot must outlive it.
    explicit ImageLoader(const ConfigurationSnapshot &config)
        : m_config(config)
    {
    }
    explicit ImageLoader(const ConfigurationSnapshot &&) = delete;

    // One load pass: Reset_Records, Load_ParGen, Load_Frames, Load_Mapping.
    void loadPass(ImageModel &model) const;

    void Load_ParGen(ImageModel &model) const;
    void Load_Frames(ImageModel &model) const;
    void Load_Mapping(ImageModel &model) const;

    // Comma-separated byte values; pieces that are not integers from 0 to 255
    // are dropped without leaving a gap.
    static std::vector<std::uint8_t> Parse_Default_Values(QStringView text);
    // The same on UTF-8 bytes.
    static std::vector<std::uint8_t> Parse_Default_Values(std::string_view utf8);

private:
    void loadFrameRows(const ConfigView &file, bool transmit, std::int32_t canType, std::int32_t generalTimeOut,
        ImageModel &model) const;
    void loadMappingRows(const ConfigView &file, bool transmit, ImageModel &model) const;

    const ConfigurationSnapshot &m_config;
};

} // namespace mw
