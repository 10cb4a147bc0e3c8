/*
 * Holds one side's register-mapping editing state without any widgets: the frames with their
 * registers, the selected frame and register, the input-field values, and a copy buffer. Loading,
 * importing and undo replace the registers and then run the Aggiorna_* procedures, which reset the
 * selection and the fields in a fixed order. Frame and register clicks move the selection and
 * reload the fields from the selected register. Add, Modify, Delete and Copy act on that selection
 * and report a Result, which messageEntry turns into a text id. The list builders render the state
 * through a StringTable, picking receive or transmit texts by m_side.
 */
#include "mapping/MappingEditor.h"

#include "Text.h"
#include "localization/StringTable.h"
#include "text/TextUtil.h"

#include <algorithm>

namespace mw {

namespace {

// The receive side's texts, in MappingTexts field order. The last three are std::nullopt because
// only the transmit side has the send-on-write choice and its false/true labels.
constexpr MappingTexts ReceiveTexts {
    Text::RecMapDefineReceiveCANFrames,
    Text::RecMapDefineModbusRegistersReceiveCAN,
    Text::RecMapListReceiveCANFrames,
    Text::RecMapCobIDType,
    Text::RecMapListModbusRegisters,
    Text::RecMapRelativePGNSelected,
    Text::RecMapCreateModifyModbusRegister,
    Text::RecMapIndexModbusRegister,
    Text::RecMapSelectBytePutHigh,
    Text::RecMapPartModbusRegister,
    Text::RecMapSelectBytePutLow,
    Text::RecMapPartModbusRegister170,
    Text::RecMapCreate,
    Text::RecMapModify,
    Text::RecMapDelete,
    Text::RecMapCopy,
    Text::RecMapPaste,
    Text::RecMapOK,
    Text::RecMapCancel,
    Text::RecMapCsvExport,
    Text::RecMapCsvImport,
    Text::RecMapErrorIndexModbusRegisterMust,
    Text::RecMapErrorIndexModbusRegisterAlready,
    Text::RecMapCsvImportFunctionCancelAllModbus,
    Text::RecMapNone,
    Text::RecMapByte,
    std::nullopt,
    std::nullopt,
    std::nullopt,
};

// The transmit side's texts, in the same positional order as ReceiveTexts. Inserting a field into
// MappingTexts shifts every entry after it in both tables.
constexpr MappingTexts TransmitTexts {
    Text::TraMapDefineTransmitCANFrames,
    Text::TraMapDefineModbusRegistersTransmitCAN,
    Text::TraMapListTransmitCANFrames,
    Text::TraMapCobIDType,
    Text::TraMapListModbusRegisters,
    Text::TraMapRelativePGNSelected,
    Text::TraMapCreateModifyModbusRegister,
    Text::TraMapIndexModbusRegister,
    Text::TraMapSelectBytePutHigh,
    Text::TraMapPartModbusRegister,
    Text::TraMapSelectBytePutLow,
    Text::TraMapPartModbusRegister230,
    Text::TraMapCreate,
    Text::TraMapModify,
    Text::TraMapDelete,
    Text::TraMapCopy,
    Text::TraMapPaste,
    Text::TraMapOK,
    Text::TraMapCancel,
    Text::TraMapCsvExport,
    Text::TraMapCsvImport,
    Text::TraMapErrorIndexModbusRegisterMust,
    Text::TraMapErrorIndexModbusRegisterAlready,
    Text::TraMapCsvImportFunctionCancelAllModbus,
    Text::TraMapNone,
    Text::TraMapByte,
    Text::TraMapSendCANFrameModbusWrite,
    Text::TraMapFalse,
    Text::TraMapTrue,
};

} // namespace

const MappingTexts &mappingTexts(Direction side)
{
    // Any value other than Direction::Receive selects the transmit texts.
    return side == Direction::Receive ? ReceiveTexts : TransmitTexts;
}

MappingEditor::MappingEditor(Direction side)
    : m_side(side)
{
}

void MappingEditor::load(const LoadedMapping &loaded)
{
    // Of the device settings, only the ethernet flag is kept by the editor; the CAN type is not
    // stored here.
    m_ethernet = loaded.device.ethernetPort;
    setFrames(loaded.frames);
}

void MappingEditor::setFrames(std::vector<TCAN_Frame> frames)
{
    // The frames are taken by value and moved in, so the caller's vector is not shared with the
    // editor.
    m_frames = std::move(frames);
    // The order matters. Aggiorna_Lista_Frame clears both selections first, so
    // Aggiorna_Green_Fields finds no register and blanks the index and parts. Aggiorna_Lista_Byte
    // then zeroes the parts and the send flag. m_copy is untouched, so a copied register survives
    // a reload.
    Aggiorna_Lista_Frame();
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
}

const TCAN_Frame *MappingEditor::frame() const
{
    // Returns null both for no selection (-1) and for an index past the list, so callers test the
    // pointer rather than m_frame.
    return m_frame >= 0 && std::size_t(m_frame) < m_frames.size() ? &m_frames[std::size_t(m_frame)] : nullptr;
}

const TMod_Reg *MappingEditor::reg() const
{
    const TCAN_Frame *f = frame();
    // Null when no frame is selected or m_register is outside that frame's register list.
    if (!f || m_register < 0 || std::size_t(m_register) >= f->Lista_Mod_Reg.size())
        return nullptr;
    return &f->Lista_Mod_Reg[std::size_t(m_register)];
}

MappingEditor::Registers MappingEditor::registers() const
{
    // The snapshot holds only the register lists, one per frame in frame order; Cob_ID, CobType
    // and Num_Byte are not captured.
    Registers all;
    all.reserve(m_frames.size());
    for (const TCAN_Frame &f : m_frames)
        all.push_back(f.Lista_Mod_Reg);
    return all;
}

void MappingEditor::restoreRegisters(const Registers &registers, int frame, int reg)
{
    // A frame beyond the snapshot's size gets an empty list, and snapshot entries beyond the frame
    // count are ignored.
    for (std::size_t f = 0; f < m_frames.size(); ++f)
        m_frames[f].Lista_Mod_Reg = f < registers.size() ? registers[f] : std::vector<TMod_Reg>();
    // The frame click must come first. It clears the register and blanks the fields, and the
    // register click then finds that frame and loads the fields from its register. With reg -1 the
    // fields stay blank.
    LB_CAN_FramesClick(frame);
    if (reg >= 0)
        LB_Modbus_RegsClick(reg);
}

MappingEditor::Found MappingEditor::find(const QString &query) const
{
    // An unparsable or blank query returns the default Found, with frame -1.
    const std::optional<std::int64_t> number = parseInt64(trimBlanks(query));
    if (!number)
        return {};
    // Every frame and then its registers, in list order, as one ring of places.
    struct Place {
        int frame;
        int reg;
    };
    // Example: frame 0 with two registers and frame 1 with none give the places (0,-1), (0,0),
    // (0,1), (1,-1).
    std::vector<Place> places;
    std::size_t current = 0;
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        // A selected frame with no selected register makes the frame's own place the current one.
        if (int(f) == m_frame && m_register < 0)
            current = places.size();
        places.push_back({ int(f), -1 });
        for (std::size_t r = 0; r < m_frames[f].Lista_Mod_Reg.size(); ++r) {
            if (int(f) == m_frame && int(r) == m_register)
                current = places.size();
            places.push_back({ int(f), int(r) });
        }
    }
    // From the place after the selection round to the selection itself.
    const std::size_t n = places.size();
    // With a selection, the search starts just after it; without one, it starts at the first
    // place. Example: 4 places with current 1 are checked in the order 2, 3, 0, 1, so the
    // selection itself comes last and a lone match is found again. With no places the loop does
    // not run.
    const std::size_t start = m_frame >= 0 ? current + 1 : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Place &p = places[(start + i) % n];
        const TCAN_Frame &f = m_frames[std::size_t(p.frame)];
        // Both texts are trimmed and parsed like the query, so they are compared as numbers, not
        // as strings. A text that does not parse gives nullopt and never equals the engaged query
        // number.
        const QString &text = p.reg < 0 ? f.Cob_ID : f.Lista_Mod_Reg[std::size_t(p.reg)].Ind_Mod;
        if (parseInt64(trimBlanks(text)) == number)
            return { p.frame, p.reg };
    }
    return {};
}

