# Packages of the host modules.
#
# The SVG rooms (DEDOVER_SVG_ROOMS: host/source, host/mapping, host/style,
# host/marking, host/output) read SVG files with pugixml, .svgz through zlib, and render
# previews with librsvg (over cairo). Natively both are required (scripts/install-deps installs
# them). The 32-bit Windows cross build has no librsvg: see the WIN32 block.
# pugixml is compiled from Debian's source package on both platforms
# (scripts/install-deps unpacks it into build/third_party/pugixml): Debian
# packages it for Linux only, and the loader wants its compact mode, which
# stores the tree in about a quarter of the memory (12-byte nodes, 8-byte
# attributes) and is a build option of the library, not of its users.
set(DEDOVER_PUGIXML_DIR ${PROJECT_SOURCE_DIR}/build/third_party/pugixml
    CACHE PATH "pugixml's source tree (scripts/install-deps fetches it)")
set(_have_pugixml_source FALSE)
if(EXISTS ${DEDOVER_PUGIXML_DIR}/src/pugixml.cpp)
  set(_have_pugixml_source TRUE)
  if(NOT TARGET dedover_pugixml)
    add_library(dedover_pugixml STATIC ${DEDOVER_PUGIXML_DIR}/src/pugixml.cpp)
    target_include_directories(dedover_pugixml SYSTEM PUBLIC ${DEDOVER_PUGIXML_DIR}/src)
    # Every user of the header must see the same layout as the library.
    target_compile_definitions(dedover_pugixml PUBLIC PUGIXML_COMPACT)
    set_property(TARGET dedover_pugixml PROPERTY POSITION_INDEPENDENT_CODE ON)
  endif()
endif()

if(WIN32)
  # --- WIN32: no previews ---------------------------------------------------
  # No previews: marking/SvgPreview_win32.cpp says they are not supported.
  if(_have_pugixml_source)
    target_link_libraries(dedover_host PUBLIC dedover_pugixml)
    set_property(GLOBAL PROPERTY DEDOVER_HAVE_SVG TRUE)

    # The tool's header-only packages (CLI11, nlohmann-json).
    include(${PROJECT_SOURCE_DIR}/cmake/Win32HeaderPackages.cmake)
  else()
    message(STATUS "pugixml source not found in ${DEDOVER_PUGIXML_DIR} (scripts/install-deps fetches it): "
                   "the SVG rooms of the host and the tool are left out of the Windows build")
    list(JOIN DEDOVER_SVG_ROOMS "|" _svg_rooms)
    get_target_property(_host_sources dedover_host SOURCES)
    list(FILTER _host_sources EXCLUDE REGEX "/host/(${_svg_rooms})/")
    set_property(TARGET dedover_host PROPERTY SOURCES ${_host_sources})
  endif()
else()
  if(NOT _have_pugixml_source)
    message(FATAL_ERROR "pugixml source not found in ${DEDOVER_PUGIXML_DIR}: run scripts/install-deps, which fetches it")
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
  # librsvg and cairo: the preview renderer's module alone links them (host/CMakeLists.txt).
  target_link_libraries(dedover_host PUBLIC dedover_pugixml)
  set_property(GLOBAL PROPERTY DEDOVER_HAVE_SVG TRUE)
  # The tool carries pugixml compiled in: its licence travels with it.
  install(FILES ${DEDOVER_PUGIXML_DIR}/LICENSE.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME pugixml-LICENSE.md)
endif()

# zlib for .svgz, on both platforms (the Windows build links mingw-w64's
# static library, so that no zlib DLL has to travel with the programs).
get_property(_have_svg GLOBAL PROPERTY DEDOVER_HAVE_SVG)
if(_have_svg)
  if(WIN32)
    set(ZLIB_USE_STATIC_LIBS ON)
  endif()
  find_package(ZLIB REQUIRED)
  target_link_libraries(dedover_host PRIVATE ZLIB::ZLIB)
endif()
