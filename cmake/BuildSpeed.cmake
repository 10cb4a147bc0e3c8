# What makes a build of Meldwerk quick on a two-core machine. None of it
# changes what is built: each piece can be switched off, and the programs are
# the same either way.
#
# - Unity builds. Most of a source's compile time goes into instantiating and
#   optimising the same inline code of Qt, GoogleTest and the standard library
#   that the next source needs too; the libraries and test programs compile
#   their sources in batches (meldwerk_unity below), about three times faster.
# - A compiler cache (ccache) kept outside the clone, in the user's cache
#   folder. Paths below the source folder are made relative, both in what the
#   cache compares and in the objects (-ffile-prefix-map), so a clone in
#   another folder reuses what an earlier clone compiled.
# - A faster linker (mold, else lld) where one is installed.

option(MELDWERK_UNITY "Compile the sources of the libraries and test programs in batches" ON)
set(MELDWERK_UNITY_BATCH 8 CACHE STRING "Sources in one batch of a unity build")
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
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MELDWERK_ENV_PROGRAM} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      ${MELDWERK_CCACHE_PROGRAM})
    message(STATUS "Compiling through ${MELDWERK_CCACHE_PROGRAM}")
  endif()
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

# meldwerk_unity(TARGET): TARGET's .cpp sources, as it has them now, are
# compiled in batches of MELDWERK_UNITY_BATCH, in path order. Each batch is a
# generated source that includes its files by a path relative to itself, so
# that it reads the same in every clone (CMake's own unity sources name the
# files by absolute path, which no other clone's cache would match). The
# sources of one batch share a translation unit: names at file scope, also in
# anonymous namespaces, must differ between them. A source with compile
# definitions or options of its own stays a translation unit of its own; call
# this after they are set.
function(meldwerk_unity target)
  if(NOT MELDWERK_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
    get_source_file_property(options "${source}" COMPILE_OPTIONS)
    if(definitions OR options)
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    list(APPEND files "${source}")
  endforeach()
  list(LENGTH files count)
  if(count LESS 2)
    return()
  endif()
  list(SORT files)
  set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/unity")
  set(batch 0)
  set(in_batch 0)
  set(content "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${unity_dir}" "${file}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL MELDWERK_UNITY_BATCH)
      _meldwerk_unity_batch()
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _meldwerk_unity_batch()
  endif()
  set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# One batch of meldwerk_unity, written only when it changes (so a new
# configure does not recompile it).
macro(_meldwerk_unity_batch)
  set(batch_file "${unity_dir}/${target}_${batch}.cpp")
  file(CONFIGURE OUTPUT "${batch_file}" CONTENT "// A unity batch of ${target} (cmake/BuildSpeed.cmake).\n${content}" @ONLY)
  target_sources(${target} PRIVATE "${batch_file}")
  math(EXPR batch "${batch} + 1")
  set(in_batch 0)
  set(content "")
endmacro()