void MappingEditor::Aggiorna_Lista_Frame()
{
    // Clears both selections; frame() and reg() then return null.
    m_frame = -1;
    m_register = -1;
}

void MappingEditor::Aggiorna_Lista_ModReg()
{
    // Clears only the register selection. Every register edit calls this, so after an edit no
    // register is selected.
    m_register = -1;
}

void MappingEditor::Aggiorna_Green_Fields()
{
    // With a register selected, all four fields mirror it, including the send flag.
    if (const TMod_Reg *r = reg()) {
        m_indexText = r->Ind_Mod;
        m_high = r->HiPart;
        m_low = r->LoPart;
        m_write = r->Write;
    } else {
        // The send flag stays: a frame click resets it through the byte lists.
        m_indexText.clear();
        m_high = 0;
        m_low = 0;
    }
}

void MappingEditor::Aggiorna_Lista_Byte()
{
    // Zeroes both parts and the send flag. Because setFrames and LB_CAN_FramesClick run it after
    // Aggiorna_Green_Fields, a frame click always leaves the parts and the send flag at 0.
    m_high = 0;
    m_low = 0;
    m_write = 0;
}

void MappingEditor::LB_CAN_FramesClick(int row)
{
    // Any row out of range, -1 included, deselects the frame. The register selection is cleared in
    // every case.
    m_frame = row >= 0 && std::size_t(row) < m_frames.size() ? row : -1;
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
}

