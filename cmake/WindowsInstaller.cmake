# SPDX-License-Identifier: MIT
# The Windows installer, quorvane-VERSION-x64.msi beside the build, written by
# wixl from the portable folder (WindowsPortable.cmake):
#
#   cmake --build --preset windows --target msi
#
# It installs per machine into Program Files\Quorvane with a Start-menu
# shortcut and an entry in the list of installed programs
# (resources/quorvane.wxs). Made twice of the same build, it is the same
# bytes.
#
# Run as a script it makes the installer of a folder at any version, as the
# target does of the build's own:
#
#   cmake -D QUORVANE_MSI_FOLDER=DIR -D QUORVANE_MSI_VERSION=X.Y.Z
#         -D QUORVANE_MSI_TIME=SECONDS -D QUORVANE_MSI_OUTPUT=FILE.msi
#         [-D QUORVANE_MSI_BUILD=BUILD-DIRECTORY] -P cmake/WindowsInstaller.cmake
#
# It is signed when a certificate is named (cmake/WindowsSigning.cmake).
#
# DIR holds quorvane.exe at its top; with a BUILD-DIRECTORY, DIR is made
# afresh first, the build's portable folder installed into it. SECONDS, since
# 1970, is every time stamp in the installer: the build's own is the one its
# packages all have (SourceDateEpoch.cmake).

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(msi "${PROJECT_BINARY_DIR}/quorvane-${QUORVANE_RELEASE_VERSION}-x64.msi")
    # The folder it is made of stays in msi/portable, for a look and for the
    # test that compares the installed files with it (tests/windows/msi.sh).
    add_custom_target(msi
        COMMAND "${CMAKE_COMMAND}" -D "QUORVANE_MSI_BUILD=${PROJECT_BINARY_DIR}"
                -D "QUORVANE_MSI_FOLDER=${PROJECT_BINARY_DIR}/msi/portable"
                -D "QUORVANE_MSI_VERSION=${QUORVANE_RELEASE_VERSION}"
                -D "QUORVANE_MSI_TIME=${QUORVANE_SOURCE_DATE_EPOCH}"
                -D "QUORVANE_MSI_OUTPUT=${msi}"
                -D "QUORVANE_SIGN_CERT=${QUORVANE_SIGN_CERT}" -D "QUORVANE_SIGN_KEY=${QUORVANE_SIGN_KEY}"
                -D "QUORVANE_SIGN_PASSWORD_FILE=${QUORVANE_SIGN_PASSWORD_FILE}"
                -P "${CMAKE_CURRENT_LIST_FILE}"
        BYPRODUCTS "${msi}"
        VERBATIM)
    add_dependencies(msi quorvane)
    return()
endif()
cmake_minimum_required(VERSION 3.25)

# Every version of the program is this one product to Windows: never change it.
set(upgrade_code BF20A644-3A74-4433-8CA6-3B1A9718AC08)
# The program's publisher, as the Debian package's maintainer names it.
set(manufacturer "The Quorvane contributors")
set(source_dir "${CMAKE_CURRENT_LIST_DIR}/..")
set(description "Opens a catalogue of open-source repositories in the web browser")
include("${CMAKE_CURRENT_LIST_DIR}/WindowsSigning.cmake")

# The homepage and the bug tracker, as the AppStream metainfo names them for
# Linux, for the list of installed programs.
set(metainfo "${source_dir}/resources/io.github.quorvane.Quorvane.metainfo.xml.in")
file(READ "${metainfo}" metainfo_text)
foreach(kind IN ITEMS homepage bugtracker)
    if(NOT metainfo_text MATCHES "<url type=\"${kind}\">([^<]+)</url>")
        message(FATAL_ERROR "${metainfo} names no ${kind}")
    endif()
    set(url_${kind} "${CMAKE_MATCH_1}")
endforeach()

foreach(variable IN ITEMS QUORVANE_MSI_FOLDER QUORVANE_MSI_VERSION QUORVANE_MSI_TIME QUORVANE_MSI_OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "WindowsInstaller.cmake: ${variable} is not set")
    endif()
endforeach()
set(folder "${QUORVANE_MSI_FOLDER}")
set(version "${QUORVANE_MSI_VERSION}")
set(output "${QUORVANE_MSI_OUTPUT}")
# Windows Installer compares versions of at most 255.255.65535.
if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$"
        OR CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
    message(FATAL_ERROR "${version} is no version Windows Installer can compare (at most 255.255.65535)")
