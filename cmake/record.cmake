# The build record. CMake writes the facts of the configuration at generate
# time; every build then runs this file as a script to add what changes
# without a reconfigure: the commit, the state of the tree, and the date.
# As a script: cmake -Dsources=DIR -Drelease_epoch=N -Dfacts=IN -Drecord=OUT
# -P cmake/record.cmake writes OUT; with -Dnote=ON instead of the others,
# it says only whether DIR is a git checkout of its own.

if(CMAKE_SCRIPT_MODE_FILE)
    set(ENV{GIT_CONFIG_GLOBAL} ${CMAKE_CURRENT_LIST_DIR}/gitconfig)
    set(ENV{GIT_CONFIG_NOSYSTEM} 1)
    set(git git -C ${sources} -c include.path=${CMAKE_CURRENT_LIST_DIR}/gitconfig)
    set(tree not-a-checkout)
    set(commit none)
    execute_process(COMMAND ${git} rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    get_filename_component(top "${top}" REALPATH)
    get_filename_component(sources_top "${sources}" REALPATH)
    if(NOT failed AND top STREQUAL sources_top)
        # Only a change to a file that git tracks makes the tree no commit.
        execute_process(COMMAND ${git} status --porcelain --untracked-files=no
            OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
        if(failed)
        elseif(changes)
            set(tree changed)
        else()
            set(tree clean)
            execute_process(COMMAND ${git} log -1 --format=%H%n%ct OUTPUT_VARIABLE head
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "trapezoid_report: git cannot read the commit of ${sources}")
            endif()
            string(REPLACE "\n" ";" head "${head}")
            list(GET head 0 commit)
            list(GET head 1 commit_epoch)
        endif()
    endif()
    if(note)
        if(tree STREQUAL "not-a-checkout")
            message(STATUS "trapezoid_report: the sources are no git checkout of their own: "
                "the packages will name no commit, and carry the release date")
        endif()
        return()
    endif()

    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(epoch_from SOURCE_DATE_EPOCH)
        if(NOT epoch MATCHES "^[0-9]+$")
            message(FATAL_ERROR "trapezoid_report: SOURCE_DATE_EPOCH is '${epoch}', not a number of seconds")
        endif()
    elseif(commit STREQUAL "none")
        set(epoch ${release_epoch})
        set(epoch_from release)
    else()
        set(epoch ${commit_epoch})
        set(epoch_from commit)
    endif()
    file(READ ${facts} json)
    foreach(field IN ITEMS commit tree epoch epoch_from)
        string(REPLACE "\"@${field}@\"" "\"${${field}}\"" json "${json}")
    endforeach()
    string(REPLACE "\"@epoch_number@\"" "${epoch}" json "${json}")
    file(WRITE ${record}.new "${json}")
    file(RENAME ${record}.new ${record})
    return()
endif()

# json_string(OUT VALUE): OUT is VALUE as a JSON string;
# json_list(OUT VALUE...), the VALUEs as a JSON array of strings.
function(json_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
function(json_list out)
    set(items "")
    foreach(value IN LISTS ARGN)
        json_string(item "${value}")
        list(APPEND items "${item}")
    endforeach()
    list(JOIN items ", " joined)
    set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

set(packages_json "")
foreach(kind IN LISTS trapezoid_report_packages)
    list(APPEND packages_json "\"${kind}\": \"${package_${kind}}\"")
endforeach()
list(JOIN packages_json ", " packages_json)
json_string(description "${PROJECT_DESCRIPTION}")
json_string(maintainer "${TRAPEZOID_REPORT_DEB_MAINTAINER}")
json_list(compile ${compile_flags})
json_list(link ${link_flags})
json_list(hardening_compile ${hardening_compile})
json_list(hardening_link ${hardening_link})
json_list(lacks ${trapezoid_report_lacks})
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CMakeFiles/record-$<CONFIG>.json.in CONTENT "{
  \"version\": \"${PROJECT_VERSION}\",
  \"deb_version\": \"${deb_version}\",
  \"description\": ${description},
  \"maintainer\": ${maintainer},
  \"commit\": \"@commit@\",
  \"tree\": \"@tree@\",
  \"date\": { \"epoch\": \"@epoch_number@\", \"from\": \"@epoch_from@\", \"release\": ${TRAPEZOID_REPORT_RELEASE_EPOCH} },
  \"preset\": \"${TRAPEZOID_REPORT_PRESET}\",
  \"build_type\": \"$<CONFIG>\",
  \"generator\": \"${CMAKE_GENERATOR}\",
  \"system\": \"${CMAKE_SYSTEM_NAME}\",
  \"processor\": \"${CMAKE_SYSTEM_PROCESSOR}\",
  \"crosscompiling\": $<IF:$<BOOL:${CMAKE_CROSSCOMPILING}>,true,false>,
  \"newline\": \"$<IF:$<PLATFORM_ID:Windows>,crlf,lf>\",
  \"distro\": { \"version\": \"${distro_version}\", \"name\": \"${distro_name}\" },
  \"compiler\": { \"id\": \"${CMAKE_CXX_COMPILER_ID}\", \"version\": \"${CMAKE_CXX_COMPILER_VERSION}\",
    \"path\": \"${CMAKE_CXX_COMPILER}\", \"target\": \"${CMAKE_CXX_COMPILER_TARGET}\" },
  \"tools\": { \"cmake\": \"${CMAKE_COMMAND}\", \"strip\": \"${CMAKE_STRIP}\", \"rc\": \"${CMAKE_RC_COMPILER}\",
    \"readelf\": \"${CMAKE_READELF}\", \"objdump\": \"${CMAKE_OBJDUMP}\" },
  \"linkage\": \"${TRAPEZOID_REPORT_LINKAGE}\",
  \"flags\": { \"compile\": ${compile}, \"link\": ${link},
    \"optimised\": $<IF:${trapezoid_report_optimised},true,false>,
    \"hardening_compile\": ${hardening_compile}, \"hardening_link\": ${hardening_link}, \"fortify\": \"${trapezoid_report_fortify_level}\" },
  \"lacks\": ${lacks},
  \"facts\": \"${PROJECT_BINARY_DIR}/CMakeFiles/record-$<CONFIG>.json.in\",
  \"source_dir\": \"${PROJECT_SOURCE_DIR}\",
  \"build_dir\": \"${PROJECT_BINARY_DIR}\",
  \"program\": \"$<TARGET_FILE:trapezoid_report>\",
  \"map\": \"$<$<BOOL:${map_link}>:$<TARGET_FILE:trapezoid_report>.map>\",
  \"objects\": [ \"$<JOIN:$<TARGET_OBJECTS:trapezoid_report>,\"$<COMMA> \">\" ],
  \"package_dir\": \"${PROJECT_BINARY_DIR}/packages$<$<BOOL:${trapezoid_report_multi_config}>:/$<CONFIG>>\",
  \"packages\": { ${packages_json} },
  \"source_package\": \"${package_source}\"
}
")
add_custom_target(trapezoid_report_record ALL
    COMMAND ${CMAKE_COMMAND} -Dsources=${PROJECT_SOURCE_DIR} -Drelease_epoch=${TRAPEZOID_REPORT_RELEASE_EPOCH}
        -Dfacts=${PROJECT_BINARY_DIR}/CMakeFiles/record-$<CONFIG>.json.in
        -Drecord=${PROJECT_BINARY_DIR}/record-$<CONFIG>.json -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Writing the build record"
    VERBATIM)
