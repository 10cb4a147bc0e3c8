#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mw {

// The words of a DBC file: its keywords, what the reader takes as a name, and
// how the writer makes a name that every tool reads back.

// The statements whose content a configuration does not use; each ends with ";".
const QStringList &dbcSkippedStatements();
// The keywords that only start a statement: met at the start of a line inside
// another statement, they show that the statement lacks its ";". (BO_, SG_,
// BU_ and EV_ also name the object of attributes and comments.)
const QStringList &dbcStatementKeywords();
// Every keyword: a node list ends where one of them starts.
bool isDbcKeyword(QStringView word);

// A character of a name as the common readers take them: letters (also
// outside ASCII, as Windows-1252 and UTF-8 files carry them), digits (also
// first) and "_".
bool isDbcNameChar(QChar c);

// A DBC identifier as every tool reads it: an ASCII letter or "_" followed by
// ASCII letters, digits or "_". (The reader also takes other letters and a
// leading digit, as other readers do.)
bool isDbcIdentifier(const QString &name);
// `name` with every character that is not one of an identifier replaced by
// "_", and "_" put first where it would not start one.
QString toDbcIdentifier(const QString &name);
// A node's name as the writer lists it: its identifier, with "_" added while
// that is one of the file's keywords ("CM" + "ÿ" gives "CM_", a keyword
// that would end the node list when read back; it is written "CM__").
QString toDbcNodeName(const QString &name);

} // namespace mw
