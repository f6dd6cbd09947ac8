# FindOpenCV: OpenCV's own CMake package when it is installed, else the module libraries
# and headers found directly. Debian ships OpenCV's package file only with libopencv-dev,
# which pulls in every module; the per-module -dev packages that the build installs
# (core, imgproc) have the libraries and headers alone.
#
# Gives OpenCV_FOUND, OpenCV_LIBS (imported targets opencv_<component>) and
# OpenCV_INCLUDE_DIRS, like the package file.
find_package(OpenCV CONFIG QUIET COMPONENTS ${OpenCV_FIND_COMPONENTS})
if(OpenCV_FOUND)
  return()
endif()

find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(OpenCV_LIBS "")
set(_zvk_opencv_missing "")
foreach(component IN LISTS OpenCV_FIND_COMPONENTS)
  find_library(OpenCV_${component}_LIBRARY opencv_${component})
  if(OpenCV_${component}_LIBRARY AND OpenCV_INCLUDE_DIR)
    if(NOT TARGET opencv_${component})
      add_library(opencv_${component} UNKNOWN IMPORTED)
      set_target_properties(opencv_${component} PROPERTIES
        IMPORTED_LOCATION ${OpenCV_${component}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${OpenCV_INCLUDE_DIR})
    endif()
    list(APPEND OpenCV_LIBS opencv_${component})
  else()
    list(APPEND _zvk_opencv_missing OpenCV_${component}_LIBRARY)
  endif()
endforeach()
set(OpenCV_INCLUDE_DIRS ${OpenCV_INCLUDE_DIR})

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV REQUIRED_VARS OpenCV_INCLUDE_DIR OpenCV_LIBS ${_zvk_opencv_missing})
