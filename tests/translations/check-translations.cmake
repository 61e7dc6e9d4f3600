# Runs lupdate over the wallet's code and forms into a copy of the English .ts and fails when the
# copy then holds an entry without a finished translation (a text the .ts lacks comes in
# unfinished) or one the code no longer has (vanished or obsolete), or when the .ts itself does.
# Called by ctest (tests/CMakeLists.txt) with LUPDATE, SOURCES_FILE, SOURCE_DIR, INCLUDE_DIR,
# TS_FILE and WORK_DIR.
file(STRINGS "${SOURCES_FILE}" listed)
set(sources "")
foreach(source IN LISTS listed)
    if(source MATCHES "\\.(cpp|h|ui)$")
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${SOURCE_DIR}/${source}")
        endif()
        # What moc and uic make from these is no text of ours.
        if(NOT source MATCHES "_autogen/")
            list(APPEND sources "${source}")
        endif()
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(copy "${WORK_DIR}/morvek-light_en.ts")
file(COPY_FILE "${TS_FILE}" "${copy}")
execute_process(COMMAND "${LUPDATE}" -locations none -source-language ru_RU -I "${INCLUDE_DIR}"
                        ${sources} -ts "${copy}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${output}")
endif()

set(problems "")
foreach(file IN ITEMS "${TS_FILE}" "${copy}")
    file(READ "${file}" ts)
    string(REGEX MATCHALL "<source>[^<]*</source>[^<]*(<comment>[^<]*</comment>[^<]*)?<translation type=\"(unfinished|vanished|obsolete)\"" bad "${ts}")
    # A translation marked finished and yet empty says nothing either.
    string(REGEX MATCHALL "<source>[^<]*</source>[^<]*<translation( [^>]*)?(/>|></translation>)" empty "${ts}")
    string(REGEX MATCHALL "<source>[^<]*</source>[^<]*<translation>[^<]*(<numerusform>[^<]*</numerusform>[^<]*)*<numerusform(/>|></numerusform>)" emptyForms "${ts}")
    foreach(entry IN LISTS bad empty emptyForms)
        string(REGEX REPLACE "^<source>([^<]*)</source>.*<translation( type=\"([a-z]+)\")?.*$" "\\3 \\1" entry "${entry}")
        list(APPEND problems "${entry}")
    endforeach()
endforeach()
if(problems)
    list(REMOVE_DUPLICATES problems)
    list(JOIN problems "\n  " listed)
    message(FATAL_ERROR "The English translation does not match the code and the forms "
        "(cmake --build <build> --target update_translations, then translate what is new):\n  ${listed}")
endif()
message(STATUS "translations: ${output}")
