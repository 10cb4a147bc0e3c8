#pragma once

#include <QUndoCommand>

#include <functional>

namespace mw {

// One step of an editor's undo history: what undoes it and what does it
// again. An editor makes the change itself and then records it, so the
// first redo (QUndoStack::push calls it) has nothing to do.
class UndoStep : public QUndoCommand {
public:
    UndoStep(const QString &text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text)
        , m_undo(std::move(undo))
        , m_redo(std::move(redo))
    {
    }

    void undo() override { m_undo(); }
    void redo() override
    {
        if (m_done) {
            m_done = false;
            return;
        }
        m_redo();
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_done = true;
};

} // namespace mw
