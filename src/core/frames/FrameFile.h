#pragma once

#include "frames/FrameLayout.h"
#include "frames/TextGrid.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace mw {

// RCobDef.xml and TCobDef.xml: a root element `COBID` that is the document's
// first node, one empty `row` element per frame carrying its values as
// attributes, and (in three of the four variants) the comment
// "SW_VERSION = 2.001" after the root.

// The root of a parsed frame file. Its name is not examined, but it must be
// the document's first node: a file that starts with a comment, declaration
// or processing instruction would otherwise read as a table without frames,
// and saving that table would wipe out the frames the file holds. Throws
// AppError naming the file.
pugi::xml_node frameFileRoot(const pugi::xml_document &doc, const QString &path);

// Every child node of the root, in order, whatever its name: one per frame.
// The rows are not limited in number and no attribute is checked here.
std::vector<pugi::xml_node> frameFileRows(const pugi::xml_document &doc, const QString &path);

// An attribute a row must have; AppError naming file, row and attribute otherwise.
QString requiredFrameAttribute(pugi::xml_node row, int rowNumber, const QString &path, const char *name);

// Fills the grid's data rows from a parsed frame file by the layout's reading
// rules: at most MaxFrames rows, values as they stand, absent optional
// attributes by the layout's defaults (`canType` for the type where the layout
// says so). The grid must be cleared and numbered before. Returns the number
// of frames in the file, counting those beyond the table.
int readFrameTable(
    const pugi::xml_document &doc, const QString &path, const FrameLayout &layout, int canType, TextGrid &grid);

// The same for a file on disk; a missing file leaves the grid as it is and gives 0.
int readFrameTableFile(const QString &path, const FrameLayout &layout, int canType, TextGrid &grid);

// The number of frames in the grid: the rows from row 1 down to the first
// whose Cob-ID is blank.
int frameRowCount(const TextGrid &grid, const FrameLayout &layout);

// The file's bytes for the frames of the grid, in the layout's attribute order.
QByteArray writeFrameTable(const TextGrid &grid, const FrameLayout &layout, int canType);

} // namespace mw
