// File-system failures in the user's words.
#include <gtest/gtest.h>

#include <cerrno>

#include "fsops/io_error.h"

namespace orveli {
namespace {

// Checks that a failure reaches the user as a fixed sentence when its kind is recognised, and as
// the system's own text otherwise. Raw codes are first turned into an IoKind, from a Windows code
// or from errno, and describe_io_error then picks the wording from the kind and text together.
TEST(DescribeIoError, MapsWindowsCodesToTheirSentences) {
  const std::vector<std::pair<std::vector<uint32_t>, std::string>> table = {
      {{2, 3, 15, 53, 67}, "Not found"},
      {{5, 10013}, "Access denied"},
      {{80, 183}, "Already exists"},
      {{145}, "The folder is not empty"},
      {{19}, "The drive is read-only"},
      {{39, 112}, "The disk is full"},
      {{170}, "The file is in use by another program"},
  };
  // Passing "system text" with a recognised kind shows that the fixed sentence replaces it; the
  // streamed code identifies which entry failed.
  for (const auto& [codes, sentence] : table)
    for (uint32_t code : codes)
      EXPECT_EQ(describe_io_error({io_kind_of_windows_code(code), "system text"}), sentence) << code;
  // A sharing violation keeps the system's own sentence.
  EXPECT_EQ(io_kind_of_windows_code(32), IoKind::Other);
  EXPECT_EQ(describe_io_error({io_kind_of_windows_code(32), "The process cannot access the file."}),
            "The process cannot access the file.");
}

#if !defined(_WIN32)  // system error numbers are errno values here; Windows: win32_platform_test.cpp
TEST(DescribeIoError, MapsErrnoKindsToTheSameSentences) {
  const std::vector<std::pair<int, std::string>> table = {
      {ENOENT, "Not found"},          {ENOTDIR, "Not found"},        {EACCES, "Access denied"},
      {EPERM, "Access denied"},       {EEXIST, "Already exists"},    {ENOTEMPTY, "The folder is not empty"},
      {EROFS, "The drive is read-only"}, {ENOSPC, "The disk is full"}, {EDQUOT, "The disk is full"},
      {EBUSY, "The file is in use by another program"}, {ETXTBSY, "The file is in use by another program"},
  };
  // Unlike the Windows table, this goes through io_error_from_system, so building the error from
  // errno is covered too.
  for (const auto& [error, sentence] : table) EXPECT_EQ(describe_io_error(io_error_from_system(error)), sentence) << error;
}

TEST(DescribeIoError, OtherFailuresShowTheSystemsTextCutBeforeTheOsErrorSuffix) {
  EXPECT_EQ(describe_io_error(io_error_from_system(EIO)), "Input/output error");
  // The space before the parenthesis goes as well, leaving "Too many links" with no trailing
  // blank.
  EXPECT_EQ(describe_io_error({IoKind::Other, "Too many links (os error 31)"}), "Too many links");
  // Text without the suffix must come back whole.
  EXPECT_EQ(describe_io_error({IoKind::Other, "Odd failure"}), "Odd failure");
}
#endif

}  // namespace
}  // namespace orveli
