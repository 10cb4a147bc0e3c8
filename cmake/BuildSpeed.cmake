# What makes a build of Meldwerk quick on a two-core machine. None of it
# changes what is built: each piece can be switched off, and the programs are
# the same either way.
#
# - Precompiled headers. Most of a source's compile time goes into parsing Qt,
#   GoogleTest and the standard library again; each library and test program
#   parses the headers it uses most once (meldwerk_precompile below).
# - A compiler cache (ccache) kept outside the clone, in the user's cache
#   folder. Paths below the source folder are made relative, both in what the
#   cache compares and in the objects (-ffile-prefix-map), so a clone in
#   another folder reuses what an earlier clone compiled.
# - A faster linker (mold, else lld) where one is installed.

option(MELDWERK_PCH "Precompile the heavy, stable headers of each target" ON)
option(MELDWERK_CCACHE "Compile through ccache when it is installed" ON)
option(MELDWERK_FAST_LINKER "Link with mold or lld when one is installed" ON)

if(NOT MSVC)
  # Objects name sources relative to the clone: the same bytes from any folder.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
endif()

if(MELDWERK_CCACHE AND NOT MSVC AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(MELDWERK_CCACHE_PROGRAM ccache)
  find_program(MELDWERK_ENV_PROGRAM env)
  if(MELDWERK_CCACHE_PROGRAM AND MELDWERK_ENV_PROGRAM)
    # The settings travel with each call, so a plain `cmake --build` uses them
    # as CI does, and the user's own ccache configuration is left alone.
    # base_dir: paths inside the clone are compared relative to it.
    # sloppiness: precompiled headers are cacheable (their defines and time
    # stamps are in the hash through the header's contents).
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MELDWERK_ENV_PROGRAM} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${MELDWERK_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
    message(STATUS "Compiling through ${MELDWERK_CCACHE_PROGRAM}")
  endif()
endif()

if(MELDWERK_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Without it clang refuses a precompiled header older than its headers'
  # time stamps, and the cache could not hand one to another clone.
  set(MELDWERK_PCH_CLANG_FLAGS -Xclang -fno-pch-timestamp)
  # CMake hands clang the precompiled header behind -Xclang, where ccache
  # leaves its absolute path alone (so no other clone ever hits). Plain
  # -include, as for gcc, does the same: clang's driver takes the .pch beside
  # the header.
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -x c++-header -include <PCH_HEADER>)
endif()

if(MELDWERK_FAST_LINKER AND NOT MSVC)
  find_program(MELDWERK_MOLD mold)
  find_program(MELDWERK_LLD NAMES ld.lld)
  if(MELDWERK_MOLD)
    add_link_options(-fuse-ld=mold)
    message(STATUS "Linking with ${MELDWERK_MOLD}")
  elseif(MELDWERK_LLD)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Linking with ${MELDWERK_LLD}")
  endif()
endif()

# The headers each kind of target includes most, in layers: a target takes
# the set of the highest layer it uses. Only headers from outside the project:
# they change with the system, not with our edits, so the precompiled header
# is rebuilt almost never.
set(MELDWERK_PCH_CORE
  <algorithm> <array> <cstdint> <functional> <memory> <optional> <string> <string_view> <utility> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QSet> <QString> <QStringList>
  <QStringView> <pugixml.hpp>)
set(MELDWERK_PCH_WIDGETS ${MELDWERK_PCH_CORE}
  <QAbstractTableModel> <QAction> <QApplication> <QCheckBox> <QColor> <QComboBox> <QDialog> <QHeaderView>
  <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QPainter> <QTableView> <QUndoStack> <QWidget>)
set(MELDWERK_PCH_TESTS ${MELDWERK_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)
set(MELDWERK_PCH_WIDGET_TESTS ${MELDWERK_PCH_WIDGETS} <QTemporaryDir> <gtest/gtest.h> <QSpinBox> <QTableWidget>
  <QTest>)

# meldwerk_precompile(TARGET SET): TARGET's sources start from the
# precompiled headers of SET (CORE, WIDGETS, TESTS or WIDGET_TESTS).
function(meldwerk_precompile target set)
  if(NOT MELDWERK_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${MELDWERK_PCH_${set}})
  if(MELDWERK_PCH_CLANG_FLAGS)
    target_compile_options(${target} PRIVATE ${MELDWERK_PCH_CLANG_FLAGS})
  endif()
endfunction()
