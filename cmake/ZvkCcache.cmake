# Use ccache when it is installed. The base directory is the source tree, so a fresh
# clone in another folder (as CI makes) still finds the objects of an earlier build;
# the working directory is left out of the hash for the same reason.
find_program(ZVK_CCACHE ccache)
if(ZVK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_zvk_launcher "${CMAKE_COMMAND}" -E env
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
      "${ZVK_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_zvk_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zvk_launcher})
endif()
