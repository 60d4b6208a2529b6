# Starts a program offscreen on a fresh home folder holding the empty databases; "--autoclose"
# cancels its login, so it ends without a main window.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/Halvasoft/${FOLDER}/Dane")
file(COPY "${DANE}/reparant.mdb" "${DANE}/numery.mdb" DESTINATION "${HOME_DIR}/Halvasoft/${FOLDER}/Dane")
set(ENV{HOME} "${HOME_DIR}")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/.config")
execute_process(COMMAND "${PROGRAM}" --autoclose
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 50)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with ${rc}\n${out}\n${err}")
endif()
