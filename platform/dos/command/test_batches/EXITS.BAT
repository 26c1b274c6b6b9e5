@ECHO OFF
CALL A:\EXITING
ECHO never: EXIT ends every batch file
