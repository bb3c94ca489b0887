# Replays a fuzz target over real captures at test time: whole capture files
# (WHOLE), and inputs that fuzz_capture_inputs (CONVERT) makes from the PES
# packets of others (PES) in the build tree folder INPUTS. Lists are joined
# with "|"; capture names are relative to STREAMS. Prints "captures not
# found" when STREAMS is missing, which ctest takes as a skip.
#
#   cmake -DREPLAY=... -DTARGET=... -DSTREAMS=... [-DWHOLE=...]
#         [-DPES=... -DCONVERT=... -DINPUTS=...] -P replay_captures.cmake
if(NOT IS_DIRECTORY "${STREAMS}")
    message("captures not found at ${STREAMS}: replay of ${TARGET} skipped")
    return()
endif()

set(paths)
string(REPLACE "|" ";" whole "${WHOLE}")
foreach(capture IN LISTS whole)
    list(APPEND paths "${STREAMS}/${capture}")
endforeach()

string(REPLACE "|" ";" pes "${PES}")
if(pes)
    set(sources)
    foreach(capture IN LISTS pes)
        list(APPEND sources "${STREAMS}/${capture}")
    endforeach()
    file(REMOVE_RECURSE "${INPUTS}")
    execute_process(COMMAND "${CONVERT}" "${TARGET}" "${INPUTS}" ${sources}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "making inputs of ${TARGET} from the captures failed: ${result}")
    endif()
    list(APPEND paths "${INPUTS}")
endif()

execute_process(COMMAND "${REPLAY}" ${paths} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "replay of ${TARGET} over the captures failed: ${result}")
endif()
