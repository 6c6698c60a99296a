# Script mode (cmake -P): removes each file named in VGP_INSTALL_MANIFEST, an
# install_manifest.txt. A listed file that is already gone is reported and
# skipped; a file that cannot be removed fails the run.
if(NOT DEFINED VGP_INSTALL_MANIFEST)
  message(FATAL_ERROR "usage: cmake -DVGP_INSTALL_MANIFEST=FILE -P RemoveInstalledFiles.cmake")
endif()
if(NOT EXISTS "${VGP_INSTALL_MANIFEST}")
  message(FATAL_ERROR
    "nothing to uninstall: ${VGP_INSTALL_MANIFEST} does not exist (no install from this build)")
endif()

file(STRINGS "${VGP_INSTALL_MANIFEST}" installed_files)
set(left_behind "")
foreach(file IN LISTS installed_files)
  # A library's symbolic links are listed too; IS_SYMLINK sees a dangling one.
  if(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    message(STATUS "Already gone: ${file}")
    continue()
  endif()
  message(STATUS "Removing: ${file}")
  file(REMOVE "${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    list(APPEND left_behind "${file}")
  endif()
endforeach()

if(left_behind)
  list(JOIN left_behind "\n  " left_behind)
  message(FATAL_ERROR "could not remove:\n  ${left_behind}")
endif()
