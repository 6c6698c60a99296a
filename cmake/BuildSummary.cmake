# Collects one line per optional part of the build (on, or off and why) and
# prints them together at the end of configure, so that a user sees at a
# glance what a build directory holds and what to change to get the rest.
set_property(GLOBAL PROPERTY VGP_SUMMARY_LINES "")

# vgp_summary(PART STATE): STATE is "on ..." or "off (reason)", without
# semicolons (a line is one element of a CMake list).
function(vgp_summary part state)
  set_property(GLOBAL APPEND PROPERTY VGP_SUMMARY_LINES "${part}: ${state}")
endfunction()

function(vgp_print_summary)
  get_property(lines GLOBAL PROPERTY VGP_SUMMARY_LINES)
  message(STATUS "${PROJECT_NAME} ${PROJECT_VERSION}")
  foreach(line IN LISTS lines)
    message(STATUS "  ${line}")
  endforeach()
endfunction()
