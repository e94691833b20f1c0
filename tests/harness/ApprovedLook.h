#pragma once
// The comparison of a frame with the picture a person approved, shared by the look tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"

namespace testing_host {

/// Compares `shot` with the approved picture `expectedFile`: small changes in rasterising pass (a mean
/// difference under 1.5 of 255 and no straight run of 24 differing pixels); a missing piece, a moved object
/// or a line of cracks fails the test naming `what`, with `stem`_actual.png and `stem`_diff.png kept in the
/// working folder.
inline void ExpectLooksApproved(const engine::Image& shot, const std::string& expectedFile,
                                const std::string& stem, const std::string& what) {
  engine::Image expected;
  if (!engine::Image::Load(expectedFile, expected)) {
    ADD_FAILURE() << "no expected picture at " << expectedFile;
    return;
  }
  engine::Image diff;
  const double mean = engine::Image::Compare(shot, expected, &diff);
  const int run = engine::Image::LongestDifferingRun(shot, expected, 40);
  if (mean < 1.5 && run < 24) return;
  const std::filesystem::path out = std::filesystem::current_path();
  const std::filesystem::path actualFile = out / (stem + "_actual.png"), diffFile = out / (stem + "_diff.png");
  shot.SavePNG(actualFile.string());
  if (!diff.empty()) diff.SavePNG(diffFile.string());
  ADD_FAILURE() << what << " differs from " << expectedFile << " by " << mean
                << " on average (0..255), with a straight line of " << run << " differing pixels; see " << actualFile
                << " and " << diffFile;
}

}  // namespace testing_host