void MappingEditor::LB_Modbus_RegsClick(int row)
{
    const TCAN_Frame *f = frame();
    // The row is kept only with a frame selected and the row in range; otherwise -1, and the
    // fields are blanked except the send flag.
    m_register = f && row >= 0 && std::size_t(row) < f->Lista_Mod_Reg.size() ? row : -1;
    Aggiorna_Green_Fields();
}

bool MappingEditor::Check_Mod_Reg_in_Use(int ind_MR, int app_ind_J1939, int app_ind_MR) const
{
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        const std::vector<TMod_Reg> &regs = m_frames[f].Lista_Mod_Reg;
        for (std::size_t r = 0; r < regs.size(); ++r) {
            // Skips the one register being modified so that it does not clash with itself; -1, -1
            // matches no position.
            if (int(f) == app_ind_J1939 && int(r) == app_ind_MR)
                continue;
            // An unparsable Ind_Mod converts to -1, which never equals a checked index because
            // checkIndex rejects negatives before calling this.
            if (intOrDefault(regs[r].Ind_Mod, -1) == ind_MR)
                return true;
        }
    }
    return false;
}

MappingEditor::Result MappingEditor::checkIndex(int frame, int reg, int &value) const
{
    // `value` is set even when the index is refused. Example: "70000" gives IndexOutOfRange, and
    // "abc" converts to -1, which gives IndexOutOfRange too.
    value = intOrDefault(m_indexText, -1);
    if (value < 0 || value > 65535)
        return Result::IndexOutOfRange;
    if (Check_Mod_Reg_in_Use(value, frame, reg))
        return Result::IndexInUse;
    return Result::Done;
}

MappingEditor::Result MappingEditor::Add_Mod_Reg()
{
    if (!frame())
        return Result::Ignored;
    int value = 0;
    // Passing -1, -1 compares the new index against every existing register.
    if (const Result refused = checkIndex(-1, -1, value); refused != Result::Done)
        return refused;
    // The new register goes to the end of the selected frame's list. Ind_Mod keeps the text as
    // typed, not the converted value.
    m_frames[std::size_t(m_frame)].Lista_Mod_Reg.push_back(TMod_Reg { m_indexText, m_high, m_low, m_write });
    Aggiorna_Lista_ModReg();
    return Result::Done;
}

MappingEditor::Result MappingEditor::Modify_Mod_Reg()
{
    if (!reg())
        return Result::Ignored;
    int value = 0;
    // Passing the selected position excludes that register from the duplicate check, so saving it
    // with its own index is accepted.
    if (const Result refused = checkIndex(m_frame, m_register, value); refused != Result::Done)
        return refused;
    m_frames[std::size_t(m_frame)].Lista_Mod_Reg[std::size_t(m_register)]
        = TMod_Reg { m_indexText, m_high, m_low, m_write };
    Aggiorna_Lista_ModReg();
    return Result::Done;
}

MappingEditor::Result MappingEditor::Delete_Mod_Reg()
{
    if (!reg())
        return Result::Ignored;
    std::vector<TMod_Reg> &regs = m_frames[std::size_t(m_frame)].Lista_Mod_Reg;
    // Erasing shifts the later registers up. The selection is cleared next, so m_register is not
    // left pointing at the register that moved into the slot.
    regs.erase(regs.begin() + m_register);
    Aggiorna_Lista_ModReg();
    return Result::Done;
}

