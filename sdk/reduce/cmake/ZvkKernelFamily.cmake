# zvk_add_kernel_family(<target> <template>)
#
# Generates one translation unit per scalar element type from <template> (a .cpp.in file
# relative to the current source folder, whose @ZVK_ELEMENT_CODE@ and @ZVK_ELEMENT_NAME@
# name the source type of that unit) and adds the units to <target>. The element types are
# read from the one list, ZVK_SCALAR_ELEMENT_TYPES in include/zvk/reduce/ElementTypes.h,
# so a type added there gets its units without touching the build.
#
# A unit is named after the template and its element, e.g. src/nuc/ApplyNUC_source.cpp.in
# gives generated/nuc/ApplyNUC_uint16.cpp. The units are compiled with -ffp-contract=off:
# the families' results depend on the multiply and the add being rounded apart.
set(ZVK_ELEMENT_LIST_HEADER ${CMAKE_CURRENT_LIST_DIR}/../include/zvk/reduce/ElementTypes.h)

function(zvk_add_kernel_family target template)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZVK_ELEMENT_LIST_HEADER})
  file(STRINGS ${ZVK_ELEMENT_LIST_HEADER} entries REGEX "^  X\\([0-9]+, [a-z0-9]+, ")
  if(NOT entries)
    message(FATAL_ERROR "zvk_add_kernel_family: no element types in ${ZVK_ELEMENT_LIST_HEADER}")
  endif()
  get_filename_component(folder ${template} DIRECTORY)
  get_filename_component(stem ${template} NAME)
  string(REGEX REPLACE "_source\\.cpp\\.in$" "" stem ${stem})
  set(units "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "X\\(([0-9]+), ([a-z0-9]+), " _ ${entry})
    set(ZVK_ELEMENT_CODE ${CMAKE_MATCH_1})
    set(ZVK_ELEMENT_NAME ${CMAKE_MATCH_2})
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/generated/${folder}/${stem}_${ZVK_ELEMENT_NAME}.cpp)
    configure_file(${template} ${unit} @ONLY)
    list(APPEND units ${unit})
  endforeach()
  target_sources(${target} PRIVATE ${units})
  set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
endfunction()
