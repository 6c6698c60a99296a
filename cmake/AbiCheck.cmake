# The ABI check: abi/ holds, for each shared library, the ABI of the last
# release as abidw writes it; a test compares each library of this build with
# it (scripts/check-abi.sh). An incompatible change fails unless the SONAME
# changed too, and a new SONAME fails until the baseline is renewed:
#
#   cmake --build BUILD --target abi-baseline
#
# Both read the libraries' debug information, so the check is on for the
# build types that carry it. Two compilers describe the same types
# differently, so it is also on only for the compiler that made the
# baseline: g++ (scripts/test.sh's first build).
set(VGP_ABI_LIBRARIES quor vorn gpu_pipelines vgp_inspection)
# The C interface keeps its own line (libvorn-gpu-pipelines-c.so.1) across
# the C++ libraries' minor versions, so abi-baseline leaves its baseline
# alone; only a new major version of it renews that, with
# --target abi-baseline-c.
set(VGP_ABI_C_LIBRARY vgp_c_interface)
set(VGP_ABI_DIR ${PROJECT_SOURCE_DIR}/abi)
set(VGP_ABI_BASELINE_COMPILER GNU)

find_program(VGP_ABIDW abidw)
find_program(VGP_ABIDIFF abidiff)
if(NOT VGP_ABIDW OR NOT VGP_ABIDIFF)
  vgp_summary("ABI check" "off (abidw and abidiff not found, install abigail-tools)")
  return()
endif()

# The check's own verdicts, on a small library it builds with debug
# information whatever this build's type.
if(VGP_BUILD_TESTS)
  add_test(NAME abi_check_verdicts
    COMMAND ${PROJECT_SOURCE_DIR}/tests/abi/check-abi-test.sh
            ${PROJECT_SOURCE_DIR}/scripts/check-abi.sh ${CMAKE_CXX_COMPILER})
endif()

if(NOT CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  vgp_summary("ABI check"
    "off (build type '${CMAKE_BUILD_TYPE}' has no debug information, use RelWithDebInfo or Debug)")
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL VGP_ABI_BASELINE_COMPILER)
  vgp_summary("ABI check"
    "off (the baseline is of a ${VGP_ABI_BASELINE_COMPILER} build, this one is ${CMAKE_CXX_COMPILER_ID})")
  return()
endif()

set(vgp_abi_library_files "")
foreach(library IN LISTS VGP_ABI_LIBRARIES)
  list(APPEND vgp_abi_library_files $<TARGET_FILE:${library}>)
endforeach()

add_custom_target(abi-baseline
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-abi.sh --update ${VGP_ABI_DIR}
          ${vgp_abi_library_files}
  DEPENDS ${VGP_ABI_LIBRARIES}
  COMMENT "Writing the ABI baseline in abi/ from this build's libraries"
  VERBATIM)
add_custom_target(abi-baseline-c
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-abi.sh --update ${VGP_ABI_DIR}
          $<TARGET_FILE:${VGP_ABI_C_LIBRARY}>
  DEPENDS ${VGP_ABI_C_LIBRARY}
  COMMENT "Writing the C interface's ABI baseline in abi/ (a new major version only)"
  VERBATIM)

if(VGP_BUILD_TESTS)
  foreach(library IN LISTS VGP_ABI_LIBRARIES VGP_ABI_C_LIBRARY)
    add_test(NAME abi_of_${library}_matches_last_release
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-abi.sh ${VGP_ABI_DIR}
              $<TARGET_FILE:${library}>)
  endforeach()
  vgp_summary("ABI check" "on, against abi/ (renew: --target abi-baseline)")
else()
  vgp_summary("ABI check" "off (VGP_BUILD_TESTS=OFF, --target abi-baseline still renews abi/)")
endif()
