#pragma once

#include <QString>

namespace mw {

// The folder that plays ExeDir for the workspace: it holds MASTER, PROJECTS,
// LANGUAGE and Meldwerk.xml.
//
// A portable copy (a writable folder beside the executable, not an installed
// layout) keeps everything beside the executable, as it always has. An
// installed program (the executable's folder is not writable, or the package's
// data folder `exeDir/../share/meldwerk` exists) uses `userDataDir` instead,
// and every start copies into it each shipped file it does not have yet
// (language files, MASTER content), never replacing one the user has.
//
// Empty `userDataDir` means QStandardPaths::AppDataLocation; empty
// `shippedDataDir` means `exeDir/../share/meldwerk`. A failure to create or
// seed the folder is not fatal here: it shows where the folder is used.
QString resolveDataDir(
    const QString &exeDir, const QString &userDataDir = QString(), const QString &shippedDataDir = QString());

// The package's data folder for an executable in `exeDir`.
QString shippedDataDirFor(const QString &exeDir);

} // namespace mw
