# Starts a program offscreen on a fresh home folder holding the empty databases; "--autoclose"
# cancels its login, so it ends without a main window. The program must say that it reached the
# login: a start that ended early (for example as a second copy) exits cleanly too. Its
# single-instance guard lives in a runtime folder of its own, so no other copy can answer it.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/Halvasoft/${FOLDER}/Dane" "${HOME_DIR}/run")
file(CHMOD "${HOME_DIR}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY "${DANE}/reparant.mdb" "${DANE}/numery.mdb" DESTINATION "${HOME_DIR}/Halvasoft/${FOLDER}/Dane")
set(ENV{HOME} "${HOME_DIR}")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/.config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
execute_process(COMMAND "${PROGRAM}" --autoclose
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 50)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with ${rc}\n${out}\n${err}")
endif()
if(NOT err MATCHES "The login is shown")
    message(FATAL_ERROR "${PROGRAM} ended without showing its login\n${out}\n${err}")
endif()
