#pragma once

#include <QCoreApplication>

namespace mw::test {

// A QCoreApplication for a core test that needs an event loop (timers,
// queued signals); made once, it lives as long as the test program.
inline void ensureCoreApplication()
{
    static int argc = 1;
    static char name[] = "meldwerk_core_tests";
    static char *argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace mw::test
