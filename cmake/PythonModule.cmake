# Whether to build the Python module, and for which interpreter.
#
# Python_EXECUTABLE chooses the interpreter (the module is built for exactly
# that one); without it, CMake's FindPython picks one. The older spelling
# Python3_EXECUTABLE is taken as the same request. VGP_BUILD_PYTHON=AUTO
# builds the module where the interpreter's headers and pybind11 are found;
# ON makes their absence an error; OFF leaves the module out.
# CMake's other spellings of true and false (1, YES, FALSE, ...) mean ON and OFF.
string(TOUPPER "${VGP_BUILD_PYTHON}" vgp_build_python)
if(vgp_build_python MATCHES "^(1|ON|YES|TRUE|Y)$")
  set(vgp_build_python ON)
elseif(vgp_build_python MATCHES "^(0|OFF|NO|FALSE|N)$")
  set(vgp_build_python OFF)
elseif(NOT vgp_build_python STREQUAL "AUTO")
  message(FATAL_ERROR "VGP_BUILD_PYTHON is '${VGP_BUILD_PYTHON}'; use AUTO, ON or OFF")
endif()

if(vgp_build_python STREQUAL "OFF")
  vgp_summary("Python module" "off (VGP_BUILD_PYTHON=OFF)")
  return()
endif()

if(DEFINED Python3_EXECUTABLE AND NOT DEFINED Python_EXECUTABLE)
  set(Python_EXECUTABLE "${Python3_EXECUTABLE}" CACHE FILEPATH "The Python interpreter to build for")
endif()

# Found before pybind11, so that pybind11 builds for this interpreter.
find_package(Python COMPONENTS Interpreter Development.Module QUIET)
set(vgp_python_missing "")
if(NOT Python_Interpreter_FOUND)
  set(vgp_python_missing "no Python interpreter found, set Python_EXECUTABLE")
elseif(NOT Python_Development.Module_FOUND)
  set(vgp_python_missing
    "no headers for ${Python_EXECUTABLE} (Python ${Python_VERSION}), install python3-dev or set Python_EXECUTABLE")
else()
  find_package(pybind11 CONFIG QUIET)
  if(NOT pybind11_FOUND)
    set(vgp_python_missing
      "pybind11 not found for ${Python_EXECUTABLE}, install pybind11-dev or set pybind11_DIR")
  endif()
endif()

if(vgp_python_missing)
  if(vgp_build_python STREQUAL "ON")
    message(FATAL_ERROR "VGP_BUILD_PYTHON=ON, but ${vgp_python_missing}")
  endif()
  vgp_summary("Python module" "off (${vgp_python_missing})")
  return()
endif()

add_subdirectory(python)
vgp_summary("Python module"
  "on, for ${Python_EXECUTABLE} (Python ${Python_VERSION}, pybind11 ${pybind11_VERSION}), installs into ${VGP_PYTHON_PACKAGE_DESTINATION}")
