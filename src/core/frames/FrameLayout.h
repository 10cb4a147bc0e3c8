#pragma once

#include "Text.h"
#include "config/ConfigurationTerms.h"
#include "frames/TextGrid.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace mw {

// The two variants of each frame table (one per Direction).
enum class FrameVariant {
    Basic, // the device without an Ethernet port: the configuration's CAN type for every frame
    Extended, // the device with an Ethernet port: type, times and default data per frame
};

// What a column means, for the check and the file.
enum class FrameField {
    Number,
    CobId,
    Type,
    Dimension,
    TimeOut,
    Rtr,
    TimeRtr,
    OnChange,
    OnTimer,
    Timer,
    DefaultValues,
    Mnemonic,
};

// How a cell is filled when the file's row lacks its attribute.
enum class WhenAbsent {
    Required, // the file cannot be opened
    Fixed, // the column's fixed text
    FromCanType, // "2.0B (29 bits)" when the configuration's CAN type is 1, else "2.0A (11 bits)"
};

struct FrameColumn {
    FrameField field;
    ColumnKind kind;
    Text title;
    int width;
    const char *attribute; // the attribute it is read from; nullptr for the row number
    WhenAbsent whenAbsent = WhenAbsent::Fixed;
    QString absentText;
};

// One attribute of a written row, in file order.
struct WrittenAttribute {
    enum class Source {
        Column, // the cell text as it stands
        CobTypeFromCanType, // "2.0A (11 bits)" when the CAN type is 0, else "2.0B (29 bits)"
        TimeOutFlag, // "Y" when the column converts (default 0) to a number above 0, else "N"
        Fixed, // a constant text
    };
    const char *name;
    Source source;
    int column = 0;
    QString text;
};

// Everything that tells the four frame tables apart: columns, file format,
// texts and size. One dialog and one set of core procedures serve all four.
struct FrameLayout {
    Direction direction;
    FrameVariant variant;
    QList<FrameColumn> columns;
    QList<WrittenAttribute> written;
    bool writesComment;
    // Whether the dialog reads the CAN type from the communication settings,
    // and what it is when that file is missing.
    bool readsCanType;
    int canTypeWithoutSettings;
    QSize clientSize;

    // The texts of the window and its check; entry 0 where the variant has
    // no such text (it is never shown).
    Text windowTitle;
    Text description;
    Text ok;
    Text cancel;
    Text deleteRow;
    Text insertRow;
    Text copyRow;
    Text pasteRow;
    Text deleteQuestion;
    Text errorPrefix;
    Text typeBlank;
    Text cobId29;
    Text cobId11;
    Text dimension;
    Text timeOut;
    Text timeRtr;
    Text timer;
    Text defaultValueBad;
    Text defaultValueCount;

    bool extended() const { return variant == FrameVariant::Extended; }
    bool hasRowClipboard() const { return extended(); }
    // Column of a field, or -1 when the variant has none.
    int column(FrameField field) const;
    QList<ColumnKind> kinds() const;
    // The name of the file in the configuration folder.
    QString fileName() const;
    // The register mapping file that refers to these frames by position.
    QString mappingFileName() const;

    static const FrameLayout &of(Direction direction, FrameVariant variant);
};

// One data row per frame plus the title row.
inline constexpr int FrameTableRows = 251;
inline constexpr int MaxFrames = FrameTableRows - 1;

} // namespace mw
