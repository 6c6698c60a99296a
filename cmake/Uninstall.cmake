# `cmake --build BUILD --target uninstall` removes exactly the files that the
# last install from BUILD wrote, as listed in its install_manifest.txt, and
# nothing else: directories stay, and so does any file the install did not
# write. Run it before installing into another prefix from the same build.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DVGP_INSTALL_MANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/RemoveInstalledFiles.cmake
  COMMENT "Removing the files listed in install_manifest.txt"
  VERBATIM)
