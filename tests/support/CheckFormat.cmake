# Checks every git-tracked C++ source against .clang-format.
# cmake -DCLANG_FORMAT=<path or empty> -DSOURCE_DIR=<repository> -P CheckFormat.cmake
if(NOT CLANG_FORMAT)
  message("clang-format not found: the format check is skipped (install clang-format to run it)")
  return()
endif()
find_program(GIT git)
if(NOT GIT)
  message("git not found: the format check is skipped (it checks the git-tracked sources)")
  return()
endif()
execute_process(COMMAND ${GIT} ls-files -- "*.cpp" "*.h"
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE tracked
  RESULT_VARIABLE git_result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT git_result EQUAL 0)
  message("${SOURCE_DIR} is not a git checkout: the format check is skipped")
  return()
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
set(files "")
foreach(file IN LISTS tracked)
  # A tracked file deleted in the working tree is not checked.
  if(EXISTS ${SOURCE_DIR}/${file})
    list(APPEND files ${file})
  endif()
endforeach()
list(LENGTH files count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE format_result)
if(NOT format_result EQUAL 0)
  message(FATAL_ERROR "Some sources are not formatted: run clang-format -i on the files named above")
endif()
message("${count} sources are formatted")
