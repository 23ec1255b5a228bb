# SPDX-License-Identifier: MIT
# The Debian package, written by CPack (`cmake --workflow --preset package`):
# its control fields, and the two files Debian wants in every package's
# documentation folder besides the program's own, the copyright file and the
# changelog. Those two belong to the package alone: they are in the Debian
# component, which a plain `cmake --install` leaves out.

set(QUORVANE_PACKAGE_MAINTAINER "The Quorvane contributors <quorvane@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package, with a mail address")
set(QUORVANE_HOMEPAGE "https://github.com/quorvane/quorvane")

find_program(GZIP gzip REQUIRED)
set(debian_dir "${PROJECT_BINARY_DIR}/debian")
set(debian_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/quorvane")

# The copyright file, in Debian's machine-readable form, carries LICENSE's own
# words: its holder line and its text, the text indented and its empty lines
# written as " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n")
    message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set(copyright_holders "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" license_start)
string(SUBSTRING "${license}" ${license_start} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n" "\n " license_text " ${license_text}")
string(REPLACE "\n \n" "\n .\n" license_text "${license_text}")
file(CONFIGURE OUTPUT "${debian_dir}/copyright" CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${QUORVANE_PACKAGE_MAINTAINER}
Source: ${QUORVANE_HOMEPAGE}

Files: *
Copyright: ${copyright_holders}
License: Expat
Comment: Expat is this format's name for the MIT licence (SPDX: MIT).

License: Expat
${license_text}
]=])

# The changelog's date is the release date in the form mail uses; the day of
# the week by Sakamoto's method.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" release_date_parts
    "${QUORVANE_RELEASE_DATE}")
if(NOT release_date_parts)
    message(FATAL_ERROR "QUORVANE_RELEASE_DATE is not YYYY-MM-DD: ${QUORVANE_RELEASE_DATE}")
endif()
set(release_day_text "${CMAKE_MATCH_3}")
math(EXPR release_year "${CMAKE_MATCH_1}")
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR release_day "${CMAKE_MATCH_3}")
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR month_index "${release_month} - 1")
list(GET month_offsets ${month_index} month_offset)
set(year "${release_year}")
if(release_month LESS 3)
    math(EXPR year "${year} - 1")
endif()
math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${month_offset} + ${release_day}) % 7")
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekday_names ${weekday} weekday_name)
list(GET month_names ${month_index} month_name)
set(changelog_date "${weekday_name}, ${release_day_text} ${month_name} ${release_year} 00:00:00 +0000")

# The package is built for the Debian release it is built on, with that
# release's libraries: its revision names the release, as in 1.0.0-1~deb13,
# which sorts before the plain 1.0.0-1 of Debian testing and unstable.
cmake_host_system_information(RESULT debian_release QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT debian_codename QUERY DISTRIB_VERSION_CODENAME)
if(debian_release MATCHES "^[0-9]+$")
    set(QUORVANE_DEBIAN_REVISION "1~deb${debian_release}")
    set(debian_distribution "${debian_codename}")
else()
    set(QUORVANE_DEBIAN_REVISION "1")
    set(debian_distribution unstable)
endif()
set(QUORVANE_DEBIAN_VERSION "${QUORVANE_RELEASE_VERSION}-${QUORVANE_DEBIAN_REVISION}")

# A package with a Debian revision has its changelog as changelog.Debian.gz.
file(CONFIGURE OUTPUT "${debian_dir}/changelog" CONTENT [=[
quorvane (${QUORVANE_DEBIAN_VERSION}) ${debian_distribution}; urgency=medium

  * Release ${QUORVANE_RELEASE_VERSION}.

 -- ${QUORVANE_PACKAGE_MAINTAINER}  ${changelog_date}
]=])
add_custom_command(OUTPUT "${debian_dir}/changelog.Debian.gz"
    COMMAND "${GZIP}" -9 -n -c "${debian_dir}/changelog" > "${debian_dir}/changelog.Debian.gz"
    DEPENDS "${debian_dir}/changelog"
    VERBATIM)
add_custom_target(debian_files ALL DEPENDS "${debian_dir}/changelog.Debian.gz")

install(FILES "${debian_dir}/copyright" "${debian_dir}/changelog.Debian.gz"
    DESTINATION "${debian_doc_dir}"
    COMPONENT Debian
    EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION "${QUORVANE_RELEASE_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quorvane contributors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "open well-known open-source repositories in the web browser")
set(CPACK_PACKAGE_DESCRIPTION [=[
Quorvane shows one window with a fixed catalogue of links to open-source
code repositories and opens any of them in the default web browser,
through xdg-open.

The list can be shown as large icons, small icons, a list or a report with
each entry's description and link. The catalogue is built into the
program, which reads no files, writes nothing and keeps no state between
runs.]=])
# The package installs where the build was configured to install, so that the
# paths the manual page names are the paths the package holds.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# The program's files and the package's own, and nothing else.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Runtime;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Debian;/")
set(CPACK_STRIP_FILES ON)
# The package's bytes follow neither the umask nor the time it was built at
# (cmake/SourceDateEpoch.cmake): its folders' modes are set once they are
# staged (files get theirs from install() already), and the ar archive's own
# member modes once it is written.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/staged-folder-modes.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb-member-modes.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QUORVANE_DEBIAN_REVISION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVANE_HOMEPAGE}")
# Depends: what the program needs at run time besides the libraries it links
# to, which dpkg-shlibdeps adds; Recommends: what a user should have with it.
# The scripts install the same packages before running it; scripts/deps.sh
# lists them once for both, each list on one line.
function(quorvane_deps_list list out)
    file(STRINGS "${PROJECT_SOURCE_DIR}/scripts/deps.sh" line REGEX "^${list}=")
    if(NOT line MATCHES "^${list}=\\(([a-z0-9][a-z0-9.+ -]*)\\)$")
        message(FATAL_ERROR "scripts/deps.sh has no ${list}=(...) list on one line")
    endif()
    string(STRIP "${CMAKE_MATCH_1}" packages)
    string(REGEX REPLACE " +" ", " packages "${packages}")
    set(${out} "${packages}" PARENT_SCOPE)
endfunction()
quorvane_deps_list(run_packages run_packages)
quorvane_deps_list(recommends_packages recommends_packages)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/scripts/deps.sh")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${run_packages}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends_packages}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
