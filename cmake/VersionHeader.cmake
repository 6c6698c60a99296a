# gpu_pipelines/Version.h: the project version as macros, generated into the
# build tree, seen by every target that links gpu_pipelines (the inspection
# library, the tool, the Python module) and installed beside Pipelines.h.
set(VGP_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/include/gpu_pipelines/Version.h.in
  ${VGP_GENERATED_INCLUDE_DIR}/gpu_pipelines/Version.h @ONLY)
target_include_directories(gpu_pipelines PUBLIC
  $<BUILD_INTERFACE:${VGP_GENERATED_INCLUDE_DIR}>)
install(FILES ${VGP_GENERATED_INCLUDE_DIR}/gpu_pipelines/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gpu_pipelines)
