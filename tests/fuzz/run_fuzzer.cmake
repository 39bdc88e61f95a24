# Runs a libFuzzer target for a bounded time over a fresh copy of its seeds.
# -DFUZZER=<executable> -DSEEDS=<seed directory> -DWORK=<scratch directory>
# [-DSECONDS=<run time, default 60>]
foreach(var FUZZER SEEDS WORK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "run_fuzzer.cmake: -D${var}=... is required")
    endif()
endforeach()

if(NOT DEFINED SECONDS)
    set(SECONDS 60)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/artifacts)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)

execute_process(
    COMMAND ${FUZZER} ${WORK}/corpus
        -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
        -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/
    RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    file(GLOB found ${WORK}/artifacts/*)
    set(again)
    foreach(f IN LISTS found)
        string(APPEND again "\n  ${FUZZER} ${f}")
    endforeach()
    message(FATAL_ERROR "fuzzer exited with ${status}; to run a finding again:${again}")
endif()
