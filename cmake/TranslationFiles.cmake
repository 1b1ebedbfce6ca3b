# The translations' files, one a language, in LanguageIndex's order after English.
get_filename_component(razidoziv_translations ${CMAKE_CURRENT_LIST_DIR}/../resources/translations
    ABSOLUTE)
set(RAZIDOZIV_TS_FILES
    ${razidoziv_translations}/razidoziv_zh_CN.ts
    ${razidoziv_translations}/razidoziv_zh_TW.ts)
