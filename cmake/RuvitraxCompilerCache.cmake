# A compiler cache makes a second clean build (another clone, another worktree, CI after a
# local run) mostly cache hits. The base folder turns absolute paths below the source folder
# into relative ones, so a clone in another folder hits the same entries; the working
# directory is left out of the hash for the same reason.
find_program(RUVITRAX_CCACHE ccache)
if(RUVITRAX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${RUVITRAX_CCACHE})
    message(STATUS "Ruvitrax: compiler cache ${RUVITRAX_CCACHE}")
endif()
