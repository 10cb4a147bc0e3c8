/*
 * Builds the four fixed layouts, receive and transmit, each basic and extended, and serves them
 * from one static array. Each layout pairs the dialog's columns, which give field, widget kind,
 * title, width, file attribute and the value to take when a file row lacks it, with the list of
 * attributes a saved row carries, and with the texts of the window and its check. The written list
 * names grid columns by their index in the column list, so the two lists must be changed together.
 * The member functions look up a field's column, the column kinds and the file names by direction.
 */
#include "frames/FrameLayout.h"

#include "Text.h"
#include "config/ConfigurationFiles.h"

namespace mw {

namespace {

using K = ColumnKind;
using F = FrameField;
using A = WhenAbsent;
using S = WrittenAttribute::Source;

constexpr QLatin1String Y("Y");
// "N" is the unchecked state of the check-box columns and what the basic transmit table writes for
// its flags.
constexpr QLatin1String N("N");

FrameLayout receiveBasic()
{
    FrameLayout l {};
    l.direction = Direction::Receive;
    l.variant = FrameVariant::Basic;
    // Column 0 is the row number, with no attribute; the written list below refers to CobID,
    // Dimension and Mnemonic as columns 1, 2 and 3.
    l.columns = {
        { F::Number, K::Fixed, Text::RecFramesN, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, Text::RecFramesCobID, 100, "CobID", A::Required, {} },
        { F::Dimension, K::Text, Text::RecFramesDimension, 100, "Dimensin", A::Required, {} },
        { F::Mnemonic, K::Text, Text::RecFramesMnemonic, 380, "Mnemonic", A::Required, {} },
    };
    // This table has no Type column, so CobType is written from the CAN type and placed between
    // the dimension and the mnemonic, apart from the column order.
    l.written = {
        { "CobID", S::Column, 1, {} },
        { "Dimensin", S::Column, 2, {} },
        { "CobType", S::CobTypeFromCanType, 0, {} },
        { "Mnemonic", S::Column, 3, {} },
    };
    l.writesComment = true;
    l.readsCanType = true;
    // Without settings this table takes CAN type 0 and so reads and writes 11-bit types.
    l.canTypeWithoutSettings = 0;
    l.clientSize = QSize(700, 337);
    l.windowTitle = Text::RecFramesReceiveCANFrames;
    l.description = Text::RecFramesReceiveCANFramesDefinition;
    l.ok = Text::RecFramesOK;
    l.cancel = Text::RecFramesCancel;
    l.deleteRow = Text::RecFramesDeleteRow;
    l.insertRow = Text::RecFramesInsertRow;
    l.deleteQuestion = Text::RecFramesAreYouSureDeleteRow;
    l.errorPrefix = Text::RecFramesErrorRow;
    l.cobId11 = Text::RecFramesCobIDMustBetween0;
    l.cobId29 = Text::RecFramesCobIDMustBetween0x00000000;
    l.dimension = Text::RecFramesDimensionMustBetween18;
    return l;
}

FrameLayout receiveExtended()
{
    FrameLayout l {};
    l.direction = Direction::Receive;
    l.variant = FrameVariant::Extended;
    // Type has no fixed text: a row without one takes its width from the CAN type. TimeOut
    // defaults to "0", RTR to "N", and TimeRTR and DefaultValues to blank.
    l.columns = {
        { F::Number, K::Fixed, Text::RecFramesN146, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, Text::RecFramesCobID147, 100, "CobID", A::Required, {} },
        { F::Type, K::List, Text::RecFramesType, 100, "CobType", A::FromCanType, {} },
        { F::Dimension, K::Text, Text::RecFramesDimension149, 99, "Dimensin", A::Required, {} },
        { F::TimeOut, K::Text, Text::RecFramesTimeOut150, 100, "TimeOut_Time", A::Fixed, QStringLiteral("0") },
        { F::Rtr, K::CheckBox, Text::FramesRTR, 31, "RTR", A::Fixed, N },
        { F::TimeRtr, K::Text, Text::FramesTimeRTR, 79, "TimeRTR", A::Fixed, {} },
        { F::DefaultValues, K::Text, Text::FramesDefaultValues, 140, "DefaultValues", A::Fixed, {} },
        { F::Mnemonic, K::Text, Text::RecFramesMnemonic151, 195, "Mnemonic", A::Required, {} },
    };
    // Column 4 is written twice: its text as TimeOut_Time and, as a Y/N flag, as TimeOut.
    l.written = {
        { "CobID", S::Column, 1, {} },
        { "CobType", S::Column, 2, {} },
        { "Dimensin", S::Column, 3, {} },
        { "TimeOut_Time", S::Column, 4, {} },
        { "TimeOut", S::TimeOutFlag, 4, {} },
        { "RTR", S::Column, 5, {} },
        { "TimeRTR", S::Column, 6, {} },
        { "DefaultValues", S::Column, 7, {} },
        { "Mnemonic", S::Column, 8, {} },
    };
    l.writesComment = true;
    l.readsCanType = true;
    // Without settings no type is known; any value but 1 reads as 11-bit.
    l.canTypeWithoutSettings = -1;
    l.clientSize = QSize(910, 337);
    l.windowTitle = Text::RecFramesReceiveCANFrames140;
    l.description = Text::RecFramesReceiveCANFramesDefinition141;
    l.ok = Text::RecFramesOK142;
    l.cancel = Text::RecFramesCancel143;
    l.deleteRow = Text::RecFramesDeleteRow144;
    l.insertRow = Text::RecFramesInsertRow145;
    l.copyRow = Text::FramesCopyRow;
    l.pasteRow = Text::FramesPasteRow;
    l.deleteQuestion = Text::RecFramesAreYouSureDeleteRow158;
    l.errorPrefix = Text::RecFramesErrorRow152;
    l.typeBlank = Text::RecFramesTypeMustOr20A;
    l.cobId29 = Text::RecFramesCobIDMustBetween0x00000000154;
    l.cobId11 = Text::RecFramesCobIDMustBetween0155;
    l.dimension = Text::RecFramesDimensionMustBetween18156;
    l.timeOut = Text::RecFramesTimeOutMustBetween0100000000ms;
    l.timeRtr = Text::FramesTimeRTRMustBetween1;
    l.defaultValueBad = Text::FramesDefaultValuesLeastByteNot;
    l.defaultValueCount = Text::FramesDefaultValuesDimensionCANFrame;
    return l;
}

FrameLayout transmitBasic()
{
    FrameLayout l {};
    l.direction = Direction::Transmit;
    l.variant = FrameVariant::Basic;
    l.columns = {
        { F::Number, K::Fixed, Text::TraFramesN, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, Text::TraFramesCobID, 100, "CobID", A::Required, {} },
        { F::Dimension, K::Text, Text::TraFramesDimension, 100, "Dimensin", A::Required, {} },
        { F::Rtr, K::CheckBox, Text::FramesRTR494, 32, "RTR", A::Fixed, N },
        { F::Mnemonic, K::Text, Text::TraFramesMnemonic, 400, "Mnemonic", A::Required, {} },
    };
    // The basic transmit table has no OnChange, OnTimer or Timer columns, but each saved row
    // carries them as fixed "N", "N" and "0".
    l.written = {
        { "CobID", S::Column, 1, {} },
        { "CobType", S::CobTypeFromCanType, 0, {} },
        { "Dimensin", S::Column, 2, {} },
        { "RTR", S::Column, 3, {} },
        { "OnChange", S::Fixed, 0, N },
        { "OnTimer", S::Fixed, 0, N },
        { "Timer", S::Fixed, 0, QStringLiteral("0") },
        { "Mnemonic", S::Column, 4, {} },
    };
    l.writesComment = true;
    l.readsCanType = true;
    l.canTypeWithoutSettings = 0;
    l.clientSize = QSize(700, 337);
    l.windowTitle = Text::TraFramesTransmitCANFrames;
    l.description = Text::TraFramesTransmitCANFramesDefinition;
    l.ok = Text::TraFramesOK;
    l.cancel = Text::TraFramesCancel;
    l.deleteRow = Text::TraFramesDeleteRow;
    l.insertRow = Text::TraFramesInsertRow;
    l.deleteQuestion = Text::TraFramesAreYouSureDeleteRow;
    l.errorPrefix = Text::TraFramesErrorRow;
    l.cobId11 = Text::TraFramesCobIDMustBetween0;
    l.cobId29 = Text::TraFramesCobIDMustBetween0x00000000;
    l.dimension = Text::TraFramesDimensionMustBetween18;
    return l;
}

FrameLayout transmitExtended()
{
    FrameLayout l {};
    l.direction = Direction::Transmit;
    l.variant = FrameVariant::Extended;
    // The type of a row without one is 11-bit whatever the configuration says:
    // this table does not read the communication settings.
    l.columns = {
        { F::Number, K::Fixed, Text::TraFramesN203, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, Text::TraFramesCobID204, 100, "CobID", A::Required, {} },
        { F::Type, K::List, Text::TraFramesType, 100, "CobType", A::Fixed, FrameType11 },
        { F::Dimension, K::Text, Text::TraFramesDimension206, 100, "Dimensin", A::Required, {} },
        { F::Rtr, K::CheckBox, Text::TraFramesRTR, 31, "RTR", A::Fixed, N },
        { F::OnChange, K::CheckBox, Text::TraFramesChange, 75, "OnChange", A::Fixed, N },
        { F::OnTimer, K::CheckBox, Text::TraFramesTimer, 66, "OnTimer", A::Fixed, N },
        { F::Timer, K::Text, Text::TraFramesTimerMs, 100, "Timer", A::Fixed, QStringLiteral("0") },
        { F::DefaultValues, K::Text, Text::FramesDefaultValues489, 140, "DefaultValues", A::Fixed, {} },
        { F::Mnemonic, K::Text, Text::TraFramesMnemonic211, 130, "Mnemonic", A::Required, {} },
    };
    // Here each written attribute takes the column of the same index, 1 to 9, in column order.
    l.written = {
        { "CobID", S::Column, 1, {} },
        { "CobType", S::Column, 2, {} },
        { "Dimensin", S::Column, 3, {} },
        { "RTR", S::Column, 4, {} },
        { "OnChange", S::Column, 5, {} },
        { "OnTimer", S::Column, 6, {} },
        { "Timer", S::Column, 7, {} },
        { "DefaultValues", S::Column, 8, {} },
        { "Mnemonic", S::Column, 9, {} },
    };
    // The device's own tools never wrote a version comment into this file.
    l.writesComment = false;
    // The table then keeps CAN type 0; the extended check tests each row against its own Type
    // instead.
    l.readsCanType = false;
    l.canTypeWithoutSettings = 0;
    l.clientSize = QSize(910, 337);
    l.windowTitle = Text::TraFramesTransmitCANFrames197;
    l.description = Text::TraFramesTransmitCANFramesDefinition198;
    l.ok = Text::TraFramesOK199;
    l.cancel = Text::TraFramesCancel200;
    l.deleteRow = Text::TraFramesDeleteRow201;
    l.insertRow = Text::TraFramesInsertRow202;
    l.copyRow = Text::FramesCopyRow487;
    l.pasteRow = Text::FramesPasteRow488;
    l.deleteQuestion = Text::TraFramesAreYouSureDeleteRow218;
    l.errorPrefix = Text::TraFramesErrorRow212;
    l.typeBlank = Text::TraFramesTypeMustOr20A;
    l.cobId29 = Text::TraFramesCobIDMustBetween0x00000000214;
    l.cobId11 = Text::TraFramesCobIDMustBetween0215;
    l.dimension = Text::TraFramesDimensionMustBetween18216;
    l.timer = Text::TraFramesTimerMsMustBetween0;
    l.defaultValueBad = Text::FramesDefaultValuesLeastByteNot490;
    l.defaultValueCount = Text::FramesDefaultValuesDimensionCANFrame491;
    return l;
}

} // namespace

// A linear scan that returns the first column with the field. CobId is at column 1 and Number at
// column 0 in all four layouts, so only Type, TimeOut and the other extended fields can give -1.
int FrameLayout::column(FrameField field) const
{
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == field)
            return c;
    }
    return -1;
}

