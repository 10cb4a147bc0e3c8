#pragma once

#include "shell/MainForm.h"

#include <functional>
#include <memory>
#include <span>

namespace mw {

struct AppContext;

// One window of the program besides the main window.
struct WindowEntry {
    MainForm::Dialog id;
    const char *name;
    // Position in the language broadcast, or -1 for a window whose texts do
    // not follow a language change (fixed texts).
    int languageRank;
    // Creates the window; null when it is not part of this build.
    QDialog *(*create)(AppContext &context, QWidget *parent);
};

// Every window of the program. The one list: the dialog ids and the language
// broadcast derive from it.
std::span<const WindowEntry> windowTable();

// Creates the main window (which prepares the workspace and loads the texts)
// and registers every other window, each to be created when first needed. For
// an entry this build does not provide, `substitute` (when given) may supply a
// stand-in; tests use that.
std::unique_ptr<MainForm> createWindows(AppContext &context, const QString &exeDir,
    const std::function<QDialog *(const WindowEntry &, MainForm *)> &substitute = {});

} // namespace mw
