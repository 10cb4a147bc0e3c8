#pragma once

#include "Text.h"
#include "mapping/MappingCsv.h"
#include "mapping/MappingModel.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace mw {

class StringTable;

// The last register copied. It belongs to the editor object, which lives as
// long as its dialog (the whole run), so it survives from one opening to the next.
struct MappingCopyBuffer {
    QString ACopy_Ind_Mod;
    int ACopy_HiPort = 0;
    int ACopy_LoPort = 0;
    int ACopy_Write = 0;
};

// The texts of one side's editor.
struct MappingTexts {
    Text title, description, frameListCaption, frameListColumns, registerListCaption, registerListCaption2;
    Text indexCaption1, indexCaption2, highCaption1, highCaption2, lowCaption1, lowCaption2;
    Text create, modify, remove, copy, paste, ok, cancel, exportCsv, importCsv;
    Text indexRange, indexInUse, importQuestion, none, byte;
    // Transmit only (none on the receive side).
    std::optional<Text> sendOnWrite, sendFalse, sendTrue;
};
const MappingTexts &mappingTexts(Direction side);

// The register mapping editor without its widgets: the frames with their
// registers, what is selected, what the input fields hold, and the actions of
// the buttons. The dialog shows this state and forwards clicks and input.
class MappingEditor {
public:
    enum class Result {
        Done,
        Ignored, // the action needs a selection that is not there
        IndexOutOfRange, // the index is not an integer from 0 to 65535
        IndexInUse, // another register has the same index
    };

    // One item of a byte drop-down list: the byte selection and its text.
    struct ByteItem {
        int value;
        QString text;
    };

    explicit MappingEditor(Direction side);

    Direction side() const { return m_side; }

    // FormShow: replaces the frames and registers and resets the selection
    // and the input fields; the copy buffer stays.
    void load(const LoadedMapping &loaded);
    void setFrames(std::vector<TCAN_Frame> frames);

    const std::vector<TCAN_Frame> &Lista_CAN_Frame() const { return m_frames; }
    bool ethernetDevice() const { return m_ethernet; }

    // Position of the selected frame and register, -1 when none.
    int selectedFrame() const { return m_frame; }
    int selectedRegister() const { return m_register; }
    const TCAN_Frame *frame() const;
    const TMod_Reg *reg() const;

    // The input fields.
    const QString &indexText() const { return m_indexText; }
    int highPart() const { return m_high; }
    int lowPart() const { return m_low; }
    int write() const { return m_write; }
    void setIndexText(const QString &text) { m_indexText = text; }
    void setHighPart(int value) { m_high = value; }
    void setLowPart(int value) { m_low = value; }
    void setWrite(int value) { m_write = value; }

    void LB_CAN_FramesClick(int row);
    void LB_Modbus_RegsClick(int row);

    Result Add_Mod_Reg();
    Result Modify_Mod_Reg();
    Result Delete_Mod_Reg();
    Result Copy_Mod_Reg();
    void Paste_Mod_Reg();

    // True when a register other than register `app_ind_MR` of frame
    // `app_ind_J1939` (both from 0; -1, -1 excludes none) has an index that
    // converts (default -1) to `ind_MR`.
    bool Check_Mod_Reg_in_Use(int ind_MR, int app_ind_J1939, int app_ind_MR) const;

    const MappingCopyBuffer &copyBuffer() const { return m_copy; }

    // Item texts of the frame list: Cob-ID, a tab, the type.
    QStringList frameItems() const;
    // Item texts of the register list of the selected frame, e.g. '100; Byte 1; Byte 2;'.
    QStringList registerItems(const StringTable &strings) const;
    static QString registerText(const TMod_Reg &reg, const QString &none, const QString &byte);
    // The byte lists: "None", "Byte 1" up to the selected frame's bytes (at most
    // 8), and, when the field holds a selection above that (the frame was made
    // shorter after the register, or it was pasted from a longer frame), that
    // selection as well, so it is shown and kept unless the user picks another.
    std::vector<ByteItem> highItems(const StringTable &strings) const;
    std::vector<ByteItem> lowItems(const StringTable &strings) const;

    // The message of a refused action (none for Done and Ignored).
    std::optional<Text> messageEntry(Result result) const;

    // Import: replaces every register by what the file holds and resets the
    // selection. Throws AppError naming the file when it cannot be read; the
    // registers are then as they were.
    MappingCsvImport importCsv(const QString &path);
    void applyImport(const MappingCsvImport &import);

    // The registers of every frame, for undo: restoring puts them back and
    // selects frame `frame` and its register `reg` (-1 for none), where the
    // change was, with the input fields showing that register.
    using Registers = std::vector<std::vector<TMod_Reg>>;
    Registers registers() const;
    void restoreRegisters(const Registers &registers, int frame, int reg);

    // Search: the next frame (reg -1) or register after the selection, from
    // the top again after the last, whose Cob-ID or register index is the
    // number the query reads as, in any notation the files accept. Frame -1
    // when nothing matches.
    struct Found {
        int frame = -1;
        int reg = -1;
    };
    Found find(const QString &query) const;

    // The refresh procedures, as selection rules.
    void Aggiorna_Lista_Frame();
    void Aggiorna_Lista_ModReg();
    void Aggiorna_Green_Fields();
    void Aggiorna_Lista_Byte();

private:
    Result checkIndex(int frame, int reg, int &value) const;
    std::vector<ByteItem> byteItems(const StringTable &strings, int current) const;

    Direction m_side;
    std::vector<TCAN_Frame> m_frames;
    bool m_ethernet = false;
    int m_frame = -1;
    int m_register = -1;
    QString m_indexText;
    int m_high = 0;
    int m_low = 0;
    int m_write = 0;
    MappingCopyBuffer m_copy;
};

} // namespace mw
