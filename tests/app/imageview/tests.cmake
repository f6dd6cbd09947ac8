# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_imageview_tests
  imageview/FovModel_test.cpp
  imageview/FrameInfoModel_test.cpp
  imageview/ImageEnhancementModel_test.cpp
  imageview/NameValuePairListModel_test.cpp
  imageview/ObjectParametersModel_test.cpp
  imageview/PaletteListModel_test.cpp
  imageview/RoiListModel_test.cpp
  imageview/RowNotifications.h
  imageview/SegmentationModel_test.cpp
)
