# SPDX-License-Identifier: MIT
# The time the packages give their files and archive members, so that two
# builds of one commit make the same bytes wherever, whenever and by whomever
# they are built: SOURCE_DATE_EPOCH when the builder sets it, as Debian's
# tools do; else the time of the commit the sources are checked out at; else,
# for sources outside git, midnight (UTC) of the release date, as Debian
# takes a package's time from its changelog.
#
# The time is read as the build is configured; CPack's generators read it
# from the environment as they write, which CPACK_PROJECT_CONFIG_FILE sets
# for them unless the builder's environment already does.

set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(source_date_epoch STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE git_top_level OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # Only the project's own repository: sources unpacked inside some
        # other checkout are not at one of its commits.
        if(git_top_level AND git_top_level STREQUAL PROJECT_SOURCE_DIR)
            execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
endif()
if(source_date_epoch STREQUAL "")
    # Days since 1970-01-01 of a date in the proleptic Gregorian calendar, in
    # eras of 400 years that each start on 1 March (Howard Hinnant's
    # days_from_civil), so that a leap day ends its year.
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" parts "${QUORVANE_RELEASE_DATE}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    math(EXPR year "${CMAKE_MATCH_1}")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR month_from_march "(${month} + 9) % 12")
    math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
        "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR source_date_epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${source_date_epoch}'")
endif()
set(QUORVANE_SOURCE_DATE_EPOCH "${source_date_epoch}")

# A ZIP archive records its files' times as local times: they are UTC's,
# wherever the archive is made.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" CONTENT [[
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} @QUORVANE_SOURCE_DATE_EPOCH@)
endif()
set(ENV{TZ} UTC0)
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")
