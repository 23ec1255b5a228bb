# SPDX-License-Identifier: MIT
# Run by CPack once it has written the Debian package. CPack writes each
# member's mode into the package's ar headers as the member's file had it on
# disk, which follows the umask of whoever built the package: the same
# sources would give other bytes under another umask. Each mode is rewritten
# as dpkg-deb writes it, 100644.
#
# An ar member's header is 60 bytes: its name (16), time (12), owner (6),
# group (6), mode (8) and size (10), then two bytes of end mark; its data
# follows, padded to an even length.

set(mode_field "${CPACK_TOPLEVEL_DIRECTORY}/deb-member-mode")
file(WRITE "${mode_field}" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(READ "${package}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    file(SIZE "${package}" package_size)
    set(header 8)
    while(header LESS package_size)
        math(EXPR mode_at "${header} + 40")
        math(EXPR size_at "${header} + 48")
        file(READ "${package}" member_size OFFSET ${size_at} LIMIT 10)
        string(STRIP "${member_size}" member_size)
        if(NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no member size at byte ${size_at}")
        endif()
        execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
            INPUT_FILE "${mode_field}"
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
