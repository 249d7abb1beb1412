# ccache, when present. CCACHE_BASEDIR makes the cached paths relative to the source tree,
# and CCACHE_NOHASHDIR keeps the build folder out of the hash, so that a fresh clone
# in another folder (as CI makes) still hits the cache of an earlier build.
# pch_defines and time_macros let ccache cache units built with a precompiled header. Those
# hit within one build folder; the PCH source CMake generates names the build folder by its
# absolute path, so in another checkout the targets with a precompiled header miss once.
find_program(QLX_CCACHE ccache)
if(QLX_CCACHE)
  set(QLX_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros
      ${QLX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QLX_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${QLX_LAUNCHER})
endif()
