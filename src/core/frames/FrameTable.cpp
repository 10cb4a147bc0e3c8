/*
 * Holds one frame table while it is edited: the grid, its layout, the CAN type taken when opening,
 * the row ids of the frames as they were opened or last saved, and the registers queued for the
 * mapping file. Opening runs through startOpening, which resets all of this, and any failure while
 * reading resets it again, so the table is left empty rather than half read. moves() compares the
 * ids as they were opened with the rows as they stand, so that save() can rewrite the mapping file
 * to follow reordered or deleted frames. markSaved then makes the saved rows the new starting
 * point.
 */
#include "frames/FrameTable.h"

#include "frames/FrameFile.h"
#include "io/FileIO.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>
#include <QHash>

namespace mw {

FrameTable::FrameTable(const FrameLayout &layout)
    : m_layout(layout)
    , m_grid(FrameTableRows, layout.kinds())
{
}

void FrameTable::startOpening(int canType)
{
    m_grid.clearAndNumber();
    m_openedIds.clear();
    m_pendingRegisters.clear();
    m_canType = canType;
}

void FrameTable::open(const QString &parGenFile, const QString &frameFile)
{
    startOpening(0);
    try {
        // A layout that does not read the CAN type gets default settings, which openParsed
        // ignores.
        const EditorParGen settings = m_layout.readsCanType ? readEditorParGen(parGenFile) : EditorParGen();
        if (QFileInfo::exists(frameFile)) {
            pugi::xml_document doc;
            xml::loadFile(doc, frameFile);
            openParsed(settings, &doc, frameFile);
        } else {
            openParsed(settings, nullptr, frameFile);
        }
    } catch (...) {
        startOpening(0);
        throw;
    }
}

void FrameTable::openParsed(const EditorParGen &settings, const pugi::xml_document *frameDoc, const QString &frameFile)
{
    int canType = 0;
    if (m_layout.readsCanType)
        canType = settings.exists ? settings.canType : m_layout.canTypeWithoutSettings;
    if (frameDoc)
        openDocument(*frameDoc, frameFile, canType);
    else
        startOpening(canType);
}

void FrameTable::openDocument(const pugi::xml_document &doc, const QString &path, int canType)
{
    startOpening(canType);
    try {
        const int frames = readFrameTable(doc, path, m_layout, canType, m_grid);
        for (int q = 1; q <= frames; ++q)
            m_openedIds.append(q < m_grid.rowCount() ? m_grid.rowId(q) : 0);
    } catch (...) {
        startOpening(canType);
        throw;
    }
}

QHash<TextGrid::RowId, int> FrameTable::framePositions() const
{
    QHash<TextGrid::RowId, int> positionOf;
    const int frames = frameRowCount(m_grid, m_layout);
    // Maps each frame's row id to its current 1-based position, so a moved row is found wherever
    // it stands now.
    for (int r = 1; r <= frames; ++r)
        positionOf.insert(m_grid.rowId(r), r);
    return positionOf;
}

FrameCheckResult FrameTable::check() const
{
    return Controllo_dati(m_grid, m_layout, m_canType);
}

QByteArray FrameTable::frameFileData() const
{
    return writeFrameTable(m_grid, m_layout, m_canType);
}

FrameMoves FrameTable::moves() const
{
    const QHash<TextGrid::RowId, int> positionOf = framePositions();
    FrameMoves moves;
    moves.newPosition.reserve(m_openedIds.size());
    for (TextGrid::RowId id : m_openedIds)
        moves.newPosition.append(id == 0 ? 0 : positionOf.value(id, 0));
    return moves;
}

FrameTable::SaveResult FrameTable::save(const QString &frameFile, const QString &mappingFile)
{
    SaveResult result;
    // markSaved runs only when every file was written; if the write throws, the opened ids and
    // pending registers stay as they were.
    writeFilesAtomic(filesToSave(frameFile, mappingFile, result));
    markSaved();
    return result;
}

QList<FileContent> FrameTable::filesToSave(
    const QString &frameFile, const QString &mappingFile, SaveResult &result) const
{
    result.mappingFile = mappingFile;
    // The frame file comes first, so that a mapping file appended later is always at index 1.
    QList<FileContent> files { { frameFile, frameFileData() } };
    const FrameMoves now = moves();
    // The mapping file is rewritten only when frames changed position and the file exists.
    if (now.changed() && QFileInfo::exists(mappingFile)) {
        result.mapping = followFrames(readWholeFile(mappingFile), mappingFile, now);
        if (result.mapping.changed)
            files.append({ mappingFile, result.mapping.data });
    }
    if (!m_pendingRegisters.isEmpty()) {
        // The mapping as it stands after following the frames, with the new
        // registers on their frames, written by the mapping module's writer.
        const Direction side = m_layout.direction;
        QByteArray current;
        // The new registers start from the mapping as already followed, else the file on disk,
        // else an empty mapping.
        if (result.mapping.changed)
            current = result.mapping.data;
        else if (QFileInfo::exists(mappingFile))
            current = readWholeFile(mappingFile);
        const int frames = frameRowCount(m_grid, m_layout);
        // One empty entry per current frame, filled from the mapping's rows and then from the
        // queued registers.
        std::vector<TCAN_Frame> mapped(std::size_t(frames), TCAN_Frame {});
        if (!current.isEmpty()) {
            pugi::xml_document doc;
            xml::loadBuffer(doc, current, mappingFile);
            attachMappingRows(mapped, readMappingRows(doc, mappingFile, frames), side);
        }
        const QHash<TextGrid::RowId, int> positionOf = framePositions();
        for (const PendingRegister &reg : m_pendingRegisters) {
            const int position = positionOf.value(reg.row, 0);
            // A register whose row is no longer a frame is dropped and not counted as added.
            if (position > 0) {
                mapped[std::size_t(position - 1)].Lista_Mod_Reg.push_back({ reg.index, reg.hiPart, reg.loPart, 0 });
                ++result.mapping.added;
            }
        }
        const QByteArray data = mappingFileData(mapped, side);
        // A second file here can only be the mapping file added above, so its data is replaced and
        // not added again.
        if (files.size() > 1)
            files[1].data = data;
        else
            files.append({ mappingFile, data });
        result.mapping.changed = true;
        result.mapping.data = data;
    }
    return files;
}

void FrameTable::markSaved()
{
    m_pendingRegisters.clear();
    // The saved file is what the next save compares with.
    m_openedIds.clear();
    const int frames = frameRowCount(m_grid, m_layout);
    for (int r = 1; r <= frames; ++r)
        m_openedIds.append(m_grid.rowId(r));
}

void FrameTable::addRegister(int row, const QString &index, int hiPart, int loPart)
{
    // The row id, not the row number, is kept, so the register follows its frame through
    // insertions and deletions; `row` is the frame's 1-based grid row.
    m_pendingRegisters.append({ m_grid.rowId(row), index, hiPart, loPart });
}

QList<FrameTable::PlacedRegister> FrameTable::pendingRegisters() const
{
    const QHash<TextGrid::RowId, int> positionOf = framePositions();
    QList<PlacedRegister> placed;
    for (const PendingRegister &reg : m_pendingRegisters) {
        const int row = positionOf.value(reg.row, 0);
        if (row > 0)
            placed.append({ row, reg.index, reg.hiPart, reg.loPart });
    }
    return placed;
}

QStringList FrameTable::pendingRegisterIndexes() const
{
    QStringList indexes;
    for (const PendingRegister &reg : m_pendingRegisters)
        indexes.append(reg.index);
    return indexes;
}

FrameTable::State FrameTable::state() const
{
    // The grid and the queued registers are saved together, so undoing a change also undoes the
    // registers added with it.
    return { m_grid.snapshot(), m_pendingRegisters };
}

void FrameTable::restore(const State &state)
{
    m_grid.restore(state.grid);
    m_pendingRegisters = state.pending;
}

} // namespace mw
