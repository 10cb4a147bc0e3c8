#pragma once

#include <QString>

namespace mw {

// The texts of the editing helpers of the frame tables and the mapping
// editors (undo and redo, rows to and from spreadsheets, search), in one
// place. They are this program's own, beside the numbered entries of the
// string table, in plain English.
namespace EditingTexts {

inline QString undo()
{
    return QStringLiteral("Undo");
}
inline QString redo()
{
    return QStringLiteral("Redo");
}
inline QString copyRows()
{
    return QStringLiteral("Copy Rows");
}
inline QString pasteRows()
{
    return QStringLiteral("Paste Rows");
}
inline QString find()
{
    return QStringLiteral("Find");
}
inline QString findNext()
{
    return QStringLiteral("Find Next");
}
inline QString findField()
{
    return QStringLiteral("Find Cob-ID, register index or Mnemonic");
}
inline QString findFieldMapping()
{
    return QStringLiteral("Find Cob-ID or register index");
}
inline QString closeFind()
{
    return QStringLiteral("Close Find");
}

// Undo steps, as the undo history names them.
inline QString editCell()
{
    return QStringLiteral("Edit cell");
}
inline QString deleteRow()
{
    return QStringLiteral("Delete Row");
}
inline QString insertRow()
{
    return QStringLiteral("Insert Row");
}
inline QString pasteRow()
{
    return QStringLiteral("Paste Row");
}
inline QString importDbc()
{
    return QStringLiteral("Import DBC");
}
inline QString createRegister()
{
    return QStringLiteral("Create register");
}
inline QString modifyRegister()
{
    return QStringLiteral("Modify register");
}
inline QString deleteRegister()
{
    return QStringLiteral("Delete register");
}
inline QString importCsv()
{
    return QStringLiteral("Import CSV");
}

inline QString discardChanges()
{
    return QStringLiteral("Discard the changes made in this window?");
}
inline QString clipboardHoldsNoRows()
{
    return QStringLiteral("The clipboard holds no rows to paste.");
}
inline QString notFound(const QString &query)
{
    return QStringLiteral("\"%1\" was not found.").arg(query);
}

// Asked before a paste of several rows.
QString pasteQuestion(int rows, int atRow, int overwritten, int added, int leftOut);

} // namespace EditingTexts

} // namespace mw
