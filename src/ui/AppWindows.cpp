/*
 * Builds the main window and gives it one factory for each other dialog, all taken from a single
 * constant table. Each entry pairs a dialog id with its name, its position in the language
 * broadcast and an optional maker. windowTable hands out that same table read-only. createWindows
 * walks it in order and registers each entry with MainForm.
 */
#include "AppWindows.h"

#include "frames/FrameTableDialog.h"
#include "mapping/TFDefineRecCAN.h"
#include "mapping/TFDefineTraCAN.h"
#include "options/TFAbout.h"
#include "options/TFSoftOptions.h"
#include "report/TFRegisterMap.h"
#include "settings/TFParGen2.h"
#include "shell/AppContext.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "update/TFBootTCP.h"
#include "update/TFModifyFileSx.h"

namespace mw {

namespace {

// Each instantiation is a plain function with the table's create signature, so the table can hold
// `&make<X>` and still be constexpr.
template <class Window> QDialog *make(AppContext &context, QWidget *parent)
{
    return new Window(context, parent);
}

using D = MainForm::Dialog;

// In the order of the dialog ids; the third column is the order of Change_Language.
constexpr WindowEntry Windows[] = {
    { D::TFNew_Project, "TFNew_Project", 2, &make<TFNew_Project> },
    { D::TFOpenConf, "TFOpenConf", 3, &make<TFOpenConf> },
    { D::TFAbout, "TFAbout", -1, &make<TFAbout> },
    { D::TFSoftOptions, "TFSoftOptions", 4, &make<TFSoftOptions> },
    { D::TFBootTCP, "TFBootTCP", 1, &make<TFBootTCP> },
    { D::TFBootSer, "TFBootSer", 0, nullptr },
    { D::TFParGen, "TFParGen", 5, nullptr },
    { D::TFReceiveCANFrames_A, "TFReceiveCANFrames_A", 9, &make<TFReceiveCANFrames_A> },
    { D::TFReceiveCANFrames_K, "TFReceiveCANFrames_K", 10, &make<TFReceiveCANFrames_K> },
    { D::TFDefineRecCAN, "TFDefineRecCAN", 7, &make<TFDefineRecCAN> },
    { D::TFTransmitCANFrames_A, "TFTransmitCANFrames_A", 11, &make<TFTransmitCANFrames_A> },
    { D::TFTransmitCANFrames_K, "TFTransmitCANFrames_K", 12, &make<TFTransmitCANFrames_K> },
    { D::TFDefineTraCAN, "TFDefineTraCAN", 8, &make<TFDefineTraCAN> },
    { D::TFCOBRequest, "TFCOBRequest", 13, nullptr },
    { D::TFCOBSetting, "TFCOBSetting", 14, nullptr },
    { D::TFParGen2, "TFParGen2", 6, &make<TFParGen2> },
    // After the maker's order: windows whose texts are keyed entries.
    { D::TFModifyFileSx, "TFModifyFileSx", 15, &make<TFModifyFileSx> },
    { D::TFRegisterMap, "TFRegisterMap", 16, &make<TFRegisterMap> },
};
// This checks the count only, not that each id sits at its own index; the order described above is
// kept by hand.
static_assert(std::size(Windows) == MainForm::DialogCount, "every dialog id has its entry");

} // namespace

// The span views a static array, so callers may keep it for the life of the program.
std::span<const WindowEntry> windowTable()
{
    return Windows;
}

std::unique_ptr<MainForm> createWindows(AppContext &context, const QString &exeDir,
    const std::function<QDialog *(const WindowEntry &, MainForm *)> &substitute)
{
    auto mainForm = std::make_unique<MainForm>(context, exeDir);
    for (const WindowEntry &entry : Windows) {
        MainForm::DialogFactory create;
        // The maker lambda captures `context` by reference, so the AppContext must outlive every
        // factory the main form keeps. An entry with a null maker gets `substitute` instead. If
        // that is empty too, `create` stays an empty std::function and is registered that way.
        if (entry.create)
            create = [&context, make = entry.create](MainForm *parent) { return make(context, parent); };
        else if (substitute)
            create = [&entry, substitute](MainForm *parent) { return substitute(entry, parent); };
        // A languageRank of -1 (TFAbout here) is passed through unchanged with the factory.
        mainForm->registerDialog(entry.id, std::move(create), entry.languageRank);
    }
    return mainForm;
}

} // namespace mw
