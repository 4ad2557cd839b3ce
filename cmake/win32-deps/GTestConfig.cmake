# GoogleTest for the Windows cross-build: the targets come from Debian's sources, built
# for the target in the main project (see the WIN32 block before the tests).
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "GoogleTest was not built from /usr/src/googletest")
  return()
endif()
set(GTest_FOUND TRUE)
