# SPDX-License-Identifier: MIT
# The Windows program as a portable folder, and the same folder as a ZIP
# archive (cpack -G ZIP): quorvane.exe with the Qt libraries and plugin and the
# MinGW run-time libraries it loads, so that it starts from the folder alone,
# and the licences and notices that travel with them.

# Qt's libraries, and the platform plugin in the folder Qt looks for it in,
# beside the program.
foreach(module IN ITEMS Core Gui Widgets)
    install(FILES "$<TARGET_FILE:Qt6::${module}>" DESTINATION . COMPONENT Runtime)
endforeach()
install(FILES "$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>"
    DESTINATION platforms COMPONENT Runtime)

# The compiler's run-time libraries, which the program and Qt both load.
foreach(library IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${library}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        # Debian keeps the threads library with the target's, not the compiler's.
        find_file(found NAMES ${library} PATHS "/usr/${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32/lib"
            NO_DEFAULT_PATH NO_CACHE REQUIRED)
    endif()
    install(FILES "${found}" DESTINATION . COMPONENT Runtime)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt COMPONENT Runtime)
# What the others' software in the folder asks to travel with it: Qt's
# licence and where its source is, and the notices of the libraries built into
# it and of the run-time libraries (written by resources/windows-notices.py).
install(FILES "${PROJECT_SOURCE_DIR}/resources/windows-notices/THIRD-PARTY-NOTICES.txt"
    DESTINATION . COMPONENT Runtime)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/windows-notices/licenses"
    DESTINATION . COMPONENT Runtime)

# Debian's MinGW libraries come with their debugging information, most of
# the folder's size: the folder carries what runs, the program included.
# strip writes a new time stamp into each header, the time it is given
# (cmake/SourceDateEpoch.cmake) rather than its own.
install(CODE "
    file(GLOB binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
    foreach(binary IN LISTS binaries)
        execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${QUORVANE_SOURCE_DATE_EPOCH}
                \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    " COMPONENT Runtime)

# The program is signed once stripped, when a certificate is named, here or in
# the environment of the installation (cmake/WindowsSigning.cmake); the
# libraries beside it are others' and stay as their makers left them.
set(QUORVANE_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate for the Windows program and installer")
set(QUORVANE_SIGN_KEY "" CACHE FILEPATH "The code-signing certificate's private key")
set(QUORVANE_SIGN_PASSWORD_FILE "" CACHE FILEPATH "A file holding the private key's password")
install(CODE "
    execute_process(COMMAND \"${CMAKE_COMMAND}\"
            -D \"QUORVANE_SIGN_CERT=${QUORVANE_SIGN_CERT}\" -D \"QUORVANE_SIGN_KEY=${QUORVANE_SIGN_KEY}\"
            -D \"QUORVANE_SIGN_PASSWORD_FILE=${QUORVANE_SIGN_PASSWORD_FILE}\"
            -D \"QUORVANE_SIGN_FILE=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/quorvane.exe\"
            -P \"${PROJECT_SOURCE_DIR}/cmake/WindowsSigning.cmake\"
        COMMAND_ERROR_IS_FATAL ANY)
    " COMPONENT Runtime)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION "${QUORVANE_RELEASE_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "quorvane-${CPACK_PACKAGE_VERSION}-win64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
# The archive's folders get the same modes under any umask.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/staged-folder-modes.cmake")
include(CPack)
