# One function per kind of target. Each applies the project's rules:
#
#   - the warnings (DEDOVER_WARNINGS);
#   - the platform-suffix rule (PlatformSources.cmake): list every backend,
#     _posix and _win32 alike, and the other platform's are dropped.
#
#   dedover_library(<name> SOURCES <file>...)    a static library
#   dedover_module(<name> SOURCES <file>...)     a plug-in module (MODULE library;
#                                                .so natively, .aip on Windows)
#   dedover_program(<name> SOURCES <file>...)    an executable (bench, fuzz target)
#   dedover_tool(<name> SOURCES <file>...)       a program users run, built into
#                                                the build tree's root beside the
#                                                plug-in module it loads
#   dedover_test(...)                            a test program: tests/CMakeLists.txt
#
# Include directories go by layer: a target sees the layers below it and
# nothing above. dedover_publish_headers(<target> AS <prefix>) makes the
# current source folder includable as "<prefix>/..." by the target and
# whatever links it, without exposing the folder's parent (and so the rest of
# the repository): tests/layering checks that an upward include fails.
include(${CMAKE_CURRENT_LIST_DIR}/PlatformSources.cmake)

set(DEDOVER_WARNINGS -Wall -Wextra)

# The 32-bit Windows programs (the tool, the tests) are large-address-aware:
# a 32-bit process so marked gets the whole 4 GiB of its address space under
# a 64-bit Windows (WOW64) and under Wine, not 2 GiB; the read bound of the
# loader (host/mapping/SvgDocument.h) counts on it.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--large-address-aware>")
endif()

function(dedover_apply_target_rules target)
  target_compile_options(${target} PRIVATE ${DEDOVER_WARNINGS})
endfunction()

function(dedover_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  set(sources ${arg_SOURCES})
  dedover_platform_sources(sources)
  add_library(${name} STATIC ${sources})
  dedover_apply_target_rules(${name})
endfunction()

function(dedover_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  set(sources ${arg_SOURCES})
  dedover_platform_sources(sources)
  add_library(${name} MODULE ${sources})
  dedover_apply_target_rules(${name})
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".aip")
  else()
    set_target_properties(${name} PROPERTIES SUFFIX ".so" C_VISIBILITY_PRESET hidden)
  endif()
endfunction()

function(dedover_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  set(sources ${arg_SOURCES})
  dedover_platform_sources(sources)
  add_executable(${name} ${sources})
  dedover_apply_target_rules(${name})
endfunction()

function(dedover_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  dedover_program(${name} SOURCES ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(TARGET dedover_plugin)
    add_dependencies(${name} dedover_plugin)
  endif()
endfunction()

function(dedover_publish_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "AS" "")
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${arg_AS} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
