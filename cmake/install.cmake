# Install rules, and the target that makes the packages
# (packaging/make-packages.sh, which says what each holds).
#
# Inside another project only the install rules apply; the packages are
# that project's.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(manual ${PROJECT_SOURCE_DIR}/src/trapezoid_report.1)

if(WIN32)
    # Windows users unpack one folder and find everything in it, with a
    # README written for them.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS trapezoid_report RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt LICENSE ${manual} DESTINATION .)
else()
    include(GNUInstallDirs)
    install(TARGETS trapezoid_report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Not CMAKE_INSTALL_DOCDIR: a parent project that set it first would
    # have it name its own folder.
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/trapezoid_report)
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The preset that configured this build (the presets set it), which a
# rebuild of its packages configures again.
set(TRAPEZOID_REPORT_PRESET "" CACHE STRING "The configure preset of this build")

# The packages that this build makes: a static program's archive (.tar.gz,
# or .zip for Windows); or, from the native build on Debian, linked
# dynamically as Debian builds its programs, the .deb and the source
# package. A sanitizer build, whose program needs the sanitizer runtimes,
# makes none, nor does any other.
set(trapezoid_report_packages "")
if(trapezoid_report_tests)
    if(WIN32 OR TRAPEZOID_REPORT_LINKAGE STREQUAL "static")
        set(trapezoid_report_packages archive)
    elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT TRAPEZOID_REPORT_SANITIZERS)
        find_program(TRAPEZOID_REPORT_DPKG_SHLIBDEPS dpkg-shlibdeps)
        if(TRAPEZOID_REPORT_DPKG_SHLIBDEPS)
            set(trapezoid_report_packages deb source)
        endif()
    endif()
endif()
if(NOT trapezoid_report_packages)
    return()
endif()

set(trapezoid_report_sources ${PROJECT_SOURCE_DIR})
include(${PROJECT_SOURCE_DIR}/cmake/checkout.cmake)

# Where the packages go: the build tree, or the folder of a release that
# the package presets share.
set(TRAPEZOID_REPORT_PACKAGE_DIR ${PROJECT_BINARY_DIR} CACHE PATH "The folder that the packages go to")
file(MAKE_DIRECTORY ${TRAPEZOID_REPORT_PACKAGE_DIR})

# What make-packages.sh needs of this build, one KEY=VALUE a line.
set(TRAPEZOID_REPORT_DEB_MAINTAINER
    "trapezoid_report authors <trapezoid-report@users.noreply.example.org>"
    CACHE STRING "The Maintainer field of the .deb")
set(distro_version "")
set(distro_name "")
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_release REGEX "^VERSION_(ID|CODENAME)=")
    foreach(field IN LISTS os_release)
        if(field MATCHES "^VERSION_ID=\"?([^\"]*)")
            set(distro_version "${CMAKE_MATCH_1}")
        elseif(field MATCHES "^VERSION_CODENAME=\"?([^\"]*)")
            set(distro_name "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    # Debian unstable has no version, and names testing's code name: its
    # suite is sid.
    if(distro_version STREQUAL "")
        set(distro_version unstable)
        set(distro_name sid)
    endif()
endif()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging-$<CONFIG>.conf CONTENT "source_dir=${PROJECT_SOURCE_DIR}
build_dir=${PROJECT_BINARY_DIR}
out_dir=${TRAPEZOID_REPORT_PACKAGE_DIR}
version=${PROJECT_VERSION}
description=${PROJECT_DESCRIPTION}
release_epoch=${TRAPEZOID_REPORT_RELEASE_EPOCH}
build_type=$<CONFIG>
system=${CMAKE_SYSTEM_NAME}
processor=${CMAKE_SYSTEM_PROCESSOR}
compiler=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}
cxx=${CMAKE_CXX_COMPILER}
target_flag=$<$<BOOL:${CMAKE_CXX_COMPILER_TARGET}>:--target=${CMAKE_CXX_COMPILER_TARGET}>
strip=${CMAKE_STRIP}
rc=${CMAKE_RC_COMPILER}
cmake=${CMAKE_COMMAND}
cmake_version=${CMAKE_VERSION}
distro_version=${distro_version}
distro_name=${distro_name}
program=$<TARGET_FILE:trapezoid_report>
packages=${trapezoid_report_packages}
preset=${TRAPEZOID_REPORT_PRESET}
deb_maintainer=${TRAPEZOID_REPORT_DEB_MAINTAINER}
")
add_custom_target(trapezoid_report_packages
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/make-packages.sh
        ${PROJECT_BINARY_DIR}/packaging-$<CONFIG>.conf
    COMMENT "Making the packages"
    VERBATIM)
add_dependencies(trapezoid_report_packages trapezoid_report)
