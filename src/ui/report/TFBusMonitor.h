#pragma once

#include "monitor/BusMonitor.h"
#include "monitor/CandumpRecorder.h"
#include "shell/DialogFrame.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace mw {

class CanPluginPort;
struct SimSource;

// "Bus Monitor": the CAN side of the plant, read through the open
// configuration. One row per identifier with its count, bytes, period and
// the registers it gives; what explains a register that stays 0 marked in the
// row and listed below. Frames arrive as events and only change the model;
// the table follows at most 10 times a second, so a full bus leaves the
// window responsive. The plugin and interface are remembered per
// configuration in the program settings.
class TFBusMonitor : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 100;

    explicit TFBusMonitor(AppContext &context, QWidget *parent = nullptr);
    ~TFBusMonitor() override;

    void Set_Lang() override;

    // Reads the open configuration and the remembered bus; false (after an
    // error box) when the configuration cannot be read.
    bool FormShow();
    int exec() override;

    // Starts listening on the plugin and interface shown; false after an
    // error box.
    bool Btn_StartClick();
    void Btn_StopClick();
    void Btn_PauseClick(bool paused);
    void Btn_ClearClick();
    // Asks for a file and records to it; a second click ends the recording.
    void Btn_RecordClick();
    // Appends the selected frame (in no table) to the receive table file.
    void Btn_Add_ReceiveClick();
    // Shows what the model holds now (the timer calls it while frames come).
    void refresh();

    const BusMonitor *monitor() const { return m_monitor.get(); }
    bool listening() const { return bool(m_port); }

    QLabel *L_Plugin;
    QComboBox *CB_Plugin;
    QLabel *L_Interface;
    QLineEdit *E_Interface;
    QLabel *L_Bit_Rate;
    QLabel *L_Filter;
    QLineEdit *E_Filter;
    QTableWidget *TW_Bus;
    QLabel *L_Findings;
    QListWidget *LB_Findings;
    QLabel *L_Monitor_Status;
    class ImageButton *Btn_Start;
    class ImageButton *Btn_Stop;
    class ImageButton *Btn_Pause;
    class ImageButton *Btn_Clear;
    class ImageButton *Btn_Record;
    class ImageButton *Btn_Add_Receive;

protected:
    void layoutClient() override;
    void done(int result) override;

private:
    void frameIn(const CanFrame &frame);
    void problemIn(const QString &text);
    void stopListening();
    // Ends a recording; an error box when the log could not be written.
    void endRecording();
    void showStatus();
    void selectionChanged();
    std::uint64_t nowMs() const { return std::uint64_t(m_clock.elapsed()); }

    std::unique_ptr<SimSource> m_source;
    std::unique_ptr<BusMonitor> m_monitor;
    std::unique_ptr<CanPluginPort> m_port;
    CandumpRecorder m_recorder;
    QString m_recordPath;
    QString m_busName;
    QElapsedTimer m_clock;
    QTimer m_refresh;
    bool m_dirty = false;
    bool m_paused = false;
    int m_refreshes = 0;
    std::vector<BusMonitor::Row> m_shown; // the rows of the table, in order
};

} // namespace mw
