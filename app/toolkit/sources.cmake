# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChosenEntrySelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorBlindSafePaletteModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorBlindSafePaletteModel.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogHelpers.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogPaths.h
  ${CMAKE_CURRENT_LIST_DIR}/QtFileAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtFileAdapter.h
  ${CMAKE_CURRENT_LIST_DIR}/QtTypedBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtTypedBuffer.h
  ${CMAKE_CURRENT_LIST_DIR}/RangeSliderEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RangeSliderEx.h
  ${CMAKE_CURRENT_LIST_DIR}/StoreAndNotify.h
  ${CMAKE_CURRENT_LIST_DIR}/UnhandledKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnhandledKeys.h
  ${CMAKE_CURRENT_LIST_DIR}/Validators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Validators.h
  ${CMAKE_CURRENT_LIST_DIR}/ValueListModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueListModels.h
  ${CMAKE_CURRENT_LIST_DIR}/WidgetFileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WidgetFileDialog.h
)
