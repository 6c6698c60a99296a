# What an installed copy offers its users besides headers, libraries and the
# tool: a CMake package (find_package(VornGpuPipelines)), pkg-config files
# (vorn-gpu-pipelines, vorn-gpu-pipelines-inspection), the licence, the
# changelog and the documentation. The install rules of the targets themselves sit next to the
# targets.
include(CMakePackageConfigHelpers)

set(VGP_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VornGpuPipelines)

# One export set per component of the package: the pipelines (the layers
# and the pipeline library, no third-party dependency) and the inspection
# library, which the package loads only when its dependencies are found.
install(EXPORT VornGpuPipelinesTargets
  NAMESPACE VornGpuPipelines::
  FILE VornGpuPipelinesTargets.cmake
  DESTINATION ${VGP_CMAKE_PACKAGE_DIR})
install(EXPORT VornGpuPipelinesInspectionTargets
  NAMESPACE VornGpuPipelines::
  FILE VornGpuPipelinesInspectionTargets.cmake
  DESTINATION ${VGP_CMAKE_PACKAGE_DIR})

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/VornGpuPipelinesConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VornGpuPipelinesConfig.cmake
  INSTALL_DESTINATION ${VGP_CMAKE_PACKAGE_DIR})
# The shared libraries change their SONAME with every minor version, so a
# request is met only by a copy of the same major.minor.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/VornGpuPipelinesConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/VornGpuPipelinesConfig.cmake
    ${PROJECT_BINARY_DIR}/VornGpuPipelinesConfigVersion.cmake
  DESTINATION ${VGP_CMAKE_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so a copy installed
# with `cmake --install --prefix` anywhere (or moved later) stays usable.
set(VGP_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VGP_PKGCONFIG_TO_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" VGP_PKGCONFIG_TO_PREFIX "${VGP_PKGCONFIG_TO_PREFIX}")
set(VGP_PC_PREFIX "\${pcfiledir}/${VGP_PKGCONFIG_TO_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(VGP_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(VGP_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(VGP_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorn-gpu-pipelines.pc.in
  ${PROJECT_BINARY_DIR}/vorn-gpu-pipelines.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorn-gpu-pipelines-inspection.pc.in
  ${PROJECT_BINARY_DIR}/vorn-gpu-pipelines-inspection.pc @ONLY)
# The C interface's own, with its own version line.
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorn-gpu-pipelines-c.pc.in
  ${PROJECT_BINARY_DIR}/vorn-gpu-pipelines-c.pc @ONLY)
install(FILES
    ${PROJECT_BINARY_DIR}/vorn-gpu-pipelines.pc
    ${PROJECT_BINARY_DIR}/vorn-gpu-pipelines-inspection.pc
    ${PROJECT_BINARY_DIR}/vorn-gpu-pipelines-c.pc
  DESTINATION ${VGP_PKGCONFIG_DIR})

# The documentation as the checkout lays it out, so that its relative links
# hold in the installed copy too: the README beside docs/ (all of it,
# pictures included) and the examples that the docs link to.
install(FILES
    ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
    ${PROJECT_SOURCE_DIR}/examples/consumer/CMakeLists.txt
    ${PROJECT_SOURCE_DIR}/examples/consumer/main.cpp
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/consumer)
install(FILES ${PROJECT_SOURCE_DIR}/examples/c/pipelines.c
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/c)
install(FILES
    ${PROJECT_SOURCE_DIR}/examples/plugin/AcmePlugin.cpp
    ${PROJECT_SOURCE_DIR}/examples/plugin/CMakeLists.txt
    ${PROJECT_SOURCE_DIR}/examples/plugin/main.cpp
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/plugin)
