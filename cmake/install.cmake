# Install rules and packages.
#
#   cmake --install   the program, its manual, README and LICENSE
#   .tar.gz           the same, for any Linux (the binary needs no library)
#   .zip              for Windows: one folder with the .exe, README, LICENSE
#                     and the manual
#   .deb              for Debian and Ubuntu, from the dynamically linked twin
#   source .tar.gz    the tracked sources only
#
# Packages are stripped, carry a SHA-256 file each, and are the same bytes
# from every build of one commit, whoever builds it and with whatever umask:
# see package-config.cmake.in. Inside another project only the install
# rules apply; the packages are that project's.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(manual ${PROJECT_SOURCE_DIR}/src/trapezoid_report.1)

if(WIN32)
    # Windows users unpack one folder and find everything in it.
    install(TARGETS trapezoid_report RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md LICENSE ${manual} DESTINATION . COMPONENT program)
else()
    include(GNUInstallDirs)
    install(TARGETS trapezoid_report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    # Not CMAKE_INSTALL_DOCDIR: a parent project that set it first would
    # have it name its own folder.
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/trapezoid_report
        COMPONENT program)
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()

if(NOT trapezoid_report_harness)
    return()
endif()

set(CPACK_PACKAGE_NAME trapezoid_report)
set(CPACK_PACKAGE_VENDOR "the trapezoid_report authors")
set(CPACK_PACKAGE_CONTACT "the trapezoid_report authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_VERBATIM_VARIABLES TRUE)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
    # The static Linux programs are made for one processor each.
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

if(trapezoid_report_with_deb)
    # Debian's names allow no underscore in a package; the program keeps
    # its own. The files of the "deb" component go to it alone.
    set(TRAPEZOID_REPORT_DEB_MAINTAINER
        "trapezoid_report authors <trapezoid-report@users.noreply.example.org>"
        CACHE STRING "The Maintainer field of the .deb")
    set(TRAPEZOID_REPORT_DEB_VERSION ${PROJECT_VERSION}-1)
    set(deb_doc share/doc/trapezoid-report)
    set(deb_out ${PROJECT_BINARY_DIR}/deb)

    # The changelog entry's date is the release's, in the form Debian's
    # changelogs use; string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH.
    set(caller_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${TRAPEZOID_REPORT_RELEASE_EPOCH})
    string(TIMESTAMP TRAPEZOID_REPORT_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    if(caller_epoch STREQUAL "")
        unset(ENV{SOURCE_DATE_EPOCH})
    else()
        set(ENV{SOURCE_DATE_EPOCH} "${caller_epoch}")
    endif()
    configure_file(packaging/debian/changelog.in ${deb_out}/changelog.Debian @ONLY)
    # Debian compresses manuals and changelogs with gzip -9n: no name, no
    # time in the header.
    add_custom_command(
        OUTPUT ${deb_out}/trapezoid_report.1.gz ${deb_out}/changelog.Debian.gz
        COMMAND ${TRAPEZOID_REPORT_GZIP} -9nc ${manual} > ${deb_out}/trapezoid_report.1.gz
        COMMAND ${TRAPEZOID_REPORT_GZIP} -9nc ${deb_out}/changelog.Debian > ${deb_out}/changelog.Debian.gz
        DEPENDS ${manual} ${deb_out}/changelog.Debian
        COMMENT "Compressing the manual and changelog for the .deb")
    add_custom_target(trapezoid_report_deb_files ALL
        DEPENDS ${deb_out}/trapezoid_report.1.gz ${deb_out}/changelog.Debian.gz)

    install(TARGETS trapezoid_report_dynamic RUNTIME DESTINATION bin
        COMPONENT deb EXCLUDE_FROM_ALL)
    install(FILES ${deb_out}/trapezoid_report.1.gz DESTINATION share/man/man1
        COMPONENT deb EXCLUDE_FROM_ALL)
    install(FILES ${deb_out}/changelog.Debian.gz packaging/debian/copyright
        DESTINATION ${deb_doc} COMPONENT deb EXCLUDE_FROM_ALL)
    # The package is made here, not uploaded to Debian, so its first
    # changelog entry closes no ITP bug; the override says so to lintian.
    install(FILES packaging/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME trapezoid-report COMPONENT deb EXCLUDE_FROM_ALL)

    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_DEBIAN_PACKAGE_NAME trapezoid-report)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TRAPEZOID_REPORT_DEB_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_SECTION math)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The synopsis is the project's description; this is the extended one.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"trapezoid_report approximates the integral of e^(-x) over [0, 1] by the
composite trapezoidal rule on 64 equal subintervals. It prints three
lines: the 65 samples of the integrand with the sum of the 63 interior
ones, the approximation 0.6321334193, and the exact value 1 - e^(-1),
0.6321205588. It takes no input and prints the same report on every run.")
endif()

# The source package: what git tracks, never a build tree. The patterns
# are matched against absolute paths, so they are anchored to this tree:
# a checkout that lies under a folder named build is packaged whole.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source_regex "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "^${source_regex}/\\.git/" "^${source_regex}/build/"
    "^${source_regex}/\\.cache/")

# The packages' time, their owners and their permissions are settled when
# cpack runs (package-config.cmake.in and package-normalise.cmake.in).
find_package(Git QUIET)
find_program(TRAPEZOID_REPORT_TAR NAMES gtar tar)
find_program(TRAPEZOID_REPORT_GZIP gzip)
find_program(TRAPEZOID_REPORT_ZIP zip)
find_program(TRAPEZOID_REPORT_TOUCH touch)
find_program(TRAPEZOID_REPORT_FIND find)
# The compiler is asked what it links in for its own target, where it is a
# cross compiler such as Clang's.
set(TRAPEZOID_REPORT_TARGET_FLAG "")
if(CMAKE_CXX_COMPILER_TARGET)
    set(TRAPEZOID_REPORT_TARGET_FLAG "--target=${CMAKE_CXX_COMPILER_TARGET}")
endif()
configure_file(cmake/package-config.cmake.in package-config.cmake @ONLY)
configure_file(cmake/package-normalise.cmake.in package-normalise.cmake @ONLY)
configure_file(cmake/package-record.cmake.in package-record.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package-config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/package-normalise.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/package-normalise.cmake
    ${PROJECT_BINARY_DIR}/package-record.cmake)

include(CPack)
