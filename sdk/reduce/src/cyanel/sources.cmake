# Sources of this folder, added to the reduce library: the Cyanel measurement model, its
# radiance fit, its factory-calibration record and the converter.
target_sources(zvk_reduce PRIVATE
  src/cyanel/CyaMeasConv.cpp
  src/cyanel/CyanelConverter.cpp
  src/cyanel/CyanelFactoryCalReduceObject.cpp
  src/cyanel/CyanelRadianceFit.cpp
)
