REM shown after the prompt
@ECHO the output of a hidden line
:LABEL

ECHO OFF
ECHO
REM not shown
ECHO ON
@ECHO