// The kinds come in column order, which is how FrameTable builds its grid, one kind per grid
// column.
QList<ColumnKind> FrameLayout::kinds() const
{
    QList<ColumnKind> result;
    for (const FrameColumn &c : columns)
        result.append(c.kind);
    return result;
}

QString FrameLayout::fileName() const
{
    // The receive tables use RCobDef and the transmit tables use TCobDef.
    return direction == Direction::Receive ? ConfigurationFiles::RCobDef : ConfigurationFiles::TCobDef;
}

QString FrameLayout::mappingFileName() const
{
    return direction == Direction::Receive ? ConfigurationFiles::RInfoCob : ConfigurationFiles::TInfoCob;
}

const FrameLayout &FrameLayout::of(Direction direction, FrameVariant variant)
{
    // The static local is built once on first use, and the references handed out stay valid until
    // the program ends.
    static const FrameLayout layouts[] = { receiveBasic(), receiveExtended(), transmitBasic(), transmitExtended() };
    // The index follows the array order: Receive Basic 0, Receive Extended 1, Transmit Basic 2,
    // Transmit Extended 3; Transmit with Extended gives 2 + 1 = 3.
    return layouts[(direction == Direction::Transmit ? 2 : 0) + (variant == FrameVariant::Extended ? 1 : 0)];
}

} // namespace mw
