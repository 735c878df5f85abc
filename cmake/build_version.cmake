# Writes OUTPUT, a header with the project version and the git commit the
# sources are at ("unknown" outside a git checkout or without git), run at
# every build so that a new commit is seen without a new configuration. The
# file is rewritten only when its text changes, so that nothing is rebuilt
# when the commit is the same.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P build_version.cmake
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    RESULT_VARIABLE result OUTPUT_VARIABLE head ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(result EQUAL 0 AND NOT head STREQUAL "")
    set(commit "${head}")
    # Changes to tracked files not yet committed: the build is not that commit.
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
      RESULT_VARIABLE result OUTPUT_VARIABLE changes ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0 AND NOT changes STREQUAL "")
      string(APPEND commit "-dirty")
    endif()
  endif()
endif()
set(text "// Generated at build time by cmake/build_version.cmake.\n#pragma once\n#define MOSPP_PROJECT_VERSION \"${VERSION}\"\n#define MOSPP_BUILD_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
