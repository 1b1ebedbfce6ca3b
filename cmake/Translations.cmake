# The words the programs show beyond the window's own text table are English in the code and
# Qt translations for the other languages (resources/translations/*.ts). lrelease runs on the
# build host, also in a cross build, where the target's Qt need not have the Linguist tools.
find_package(Qt6 QUIET COMPONENTS LinguistTools)
if(NOT Qt6LinguistTools_FOUND)
    message(FATAL_ERROR
        "Qt's Linguist tools (lupdate, lrelease) were not found; without them the programs "
        "would speak English only. On Debian 12: apt-get install qt6-tools-dev qt6-l10n-tools "
        "qt6-tools-dev-tools (scripts/deps installs them). In a cross build they come from "
        "the build host's Qt (QT_HOST_PATH).")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/TranslationFiles.cmake)
# Where lupdate looks for the words marked for translation, on every platform at once.
set(RAZIDOZIV_TRANSLATED_SOURCES)
foreach(folder shell record maintenance app)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
        ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND RAZIDOZIV_TRANSLATED_SOURCES ${sources})
endforeach()
# No line numbers, so that a change of the code leaves the translations' files alone.
set(RAZIDOZIV_LUPDATE_OPTIONS -locations none -no-obsolete -silent)
