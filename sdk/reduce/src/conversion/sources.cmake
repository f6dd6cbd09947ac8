# Sources of this folder, added to the reduce library: units, the converter contract and
# registry, the table forms the makers' converters share, and the RGB converter.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Converter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConverterFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RGBConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Units.cpp
)
