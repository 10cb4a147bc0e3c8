#include "frames/FrameLayout.h"

#include "config/ConfigurationFiles.h"
#include "localization/Text.h"

namespace mw {

namespace {

using K = ColumnKind;
using F = FrameField;
using A = WhenAbsent;
using S = WrittenAttribute::Source;

constexpr QLatin1String Y("Y");
constexpr QLatin1String N("N");

FrameLayout receiveBasic()
{
    FrameLayout l {};
    l.direction = FrameDirection::Receive;
    l.variant = FrameVariant::Basic;
    l.columns = {
        { F::Number, K::Fixed, RecFramesN, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, RecFramesCobID, 100, "CobID", A::Required, {} },
        { F::Dimension, K::Text, RecFramesDimension, 100, "Dimensin", A::Required, {} },
        { F::Mnemonic, K::Text, RecFramesMnemonic, 380, "Mnemonic", A::Required, {} },
    };
    l.written = {
        { "CobID", S::Column, 1, {} },
        { "Dimensin", S::Column, 2, {} },
        { "CobType", S::CobTypeFromCanType, 0, {} },
        { "Mnemonic", S::Column, 3, {} },
    };
    l.writesComment = true;
    l.readsCanType = true;
    l.canTypeWithoutSettings = 0;
    l.clientSize = QSize(700, 337);
    l.windowTitle = RecFramesReceiveCANFrames;
    l.description = RecFramesReceiveCANFramesDefinition;
    l.ok = RecFramesOK;
    l.cancel = RecFramesCancel;
    l.deleteRow = RecFramesDeleteRow;
    l.insertRow = RecFramesInsertRow;
    l.deleteQuestion = RecFramesAreYouSureDeleteRow;
    l.errorPrefix = RecFramesErrorRow;
    l.cobId11 = RecFramesCobIDMustBetween0;
    l.cobId29 = RecFramesCobIDMustBetween0x00000000;
    l.dimension = RecFramesDimensionMustBetween18;
    return l;
}

FrameLayout receiveExtended()
{
    FrameLayout l {};
    l.direction = FrameDirection::Receive;
    l.variant = FrameVariant::Extended;
    l.columns = {
        { F::Number, K::Fixed, RecFramesN146, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, RecFramesCobID147, 100, "CobID", A::Required, {} },
        { F::Type, K::List, RecFramesType, 100, "CobType", A::FromCanType, {} },
        { F::Dimension, K::Text, RecFramesDimension149, 99, "Dimensin", A::Required, {} },
        { F::TimeOut, K::Text, RecFramesTimeOut150, 100, "TimeOut_Time", A::Fixed, QStringLiteral("0") },
        { F::Rtr, K::CheckBox, FramesRTR, 31, "RTR", A::Fixed, N },
        { F::TimeRtr, K::Text, FramesTimeRTR, 79, "TimeRTR", A::Fixed, {} },
        { F::DefaultValues, K::Text, FramesDefaultValues, 140, "DefaultValues", A::Fixed, {} },
        { F::Mnemonic, K::Text, RecFramesMnemonic151, 195, "Mnemonic", A::Required, {} },
    };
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
    l.windowTitle = RecFramesReceiveCANFrames140;
    l.description = RecFramesReceiveCANFramesDefinition141;
    l.ok = RecFramesOK142;
    l.cancel = RecFramesCancel143;
    l.deleteRow = RecFramesDeleteRow144;
    l.insertRow = RecFramesInsertRow145;
    l.copyRow = FramesCopyRow;
    l.pasteRow = FramesPasteRow;
    l.deleteQuestion = RecFramesAreYouSureDeleteRow158;
    l.errorPrefix = RecFramesErrorRow152;
    l.typeBlank = RecFramesTypeMustOr20A;
    l.cobId29 = RecFramesCobIDMustBetween0x00000000154;
    l.cobId11 = RecFramesCobIDMustBetween0155;
    l.dimension = RecFramesDimensionMustBetween18156;
    l.timeOut = RecFramesTimeOutMustBetween0100000000ms;
    l.timeRtr = FramesTimeRTRMustBetween1;
    l.defaultValueBad = FramesDefaultValuesLeastByteNot;
    l.defaultValueCount = FramesDefaultValuesDimensionCANFrame;
    return l;
}

FrameLayout transmitBasic()
{
    FrameLayout l {};
    l.direction = FrameDirection::Transmit;
    l.variant = FrameVariant::Basic;
    l.columns = {
        { F::Number, K::Fixed, TraFramesN, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, TraFramesCobID, 100, "CobID", A::Required, {} },
        { F::Dimension, K::Text, TraFramesDimension, 100, "Dimensin", A::Required, {} },
        { F::Rtr, K::CheckBox, FramesRTR494, 32, "RTR", A::Fixed, N },
        { F::Mnemonic, K::Text, TraFramesMnemonic, 400, "Mnemonic", A::Required, {} },
    };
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
    l.windowTitle = TraFramesTransmitCANFrames;
    l.description = TraFramesTransmitCANFramesDefinition;
    l.ok = TraFramesOK;
    l.cancel = TraFramesCancel;
    l.deleteRow = TraFramesDeleteRow;
    l.insertRow = TraFramesInsertRow;
    l.deleteQuestion = TraFramesAreYouSureDeleteRow;
    l.errorPrefix = TraFramesErrorRow;
    l.cobId11 = TraFramesCobIDMustBetween0;
    l.cobId29 = TraFramesCobIDMustBetween0x00000000;
    l.dimension = TraFramesDimensionMustBetween18;
    return l;
}

FrameLayout transmitExtended()
{
    FrameLayout l {};
    l.direction = FrameDirection::Transmit;
    l.variant = FrameVariant::Extended;
    // The type of a row without one is 11-bit whatever the configuration says:
    // this table does not read the communication settings.
    l.columns = {
        { F::Number, K::Fixed, TraFramesN203, 40, nullptr, A::Fixed, {} },
        { F::CobId, K::Text, TraFramesCobID204, 100, "CobID", A::Required, {} },
        { F::Type, K::List, TraFramesType, 100, "CobType", A::Fixed, FrameType11 },
        { F::Dimension, K::Text, TraFramesDimension206, 100, "Dimensin", A::Required, {} },
        { F::Rtr, K::CheckBox, TraFramesRTR, 31, "RTR", A::Fixed, N },
        { F::OnChange, K::CheckBox, TraFramesChange, 75, "OnChange", A::Fixed, N },
        { F::OnTimer, K::CheckBox, TraFramesTimer, 66, "OnTimer", A::Fixed, N },
        { F::Timer, K::Text, TraFramesTimerMs, 100, "Timer", A::Fixed, QStringLiteral("0") },
        { F::DefaultValues, K::Text, FramesDefaultValues489, 140, "DefaultValues", A::Fixed, {} },
        { F::Mnemonic, K::Text, TraFramesMnemonic211, 130, "Mnemonic", A::Required, {} },
    };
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
    l.readsCanType = false;
    l.canTypeWithoutSettings = 0;
    l.clientSize = QSize(910, 337);
    l.windowTitle = TraFramesTransmitCANFrames197;
    l.description = TraFramesTransmitCANFramesDefinition198;
    l.ok = TraFramesOK199;
    l.cancel = TraFramesCancel200;
    l.deleteRow = TraFramesDeleteRow201;
    l.insertRow = TraFramesInsertRow202;
    l.copyRow = FramesCopyRow487;
    l.pasteRow = FramesPasteRow488;
    l.deleteQuestion = TraFramesAreYouSureDeleteRow218;
    l.errorPrefix = TraFramesErrorRow212;
    l.typeBlank = TraFramesTypeMustOr20A;
    l.cobId29 = TraFramesCobIDMustBetween0x00000000214;
    l.cobId11 = TraFramesCobIDMustBetween0215;
    l.dimension = TraFramesDimensionMustBetween18216;
    l.timer = TraFramesTimerMsMustBetween0;
    l.defaultValueBad = FramesDefaultValuesLeastByteNot490;
    l.defaultValueCount = FramesDefaultValuesDimensionCANFrame491;
    return l;
}

} // namespace

int FrameLayout::column(FrameField field) const
{
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == field)
            return c;
    }
    return -1;
}

QList<ColumnKind> FrameLayout::kinds() const
{
    QList<ColumnKind> result;
    for (const FrameColumn &c : columns)
        result.append(c.kind);
    return result;
}

QString FrameLayout::fileName() const
{
    return direction == FrameDirection::Receive ? ConfigurationFiles::RCobDef : ConfigurationFiles::TCobDef;
}

QString FrameLayout::mappingFileName() const
{
    return direction == FrameDirection::Receive ? ConfigurationFiles::RInfoCob : ConfigurationFiles::TInfoCob;
}

const FrameLayout &FrameLayout::of(FrameDirection direction, FrameVariant variant)
{
    static const FrameLayout layouts[] = { receiveBasic(), receiveExtended(), transmitBasic(), transmitExtended() };
    return layouts[(direction == FrameDirection::Transmit ? 2 : 0) + (variant == FrameVariant::Extended ? 1 : 0)];
}

} // namespace mw
