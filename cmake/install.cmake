# Inside another project only the install rules apply; the packages are that project's.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(manual ${PROJECT_SOURCE_DIR}/src/trapezoid_report.1)

# The package names, and the .deb's version, are made here alone:
# everything else reads them from the record.
set(package_source trapezoid_report-${PROJECT_VERSION}-Source.tar.gz)
set(deb_version ${PROJECT_VERSION}-1)
if(WIN32)
    set(package_archive trapezoid_report-${PROJECT_VERSION}-win64.zip)
    # Windows users unpack one folder and find everything in it, with a
    # README written for them.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS trapezoid_report RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt LICENSE ${manual} DESTINATION .)
else()
    set(package_archive trapezoid_report-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}.tar.gz)
    include(GNUInstallDirs)
    install(TARGETS trapezoid_report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Not CMAKE_INSTALL_DOCDIR: a parent project that set it first would
    # have it name its own folder.
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/trapezoid_report)
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The kinds of package that a developer's build makes, each named by
# package_KIND: a sanitizer build, whose program needs the sanitizer
# runtimes, makes none.
set(trapezoid_report_packages "")
if(TRAPEZOID_REPORT_DEVELOPER_MODE)
    if(WIN32 OR TRAPEZOID_REPORT_LINKAGE STREQUAL "static")
        set(trapezoid_report_packages archive)
    elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT TRAPEZOID_REPORT_SANITIZERS)
        execute_process(COMMAND dpkg --print-architecture
            OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        find_program(TRAPEZOID_REPORT_DPKG_SHLIBDEPS dpkg-shlibdeps)
        if(deb_architecture AND TRAPEZOID_REPORT_DPKG_SHLIBDEPS)
            set(trapezoid_report_packages deb source)
            set(package_deb trapezoid-report_${deb_version}_${deb_architecture}.deb)
        endif()
    endif()
endif()
if(NOT trapezoid_report_packages)
    return()
endif()

set(TRAPEZOID_REPORT_DEB_MAINTAINER
    "trapezoid_report authors <trapezoid-report@users.noreply.example.org>"
    CACHE STRING "The Maintainer field of the .deb")
# The Debian release that the bills of materials name.
cmake_host_system_information(RESULT distro_version QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT distro_name QUERY DISTRIB_VERSION_CODENAME)
# Debian unstable has no version, and names testing's code name: its suite is sid.
if(EXISTS /etc/os-release AND distro_version STREQUAL "")
    set(distro_version unstable)
    set(distro_name sid)
endif()

# The packages take their commit from git at build time: where the sources
# are no git checkout of their own, this says so now, where the user reads it.
execute_process(COMMAND ${CMAKE_COMMAND} -Dsources=${PROJECT_SOURCE_DIR} -Dnote=ON
    -P ${PROJECT_SOURCE_DIR}/cmake/record.cmake)

add_custom_target(trapezoid_report_packages
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/make-packages.sh ${PROJECT_BINARY_DIR}/record-$<CONFIG>.json
    COMMENT "Making the packages"
    VERBATIM)
add_dependencies(trapezoid_report_packages trapezoid_report trapezoid_report_record)
