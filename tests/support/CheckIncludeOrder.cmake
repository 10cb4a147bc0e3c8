# Fails when a source includes a header from a folder above its own in the
# order of cmake/Layers.cmake.
# cmake -DSOURCE_DIR=<repository> -P CheckIncludeOrder.cmake
include(${SOURCE_DIR}/cmake/Layers.cmake)

set(faults "")
set(checked 0)

# The folder a path inside a library belongs to: its first component, or "."
# for a file at the library's top.
function(folder_of path out)
  string(FIND "${path}" "/" slash)
  if(slash EQUAL -1)
    set(${out} "." PARENT_SCOPE)
  else()
    string(SUBSTRING "${path}" 0 ${slash} folder)
    set(${out} "${folder}" PARENT_SCOPE)
  endif()
endfunction()

# `library` is the folder under SOURCE_DIR, `layers` its order.
function(check_library library layers)
  set(root ${SOURCE_DIR}/${library})
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.h ${root}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR count "${checked} + 1")
    set(checked ${count})
    folder_of("${source}" folder)
    list(FIND layers "${folder}" rank)
    if(rank EQUAL -1)
      list(APPEND faults "${library}/${folder} is not in the order of cmake/Layers.cmake")
      continue()
    endif()
    get_filename_component(dir "${source}" DIRECTORY)
    file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      # As the compiler looks: beside the source first, then from the
      # library's top. Anything else (another library, Qt) is not ours to order.
      if(NOT dir STREQUAL "" AND EXISTS ${root}/${dir}/${header})
        set(target "${dir}/${header}")
      elseif(EXISTS ${root}/${header})
        set(target "${header}")
      else()
        continue()
      endif()
      folder_of("${target}" target_folder)
      list(FIND layers "${target_folder}" target_rank)
      if(target_rank GREATER rank)
        list(APPEND faults
          "${library}/${source} includes \"${header}\": ${target_folder} is above ${folder} in cmake/Layers.cmake")
      endif()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
  set(checked ${checked} PARENT_SCOPE)
endfunction()

check_library(src/core "${MELDWERK_CORE_LAYERS}")
check_library(src/ui "${MELDWERK_UI_LAYERS}")
check_library(src/bus "${MELDWERK_BUS_LAYERS}")

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the folder order:\n${text}")
endif()
message("${checked} sources follow the folder order")