MappingEditor::Result MappingEditor::Copy_Mod_Reg()
{
    const TMod_Reg *r = reg();
    if (!r)
        return Result::Ignored;
    // Copies the stored register, not the input fields, so unsaved edits in the fields are not
    // copied.
    m_copy = MappingCopyBuffer { r->Ind_Mod, r->HiPart, r->LoPart, r->Write };
    return Result::Done;
}

void MappingEditor::Paste_Mod_Reg()
{
    // Paste only fills the input fields; a Create or Modify is needed to store them. Before any
    // copy, it yields a blank index and zeros.
    m_indexText = m_copy.ACopy_Ind_Mod;
    m_high = m_copy.ACopy_HiPort;
    m_low = m_copy.ACopy_LoPort;
    m_write = m_copy.ACopy_Write;
}

QStringList MappingEditor::frameItems() const
{
    QStringList items;
    items.reserve(qsizetype(m_frames.size()));
    for (const TCAN_Frame &f : m_frames)
        items.append(f.Cob_ID + u'\t' + f.CobType);
    return items;
}

QString MappingEditor::registerText(const TMod_Reg &reg, const QString &none, const QString &byte)
{
    const auto part
        = [&](int selection) { return u' ' + (selection != 0 ? byte + QString::number(selection) : none) + u';'; };
    return reg.Ind_Mod + u';' + part(reg.HiPart) + part(reg.LoPart);
}

QStringList MappingEditor::registerItems(const StringTable &strings) const
{
    QStringList items;
    const TCAN_Frame *f = frame();
    if (!f)
        return items;
    const MappingTexts &t = mappingTexts(m_side);
    // The two texts are looked up once, outside the loop.
    const QString none = strings[t.none];
    const QString byte = strings[t.byte];
    items.reserve(qsizetype(f->Lista_Mod_Reg.size()));
    for (const TMod_Reg &r : f->Lista_Mod_Reg)
        items.append(registerText(r, none, byte));
    return items;
}

std::vector<MappingEditor::ByteItem> MappingEditor::byteItems(const StringTable &strings, int current) const
{
    const MappingTexts &t = mappingTexts(m_side);
    // The "none" item with value 0 is always first, even with no frame selected.
    std::vector<ByteItem> items { { 0, strings[t.none] } };
    const TCAN_Frame *f = frame();
    // A Dimensin above 8 (or below 0) offers no selection the device has.
    const int offered = f ? std::clamp(f->Num_Byte, 0, MaxByteSelection) : 0;
    const QString byte = strings[t.byte];
    for (int n = 1; n <= offered; ++n)
        items.push_back({ n, byte + QString::number(n) });
    // Example: a 4-byte frame with the field holding 6 gives none, 1, 2, 3, 4, 6. A current value
    // of 0 or one within range adds nothing.
    if (current > offered)
        items.push_back({ current, byte + QString::number(current) });
    return items;
}

std::vector<MappingEditor::ByteItem> MappingEditor::highItems(const StringTable &strings) const
{
    return byteItems(strings, m_high);
}

std::vector<MappingEditor::ByteItem> MappingEditor::lowItems(const StringTable &strings) const
{
    return byteItems(strings, m_low);
}

std::optional<Text> MappingEditor::messageEntry(Result result) const
{
    const MappingTexts &t = mappingTexts(m_side);
    switch (result) {
    case Result::IndexOutOfRange:
        return t.indexRange;
    case Result::IndexInUse:
        return t.indexInUse;
    // Done and Ignored fall here and have no message.
    default:
        return std::nullopt;
    }
}

MappingCsvImport MappingEditor::importCsv(const QString &path)
{
    // applyImport runs only if readMappingCsv returns normally, so a throw leaves the registers
    // untouched.
    MappingCsvImport import = readMappingCsv(path, m_frames.size(), m_side);
    applyImport(import);
    return import;
}

void MappingEditor::applyImport(const MappingCsvImport &import)
{
    // Uses the same padding rule as restoreRegisters: frames beyond the import get empty lists.
    for (std::size_t f = 0; f < m_frames.size(); ++f)
        m_frames[f].Lista_Mod_Reg = f < import.registers.size() ? import.registers[f] : std::vector<TMod_Reg>();
    // The same reset sequence as setFrames, so an import leaves no selection and blank fields.
    Aggiorna_Lista_Frame();
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
}

} // namespace mw
