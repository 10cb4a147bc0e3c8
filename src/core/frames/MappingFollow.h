#pragma once

#include "Phrase.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mw {

// Where each frame of a frame file, as it was opened, stands after editing.
// The register mapping files name their frame by its position (`NrPdo`), so
// when frames are deleted, inserted or moved the mappings must follow.
struct FrameMoves {
    // newPosition[q - 1]: the 1-based position now held by the frame that was
    // at position q when the file was opened, or 0 when it is gone.
    QList<int> newPosition;

    // True when some frame moved or is gone.
    bool changed() const;
};

struct MappingUpdate {
    bool changed = false; // the file's bytes differ and must be written
    QByteArray data; // the new bytes when changed
    int moved = 0; // registers whose NrPdo was renumbered
    int removed = 0; // registers of frames that are gone
    int added = 0; // registers added with the frames (DBC import)
};

// Renumbers `NrPdo` in a register mapping file's bytes so that every register
// stays on its frame, and removes the rows of frames that are gone (and rows
// that named no frame at all, which would otherwise fall to whichever frame
// takes their position). Everything else (other attributes, their order and
// quoting, references, comments, white space) is kept as written; an
// unchanged position keeps its text. Throws AppError naming the file when it
// is not well-formed, does not start with its root element, or has a row
// without `NrPdo`.
// What the user is told after a save that changed the register mapping file.
Phrase mappingFollowMessage(const MappingUpdate &update, const QString &path);

MappingUpdate followFrames(const QByteArray &mappingData, const QString &path, const FrameMoves &moves);

} // namespace mw
