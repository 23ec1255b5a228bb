# SPDX-License-Identifier: MIT
# Signs the Windows program and its installer with osslsigncode (Debian
# package osslsigncode) when a code-signing certificate and its key are named,
# and leaves them unsigned otherwise: the project keeps no certificate, and
# one never belongs in the repository. Unsigned, the files are the same bytes
# from the same commit; a signature carries the time it was made.
#
# The settings, each an environment variable when the step runs or else a
# CMake cache variable of the same name:
#
#   QUORVANE_SIGN_CERT           the certificate (chain), PEM or DER
#   QUORVANE_SIGN_KEY            its private key, PEM or DER
#   QUORVANE_SIGN_PASSWORD_FILE  a file holding the key's password, if it has one
#
#   cmake -D QUORVANE_SIGN_FILE=FILE [-D QUORVANE_SIGN_CERT=...]... -P cmake/WindowsSigning.cmake
#
# signs FILE in place (an .exe, .dll or .msi); included, it defines
# quorvane_sign(FILE), which does the same.

function(quorvane_sign_setting name out)
    if(DEFINED ENV{${name}} AND NOT "$ENV{${name}}" STREQUAL "")
        set(${out} "$ENV{${name}}" PARENT_SCOPE)
    elseif(DEFINED ${name})
        set(${out} "${${name}}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

function(quorvane_sign file)
    quorvane_sign_setting(QUORVANE_SIGN_CERT cert)
    quorvane_sign_setting(QUORVANE_SIGN_KEY key)
    quorvane_sign_setting(QUORVANE_SIGN_PASSWORD_FILE password_file)
    if(cert STREQUAL "" AND key STREQUAL "")
        return()
    endif()
    if(cert STREQUAL "" OR key STREQUAL "")
        message(FATAL_ERROR "signing needs both QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY; "
            "only one is set (cert '${cert}', key '${key}')")
    endif()
    foreach(input IN ITEMS "${cert}" "${key}" "${password_file}")
        if(NOT input STREQUAL "" AND NOT EXISTS "${input}")
            message(FATAL_ERROR "signing: ${input} does not exist")
        endif()
    endforeach()
    find_program(OSSLSIGNCODE osslsigncode)
    if(NOT OSSLSIGNCODE)
        message(FATAL_ERROR "a certificate is named, but osslsigncode is not installed "
            "(Debian package osslsigncode; scripts/deps.sh lists it)")
    endif()
    set(password "")
    if(NOT password_file STREQUAL "")
        set(password -readpass "${password_file}")
    endif()
    file(REMOVE "${file}.signed")
    execute_process(
        COMMAND "${OSSLSIGNCODE}" sign -certs "${cert}" -key "${key}" ${password}
                -h sha256 -n Quorvane -in "${file}" -out "${file}.signed"
        OUTPUT_VARIABLE output ERROR_VARIABLE output
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE "${file}.signed")
        message(FATAL_ERROR "osslsigncode could not sign ${file}:\n${output}")
    endif()
    file(RENAME "${file}.signed" "${file}")
    message(STATUS "signed ${file} with ${cert}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED QUORVANE_SIGN_FILE)
        message(FATAL_ERROR "WindowsSigning.cmake: QUORVANE_SIGN_FILE is not set")
    endif()
    quorvane_sign("${QUORVANE_SIGN_FILE}")
endif()
