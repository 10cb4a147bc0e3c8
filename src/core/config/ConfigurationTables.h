#pragma once

#include "Finding.h"
#include "config/ConfigurationTerms.h"

#include <QList>
#include <QString>
#include <utility>

namespace mw {

// A configuration's frames and register mappings as their files hold them,
// row for row, for the views that look at everything at once: the
// configuration check, the register map and the DBC export. Nothing is
// dropped here; a mapping row that names no frame is kept with its number.

struct ConfigFrame {
    int position = 0; // 1-based, as the mapping files refer to it
    QString cobId; // as typed
    QString type; // FrameType11 or FrameType29
    int dimension = 0;
    QString mnemonic;
};

struct ConfigRegister {
    QString index; // as stored
    int framePosition = 0; // NrPdo as stored (may name no frame)
    int hiPart = 0; // 0 = "None", n = "Byte n"
    int loPart = 0;
    int sendOnWrite = 0; // transmit only
    int fileRow = 0; // 1-based row in the mapping file
};

struct ConfigDirection {
    Direction direction = Direction::Receive;
    QString frameFile; // full path of RCobDef.xml / TCobDef.xml
    QString mappingFile; // full path of RInfoCob.xml / TInfoCob.xml
    QList<ConfigFrame> frames;
    QList<ConfigRegister> registers;

    const ConfigFrame *frame(int position) const
    {
        return position >= 1 && position <= frames.size() ? &frames.at(position - 1) : nullptr;
    }
};

struct ConfigurationTables {
    QString name; // the configuration folder's name
    bool ethernetDevice = false;
    int canType = 0; // 0: 11-bit identifiers
    // The communication settings as caption and value, for reports.
    QList<std::pair<Phrase, Phrase>> communication;
    ConfigDirection receive;
    ConfigDirection transmit;
};

} // namespace mw

Q_DECLARE_TYPEINFO(mw::ConfigFrame, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(mw::ConfigRegister, Q_RELOCATABLE_TYPE);