endif()
find_program(WIXL wixl)
if(NOT WIXL)
    message(FATAL_ERROR "wixl is not installed (Debian package wixl; scripts/deps.sh lists it)")
endif()

set(epoch "${QUORVANE_MSI_TIME}")
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "QUORVANE_MSI_TIME is not a number of seconds: ${epoch}")
endif()

# little_endian(HEX BYTE SIZE OUT): the SIZE-byte number at BYTE of HEX.
function(little_endian hex byte size out)
    math(EXPR at "${byte} * 2")
    math(EXPR length "${size} * 2")
    string(SUBSTRING "${hex}" ${at} ${length} bytes)
    string(REGEX REPLACE "(..)" "\\1;" bytes "${bytes}")
    list(REVERSE bytes)
    string(REPLACE ";" "" bytes "${bytes}")
    math(EXPR value "0x${bytes}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# pe_file_version(FILE OUT): the file version of the version record FILE
# carries (A.B.C.D), or nothing for a file that has none: what Windows
# Installer compares before it replaces an installed file. The record is in
# the resource section, found through the PE headers.
function(pe_file_version path out)
    set(${out} "" PARENT_SCOPE)
    file(READ "${path}" head LIMIT 4096 HEX)
    string(SUBSTRING "${head}" 0 4 magic)
    if(NOT magic STREQUAL "4d5a")
        return()
    endif()
    little_endian("${head}" 60 4 pe)
    math(EXPR at "${pe} * 2")
    string(SUBSTRING "${head}" ${at} 8 signature)
    if(NOT signature STREQUAL "50450000")
        return()
    endif()
    math(EXPR at "${pe} + 6")
    little_endian("${head}" ${at} 2 sections)
    math(EXPR at "${pe} + 20")
    little_endian("${head}" ${at} 2 optional_size)
    math(EXPR table "${pe} + 24 + ${optional_size}")
    math(EXPR end "${table} + ${sections} * 40")
    if(end GREATER 4096)
        message(FATAL_ERROR "${path}: its section table lies beyond its first 4096 bytes")
    endif()
    math(EXPR last "${sections} - 1")
    foreach(index RANGE ${last})
        math(EXPR entry "${table} + ${index} * 40")
        math(EXPR at "${entry} * 2")
        string(SUBSTRING "${head}" ${at} 16 name)
        if(name STREQUAL "2e72737263000000")  # ".rsrc"
            math(EXPR at "${entry} + 16")
            little_endian("${head}" ${at} 4 raw_size)
            math(EXPR at "${entry} + 20")
            little_endian("${head}" ${at} 4 raw_offset)
            file(READ "${path}" resources OFFSET ${raw_offset} LIMIT ${raw_size} HEX)
            # VS_FIXEDFILEINFO begins with 0xFEEF04BD, on a 4-byte boundary.
            set(from 0)
            while(TRUE)
                string(SUBSTRING "${resources}" ${from} -1 rest)
                string(FIND "${rest}" "bd04effe" found)
                if(found LESS 0)
                    return()
                endif()
                math(EXPR found "${from} + ${found}")
                math(EXPR misaligned "${found} % 8")
                if(misaligned EQUAL 0)
                    break()
                endif()
                math(EXPR from "${found} + 2")
            endwhile()
            math(EXPR byte "${found} / 2 + 8")
            little_endian("${resources}" ${byte} 4 most)
            math(EXPR byte "${byte} + 4")
            little_endian("${resources}" ${byte} 4 least)
            math(EXPR a "${most} >> 16")
            math(EXPR b "${most} & 65535")
            math(EXPR c "${least} >> 16")
            math(EXPR d "${least} & 65535")
            set(${out} "${a}.${b}.${c}.${d}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# msi_name(NAME DIRECTORY OUT): NAME as the installer's File and Directory
# tables write it. A name that is no valid 8.3 name gets a short one before
# it, "QT6WID~1.DLL|Qt6Widgets.dll", unique within DIRECTORY, as Windows makes
# them: what a system with short names enabled calls the file.
function(msi_name name directory out)
    set(used "${short_names_${directory}}")
    set(character "[A-Za-z0-9_~!#$%&()@-]")
    string(FIND "${name}" "." dot REVERSE)
    if(dot LESS 0)
        set(stem "${name}")
        set(extension "")
    else()
        string(SUBSTRING "${name}" 0 ${dot} stem)
        math(EXPR dot "${dot} + 1")
        string(SUBSTRING "${name}" ${dot} -1 extension)
    endif()
    string(LENGTH "${stem}" stem_length)
    string(LENGTH "${extension}" extension_length)
    string(TOUPPER "${name}" upper)
    if(stem MATCHES "^${character}+$" AND stem_length LESS_EQUAL 8
            AND (extension STREQUAL "" OR extension MATCHES "^${character}+$")
            AND extension_length LESS_EQUAL 3 AND NOT upper IN_LIST used)
        list(APPEND used "${upper}")
        set(short_names_${directory} "${used}" PARENT_SCOPE)
        set(${out} "${name}" PARENT_SCOPE)
        return()
    endif()
    string(TOUPPER "${stem}" stem)
    string(REGEX REPLACE "[^A-Z0-9_]" "" stem "${stem}")
    string(TOUPPER "${extension}" extension)
    string(REGEX REPLACE "[^A-Z0-9_]" "" extension "${extension}")
    if(stem STREQUAL "")
        set(stem FILE)
    endif()
    string(SUBSTRING "${stem}" 0 6 stem)
    string(SUBSTRING "${extension}" 0 3 extension)
    if(NOT extension STREQUAL "")
        set(extension ".${extension}")
    endif()
    foreach(number RANGE 1 9)
        set(short "${stem}~${number}${extension}")
        if(NOT short IN_LIST used)
            list(APPEND used "${short}")
            set(short_names_${directory} "${used}" PARENT_SCOPE)
            set(${out} "${short}|${name}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${name}: too many names in its folder begin alike for short names")
endfunction()

# The folder the ZIP archive holds, made afresh, so that nothing a previous
# build left in it gets into the installer.
if(DEFINED QUORVANE_MSI_BUILD)
    file(REMOVE_RECURSE "${folder}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" --install "${QUORVANE_MSI_BUILD}" --prefix "${folder}"
                --component Runtime
        OUTPUT_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT EXISTS "${folder}/quorvane.exe")
    message(FATAL_ERROR "${folder} holds no quorvane.exe")
endif()

get_filename_component(output "${output}" ABSOLUTE)
set(work "${output}.work")
file(REMOVE_RECURSE "${work}")
# A copy of the folder, each file given that time: the cabinet inside the
# installer records every file's modification time.
file(COPY "${folder}/" DESTINATION "${work}/files")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${work}/files" "${work}/files/*")
list(SORT files)
execute_process(COMMAND touch --no-dereference -d "@${epoch}" ${files}
    WORKING_DIRECTORY "${work}/files"
    COMMAND_ERROR_IS_FATAL ANY)

# What the installer is made of, in one digest: its own sources and each
# file's name and contents. The codes that name this product and package
# follow from it and the version, so that the same inputs give the same
# codes, and other contents other codes: Windows takes a package of a known
# package code for the very package it has seen, and a program rebuilt at
# the same version, being another product, replaces its twin as an upgrade
# of the same version rather than being refused as a second copy.
set(inputs "")
foreach(source IN ITEMS "${CMAKE_CURRENT_LIST_FILE}" "${source_dir}/resources/quorvane.wxs"
        "${source_dir}/resources/quorvane.ico" "${metainfo}")
    file(SHA256 "${source}" digest)
    string(APPEND inputs "${digest}\n")
endforeach()
foreach(file IN LISTS files)
    file(SHA256 "${work}/files/${file}" digest)
    string(APPEND inputs "${digest} ${file}\n")
endforeach()
string(SHA256 inputs_digest "${inputs}")
string(UUID product_code NAMESPACE ${upgrade_code} NAME "product ${version} ${inputs_digest}"
    TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package ${version} ${inputs_digest}"
    TYPE SHA1 UPPER)

# Every file but the program itself, which resources/quorvane.wxs installs
# with its shortcut, each in a component of its own whose GUID follows from
# its path alone: the same file is the same component in every version.
function(msi_identifier prefix path out)
    string(MAKE_C_IDENTIFIER "${prefix}${path}" identifier)
    string(LENGTH "${identifier}" length)
    if(length GREATER 72)
        message(FATAL_ERROR "${path}: its name makes too long an identifier for the installer")
    endif()
    set(${out} "${identifier}" PARENT_SCOPE)
endfunction()
function(xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(directories "")
set(components "")
set(references "")
set(identifiers "")
# quorvane.exe's name, in resources/quorvane.wxs, is a valid short name.
msi_name(quorvane.exe INSTALLDIR program_name)
if(NOT program_name STREQUAL "quorvane.exe")
    message(FATAL_ERROR "quorvane.exe would need a short name: name it in resources/quorvane.wxs")
endif()
foreach(file IN LISTS files)
    if(file STREQUAL "quorvane.exe")
        continue()
    endif()
    get_filename_component(directory "${file}" DIRECTORY)
    # Each folder on the way, declared once, inside its parent.
    set(path "")
    set(parent INSTALLDIR)
    if(directory)
        string(REPLACE "/" ";" steps "${directory}")
        foreach(step IN LISTS steps)
            string(APPEND path "${step}")
            msi_identifier("dir_" "${path}" directory_id)
            if(NOT directory_id IN_LIST identifiers)
                list(APPEND identifiers ${directory_id})
                msi_name("${step}" ${parent} name)
                xml_escape("${name}" name)
                string(APPEND directories
                    "    <DirectoryRef Id=\"${parent}\">\n"
                    "      <Directory Id=\"${directory_id}\" Name=\"${name}\"/>\n"
                    "    </DirectoryRef>\n")
            endif()
            set(parent ${directory_id})
            string(APPEND path "/")
        endforeach()
    endif()
    msi_identifier("" "${file}" id)
    if(id IN_LIST identifiers OR id STREQUAL "quorvane.exe")
        message(FATAL_ERROR "${file}: another file or folder has the same identifier, ${id}")
    endif()
    list(APPEND identifiers ${id})
    string(UUID guid NAMESPACE ${upgrade_code} NAME "component ${file}" TYPE SHA1 UPPER)
    xml_escape("${work}/files/${file}" source)
    get_filename_component(name "${file}" NAME)
    msi_name("${name}" ${parent} name)
    xml_escape("${name}" name)
    pe_file_version("${work}/files/${file}" file_version)
    set(version_attribute "")
    if(file_version)
        set(version_attribute " DefaultVersion=\"${file_version}\"")
    endif()
    string(APPEND components
        "    <DirectoryRef Id=\"${parent}\">\n"
        "      <Component Id=\"${id}\" Guid=\"${guid}\">\n"
        "        <File Id=\"${id}\" Name=\"${name}\" Source=\"${source}\"${version_attribute} KeyPath=\"yes\"/>\n"
        "      </Component>\n"
        "    </DirectoryRef>\n")
    string(APPEND references "      <ComponentRef Id=\"${id}\"/>\n")
endforeach()
file(WRITE "${work}/files.wxs"
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
    "  <Fragment>\n"
    "${directories}${components}"
    "    <ComponentGroup Id=\"QuorvaneFiles\">\n"
    "${references}"
    "    </ComponentGroup>\n"
    "  </Fragment>\n"
    "</Wix>\n")

string(UUID program_guid NAMESPACE ${upgrade_code} NAME "component quorvane.exe" TYPE SHA1 UPPER)
string(UUID shortcut_guid NAMESPACE ${upgrade_code} NAME "component Start-menu shortcut" TYPE SHA1 UPPER)
pe_file_version("${work}/files/quorvane.exe" program_version)
if(NOT program_version)
    message(FATAL_ERROR "${folder}/quorvane.exe has no version record")
endif()
# The cabinet records its files' times as local times: they are UTC's,
# wherever the installer is made.
set(ENV{TZ} UTC0)
execute_process(
    COMMAND "${WIXL}" --arch x64 --output "${work}/quorvane.msi"
            -D "Version=${version}" -D "ProductCode=${product_code}"
            -D "UpgradeCode=${upgrade_code}" -D "Manufacturer=${manufacturer}"
            -D "ProgramComponentGuid=${program_guid}" -D "ShortcutComponentGuid=${shortcut_guid}"
            -D "ProgramFileVersion=${program_version}" -D "Description=${description}"
            -D "Homepage=${url_homepage}" -D "BugTracker=${url_bugtracker}"
            -D "SourceDir=${work}/files" -D "IconFile=${source_dir}/resources/quorvane.ico"
            "${source_dir}/resources/quorvane.wxs" "${work}/files.wxs"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wixl failed (${status}); its sources are in ${work}")
endif()

# wixl writes a random package code and the time of the build into the
# summary information, whatever SOURCE_DATE_EPOCH says. The stream lies in
# the file as one piece, after the property set's header and its format id
# FMTID_SummaryInformation, F29F85E0-4FF9-1068-AB91-08002B27B3D9: the values
# are overwritten in place, each by one of the same size. Were the stream
# ever in pieces, the checks of what is read there fail the build rather
# than let it write elsewhere.
file(READ "${work}/quorvane.msi" msi_hex HEX)
set(format_id e0859ff2f94f6810ab9108002b27b3d9)
string(FIND "${msi_hex}" ${format_id} first)
string(FIND "${msi_hex}" ${format_id} last REVERSE)
math(EXPR odd "${first} % 2")
if(first LESS 56 OR NOT first EQUAL last OR odd)
    message(FATAL_ERROR "the installer's summary information is not where it was expected")
endif()
math(EXPR stream "${first} / 2 - 28")
math(EXPR stream_hex "${stream} * 2")
string(SUBSTRING "${msi_hex}" ${stream_hex} 2048 stream_hex)
unset(msi_hex)


string(SUBSTRING "${stream_hex}" 0 4 byte_order)
little_endian("${stream_hex}" 44 4 section)
little_endian("${stream_hex}" ${section} 4 section_size)
math(EXPR count_at "${section} + 4")
little_endian("${stream_hex}" ${count_at} 4 count)
if(NOT byte_order STREQUAL "feff" OR section_size GREATER 1024 OR count GREATER 32)
    message(FATAL_ERROR "the installer's summary information is not a property set as expected")
endif()
# Property 9 is the package code, a string of 38 characters and its end;
# 12 and 13 the times it was made and last saved, each a FILETIME: tenths of
# microseconds since 1601.
math(EXPR filetime "(${epoch} + 11644473600) * 10000000" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" filetime "${filetime}")
string(LENGTH "${filetime}" length)
math(EXPR padding "16 - ${length}")
string(REPEAT "0" ${padding} zeros)
string(REGEX REPLACE "(..)" "\\1;" filetime "${zeros}${filetime}")
list(REVERSE filetime)
string(REPLACE ";" "" filetime "${filetime}")
string(TOLOWER "${filetime}" filetime)
string(HEX "{${package_code}}" package_code_hex)
string(APPEND package_code_hex 00)
set(patches "")
set(found "")
math(EXPR last_index "${count} - 1")
foreach(index RANGE ${last_index})
    math(EXPR pair "${section} + 8 + ${index} * 8")
    little_endian("${stream_hex}" ${pair} 4 property)
    math(EXPR pair "${pair} + 4")
    little_endian("${stream_hex}" ${pair} 4 offset)
    math(EXPR value "${section} + ${offset}")
    little_endian("${stream_hex}" ${value} 4 type)
    if(property EQUAL 9)
        math(EXPR size_at "${value} + 4")
        little_endian("${stream_hex}" ${size_at} 4 size)
        if(NOT type EQUAL 30 OR NOT size EQUAL 39)
            message(FATAL_ERROR "the installer's package code is no string of 38 characters")
        endif()
        math(EXPR at "${stream} + ${value} + 8")
        list(APPEND patches "${at}:${package_code_hex}")
        list(APPEND found 9)
    elseif(property EQUAL 12 OR property EQUAL 13)
        if(NOT type EQUAL 64)
            message(FATAL_ERROR "the installer's time stamp ${property} is no FILETIME")
        endif()
        math(EXPR at "${stream} + ${value} + 4")
        list(APPEND patches "${at}:${filetime}")
        list(APPEND found ${property})
    endif()
endforeach()
list(SORT found)
if(NOT found STREQUAL "12;13;9")
    message(FATAL_ERROR "the installer's summary information lacks the package code or a time stamp")
endif()
# printf writes the bytes, dd puts them in place: CMake writes no binary data.
foreach(patch IN LISTS patches)
    string(REPLACE ":" ";" patch "${patch}")
    list(GET patch 0 at)
    list(GET patch 1 bytes)
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${bytes}")
    execute_process(
        COMMAND printf "${escaped}"
        COMMAND dd "of=${work}/quorvane.msi" bs=1 "seek=${at}" conv=notrunc status=none
        COMMAND_ERROR_IS_FATAL ANY)
    string(LENGTH "${bytes}" length)
    math(EXPR length "${length} / 2")
    file(READ "${work}/quorvane.msi" written OFFSET ${at} LIMIT ${length} HEX)
    if(NOT written STREQUAL bytes)
        message(FATAL_ERROR "could not write the installer's summary information")
    endif()
endforeach()

quorvane_sign("${work}/quorvane.msi")
file(RENAME "${work}/quorvane.msi" "${output}")
file(REMOVE_RECURSE "${work}")
file(SIZE "${output}" size)
message(STATUS "${output}: ${size} bytes, version ${version}, product code {${product_code}}")
