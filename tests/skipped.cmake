# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST, in the build tree's
# CTestCustom.cmake): which tests skipped, and why, as each test said.
if(EXISTS "${file}")
    file(READ "${file}" reasons)
    message("Skipped tests, and why:\n${reasons}")
endif()
