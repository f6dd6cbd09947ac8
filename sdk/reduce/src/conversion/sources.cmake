# Sources of this folder, added to the reduce library: the converter contract and registry,
# the table forms the makers' converters share, the RGB converter and the temperature
# converter.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Converter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConverterFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RGBConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemperatureConverter.cpp
)
