# Platform backends are named after their platform: files ending in _posix.c
# or _posix.cpp are built everywhere but Windows, files ending in _win32.c or
# _win32.cpp only on Windows. dedover_platform_sources(VAR) drops the other
# platform's files from the list in VAR. The target functions of
# DedoverTargets.cmake apply it to every target's sources.
function(dedover_platform_sources var)
  set(sources ${${var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.(c|cpp)$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.(c|cpp)$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
