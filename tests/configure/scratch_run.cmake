# run(COMMAND...): runs the command; on failure ends the check with the command
# and all it printed. What it printed is left in run_output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nended with ${status}:\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()
