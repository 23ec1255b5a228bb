# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, which
# the Windows Qt was built with: its DLLs need libwinpthread-1.dll).
#
# The Windows Qt's prefix comes in through CMAKE_PREFIX_PATH; QT_HOST_PATH names
# the Linux Qt whose moc, rcc and uic run during the build. Tests and any other
# Windows program the build runs go through wine (scripts/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVANE_MINGW_TRIPLE}-windres)

# Headers, libraries and CMake packages come from the MinGW sysroot and the
# Windows Qt only, never from the host, whose Linux Qt would otherwise be
# found first. Programs (the host Qt's tools among them) come from the host.
# A build folder configured before remembers its Qt even when the variable
# that named it is gone.
set(qt_prefixes ${CMAKE_PREFIX_PATH})
if(Qt6_DIR MATCHES "^(.*)/lib/cmake/Qt6$")
    list(APPEND qt_prefixes "${CMAKE_MATCH_1}")
endif()
list(REMOVE_DUPLICATES qt_prefixes)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANE_MINGW_TRIPLE} ${qt_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The DLLs a program built here needs, for wine to find without installing
# them: the MinGW run-time (libstdc++-6, libgcc_s_seh-1, libwinpthread-1) and
# the Windows Qt's.
execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE libstdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(QUORVANE_WINDOWS_DLL_DIRS)
if(IS_ABSOLUTE "${libstdcxx_dll}")
    get_filename_component(libstdcxx_dir "${libstdcxx_dll}" DIRECTORY)
    list(APPEND QUORVANE_WINDOWS_DLL_DIRS "${libstdcxx_dir}")
endif()
list(APPEND QUORVANE_WINDOWS_DLL_DIRS /usr/${QUORVANE_MINGW_TRIPLE}/lib)
set(qt_dll_dir)
foreach(prefix IN LISTS qt_prefixes)
    if(NOT qt_dll_dir AND EXISTS "${prefix}/bin/Qt6Core.dll")
        set(qt_dll_dir "${prefix}/bin")
    endif()
endforeach()
# try_compile projects read this file too, without the prefix: they need none.
if(NOT qt_dll_dir AND NOT CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE")
    message(FATAL_ERROR "No Windows Qt: set QUORVANE_WINDOWS_QT_PREFIX, as "
        "scripts/windows-qt.sh prints it, or CMAKE_PREFIX_PATH to a Qt 6 for MinGW")
endif()
list(APPEND QUORVANE_WINDOWS_DLL_DIRS ${qt_dll_dir})

set(emulator "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
cmake_path(NORMAL_PATH emulator)
foreach(dir IN LISTS QUORVANE_WINDOWS_DLL_DIRS)
    list(APPEND emulator --dll-dir "${dir}")
endforeach()
list(APPEND emulator --)
set(CMAKE_CROSSCOMPILING_EMULATOR "${emulator}")
