#pragma once

#include "shell/DialogFrame.h"

#include <QStringList>
#include <functional>

namespace mw::test {

// Takes the place of a dialog that another part of the program provides. It
// never blocks: exec() writes "shown <name>" to the shared log, runs the
// optional action and returns the scripted result. Set_Lang writes
// "lang <name>".
class StandInDialog : public DialogFrame {
    Q_OBJECT
public:
    StandInDialog(const QString &name, QStringList &log, AppContext &context, QWidget *parent)
        : DialogFrame(context, parent)
        , m_log(log)
    {
        setObjectName(name);
    }

    int exec() override
    {
        m_log.append(QStringLiteral("shown ") + objectName());
        if (onExec)
            onExec();
        return result;
    }

    void Set_Lang() override { m_log.append(QStringLiteral("lang ") + objectName()); }

    int result = QDialog::Rejected;
    std::function<void()> onExec;

private:
    QStringList &m_log;
};

} // namespace mw::test
