// The columns of the analysis settings grid (vaSpreadDAParams), which the
// coordinator, the analysis and the amplification and melt windows share.
#pragma once

namespace dataanalysis::settings_col {

inline constexpr int kFluorophore = 1;
inline constexpr int kUserBaseline = 2;  // check box
inline constexpr int kBaselineStart = 3;
inline constexpr int kBaselineStop = 4;
inline constexpr int kMultiplier = 5;
inline constexpr int kUserThreshold = 6;  // check box
inline constexpr int kUserThresholdValue = 7;
inline constexpr int kAutoCalcThreshold = 8;
inline constexpr int kCurveFitting = 9;  // check box
inline constexpr int kWindowWidth = 10;
inline constexpr int kWindowLocation = 11;
inline constexpr int kPCRFiltering = 12;
inline constexpr int kPCRGlobalFiltering = 13;
inline constexpr int kMeltPeakBar = 14;
inline constexpr int kMeltPeakThreshold = 15;
inline constexpr int kMeltFiltering = 16;
inline constexpr int kMeltGlobalFiltering = 17;
inline constexpr int kUnitsChangedTo = 18;
inline constexpr int kOriginalUnits = 19;
inline constexpr int kOPDFilename = 20;
inline constexpr int kFileExtension = 21;
inline constexpr int kCount = 21;

}  // namespace dataanalysis::settings_col
