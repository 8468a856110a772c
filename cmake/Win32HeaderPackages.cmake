# For the 32-bit Windows cross build: Debian's header-only CLI11 and
# nlohmann-json, which find_package cannot see there (the toolchain confines
# it to the mingw-w64 tree). Each is offered as a config package of its own
# whose include folder holds links to those headers and nothing else, so that
# no Linux system header can come before mingw-w64's. Debian's version files
# answer the version checks.
set(_headers ${CMAKE_BINARY_DIR}/win32-packages/include)
foreach(_pkg CLI11:CLI11:/usr/include/CLI nlohmann_json:nlohmann_json:/usr/include/nlohmann)
  string(REPLACE ":" ";" _pkg "${_pkg}")
  list(GET _pkg 0 _name)
  list(GET _pkg 1 _target)
  list(GET _pkg 2 _source)
  if(NOT EXISTS ${_source})
    continue()
  endif()
  get_filename_component(_leaf ${_source} NAME)
  file(MAKE_DIRECTORY ${_headers})
  file(CREATE_LINK ${_source} ${_headers}/${_leaf} SYMBOLIC)
  set(_config ${CMAKE_BINARY_DIR}/win32-packages/${_name})
  file(WRITE ${_config}/${_name}Config.cmake
    "if(NOT TARGET ${_target}::${_target})\n"
    "  add_library(${_target}::${_target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${_target}::${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${_headers}\")\n"
    "endif()\n")
  file(GLOB _version /usr/share/cmake/${_name}/${_name}ConfigVersion.cmake)
  if(_version)
    file(WRITE ${_config}/${_name}ConfigVersion.cmake "include(\"${_version}\")\n")
  endif()
  set(${_name}_DIR ${_config} CACHE PATH "" FORCE)
endforeach()
