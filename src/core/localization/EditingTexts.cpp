/*
 * Composes the question asked before pasting rows, using rows() for the singular and plural
 * wording.
 */
#include "localization/EditingTexts.h"

namespace mw::EditingTexts {

namespace {

QString rows(int count)
{
    return count == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(count);
}

} // namespace

QString pasteQuestion(int pasted, int atRow, int overwritten, int added, int leftOut)
{
    // The first count is pasted plus leftOut, the whole clipboard: pasted 3 and leftOut 2 gives
    // "Paste 5 rows", then " 2 rows below the last row ... will be left out."
    QString text = QStringLiteral("Paste %1 from the clipboard at row %2: %3 in use will be overwritten, %4 added.")
                       .arg(rows(pasted + leftOut))
                       .arg(atRow)
                       .arg(rows(overwritten), rows(added));
    if (leftOut > 0)
        text += QStringLiteral(" %1 below the last row of the table will be left out.").arg(rows(leftOut));
    return text + QStringLiteral(" Continue?");
}

} // namespace mw::EditingTexts
