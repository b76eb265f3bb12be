# Builds one probe target and checks the outcome: EXPECT is "pass" or "fail"; with "fail" the
# compiler's output must mention PATTERN (so a broken setup does not count as a refusal).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(EXPECT STREQUAL "pass")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build but failed:\n${all}")
  endif()
else()
  if(rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, but game code must not reach that header")
  endif()
  if(NOT all MATCHES "${PATTERN}")
    message(FATAL_ERROR "${TARGET} failed for another reason than the layering:\n${all}")
  endif()
endif()
message(STATUS "${TARGET}: ${EXPECT} as expected")
