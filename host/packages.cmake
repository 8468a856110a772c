# Packages of the host modules.
#
# The SVG rooms (DEDOVER_SVG_ROOMS: host/source, host/mapping, host/style,
# host/marking, host/output) read SVG files with pugixml, .svgz through zlib, and render
# previews with librsvg (over cairo). Natively both are required (scripts/install-deps installs
# them). The 32-bit Windows cross build has no librsvg: see the WIN32 block.
if(WIN32)
  # --- WIN32: pugixml from Debian's source package, no previews ------------
  # scripts/install-deps unpacks Debian's pugixml source into
  # build/third_party/pugixml; it is compiled here as a static library.
  # No previews: marking/SvgPreview_win32.cpp says they are not supported.
  set(DEDOVER_PUGIXML_DIR ${PROJECT_SOURCE_DIR}/build/third_party/pugixml
      CACHE PATH "pugixml's source tree for the Windows build")
  if(EXISTS ${DEDOVER_PUGIXML_DIR}/src/pugixml.cpp)
    if(NOT TARGET pugixml::pugixml)
      add_library(dedover_pugixml STATIC ${DEDOVER_PUGIXML_DIR}/src/pugixml.cpp)
      target_include_directories(dedover_pugixml SYSTEM PUBLIC ${DEDOVER_PUGIXML_DIR}/src)
      add_library(pugixml::pugixml ALIAS dedover_pugixml)
    endif()
    target_link_libraries(dedover_host PUBLIC pugixml::pugixml)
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
  find_package(pugixml REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
  # librsvg and cairo: the preview renderer's module alone links them (host/CMakeLists.txt).
  target_link_libraries(dedover_host PUBLIC pugixml::pugixml)
  set_property(GLOBAL PROPERTY DEDOVER_HAVE_SVG TRUE)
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
