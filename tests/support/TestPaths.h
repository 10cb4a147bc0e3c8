#pragma once

#include <QString>

namespace mw::test {

// Where the tests find the sources, the fixtures and the built programs. Only
// TestPaths.cpp knows the absolute folders of this checkout and its build, so
// every other test object is the same in any clone (and a compiler cache that
// one clone filled serves the next).
QString sourceDir(); // the repository
QString testsDir(); // tests/
QString fixturesDir(); // tests/fixtures
QString binDir(); // the built programs and their LANGUAGE folder
QString cliProgram(); // the built meldwerk-cli
QString simProgram(); // the built meldwerk-sim

} // namespace mw::test
