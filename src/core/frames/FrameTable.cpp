#include "frames/FrameTable.h"

#include "frames/FrameFile.h"
#include "io/FileIO.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>
#include <QHash>

namespace mw {

int readCanType(const QString &parGenFile, int withoutFile)
{
    const EditorParGen settings = readEditorParGen(parGenFile);
    return settings.exists ? settings.canType : withoutFile;
}

FrameTable::FrameTable(const FrameLayout &layout)
    : m_layout(layout)
    , m_grid(FrameTableRows, layout.kinds())
{
}

void FrameTable::startOpening(int canType)
{
    m_grid.clearAndNumber();
    m_openedIds.clear();
    m_canType = canType;
}

void FrameTable::open(const QString &parGenFile, const QString &frameFile)
{
    startOpening(0);
    try {
        if (m_layout.readsCanType)
            m_canType = readCanType(parGenFile, m_layout.canTypeWithoutSettings);
        if (QFileInfo::exists(frameFile)) {
            pugi::xml_document doc;
            xml::loadFile(doc, frameFile);
            openDocument(doc, frameFile, m_canType);
        }
    } catch (...) {
        startOpening(0);
        throw;
    }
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
    QHash<TextGrid::RowId, int> positionOf;
    const int frames = frameRowCount(m_grid, m_layout);
    for (int r = 1; r <= frames; ++r)
        positionOf.insert(m_grid.rowId(r), r);
    FrameMoves moves;
    moves.newPosition.reserve(m_openedIds.size());
    for (TextGrid::RowId id : m_openedIds)
        moves.newPosition.append(id == 0 ? 0 : positionOf.value(id, 0));
    return moves;
}

FrameTable::SaveResult FrameTable::save(const QString &frameFile, const QString &mappingFile)
{
    SaveResult result;
    result.mappingFile = mappingFile;
    QList<FileContent> files { { frameFile, frameFileData() } };
    const FrameMoves now = moves();
    if (now.changed() && QFileInfo::exists(mappingFile)) {
        result.mapping = followFrames(readWholeFile(mappingFile), mappingFile, now);
        if (result.mapping.changed)
            files.append({ mappingFile, result.mapping.data });
    }
    writeFilesAtomic(files);
    // The saved file is what the next save compares with.
    m_openedIds.clear();
    const int frames = frameRowCount(m_grid, m_layout);
    for (int r = 1; r <= frames; ++r)
        m_openedIds.append(m_grid.rowId(r));
    return result;
}

} // namespace mw
