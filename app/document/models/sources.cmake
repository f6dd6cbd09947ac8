# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FovCalculation.h
  ${CMAKE_CURRENT_LIST_DIR}/FovModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FovModel.h
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageEnhancementModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageEnhancementModel.h
  ${CMAKE_CURRENT_LIST_DIR}/NameSelectionFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameSelectionFilter.h
  ${CMAKE_CURRENT_LIST_DIR}/NameValuePairListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameValuePairListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ObjectParametersModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectParametersModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PaletteListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaletteListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PaletteModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaletteModel.h
  ${CMAKE_CURRENT_LIST_DIR}/RoiListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/RoiMask.h
  ${CMAKE_CURRENT_LIST_DIR}/RoiModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiModel.h
  ${CMAKE_CURRENT_LIST_DIR}/SegmentationModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SegmentationModel.h
)
