/*
 * A dialog that merges configuration banks into a copy of the firmware file and then starts the
 * serial flashing tool with the chosen port. Each program-initiated show positions the window,
 * resets the bank choice, port and progress, and enables the button only when
 * serialUpdateOpeningProblem reports nothing. The button runs FirmwareMerge, whose progress
 * callback drives the bar. Only a completed merge goes on to ExeUpdateFir with the port index.
 * m_running blocks a second run and the title's X while either step is working.
 */
#include "update/TFModifyFileSx.h"

#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "update/DeviceUpdate.h"
#include "widgets/AppStyle.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>

namespace mw {

namespace {

constexpr int ClientWidth = 420;
constexpr int ClientHeight = 190;
// The bar's resolution: progress is mapped onto 0..1000.
constexpr int ProgressSteps = 1000;

} // namespace

TFModifyFileSx::TFModifyFileSx(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
    , appDir(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("TFModifyFileSx"));
    setClientSize(QSize(ClientWidth, ClientHeight), false);
    // A tool window without a system menu: "X" is the way out.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Generate Firmware"));
    setDescription(QStringLiteral("Generate Firmware"));

    LbButton1 = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Title);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setText(QStringLiteral("X"));
    LbButton1->setGeometry(ClientWidth - 50, 6, 44, 24);
    // X is ignored while an update is running.
    connect(LbButton1, &QAbstractButton::clicked, this, [this] {
        if (!m_running)
            reject();
    });

    L_Port = new QLabel(this);
    L_Port->setObjectName(QStringLiteral("L_Port"));
    L_Port->move(16, 88);
    L_Port->adjustSize();
    cbport = new QComboBox(this);
    cbport->setObjectName(QStringLiteral("cbport"));
    // The port is passed on as an index, not as text: COM3 is index 2.
    for (int port = 1; port <= 8; ++port)
        cbport->addItem(QStringLiteral("COM%1").arg(port));
    cbport->setGeometry(110, 84, 90, 22);

    Avanzamento = new QProgressBar(this);
    Avanzamento->setObjectName(QStringLiteral("Avanzamento"));
    Avanzamento->setGeometry(16, 118, ClientWidth - 32, 18);
    Avanzamento->setRange(0, ProgressSteps);
    Avanzamento->setTextVisible(false);
    Shape_Bar = new QWidget(this);
    Shape_Bar->setObjectName(QStringLiteral("Shape_Bar"));
    Shape_Bar->setGeometry(16, 138, ClientWidth - 32, 5);
    Shape_Bar->setAutoFillBackground(true);
    QPalette sky = Shape_Bar->palette();
    sky.setColor(QPalette::Window, QColor(135, 206, 235));
    Shape_Bar->setPalette(sky);

    Btn_OK->hide();
    Btn_Cancel->hide();
    LbButton2 = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::UpdateDevice, P_Button);
    LbButton2->setObjectName(QStringLiteral("LbButton2"));
    LbButton2->setText(QStringLiteral("Execute update firmware"));
    LbButton2->setGeometry(ClientWidth - 16 - 200, ButtonTop, 200, ButtonHeight);
    connect(LbButton2, &QAbstractButton::clicked, this, &TFModifyFileSx::LbButton2Click);
    Set_Lang();
}

void TFModifyFileSx::Set_Lang()
{
    // The title and the button keep their fixed English captions; the rest
    // is the program's own and follows the language.
    LbButton1->setAccessibleName(m_strings[Txt::FirmwareClose]);
    L_Port->setText(m_strings[Txt::FirmwareSerialPort]);
    L_Port->adjustSize();
    cbport->setAccessibleName(m_strings[Txt::FirmwareSerialPort]);
    Avanzamento->setAccessibleName(m_strings[Txt::FirmwareProgress]);
}

void TFModifyFileSx::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred across, its bottom edge at the middle of the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // x uses the frame width but y uses the client height. On a 1920x1080 screen at 0,0 with a
        // 440-pixel frame, x = (1920 - 440) / 2 = 740 and y = 540 - height().
        move(area.x() + (area.width() - frameGeometry().width()) / 2, area.y() + area.height() / 2 - height());
    }
    FormShow();
}

void TFModifyFileSx::FormShow()
{
    // Every opening selects the first two of the five banks and clears the other three.
    selectedBanks = { true, true, false, false, false };
    cbport->setCurrentIndex(0);
    Avanzamento->setValue(0);
    // Disabled first, so the early return below leaves the button unusable while the opening
    // problem stands.
    LbButton2->setEnabled(false);
    const QString problem = serialUpdateOpeningProblem(m_workspace);
    if (!problem.isEmpty()) {
        m_prompter.error(problem);
        return;
    }
    LbButton2->setEnabled(true);
}

bool TFModifyFileSx::ExeModFileSxClick()
{
    FirmwareMerge merge(serialUpdatePaths(m_workspace));
    merge.selected = selectedBanks;
    merge.progress = [this](qint64 done, qint64 total) {
        // With done 250 and total 1000 the bar shows 250; a total of 0 shows 0. The product is
        // computed in qint64.
        Avanzamento->setValue(total > 0 ? int(done * ProgressSteps / total) : 0);
        // Keep the window painted; the merge takes no other input meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const FirmwareMerge::Outcome outcome = merge.ExeModFileSx();
    // A stopped merge with an empty message ends silently.
    if (!outcome.completed && !outcome.message.isEmpty())
        m_prompter.error(m_strings.say(outcome.message));
    return outcome.completed;
}

void TFModifyFileSx::ExeUpdateFirClick()
{
    const QString problem
        = ExeUpdateFir(m_context.programRunner, m_workspace, cbport->currentIndex(), appDir, m_strings);
    if (!problem.isEmpty())
        m_prompter.error(problem);
}

void TFModifyFileSx::LbButton2Click()
{
    if (m_running)
        return;
    m_running = true;
    LbButton2->setEnabled(false);
    // The flashing tool starts only after a completed merge.
    if (ExeModFileSxClick())
        ExeUpdateFirClick();
    LbButton2->setEnabled(true);
    m_running = false;
}

} // namespace mw
