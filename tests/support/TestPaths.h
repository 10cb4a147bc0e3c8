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
// The node_modules folder that scripts/setup.sh fills from the npm registry
// (MELDWERK_NPM_DIR, or meldwerk-npm in the user's cache folder), and the
// folder of one package in it, empty when that package is not installed.
QString npmModulesDir();
QString npmPackageDir(const QString &name);

} // namespace mw::test
