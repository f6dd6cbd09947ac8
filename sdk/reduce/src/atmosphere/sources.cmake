# Sources of this folder, added to the reduce library: the atmospheric transmission model
# that the factory-calibration models share.
target_sources(zvk_reduce PRIVATE
  src/atmosphere/AtmosphericTransmission.cpp
)
