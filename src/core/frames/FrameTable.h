#pragma once

#include "frames/FrameCheck.h"
#include "frames/FrameLayout.h"
#include "frames/MappingFollow.h"
#include "frames/TextGrid.h"
#include "io/FileIO.h"

#include <QHash>
#include <QList>
#include <QString>
#include <pugixml.hpp>

namespace mw {

struct EditorParGen;

// One frame table as a dialog holds it between opening and OK: the grid, the
// configuration's CAN type, and which rows came from which position of the
// file, so that the register mappings can follow their frames on save.
class FrameTable {
public:
    explicit FrameTable(const FrameLayout &layout);

    const FrameLayout &layout() const { return m_layout; }
    TextGrid &grid() { return m_grid; }
    const TextGrid &grid() const { return m_grid; }
    int canType() const { return m_canType; }

    // What FormShow does: clears and numbers the table, reads the CAN type
    // from the communication settings (when the variant uses it) and fills
    // the table from the frame file when it exists. AppError when a file
    // cannot be read or a row lacks a required attribute; the table is then
    // left empty.
    void open(const QString &parGenFile, const QString &frameFile);

    // The same from a frame file already parsed.
    void openDocument(const pugi::xml_document &doc, const QString &path, int canType);

    // open() from files already read: the communication settings as the
    // editors read them, and the frame file's document (null when the file
    // does not exist).
    void openParsed(const EditorParGen &settings, const pugi::xml_document *frameDoc, const QString &frameFile);

    FrameCheckResult check() const;

    // The frame file's bytes for the table as it stands.
    QByteArray frameFileData() const;

    // Where the frames of the file as opened stand now.
    FrameMoves moves() const;

    struct SaveResult {
        MappingUpdate mapping; // what happened to the register mapping file
        QString mappingFile;
    };

    // Writes the frame file and, when frames moved or are gone, the register
    // mapping file with its registers following their frames, as one set:
    // either both are replaced or neither. AppError names the file.
    SaveResult save(const QString &frameFile, const QString &mappingFile);
    // What save() writes, for saving several tables as one set: write the
    // files with writeFilesAtomic, then call markSaved().
    QList<FileContent> filesToSave(const QString &frameFile, const QString &mappingFile, SaveResult &result) const;
    void markSaved();

    // A register to add to the mapping file with the next save, on the frame
    // of data row `row` (it follows that frame if rows move before the save,
    // and is dropped with it). Frames and registers are saved as one set.
    void addRegister(int row, const QString &index, int hiPart, int loPart);
    int pendingRegisterCount() const { return int(m_pendingRegisters.size()); }
    QStringList pendingRegisterIndexes() const;
    struct PlacedRegister {
        int row = 0; // where its frame stands now
        QString index;
        int hiPart = 0;
        int loPart = 0;
    };
    // The registers added since the last save, on the rows of their frames
    // (those of deleted frames left out).
    QList<PlacedRegister> pendingRegisters() const;

    // Everything an edit can change (the rows with their identities and the
    // registers waiting for the save), for undo. Cheap to take: the texts are
    // shared until one of them changes.
    struct PendingRegister {
        TextGrid::RowId row = 0;
        QString index;
        int hiPart = 0;
        int loPart = 0;
    };
    struct State {
        TextGrid::Snapshot grid;
        QList<PendingRegister> pending;
    };
    State state() const;
    void restore(const State &state);

private:
    void startOpening(int canType);
    // The 1-based row of each frame by its row identity.
    QHash<TextGrid::RowId, int> framePositions() const;

    const FrameLayout &m_layout;
    TextGrid m_grid;
    int m_canType = 0;
    // The identity of the row that held each frame of the file when it was
    // opened (index = position - 1); 0 for frames beyond the table.
    QList<TextGrid::RowId> m_openedIds;

    QList<PendingRegister> m_pendingRegisters;
};

} // namespace mw
