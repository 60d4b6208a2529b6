# Every view of the empty database reads in the plain sqlite3 tool (LIMIT 0), and the writes
# through the views with triggers compile there (EXPLAIN): nothing needs the program's functions.
# -DSQLITE3=<sqlite3> -DBAZA=<database> -DSKRYPT=<file to write the statements to>
set(zapytanie [=[
SELECT 'SELECT * FROM "' || name || '" LIMIT 0;' FROM sqlite_master WHERE type = 'view'
UNION ALL
SELECT CASE
    WHEN s LIKE '%INSTEAD OF INSERT%' THEN
        'EXPLAIN INSERT INTO "' || t || '" ("' || k || '") SELECT NULL WHERE 0;'
    WHEN s LIKE '%INSTEAD OF UPDATE OF %' THEN
        'EXPLAIN UPDATE "' || t || '" SET "' ||
        trim(substr(s, instr(s, 'UPDATE OF ') + 10, instr(s, ' ON ') - instr(s, 'UPDATE OF ') - 10)) ||
        '" = NULL WHERE 0;'
    WHEN s LIKE '%INSTEAD OF UPDATE%' THEN
        'EXPLAIN UPDATE "' || t || '" SET "' || k || '" = NULL WHERE 0;'
    ELSE 'EXPLAIN DELETE FROM "' || t || '" WHERE 0;'
    END
FROM (SELECT tbl_name AS t, sql AS s, (SELECT name FROM pragma_table_info(tbl_name) LIMIT 1) AS k
      FROM sqlite_master WHERE type = 'trigger');
]=])
execute_process(COMMAND "${SQLITE3}" -batch -bail "${BAZA}" "${zapytanie}"
    OUTPUT_VARIABLE polecenia ERROR_VARIABLE blad RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT blad STREQUAL "")
    message(FATAL_ERROR "sqlite3 cannot list the views: ${blad}")
endif()
string(REGEX MATCHALL "SELECT \\* FROM" widoki "${polecenia}")
list(LENGTH widoki ile)
if(ile LESS 26)
    message(FATAL_ERROR "Only ${ile} views found in ${BAZA}")
endif()
file(WRITE "${SKRYPT}" "${polecenia}")
execute_process(COMMAND "${SQLITE3}" -batch -bail "${BAZA}"
    INPUT_FILE "${SKRYPT}" OUTPUT_QUIET ERROR_VARIABLE blad RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT blad STREQUAL "")
    message(FATAL_ERROR "sqlite3 refused a statement: ${blad}")
endif()
message(STATUS "${ile} views read by sqlite3")
