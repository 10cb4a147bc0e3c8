/*
 * Turns a DbcFile into DBC text encoded as UTF-8, in a fixed order: the header with VERSION, the
 * NS_ symbol list and BS_, then the BU_ node list, one BO_ block per usable message with its SG_
 * lines, then CM_ comments and VAL_ lines. Only messages whose usable() is true are collected, and
 * the same list drives every later pass, so no comment or value line refers to a message that was
 * left out. Names are passed through toDbcIdentifier or toDbcNodeName, and empty node names become
 * NoNode.
 */
#include "dbc/Dbc.h"

#include "dbc/DbcNames.h"

#include <QLocale>

namespace mw {

namespace {

// The section list most tools write; readers expect it even when empty.
const char *const NamespaceSymbols[] = { "NS_DESC_", "CM_", "BA_DEF_", "BA_", "VAL_", "CAT_DEF_", "CAT_", "FILTER",
    "BA_DEF_DEF_", "EV_DATA_", "ENVVAR_DATA_", "SGTYPE_", "SGTYPE_VAL_", "BA_DEF_SGTYPE_", "BA_SGTYPE_",
    "SIG_TYPE_REF_", "VAL_TABLE_", "SIG_GROUP_", "SIG_VALTYPE_", "SIGTYPE_VALTYPE_", "BO_TX_BU_", "BA_DEF_REL_",
    "BA_REL_", "BA_DEF_DEF_REL_", "BU_SG_REL_", "BU_EV_REL_", "BU_BO_REL_", "SG_MUL_VAL_" };

// Written wherever a node name is required but none is given: an empty sender, an empty receiver
// name, or a signal with no receivers.
const QString NoNode = QStringLiteral("Vector__XXX");

QString number(double value)
{
    // The shortest digits that read back as the same double, in 'g' form with the C locale so the
    // decimal mark is always '.': 0.1 is written as "0.1" and 1e-9 as "1e-09".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped, otherwise the backslashes added for
    // quotes would be doubled again: a"b becomes "a\"b". These are the two escapes that
    // DbcScanner::expectString reads back.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString nodeName(const QString &name)
{
    return name.isEmpty() ? NoNode : toDbcNodeName(name);
}

} // namespace

QByteArray writeDbc(const DbcFile &file)
{
    QString out;
    out += QStringLiteral("VERSION \"\"\n\n\nNS_ :\n");
    for (const char *symbol : NamespaceSymbols)
        out += QStringLiteral("\t%1\n").arg(QLatin1String(symbol));
    out += QStringLiteral("\nBS_:\n\nBU_:");
    for (const QString &node : file.nodes)
        out += u' ' + toDbcNodeName(node);
    out += QStringLiteral("\n\n");

    // Pointers into file.messages, which stay valid because file is const for the whole call;
    // collecting them once keeps the three later passes on the same messages.
    QList<const DbcMessage *> usable;
    for (const DbcMessage &message : file.messages) {
        if (message.usable())
            usable.append(&message);
    }
    for (const DbcMessage *m : usable) {
        const DbcMessage &message = *m;
        out += QStringLiteral("BO_ %1 %2: %3 %4\n")
                   .arg(message.fileId())
                   .arg(toDbcIdentifier(message.name))
                   .arg(message.dlc)
                   .arg(nodeName(message.sender));
        for (const DbcSignal &signal : message.signalList) {
            QString multiplex;
            // The marker is appended straight after the name: a signal Speed multiplexed at value
            // 3 is written as " SG_ Speed m3 : ...".
            if (signal.multiplex == DbcSignal::Multiplex::Multiplexor)
                multiplex = QStringLiteral(" M");
            else if (signal.multiplex == DbcSignal::Multiplex::Multiplexed)
                multiplex = QStringLiteral(" m%1").arg(signal.multiplexValue);
            QStringList receivers;
            for (const QString &receiver : signal.receivers)
                receivers.append(nodeName(receiver));
            // Keeps the receiver field from ever being empty.
            if (receivers.isEmpty())
                receivers.append(NoNode);
            // @1 marks little endian and @0 big endian, + unsigned and - signed, for example " SG_
            // Rpm : 0|16@1+ (0.25,0) [0|16383.75] "rpm" ECU".
            out += QStringLiteral(" SG_ %1%2 : %3|%4@%5%6 (%7,%8) [%9|%10] %11 %12\n")
                       .arg(toDbcIdentifier(signal.name), multiplex)
                       .arg(signal.startBit)
                       .arg(signal.length)
                       .arg(QChar(signal.littleEndian ? u'1' : u'0'))
                       .arg(QChar(signal.isSigned ? u'-' : u'+'))
                       .arg(number(signal.factor), number(signal.offset), number(signal.minimum),
                           number(signal.maximum), quoted(signal.unit), receivers.join(u','));
        }
        out += u'\n';
    }

    out += u'\n';
    // The file comment is written as a CM_ with no object keyword before it.
    if (!file.comment.isEmpty())
        out += QStringLiteral("CM_ %1;\n").arg(quoted(file.comment));
    for (const DbcMessage *m : usable) {
        const DbcMessage &message = *m;
        if (!message.comment.isEmpty())
            out += QStringLiteral("CM_ BO_ %1 %2;\n").arg(message.fileId()).arg(quoted(message.comment));
        for (const DbcSignal &signal : message.signalList) {
            if (!signal.comment.isEmpty())
                out += QStringLiteral("CM_ SG_ %1 %2 %3;\n")
                           .arg(message.fileId())
                           .arg(toDbcIdentifier(signal.name), quoted(signal.comment));
        }
    }
    for (const DbcMessage *message : usable) {
        for (const DbcSignal &signal : message->signalList) {
            if (!signal.valueTable.isEmpty())
                out += QStringLiteral("VAL_ %1 %2 %3 ;\n")
                           .arg(message->fileId())
                           .arg(toDbcIdentifier(signal.name), signal.valueTable);
        }
    }
    return out.toUtf8();
}

} // namespace mw
