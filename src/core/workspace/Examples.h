#pragma once

#include <QString>
#include <QStringList>

namespace mw {

// The worked examples that ship inside the program (resources/examples), one
// configuration folder each.
namespace Examples {

// The names of the shipped examples, which are also their folder names.
QStringList names();

// Copies every shipped example into projectsDir as a configuration folder
// with its `bin` folder. A folder of the same name that is already there is
// left alone. Each example arrives whole or not at all: it is written under a
// temporary name and renamed at the end. A failure only means the example is
// missing; returns the names copied.
QStringList copyInto(const QString &projectsDir);

} // namespace Examples

} // namespace mw
