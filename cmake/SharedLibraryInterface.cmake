# vgp_shared_library_interface(TARGET NAMESPACE...)
#
# What the shared library TARGET shows the programs that load it:
#
# - its SONAME, of the project's major.minor version: a new minor version
#   may change the interface, a new patch version keeps it (the ABI check,
#   AbiCheck.cmake, holds each build to that);
# - the names of the given namespaces (`quor`, `vorn::gpu`) and nothing
#   else. A version script made here gives the mangled prefix of each
#   namespace's functions and variables, and of the vtable, VTT, type info
#   and type info name of its classes. Names of the library's own that stay
#   inside have hidden visibility, so the patterns do not reach them; the
#   patterns keep out everything that headers of other namespaces (the
#   standard library's above all) instantiate in the library.
#   tests/exports/check-namespace-exports.py checks the result.
include(${CMAKE_CURRENT_LIST_DIR}/QuickLoading.cmake)

function(vgp_shared_library_interface target)
  vgp_quick_loading(${target})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})

  set(patterns "")
  foreach(namespace IN LISTS ARGN)
    string(REPLACE "::" ";" parts "${namespace}")
    set(prefix "")
    foreach(part IN LISTS parts)
      string(LENGTH "${part}" length)
      string(APPEND prefix "${length}${part}")
    endforeach()
    # Members and functions (N), const members (NK); vtable, VTT, type info
    # and its name (TV, TT, TI, TS).
    foreach(kind IN ITEMS N NK TVN TTN TIN TSN)
      string(APPEND patterns "    _Z${kind}${prefix}*;\n")
    endforeach()
  endforeach()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}-exports.map")
  file(CONFIGURE OUTPUT "${script}"
    CONTENT "{\n  global:\n${patterns}  local:\n    *;\n};\n")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()
