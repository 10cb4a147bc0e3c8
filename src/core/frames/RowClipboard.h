#pragma once

#include <QStringList>

namespace mw {

// The last table row the user copied, shared by every table so that a row can
// be copied in one dialog and pasted in another. Empty until the first copy.
class RowClipboard {
public:
    bool isEmpty() const { return m_cells.isEmpty(); }
    const QStringList &cells() const { return m_cells; }
    void setCells(const QStringList &cells) { m_cells = cells; }
    void clear() { m_cells.clear(); }

private:
    QStringList m_cells;
};

} // namespace mw
