# zvk_add_kernel_family(<target> <template> [PER_PAIR [DESTINATIONS_PER_UNIT <n>]])
#
# Generates the translation units that instantiate one typed-pixel family and adds them to
# <target>. <template> is a .cpp.in file relative to the current source folder. Without
# PER_PAIR there is one unit per source element type, named <stem>_<source>.cpp, with
# @ZVK_SOURCE_CODE@ and @ZVK_SOURCE_NAME@ set; with PER_PAIR the template is filled in once
# per pair of destination and source types, with @ZVK_DEST_CODE@ and @ZVK_DEST_NAME@ as well
# (for families whose members are heavy enough that a whole source row would compile
# slowly), and each unit holds the pairs of one source and DESTINATIONS_PER_UNIT
# destinations (default 1) in the list's order, named <stem>_<destination>_from_<source>.cpp
# for one destination and <stem>_<first>_to_<last>_from_<source>.cpp for more. A template
# filled in more than once in a unit declares nothing at file scope that differs per pair
# (no type aliases; macros it defines are undefined again). Units hold more than one pair
# because every unit parses the family's headers and starts the compiler anew, which for
# the lighter pairs is most of their cost. <stem> is the template's name without
# "_source.cpp.in" or "_pair.cpp.in"; the units go to generated/<template's folder>/ in the
# build folder.
#
# The element types come from the one list, ZVK_SCALAR_ELEMENT_TYPES in
# include/zvk/reduce/ElementTypes.h, read one entry a line, so a type added there gets its
# units without touching the build. The units are compiled with -ffp-contract=off, since the
# families' results depend on each multiply and add being rounded on its own, and with
# -fno-trapping-math, which changes no value (nothing reads the floating-point exception
# flags) but lets loops whose conversions and comparisons sit in selects vectorise, and with
# the dynamic vectoriser cost model, which -O2 builds would otherwise not apply to loops that
# need a run-time overlap check of their arrays.
function(zvk_add_kernel_family target template)
  cmake_parse_arguments(ARG "PER_PAIR" "DESTINATIONS_PER_UNIT" "" ${ARGN})
  if(NOT ARG_DESTINATIONS_PER_UNIT)
    set(ARG_DESTINATIONS_PER_UNIT 1)
  endif()
  # Found from this file, so that other libraries' folders can generate families too.
  set(ZVK_ELEMENT_LIST_HEADER ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../include/zvk/reduce/ElementTypes.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZVK_ELEMENT_LIST_HEADER})
  file(READ ${ZVK_ELEMENT_LIST_HEADER} header)
  string(REGEX MATCHALL "\n  X\\([0-9]+, [a-z0-9]+, " entries "${header}")
  if(NOT entries)
    message(FATAL_ERROR "zvk_add_kernel_family: no element types in ${ZVK_ELEMENT_LIST_HEADER}")
  endif()
  set(codes "")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "X\\(([0-9]+), ([a-z0-9]+), " _ "${entry}")
    list(APPEND codes ${CMAKE_MATCH_1})
    list(APPEND names ${CMAKE_MATCH_2})
  endforeach()
  list(LENGTH codes count)
  math(EXPR last "${count} - 1")

  get_filename_component(folder ${template} DIRECTORY)
  get_filename_component(stem ${template} NAME)
  string(REGEX REPLACE "_(source|pair)\\.cpp\\.in$" "" stem ${stem})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${folder})
  set(units "")
  foreach(s RANGE ${last})
    list(GET codes ${s} ZVK_SOURCE_CODE)
    list(GET names ${s} ZVK_SOURCE_NAME)
    if(NOT ARG_PER_PAIR)
      set(unit ${out}/${stem}_${ZVK_SOURCE_NAME}.cpp)
      configure_file(${template} ${unit} @ONLY)
      list(APPEND units ${unit})
      continue()
    endif()
    if(NOT pair_text)
      file(READ ${template} pair_text)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
    endif()
    foreach(first RANGE 0 ${last} ${ARG_DESTINATIONS_PER_UNIT})
      math(EXPR end "${first} + ${ARG_DESTINATIONS_PER_UNIT} - 1")
      if(end GREATER last)
        set(end ${last})
      endif()
      set(text "")
      foreach(d RANGE ${first} ${end})
        list(GET codes ${d} ZVK_DEST_CODE)
        list(GET names ${d} ZVK_DEST_NAME)
        string(CONFIGURE "${pair_text}" pair @ONLY)
        string(APPEND text "${pair}")
      endforeach()
      list(GET names ${first} first_name)
      list(GET names ${end} end_name)
      if(first EQUAL end)
        set(unit ${out}/${stem}_${first_name}_from_${ZVK_SOURCE_NAME}.cpp)
      else()
        set(unit ${out}/${stem}_${first_name}_to_${end_name}_from_${ZVK_SOURCE_NAME}.cpp)
      endif()
      # Written only when it changes, so that a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
      list(APPEND units ${unit})
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${units})
  set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS
    "-ffp-contract=off;-fno-trapping-math;$<$<CXX_COMPILER_ID:GNU>:-fvect-cost-model=dynamic>")
endfunction()
