# The Windows installation: the program beside the Qt and MinGW runtime DLLs it loads, Qt's
# Windows platform and style plugins in their folders, and an NSIS installer with a Start-menu
# entry and an uninstaller (cpack in the build folder). Qt's windeployqt does not come with a
# cross-built Qt, so the files are named here.
set_target_properties(razidoziv PROPERTIES WIN32_EXECUTABLE ON)

foreach(library Qt6::Core Qt6::Gui Qt6::Widgets)
    install(FILES $<TARGET_FILE:${library}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
# razidoziv-certificate draws the certificate's pages on the offscreen platform.
if(TARGET Qt6::QOffscreenIntegrationPlugin)
    install(FILES $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
endif()
if(TARGET Qt6::QWindowsVistaStylePlugin)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
endif()

# The compiler's own runtime, which the program and Qt's DLLs load.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}")
        find_file(runtime_path ${runtime} PATHS /usr/${RAZIDOZIV_MINGW_TRIPLE}/lib
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    if(NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "MinGW runtime ${runtime} not found")
    endif()
    install(FILES ${runtime_path} DESTINATION ${CMAKE_INSTALL_BINDIR})
    unset(runtime_path CACHE)
endforeach()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME "RaziDoziv")
set(CPACK_PACKAGE_VENDOR "TELQUIN")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TELQUIN MARLOK-F Module Clear")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "TELQUIN\\\\RaziDoziv")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "TELQUIN RaziDoziv")
# Start menu: TELQUIN\RaziDoziv, with the program and its uninstaller.
set(CPACK_PACKAGE_EXECUTABLES razidoziv "TELQUIN MARLOK-F Module Clear")
set(CPACK_NSIS_DISPLAY_NAME "TELQUIN MARLOK-F Module Clear")
set(CPACK_NSIS_PACKAGE_NAME "TELQUIN MARLOK-F Module Clear")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\razidoziv.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer for a 64-bit program: it installs under the 64-bit Program Files and runs
# where no 32-bit subsystem is (a Wine without its 32-bit half, too).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The settings live in HKEY_LOCAL_MACHINE\Software\TELQUIN\RaziDoziv, written by the program
# only; removing the program leaves them, as the program's own records of the module's place.
# The machine's record of clears is made one every operator can append to (RecordRights.nsh).
# CPack writes this value into its configuration unescaped, so it holds no quote or backslash,
# and NSIS takes the path unquoted, so it must hold no space.
if(CMAKE_CURRENT_LIST_DIR MATCHES " ")
    message(FATAL_ERROR "the installer cannot be made from a source path with a space")
endif()

# Every clear also goes to the Application event log under the source RaziDoziv. Its message
# file is .NET Framework 4's, whose every message is its first insertion string: the program
# puts the readable message with its fields there. The uninstaller removes the source; the
# events already logged stay.
set(razidoziv_event_source
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\RaziDoziv")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
    !include ${CMAKE_CURRENT_LIST_DIR}/RecordRights.nsh
    WriteRegExpandStr HKLM '${razidoziv_event_source}' 'EventMessageFile' '%SystemRoot%\\Microsoft.NET\\Framework64\\v4.0.30319\\EventLogMessages.dll'
    WriteRegDWORD HKLM '${razidoziv_event_source}' 'TypesSupported' 7")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
    DeleteRegKey HKLM '${razidoziv_event_source}'")
set(CPACK_STRIP_FILES ON)
include(CPack)
