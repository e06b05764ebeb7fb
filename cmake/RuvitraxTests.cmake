# Registers a GoogleTest program with ctest: one ctest test per test case, or, when
# RUVITRAX_TEST_SHARDS is above 0, the program in that many shards. A sanitizer build spends
# most of a short test's second on starting the process and on the leak check at its end, so
# it runs the program in shards; a failing shard prints the names of its failing cases.
set(RUVITRAX_TEST_SHARDS 0 CACHE STRING "Run each test program in this many shards (0: one test per case)")

function(ruvitrax_register_gtests target)
    cmake_parse_arguments(ARG "" "TEST_PREFIX" "ENVIRONMENT" ${ARGN})
    if(RUVITRAX_TEST_SHARDS GREATER 0)
        math(EXPR last "${RUVITRAX_TEST_SHARDS} - 1")
        foreach(shard RANGE ${last})
            set(name "${ARG_TEST_PREFIX}${target}.shard${shard}")
            add_test(NAME ${name} COMMAND ${target})
            set(environment GTEST_TOTAL_SHARDS=${RUVITRAX_TEST_SHARDS} GTEST_SHARD_INDEX=${shard}
                ${ARG_ENVIRONMENT})
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
        endforeach()
    else()
        gtest_discover_tests(${target}
            TEST_PREFIX "${ARG_TEST_PREFIX}"
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
endfunction()
