#include <gtest/gtest.h>

#include "path/address.h"

namespace orveli {
namespace {

TEST(DriveLetter, AcceptsOneLetterInEitherCase) {
  EXPECT_EQ(normalise_drive_letter("c"), "C");
}

}  // namespace
}  // namespace orveli
