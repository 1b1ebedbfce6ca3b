# Copies each translation into OUT and runs lupdate over the code's words into the copy, as
# update_translations would: a word the code has and the file lacks comes in unfinished, a word
# the code no longer has goes.
#   cmake -DLUPDATE=... -DSOURCES_LIST=... -DOUT=... "-DTS_FILES=a.ts;b.ts" "-DOPTIONS=..." -P
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(ts ${TS_FILES})
    get_filename_component(name ${ts} NAME)
    file(COPY_FILE ${ts} ${OUT}/${name})
    execute_process(COMMAND ${LUPDATE} ${OPTIONS} @${SOURCES_LIST} -ts ${OUT}/${name}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name} (${status})")
    endif()
endforeach()
