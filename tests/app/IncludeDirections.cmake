# Fails when a file of the application includes against the direction its folders run:
#   cmake -DAPP_DIR=<app folder> -P IncludeDirections.cmake
# document/ includes nothing of imageview/, modules/, layout/, services/ or the root object
# and registry headers; layout/, services/, document/, imageview/ and the closing dialog's
# model never include the root object's header; layout/ includes nothing of modules/; the
# formula engine (functions/engine/), which the document's worker calls, includes nothing of
# document/ or of the rest of functions/.
# Each offending include is printed as "<file>: includes <header>".

if(NOT APP_DIR OR NOT IS_DIRECTORY "${APP_DIR}")
  message(FATAL_ERROR "IncludeDirections: APP_DIR names no folder: '${APP_DIR}'")
endif()

set(violations 0)

# Reports every include of `file` (relative to APP_DIR) whose header matches `pattern`.
function(check_file file pattern)
  file(STRINGS "${APP_DIR}/${file}" lines REGEX "^[ \t]*(#[ \t]*include|Q_MOC_INCLUDE)")
  foreach(line IN LISTS lines)
    if(line MATCHES "[\"<]([^\">]+)[\">]")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "${pattern}")
        message(STATUS "${file}: includes ${header}")
        math(EXPR count "${violations} + 1")
        set(violations ${count} PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

# Checks every C++ file below `folder` (or the one file `folder` names) against `pattern`.
function(check_folder folder pattern)
  if(IS_DIRECTORY "${APP_DIR}/${folder}")
    file(GLOB_RECURSE files RELATIVE "${APP_DIR}" "${APP_DIR}/${folder}/*.h" "${APP_DIR}/${folder}/*.cpp")
  elseif(EXISTS "${APP_DIR}/${folder}")
    set(files "${folder}")
  else()
    set(files "")
  endif()
  foreach(file IN LISTS files)
    check_file("${file}" "${pattern}")
  endforeach()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

set(root_object "^(.*/)?Backend\\.h$")
check_folder(document "^(imageview|modules|layout|services)/|^(.*/)?(Backend|OstrixModel)\\.h$")
foreach(folder IN ITEMS layout services imageview ComplexSettingsSaveModel.cpp)
  check_folder(${folder} "${root_object}")
endforeach()
check_folder(layout "^modules/")
check_folder(functions/engine "^document/|^functions/[^/]+$|^(.*/)?(Backend|OstrixModel)\\.h$")

if(violations GREATER 0)
  message(FATAL_ERROR "IncludeDirections: ${violations} include(s) against the direction of app/")
endif()
message(STATUS "IncludeDirections: every include of ${APP_DIR} runs the right way")
