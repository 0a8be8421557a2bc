# The packages take their commit and date from git (make-packages.sh):
# where the sources, trapezoid_report_sources, are no git checkout of
# their own, as those of the source package are not, this says so at
# configure time, where the user reads it. install.cmake includes it;
# cmake -Dtrapezoid_report_sources=DIR -P cmake/checkout.cmake runs it alone.
execute_process(COMMAND git -C ${trapezoid_report_sources} -c safe.directory=${trapezoid_report_sources}
        rev-parse --show-toplevel
    OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_checkout ERROR_QUIET)
if(NOT no_checkout)
    file(REAL_PATH "${git_top}" git_top)
    file(REAL_PATH "${trapezoid_report_sources}" sources_top)
    if(NOT git_top STREQUAL sources_top)
        set(no_checkout 1)
    endif()
endif()
if(no_checkout)
    message(STATUS "trapezoid_report: the sources are no git checkout of their own: "
        "the packages will name no commit, and carry the release date")
endif()
